/*
 * Runs a conversion callback on a small pool of threads ahead of an export that consumes results
 * strictly in list order. Workers take positions from a shared counter under one mutex, never more
 * than twice the job count past the position the export waits for. Each position's Item moves from
 * Waiting to Running to Done and holds the statuses its Recorder collected. waitFor advances that
 * position, sleeps on the shared condition variable while polling the host for cancel, then
 * replays the item's statuses on the caller's thread. The destructor sets the stop flag, wakes
 * everyone and joins the threads.
 */
#include "shell/ConversionAhead.h"

#include <QThread>

#include <chrono>
#include <utility>

namespace folivo {

namespace {

// As the export thread of the window: some decoders recurse deeply on odd files.
constexpr uint kWorkerStackSize = 0x1000000;

// How often a wait asks whether the export was cancelled.
constexpr std::chrono::milliseconds kCancelPoll{40};

} // namespace

class ConversionAhead::Recorder : public ProgressCallbackInfo {
public:
    // A reference to the shared stop flag, so the destructor or a cancel seen by waitFor also
    // reaches work already running.
    explicit Recorder(const std::atomic<bool>& stop) : m_stop(stop) {}
    void reportStatus(int status) override { statuses.append(status); }
    bool isConversionCancelled() override { return m_stop.load(); }

    QList<int> statuses;

private:
    const std::atomic<bool>& m_stop;
};

struct ConversionAhead::Item {
    enum State { Waiting, Running, Done } state = Waiting;
    QList<int> statuses;
};

ConversionAhead::ConversionAhead(QList<qsizetype> indices, int jobs, Work work)
    : m_work(std::move(work)), m_indices(std::move(indices)), m_jobs(jobs < 1 ? 1 : jobs)
{
    m_items.reserve(size_t(m_indices.size()));
    for (qsizetype i = 0; i < m_indices.size(); ++i)
        m_items.push_back(std::make_unique<Item>());
    // Every Item exists before the first thread starts; no more threads than items, and none for
    // an empty list.
    const qsizetype threads = std::min<qsizetype>(m_jobs, m_indices.size());
    for (qsizetype i = 0; i < threads; ++i) {
        QThread* thread = QThread::create([this] { workLoop(); });
        thread->setObjectName(QStringLiteral("folivo-convert"));
        thread->setStackSize(kWorkerStackSize);
        thread->start();
        m_threads.push_back(thread);
    }
}

ConversionAhead::~ConversionAhead()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so a worker cannot test the predicate, miss the flag and then sleep
        // through the notify.
        m_stop = true;
    }
    m_changed.notify_all();
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

int ConversionAhead::defaultJobs()
{
    return std::max(1, QThread::idealThreadCount());
}

void ConversionAhead::workLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Twice the workers ahead of the export: one image converting per worker while the
        // export finishes the one before.
        m_changed.wait(lock, [this] {
            // With 2 jobs and the export at position 0, workers take positions 0 to 3; position 4
            // waits until the export reaches 1.
            return m_stop || m_next >= m_indices.size() || m_next < m_waiting + 2 * m_jobs;
        });
        if (m_stop || m_next >= m_indices.size())
            return;
        const qsizetype position = m_next++;
        Item& item = *m_items[size_t(position)];
        item.state = Item::Running;
        // Unlocked during the work so other workers and waitFor can proceed.
        lock.unlock();
        Recorder recorder(m_stop);
        m_work(m_indices.at(position), recorder);
        lock.lock();
        item.statuses = std::move(recorder.statuses);
        item.state = Item::Done;
        m_changed.notify_all();
    }
}

void ConversionAhead::waitFor(qsizetype index, ProgressCallbackInfo* host)
{
    std::unique_lock lock(m_mutex);
    // Searched only from the current position on: an index not found there returns at once and
    // reports nothing.
    const qsizetype position = m_indices.indexOf(index, m_waiting);
    if (position < 0)
        return;
    m_waiting = position;
    m_changed.notify_all();
    Item& item = *m_items[size_t(position)];
    // Once stopped, an item no worker took never will be.
    auto ended = [&] {
        return item.state == Item::Done || (m_stop && item.state == Item::Waiting);
    };
    while (!ended()) {
        // Every 40 ms without an end, the host is asked with the mutex released, and a cancel
        // stops all workers.
        if (m_changed.wait_for(lock, kCancelPoll, ended))
            break;
        lock.unlock();
        const bool cancelled = host && host->isConversionCancelled();
        lock.lock();
        if (cancelled) {
            m_stop = true;
            m_changed.notify_all();
        }
    }
    // Taken out of the item and reported after unlocking.
    const QList<int> statuses = std::exchange(item.statuses, {});
    lock.unlock();
    if (host) {
        for (int status : statuses)
            host->reportStatus(status);
    }
}

} // namespace folivo
