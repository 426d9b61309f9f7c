#include "cli/ConvertCommand.h"

#include "cli/CliApplication.h"
#include "cli/CliInteraction.h"
#include "cli/CliText.h"
#include "cli/TerminalProgress.h"
#include "shell/AddJob.h"
#include "shell/ExportDriver.h"
#include "shell/SameFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <utility>

namespace folivo::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void noteInterrupt(int)
{
    g_interrupted = 1;
}

// SIGINT, SIGTERM and SIGHUP ask the run to stop at the next step: finished outputs stay,
// nothing is left half-written, and the report says so. Later ones change nothing: a run
// killed midway would leave intermediate files, unencrypted pages among them.
class InterruptGuard {
public:
    InterruptGuard()
    {
        g_interrupted = 0;
        struct sigaction action = {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], nullptr, &m_old[i]);
            // A signal the caller ignores (a background job of a script) stays ignored.
            if (m_old[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~InterruptGuard()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool interrupted() { return g_interrupted != 0; }

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_old = {};
};

QString shown(const QString& path)
{
    return QStringLiteral("'%1'").arg(path);
}

// What --json prints: one document, whatever the end.
struct Report {
    int outcome = 0;
    bool cancelled = false;
    QStringList outputs;
    QList<QPair<QString, QString>> failures; // source, reason
    QList<QPair<QString, QString>> skipped;
    QList<QPair<QString, QString>> warnings; // source, text
    QString mergeFailure;
    QString error;
};

void writeJson(QTextStream& out, const Report& report, int exitCode)
{
    auto pairs = [](const QList<QPair<QString, QString>>& list, const char* second = "reason") {
        QJsonArray array;
        for (const auto& [source, text] : list)
            array.append(QJsonObject{{"source", source}, {QLatin1String(second), text}});
        return array;
    };
    QJsonObject document{{"outcome", report.outcome},
                         {"exitCode", exitCode},
                         {"cancelled", report.cancelled},
                         {"outputs", QJsonArray::fromStringList(report.outputs)},
                         {"failures", pairs(report.failures)},
                         {"skipped", pairs(report.skipped)},
                         {"warnings", pairs(report.warnings, "text")}};
    if (!report.mergeFailure.isEmpty())
        document.insert("mergeFailure", report.mergeFailure);
    if (!report.error.isEmpty())
        document.insert("error", report.error);
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    out.flush();
}

bool showsBar(const CliJob& job)
{
    if (job.quiet || job.progress == CliJob::Progress::None)
        return false;
    return job.progress == CliJob::Progress::Bar || isatty(STDERR_FILENO) != 0;
}

} // namespace

int runConvert(const CliJob& job, QTextStream& out, QTextStream& err, const ConvertHooks& hooks)
{
    // From the start: a signal while the sources are read stops the reading too.
    const InterruptGuard guard;
    Report report;
    auto finish = [&](int code) {
        if (job.json)
            writeJson(out, report, code);
        return code;
    };
    auto usage = [&](const QString& message) {
        tell(err, message);
        report.error = message;
        return finish(ExitUsage);
    };
    const int destinations =
        int(!job.output.isEmpty()) + int(!job.dest.isEmpty()) + int(job.beside);
    if (destinations == 0)
        return usage(qtTrId("CliNoDestination"));
    if (destinations > 1)
        return usage(qtTrId("CliDestinationsExclude"));
    if (job.sources.isEmpty())
        return usage(qtTrId("CliNoSource"));
    const bool merged = !job.output.isEmpty();
    const QString targetPath = merged ? job.output : job.dest;
    const QFileInfo target(targetPath);
    if (merged && target.isDir())
        return usage(qtTrId("CliOutputIsFolder").arg(shown(job.output)));
    if (merged && !QFileInfo(target.absolutePath()).isDir())
        return usage(qtTrId("CliOutputFolderMissing").arg(shown(target.absolutePath())));
    if (!job.dest.isEmpty() && target.exists() && !target.isDir())
        return usage(qtTrId("CliDestIsFile").arg(shown(job.dest)));
    auto isOutput = [&](const QString& path) { return merged && isSameFile(path, job.output); };
    for (const CliSource& source : job.sources) {
        if (isOutput(source.path))
            return usage(qtTrId("CliOutputIsSource").arg(shown(job.output)));
    }
    if (job.accessibilityWithdrawn)
        tell(err, qtTrId("CliWarning").arg(qtTrId("CliAccessibilityAlwaysAllowed")));

    CliInteraction interaction(job.sourcePasswords, err);
    QList<AddJobSource> sources;
    for (const CliSource& source : job.sources) {
        const QUrl url =
            QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(source.path).absoluteFilePath()));
        sources.append({url, source.angle});
        interaction.nameAs(url, source.path);
    }
    // A merge reads every source at once anyway; keeping the documents the add job opened
    // spares it parsing each file twice.
    const CollectedSources collected =
        addSourcesForCli(sources, job.recursive, interaction, &InterruptGuard::interrupted, merged);
    report.skipped = interaction.refusals();
    const QString shownTarget = shown(targetPath);
    const QString notWritten =
        job.beside ? qtTrId("CliNothingWritten") : qtTrId("CliTargetNotWritten").arg(shownTarget);
    if (collected.result.cancelled) {
        tell(err, qtTrId("CliAddingCancelled").arg(notWritten));
        report.cancelled = true;
        return finish(ExitInterrupted);
    }
    const QList<SourceItem>& items = collected.items;
    for (const SourceItem& item : items) {
        // A folder source can hold an earlier output of the same command.
        if (isOutput(item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile()))
            return usage(qtTrId("CliOutputIsSource").arg(shown(job.output)));
    }
    bool skipped = !interaction.refused().isEmpty();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (collected.result.insertedPerSource.value(i) > 0)
            continue;
        skipped = true;
        const QString folder = sources.at(i).url.toLocalFile() + QLatin1Char('/');
        const bool named = std::any_of(
            interaction.refused().cbegin(), interaction.refused().cend(), [&](const QUrl& refused) {
                return refused == sources.at(i).url || refused.toLocalFile().startsWith(folder);
            });
        // A folder whose files were all refused has been named with them already.
        if (!named) {
            const QString reason = qtTrId("CliFolderHoldsNothing");
            tell(err, shown(job.sources.at(i).path) + QStringLiteral(": ") + reason);
            report.skipped.append({job.sources.at(i).path, reason});
        }
    }
    if (items.isEmpty()) {
        tell(err, qtTrId("CliNothingToConvert").arg(notWritten));
        return finish(ExitNothingWritten);
    }
    if (job.beside && !isSelectedFilesHasExtension(items)) {
        QStringList names;
        for (const SourceItem& item : items) {
            const QString path =
                item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile();
            if (QFileInfo(path).suffix().isEmpty())
                names.append(shown(path));
        }
        return usage(qtTrId("InvalidDestinationPathOption") + QLatin1Char(' ') +
                     qtTrId("FileDoesNotHaveExtension") + QStringLiteral(" (") +
                     names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    if (!job.dest.isEmpty() && !QDir().mkpath(target.absoluteFilePath())) {
        tell(err, qtTrId("CliCannotMakeFolder").arg(shownTarget));
        return finish(ExitNothingWritten);
    }

    ExportRequest request;
    request.sourceURLs = items;
    request.merged = merged;
    if (!job.beside)
        request.destinationURL = QUrl::fromLocalFile(target.absoluteFilePath());
    request.controls = job.controls;
    request.mergeBookmarks = job.mergeBookmarks;
    request.groupBookmarks = job.groupBookmarks;
    request.untouchable = interaction.refused();
    request.jobs = job.jobs;
    ExportResult result;
    {
        TerminalProgress progress(err, showsBar(job), job.verbose,
                                  [] { return g_interrupted != 0; });
        progress.statusSeen = hooks.statusSeen;
        progress.begin(int(items.size()), merged ? target.fileName() : QString());
        result = ExportToPDF(request, &progress);
    }
    report.outcome = result.outcome;
    report.cancelled = result.cancelled;
    if (result.permissionRefused) {
        tell(err, permissionRefusedTitle() + QStringLiteral(": ") + permissionRefusedMessage() +
                      QStringLiteral(" (") + shownTarget + QLatin1Char(')'));
        report.error = permissionRefusedTitle();
        return finish(ExitNothingWritten);
    }
    int failed = 0;
    bool damaged = false;
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        const ExportItemResult& itemResult = result.items.at(i);
        const QString source =
            items.at(i).value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile();
        if (!itemResult.failure.isEmpty()) {
            tell(err, itemResult.failure);
            report.failures.append({source, itemResult.failure});
            ++failed;
        }
        damaged = damaged || itemResult.damaged;
        for (const QString& warning : itemResult.warnings) {
            tell(err, qtTrId("CliWarning").arg(warning));
            report.warnings.append({source, warning});
        }
        const QString written = itemResult.written.toLocalFile();
        if (!written.isEmpty() && !report.outputs.contains(written))
            report.outputs.append(written);
    }
    if (!result.mergeFailure.isEmpty()) {
        tell(err, result.mergeFailure);
        report.mergeFailure = result.mergeFailure;
    }
    const int written = result.writtenCount();
    if (merged && job.verbose && written > 0)
        tell(err, qtTrId("CliWrote").arg(shownTarget));
    if (result.cancelled) {
        if (merged || written == 0)
            tell(err, qtTrId("CliInterrupted").arg(notWritten));
        else
            tell(err, qtTrId("CliInterruptedAfter").arg(written).arg(items.size()));
        return finish(ExitInterrupted);
    }
    if (written == 0) {
        if (result.mergeFailure.isEmpty() && failed == 0)
            tell(err, qtTrId("CliNoPage").arg(notWritten));
        else if (merged)
            tell(err, notWritten);
        return finish(ExitNothingWritten);
    }
    return finish(!skipped && failed == 0 && !damaged && result.mergeFailure.isEmpty()
                      ? ExitAllWritten
                      : ExitSomeFailed);
}

} // namespace folivo::cli
