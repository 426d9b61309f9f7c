#pragma once

#include "base/ProgressStatus.h"

#include <QList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace folivo {

// Converts an export's images on several threads while the export itself goes on item by
// item in list order. At most `jobs` images are converted at once, and none further ahead
// of the item being waited for than twice that, so memory and scratch space stay those of a
// few images whatever the length of the list. What the workers report is kept per item and
// handed on only when the export reaches that item: the one who started the export sees the
// same statuses in the same order as from a single thread.
class ConversionAhead {
public:
    // Converts the item at a list index; progress records its statuses and tells it
    // whether to stop.
    using Work = std::function<void(qsizetype index, ProgressCallbackInfo& progress)>;

    // indices: the list indices to convert, in list order. The workers start at once.
    ConversionAhead(QList<qsizetype> indices, int jobs, Work work);
    // Stops what is running and waits for the workers.
    ~ConversionAhead();
    ConversionAhead(const ConversionAhead&) = delete;
    ConversionAhead& operator=(const ConversionAhead&) = delete;

    // Waits until the item at list index has been converted, asking host every few
    // milliseconds whether the export was cancelled (then the workers stop too), and then
    // reports the item's statuses to host. index must be one of the indices, asked in order.
    void waitFor(qsizetype index, ProgressCallbackInfo* host);

    // The number of threads an export uses when nobody says: one per core.
    static int defaultJobs();

private:
    struct Item;
    class Recorder;
    void workLoop();

    Work m_work;
    QList<qsizetype> m_indices;
    std::vector<std::unique_ptr<Item>> m_items;
    int m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qsizetype m_next = 0;    // the position of the next item a worker takes
    qsizetype m_waiting = 0; // the position the export waits for or has reached
    std::atomic<bool> m_stop{false};
    std::vector<QThread*> m_threads;
};

} // namespace folivo
