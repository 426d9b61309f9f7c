/*
 * Runs one export on a worker QThread and relays the ExportHost callbacks, made from that thread,
 * back to the thread this object lives on. start resets the per-run state, opens a progress
 * dialog, primes the icon bar and launches ExportToPDF with this object as host. The thread's
 * finished signal leads to ended, which removes the dialog and the bar and emits finished with the
 * stored result. Callbacks go through onWindowThread, which blocks the export thread until the
 * work has run, so the counters, statuses and dialog are touched from one thread only. Cancelling
 * sets an atomic flag that the export reads through isConversionCancelled.
 */
#include "shell/ui/WindowExport.h"

#include "base/ProgressStatus.h"
#include "shell/SourceListModel.h"
#include "shell/ui/ExportProgressDialog.h"
#include "shell/ui/IconProgressBar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

namespace folivo {

namespace {

// Statuses that move the bars one step.
bool countsAStep(int status)
{
    // Status 0 counts as a step along with the four named statuses. Any other status still updates
    // the counters and the dialog but leaves the icon bar where it is.
    return status == 0 || status == ProgressExportStarted || status == ProgressItemStarted ||
           status == ProgressItemFinished || status == ProgressExportFinished;
}

} // namespace

WindowExport::WindowExport(QWidget* window, SourceListModel* list, IconProgressBar* iconProgress)
    : m_window(window), m_list(list), m_iconProgress(iconProgress)
{}

WindowExport::~WindowExport()
{
    // This waits before the dialog is deleted, because the export thread may still be blocked in a
    // queued call that uses m_progressDialog.
    stopAndWait();
    delete m_progressDialog;
}

bool WindowExport::isRunning() const
{
    return m_thread != nullptr;
}

void WindowExport::start(const ExportRequest& request)
{
    // A start while an export is running is ignored, not queued.
    if (m_thread)
        return;
    m_request = request;
    m_result = {};
    m_statuses.clear();
    m_cancelled = false;
    const int items = int(request.sourceURLs.size());
    m_counters = ProgressCounters();
    // Only a merged export gives the counters an output file name; otherwise the name is empty.
    m_counters.start(items, request.merged
                                ? QFileInfo(request.destinationURL.toLocalFile()).fileName()
                                : QString());
    // Any dialog still held from before is deleted before a new one is made.
    delete m_progressDialog;
    m_progressDialog = new ExportProgressDialog(m_window);
    connect(m_progressDialog, &ExportProgressDialog::cancelRequested, this, &WindowExport::cancel);
    m_progressDialog->apply(m_counters);
    m_progressDialog->open();
    if (m_iconProgress) {
        m_iconProgress->minValue = 0;
        // This leaves room for two steps per item plus two more: with 3 items the bar runs from 0
        // to 8.
        m_iconProgress->maxValue = 2.0 * items + 2;
        m_iconProgress->setDoubleValue(0);
        m_iconProgress->display();
    }
    // m_result is written on the export thread and read in ended only after that thread has
    // finished.
    m_thread = QThread::create([this] { m_result = ExportToPDF(m_request, this); });
    m_thread->setObjectName(QStringLiteral("folivo-export"));
    m_thread->setStackSize(0x1000000);
    // finished is emitted on the worker thread, so this auto connection delivers it queued to this
    // object's thread.
    connect(m_thread, &QThread::finished, this, &WindowExport::ended);
    m_thread->start();
}

void WindowExport::ended()
{
    // deleteLater is used because this slot is being run from the thread object's own signal.
    m_thread->deleteLater();
    m_thread = nullptr;
    if (m_progressDialog) {
        m_progressDialog->hide();
        m_progressDialog->deleteLater();
        m_progressDialog = nullptr;
    }
    m_counters.finish();
    if (m_iconProgress)
        m_iconProgress->hide();
    Q_EMIT finished(m_request, m_result);
}

void WindowExport::stopAndWait()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    // Events keep being processed so that the export thread's BlockingQueuedConnection calls are
    // served. Without this, each thread would wait on the other forever. ended may run inside this
    // loop and clear m_thread, hence the null checks.
    while (m_thread && !m_thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // This branch is reached only if ended has not run yet. The thread is then deleted here, and
    // ended is not called for this run.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void WindowExport::onWindowThread(const std::function<void()>& work)
{
    // On this object's own thread the work runs directly, since a blocking queued call to the same
    // thread would deadlock.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void WindowExport::reportStatus(int status)
{
    onWindowThread([this, status] {
        m_statuses.append(status);
        m_counters.ChangeProgressStatus(status);
        if (m_iconProgress && countsAStep(status))
            m_iconProgress->incrementBy(1);
        if (m_progressDialog)
            m_progressDialog->apply(m_counters);
    });
}

void WindowExport::exportCountersChanged(int, const QString& currentFileName)
{
    // The file count argument is not used; only the current name reaches the counters.
    onWindowThread([this, currentFileName] { m_counters.setCurrentFileName(currentFileName); });
}

void WindowExport::permissionRefused(const QString& title, const QString& message)
{
    onWindowThread([this, title, message] { Q_EMIT refused(title, message); });
}

void WindowExport::outputWritten(const QUrl& output, const SourceItem& source,
                                 const std::optional<SecurityOptions>& security)
{
    // Capturing by reference is sound because onWindowThread returns only after the lambda has
    // run, while output, source and security are still alive.
    onWindowThread([&] {
        if (m_list)
            resetPDFFileDataForDestURL(*m_list, output, source, security);
    });
}

} // namespace folivo
