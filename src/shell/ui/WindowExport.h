#pragma once

#include "shell/ExportDriver.h"
#include "shell/ProgressCounters.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

class QThread;
class QWidget;

namespace folivo {

class ExportProgressDialog;
class SourceListModel;
class IconProgressBar;

// One export from the window: ExportToPDF on a thread of its own (16 MiB of stack, as the
// decoders' deep recursions need), its statuses drawn on the progress dialog over the window
// and on the icon's bar, listed PDFs it replaced refreshed. Every call from the export thread
// is carried out on the window's thread while the export waits.
class WindowExport : public QObject, public ExportHost {
    Q_OBJECT

public:
    WindowExport(QWidget* window, SourceListModel* list, IconProgressBar* iconProgress);
    ~WindowExport() override;

    void start(const ExportRequest& request);
    bool isRunning() const;
    // The dialog's Cancel: the export stops after the page or item in hand.
    void cancel() { m_cancelled = true; }
    // Cancels and waits for the export thread, keeping events flowing (the window closes).
    void stopAndWait();

    ExportProgressDialog* progressDialog() const { return m_progressDialog; }
    const ProgressCounters& counters() const { return m_counters; }
    // Every status the export sent, in order.
    const QList<int>& statuses() const { return m_statuses; }

    void reportStatus(int status) override;
    bool isConversionCancelled() override { return m_cancelled; }
    void exportCountersChanged(int numOfFilesForConversion,
                               const QString& currentFileName) override;
    void permissionRefused(const QString& title, const QString& message) override;
    void outputWritten(const QUrl& output, const SourceItem& source,
                       const std::optional<SecurityOptions>& security) override;

Q_SIGNALS:
    // On the window's thread, once the dialog is gone.
    void finished(const ExportRequest& request, const ExportResult& result);
    // The destination refused the write probe: nothing was converted.
    void refused(const QString& title, const QString& message);

private:
    void onWindowThread(const std::function<void()>& work);
    void ended();

    QPointer<QWidget> m_window;
    SourceListModel* m_list = nullptr;
    IconProgressBar* m_iconProgress = nullptr;
    ExportProgressDialog* m_progressDialog = nullptr;
    QThread* m_thread = nullptr;
    ExportRequest m_request;
    ExportResult m_result;
    ProgressCounters m_counters;
    QList<int> m_statuses;
    std::atomic<bool> m_cancelled{false};
};

} // namespace folivo
