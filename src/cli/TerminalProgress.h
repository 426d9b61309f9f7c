#pragma once

#include "shell/ExportDriver.h"
#include "shell/ProgressCounters.h"

#include <QTextStream>

#include <functional>

namespace folivo::cli {

// The progress line for a terminal of the given width: a bar of the export's steps, the
// step count, and the dialog's two lines, cut to fit.
QString progressLine(const ProgressCounters& counters, int width);

// The columns of the terminal on standard error; 80 when it does not say.
int terminalWidth();

// The command line's side of an export: keeps the counters, draws them as one line that
// it rewrites on err (when drawBar), names written files (when verbose), and asks
// cancelled() whether to stop.
class TerminalProgress final : public ExportHost {
public:
    TerminalProgress(QTextStream& err, bool drawBar, bool verbose, std::function<bool()> cancelled);
    ~TerminalProgress() override;

    void begin(int numOfFiles, const QString& mergedFileName);
    // Takes the bar off the terminal, so the next message starts on a clean line.
    void clear();

    void reportStatus(int status) override;
    bool isConversionCancelled() override;
    void exportCountersChanged(int numOfFilesForConversion,
                               const QString& currentFileName) override;
    void outputWritten(const QUrl& output, const SourceItem& source,
                       const std::optional<SecurityOptions>& security) override;

    const ProgressCounters& counters() const { return m_counters; }
    // Sees every status after it was applied; for whoever drives the export.
    std::function<void(int status)> statusSeen;

private:
    void draw();

    QTextStream& m_err;
    bool m_drawBar;
    bool m_verbose;
    std::function<bool()> m_cancelled;
    ProgressCounters m_counters;
    QString m_shown; // the line on the terminal now; empty when none
    int m_lastStatus = -1;
};

} // namespace folivo::cli
