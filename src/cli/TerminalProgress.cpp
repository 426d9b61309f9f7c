/*
 * Draws export progress as one line rewritten on standard error, and turns export statuses into
 * stop points. progressLine builds the text and terminalWidth sizes it. TerminalProgress keeps the
 * counters and remembers the line on screen, so it redraws only on change and erases the bar
 * before its own messages.
 */
#include "cli/TerminalProgress.h"

#include "cli/CliText.h"
#include "cli/StopPoint.h"

#include <QFileInfo>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace folivo::cli {

QString progressLine(const ProgressCounters& counters, int width)
{
    constexpr int barWidth = 20;
    // A zero maximum becomes 1 so the division below is defined, and the value is clamped into
    // range; 3 of 8 gives 20*3/8 = 7 hashes, 13 dots and 3/8.
    const int maximum = std::max(counters.mainMaximum(), 1);
    const int value = std::clamp(counters.mainValue(), 0, maximum);
    QString bar;
    if (counters.mainIndeterminate()) {
        bar = QStringLiteral("[%1]").arg(QString(barWidth, QLatin1Char('~')));
    } else {
        const int filled = barWidth * value / maximum;
        bar = QStringLiteral("[%1%2] %3/%4")
                  .arg(QString(filled, QLatin1Char('#')),
                       QString(barWidth - filled, QLatin1Char('.')))
                  .arg(value)
                  .arg(maximum);
    }
    QString line = bar;
    if (!counters.line1().isEmpty())
        line += QStringLiteral("  ") + counters.line1();
    if (!counters.line2().isEmpty())
        line += QStringLiteral("  ") + counters.line2();
    // The last column stays free: writing into it makes some terminals wrap.
    if (line.size() > width - 1)
        line = line.left(std::max(width - 2, 0)) + QChar(0x2026);
    return line;
}

int terminalWidth()
{
    winsize size = {};
    // The ioctl fails or reports 0 columns when standard error is not a terminal; a positive
    // COLUMNS is tried next.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

TerminalProgress::TerminalProgress(QTextStream& err, bool drawBar, bool verbose,
                                   std::function<bool()> cancelled)
    : m_err(err), m_drawBar(drawBar), m_verbose(verbose), m_cancelled(std::move(cancelled))
{}

TerminalProgress::~TerminalProgress()
{
    clear();
}

void TerminalProgress::begin(int numOfFiles, const QString& mergedFileName)
{
    m_counters.start(numOfFiles, mergedFileName);
}

void TerminalProgress::clear()
{
    if (m_shown.isEmpty())
        return;
    // A carriage return and erase-to-end-of-line wipe the bar in place.
    m_err << "\r\x1b[K";
    m_err.flush();
    m_shown.clear();
}

void TerminalProgress::draw()
{
    if (!m_drawBar)
        return;
    const QString line = printable(progressLine(m_counters, terminalWidth()));
    // Unchanged text is not written again; m_shown is what is on screen.
    if (line == m_shown)
        return;
    m_err << "\r\x1b[K" << line;
    m_err.flush();
    m_shown = line;
}

void TerminalProgress::reportStatus(int status)
{
    m_lastStatus = status;
    m_counters.ChangeProgressStatus(status);
    // The finished status erases the bar rather than drawing a final one.
    if (status == ProgressExportFinished)
        clear();
    else
        draw();
    if (statusSeen)
        statusSeen(status);
    // Stop points come after drawing and statusSeen, so a hold happens with the step already shown
    // and reported.
    switch (status) {
    case ProgressItemStarted:
        stopPoint("item");
        break;
    case ProgressSaving:
        stopPoint("saving");
        break;
    case ProgressMerging:
        stopPoint("merging");
        break;
    default:
        break;
    }
}

bool TerminalProgress::isConversionCancelled()
{
    const bool cancelled = m_cancelled && m_cancelled();
    // The look that follows the news of a complete merged file is the last before it is
    // moved into place: a signal held to here comes just after it.
    if (!cancelled && m_lastStatus == ProgressMerged) {
        // Reset so the merged stop point is reached only once for each merged status.
        m_lastStatus = -1;
        stopPoint("merged");
    }
    return cancelled;
}

void TerminalProgress::exportCountersChanged(int, const QString& currentFileName)
{
    m_counters.setCurrentFileName(currentFileName);
}

void TerminalProgress::outputWritten(const QUrl& output, const SourceItem&,
                                     const std::optional<SecurityOptions>&)
{
    if (!m_verbose)
        return;
    // The bar is redrawn after the message only when one was on screen before it.
    const QString bar = m_shown;
    clear();
    tell(m_err, qtTrId("CliWrote").arg(QStringLiteral("'%1'").arg(output.toLocalFile())));
    m_err.flush();
    if (!bar.isEmpty())
        draw();
}

} // namespace folivo::cli
