#include "cli/ConvertCommand.h"

#include "cli/CliApplication.h"
#include "cli/CliInteraction.h"
#include "cli/TerminalProgress.h"
#include "shell/AddJob.h"
#include "shell/ExportDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <utility>

namespace folivo::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void noteInterrupt(int)
{
    g_interrupted = 1;
}

// The first SIGINT or SIGTERM asks the job to stop after the current source, so nothing
// is left half-written; a second one ends the program at once.
class InterruptGuard {
public:
    InterruptGuard()
    {
        g_interrupted = 0;
        struct sigaction action = {};
        action.sa_handler = noteInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const auto& [signal, old] : {std::pair{SIGINT, &m_oldInt}, {SIGTERM, &m_oldTerm}}) {
            sigaction(signal, nullptr, old);
            // A signal the caller ignores (a background job of a script) stays ignored.
            if (old->sa_handler != SIG_IGN)
                sigaction(signal, &action, nullptr);
        }
    }
    ~InterruptGuard()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

QString shown(const QString& path)
{
    return QStringLiteral("'%1'").arg(path);
}

bool sameFile(const QFileInfo& a, const QFileInfo& b)
{
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// What --json prints: one document, whatever the end.
struct Report {
    int outcome = 0;
    bool cancelled = false;
    QStringList outputs;
    QList<QPair<QString, QString>> failures; // source, reason
    QList<QPair<QString, QString>> skipped;
    QString mergeFailure;
    QString error;
};

void writeJson(QTextStream& out, const Report& report, int exitCode)
{
    auto pairs = [](const QList<QPair<QString, QString>>& list) {
        QJsonArray array;
        for (const auto& [source, reason] : list)
            array.append(QJsonObject{{"source", source}, {"reason", reason}});
        return array;
    };
    QJsonObject document{{"outcome", report.outcome},
                         {"exitCode", exitCode},
                         {"cancelled", report.cancelled},
                         {"outputs", QJsonArray::fromStringList(report.outputs)},
                         {"failures", pairs(report.failures)},
                         {"skipped", pairs(report.skipped)}};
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
    Report report;
    auto finish = [&](int code) {
        if (job.json)
            writeJson(out, report, code);
        return code;
    };
    auto usage = [&](const QString& message) {
        err << "folivo-cli: " << message << "\n";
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
    if (!job.dest.isEmpty() && target.exists() && !target.isDir())
        return usage(qtTrId("CliDestIsFile").arg(shown(job.dest)));
    auto isOutput = [&](const QString& path) {
        return merged && sameFile(QFileInfo(path), target);
    };
    for (const CliSource& source : job.sources) {
        if (isOutput(source.path))
            return usage(qtTrId("CliOutputIsSource").arg(shown(job.output)));
    }
    if (job.accessibilityWithdrawn)
        err << "folivo-cli: " << qtTrId("CliWarning").arg(qtTrId("CliAccessibilityAlwaysAllowed"))
            << "\n";

    CliInteraction interaction(job.sourcePasswords, err);
    QList<AddJobSource> sources;
    for (const CliSource& source : job.sources) {
        const QUrl url =
            QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(source.path).absoluteFilePath()));
        sources.append({url, source.angle});
        interaction.nameAs(url, source.path);
    }
    const CollectedSources collected = addSourcesForCli(sources, job.recursive, interaction);
    report.skipped = interaction.refusals();
    const QString shownTarget = shown(targetPath);
    const QString notWritten =
        job.beside ? qtTrId("CliNothingWritten") : qtTrId("CliTargetNotWritten").arg(shownTarget);
    if (collected.result.cancelled) {
        err << "folivo-cli: " << qtTrId("CliAddingCancelled").arg(notWritten) << "\n";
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
            err << "folivo-cli: " << shown(job.sources.at(i).path) << ": " << reason << "\n";
            report.skipped.append({job.sources.at(i).path, reason});
        }
    }
    if (items.isEmpty()) {
        err << "folivo-cli: " << qtTrId("CliNothingToConvert").arg(notWritten) << "\n";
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
        err << "folivo-cli: " << qtTrId("CliCannotMakeFolder").arg(shownTarget) << "\n";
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
    ExportResult result;
    {
        InterruptGuard guard;
        TerminalProgress progress(err, showsBar(job), job.verbose,
                                  [] { return g_interrupted != 0; });
        progress.statusSeen = hooks.statusSeen;
        progress.begin(int(items.size()), merged ? target.fileName() : QString());
        result = ExportToPDF(request, &progress);
    }
    report.outcome = result.outcome;
    report.cancelled = result.cancelled;
    if (result.permissionRefused) {
        err << "folivo-cli: " << permissionRefusedTitle() << ": " << permissionRefusedMessage()
            << " (" << shownTarget << ")\n";
        report.error = permissionRefusedTitle();
        return finish(ExitNothingWritten);
    }
    int failed = 0;
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        const ExportItemResult& itemResult = result.items.at(i);
        const QString source =
            items.at(i).value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile();
        if (!itemResult.failure.isEmpty()) {
            err << "folivo-cli: " << itemResult.failure << "\n";
            report.failures.append({source, itemResult.failure});
            ++failed;
        }
        const QString written = itemResult.written.toLocalFile();
        if (!written.isEmpty() && !report.outputs.contains(written))
            report.outputs.append(written);
    }
    if (!result.mergeFailure.isEmpty()) {
        err << "folivo-cli: " << result.mergeFailure << "\n";
        report.mergeFailure = result.mergeFailure;
    }
    const int written = result.writtenCount();
    if (merged && job.verbose && written > 0)
        err << "folivo-cli: " << qtTrId("CliWrote").arg(shownTarget) << "\n";
    if (result.cancelled) {
        if (merged || written == 0)
            err << "folivo-cli: " << qtTrId("CliInterrupted").arg(notWritten) << "\n";
        else
            err << "folivo-cli: " << qtTrId("CliInterruptedAfter").arg(written).arg(items.size())
                << "\n";
        return finish(ExitInterrupted);
    }
    if (written == 0) {
        if (result.mergeFailure.isEmpty() && failed == 0)
            err << "folivo-cli: " << qtTrId("CliNoPage").arg(notWritten) << "\n";
        else if (merged)
            err << "folivo-cli: " << notWritten << "\n";
        return finish(ExitNothingWritten);
    }
    return finish(!skipped && failed == 0 && result.mergeFailure.isEmpty() ? ExitAllWritten
                                                                           : ExitSomeFailed);
}

} // namespace folivo::cli
