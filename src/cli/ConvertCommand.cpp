/*
 * Runs the conversion for one parsed command line and returns its exit code. Destinations and
 * sources are checked first as usage errors; the add job then collects the source items, with a
 * CliInteraction that answers password prompts and records refused files. The items go to
 * ExportToPDF in an ExportRequest while a TerminalProgress reports on standard error. Every return
 * passes through finish, which turns a late quit signal into an interrupted end and, with --json,
 * writes the Report as one document on standard output.
 */
#include "cli/ConvertCommand.h"

#include "base/SameFile.h"
#include "cli/CliApplication.h"
#include "cli/CliInteraction.h"
#include "cli/CliText.h"
#include "cli/StopPoint.h"
#include "cli/TerminalProgress.h"
#include "platform/QuitSignals.h"
#include "shell/AddJob.h"
#include "shell/ExportDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace folivo::cli {

namespace {

// A signal asks the run to stop at its next step (platform/QuitSignals.h).
bool interrupted()
{
    // Passed as a callback to the add job and the progress, so each polls for a signal between its
    // steps.
    return caughtQuitSignal() != 0;
}

QString shown(const QString& path)
{
    // Only quotes the path; control characters are escaped later, by tell.
    return QStringLiteral("'%1'").arg(path);
}

// What --json prints: one document, whatever the end.
struct Report {
    // Each field becomes one key of the JSON document; the list fields are written even when
    // empty.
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
    // The second key defaults to "reason"; warnings use "text": {"a.png", "bad"} becomes
    // {"source": "a.png", "reason": "bad"}.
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
    // mergeFailure and error appear only when set, so a clean run's document has neither key.
    if (!report.mergeFailure.isEmpty())
        document.insert("mergeFailure", report.mergeFailure);
    if (!report.error.isEmpty())
        document.insert("error", report.error);
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    // Flushed here so the document is out before the exit code goes back.
    out.flush();
}

bool showsBar(const CliJob& job)
{
    // -q or --progress none shows no bar; Bar always draws one; Auto draws one only when standard
    // error is a terminal.
    if (job.quiet || job.progress == CliJob::Progress::None)
        return false;
    return job.progress == CliJob::Progress::Bar || isatty(STDERR_FILENO) != 0;
}

} // namespace

int runConvert(const CliJob& job, QTextStream& out, QTextStream& err, const ConvertHooks& hooks)
{
    // Already done by main; a test that runs this in its own process needs it here.
    catchQuitSignals();
    Report report;
    const bool merged = !job.output.isEmpty();
    const QString targetPath = merged ? job.output : job.dest;
    const QString shownTarget = shown(targetPath);
    // With --beside there is no single target to name, so a plain "nothing written" text is used.
    const QString notWritten =
        job.beside ? qtTrId("CliNothingWritten") : qtTrId("CliTargetNotWritten").arg(shownTarget);
    // Stays zero until the sources are collected; the interrupted message reports how many of
    // these items were written.
    qsizetype itemCount = 0;
    // What a signal did, told once the outputs are known: those listed were written before it.
    auto tellInterrupted = [&] {
        // Three cases: nothing written, the merged file written, or a count of the separate
        // outputs.
        if (report.outputs.isEmpty())
            tell(err, qtTrId("CliInterrupted").arg(notWritten));
        else if (merged)
            tell(err, qtTrId("CliInterruptedAfterWriting").arg(shownTarget));
        else
            tell(err, qtTrId("CliInterruptedAfter").arg(report.outputs.size()).arg(itemCount));
    };
    auto finish = [&](int code) {
        stopPoint("end");
        // The last look, whatever the end: a signal after the export's own last one (once
        // the merged file was moved into place, say) still ends the run as a signal does,
        // with the outputs written before it listed.
        if (code != ExitInterrupted && interrupted()) {
            tellInterrupted();
            report.cancelled = true;
            code = ExitInterrupted;
        }
        if (job.json)
            writeJson(out, report, code);
        return code;
    };
    // The message also becomes the JSON error, then the run ends with ExitUsage.
    auto usage = [&](const QString& message) {
        tell(err, message);
        report.error = message;
        return finish(ExitUsage);
    };
    // Exactly one of -o, -d and --beside is needed: giving -o with --beside counts 2 and is
    // refused.
    const int destinations =
        int(!job.output.isEmpty()) + int(!job.dest.isEmpty()) + int(job.beside);
    if (destinations == 0)
        return usage(qtTrId("CliNoDestination"));
    if (destinations > 1)
        return usage(qtTrId("CliDestinationsExclude"));
    if (job.sources.isEmpty())
        return usage(qtTrId("CliNoSource"));
    const QFileInfo target(targetPath);
    // For a merge, an existing folder at the output path is refused, and the output's parent
    // folder must already exist; unlike -d, it is not made.
    if (merged && target.isDir())
        return usage(qtTrId("CliOutputIsFolder").arg(shown(job.output)));
    if (merged && !QFileInfo(target.absolutePath()).isDir())
        return usage(qtTrId("CliOutputFolderMissing").arg(shown(target.absolutePath())));
    // A -d path naming an existing file is refused; a folder that does not exist yet is made below
    // with mkpath.
    if (!job.dest.isEmpty() && target.exists() && !target.isDir())
        return usage(qtTrId("CliDestIsFile").arg(shown(job.dest)));
    // Only a merge can overwrite one of its own sources; isSameFile compares the files rather than
    // the strings.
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
        // The URL comes from the cleaned absolute path, and nameAs ties it to the path as typed,
        // so the messages show the user's spelling.
        const QUrl url =
            QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(source.path).absoluteFilePath()));
        sources.append({url, source.angle});
        interaction.nameAs(url, source.path);
    }
    // A merge reads every source at once anyway; keeping the documents the add job opened
    // spares it parsing each file twice.
    const CollectedSources collected =
        addSourcesForCli(sources, job.recursive, interaction, &interrupted, merged);
    // Files the interaction refused (a locked PDF no password opened, say) start the skipped list.
    report.skipped = interaction.refusals();
    stopPoint("sources");
    if (collected.result.cancelled) {
        tell(err, qtTrId("CliAddingCancelled").arg(notWritten));
        report.cancelled = true;
        return finish(ExitInterrupted);
    }
    const QList<SourceItem>& items = collected.items;
    // Set before any later return, so an interrupted message can report the item count.
    itemCount = items.size();
    for (const SourceItem& item : items) {
        // A folder source can hold an earlier output of the same command.
        if (isOutput(item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile()))
            return usage(qtTrId("CliOutputIsSource").arg(shown(job.output)));
    }
    // Any skipped source makes the end ExitSomeFailed rather than ExitAllWritten.
    bool skipped = !interaction.refused().isEmpty();
    // A source gave nothing when insertedPerSource has no positive count for its index; a missing
    // index reads as 0.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (collected.result.insertedPerSource.value(i) > 0)
            continue;
        skipped = true;
        // The trailing slash keeps a refusal under /a/bc from counting for the folder /a/b.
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
    // Reached when every source was refused or held nothing to convert.
    if (items.isEmpty()) {
        tell(err, qtTrId("CliNothingToConvert").arg(notWritten));
        return finish(ExitNothingWritten);
    }
    // When the extension check fails, the usage message lists every collected file whose path has
    // no suffix.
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
    // The -d folder and its parents are made only once the items are known, so no folder is made
    // for a run that has nothing to convert.
    if (!job.dest.isEmpty() && !QDir().mkpath(target.absoluteFilePath())) {
        tell(err, qtTrId("CliCannotMakeFolder").arg(shownTarget));
        return finish(ExitNothingWritten);
    }

    ExportRequest request;
    request.sourceURLs = items;
    request.merged = merged;
    // With --beside no destination URL is set.
    if (!job.beside)
        request.destinationURL = QUrl::fromLocalFile(target.absoluteFilePath());
    request.controls = job.controls;
    request.mergeBookmarks = job.mergeBookmarks;
    request.groupBookmarks = job.groupBookmarks;
    // The refused files are passed on to the export.
    request.untouchable = interaction.refused();
    request.jobs = job.jobs;
    ExportResult result;
    {
        TerminalProgress progress(err, showsBar(job), job.verbose, &interrupted);
        progress.statusSeen = hooks.statusSeen;
        // The name shown is the merged file's; separate outputs pass an empty name.
        progress.begin(int(items.size()), merged ? target.fileName() : QString());
        result = ExportToPDF(request, &progress);
    }
    report.outcome = result.outcome;
    // A refused permission means nothing was written, so the run ends there.
    if (result.permissionRefused) {
        tell(err, permissionRefusedTitle() + QStringLiteral(": ") + permissionRefusedMessage() +
                      QStringLiteral(" (") + shownTarget + QLatin1Char(')'));
        report.error = permissionRefusedTitle();
        return finish(ExitNothingWritten);
    }
    int failed = 0;
    bool damaged = false;
    // Results are matched to the collected items by index, so each failure and warning is reported
    // under its own source.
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
        // Written paths are listed once each, even when several items report the same file.
        if (!written.isEmpty() && !report.outputs.contains(written))
            report.outputs.append(written);
    }
    if (!result.mergeFailure.isEmpty()) {
        tell(err, result.mergeFailure);
        report.mergeFailure = result.mergeFailure;
    }
    const int written = result.writtenCount();
    // With -v only the merged file is named here.
    if (merged && job.verbose && written > 0)
        tell(err, qtTrId("CliWrote").arg(shownTarget));
    // The export looks for a signal before each output is moved into place; one that comes
    // later finds that output written, and it stays listed.
    if (result.cancelled || interrupted()) {
        report.cancelled = true;
        tellInterrupted();
        return finish(ExitInterrupted);
    }
    // With no failure the sources gave no page; a merge with failures adds the not-written line;
    // separate outputs have each failure told already.
    if (written == 0) {
        if (result.mergeFailure.isEmpty() && failed == 0)
            tell(err, qtTrId("CliNoPage").arg(notWritten));
        else if (merged)
            tell(err, notWritten);
        return finish(ExitNothingWritten);
    }
    // ExitAllWritten only when nothing was skipped, failed or damaged and the merge did not fail;
    // any of these makes it ExitSomeFailed.
    return finish(!skipped && failed == 0 && !damaged && result.mergeFailure.isEmpty()
                      ? ExitAllWritten
                      : ExitSomeFailed);
}

} // namespace folivo::cli
