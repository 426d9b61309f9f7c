#include "cli/ConvertCommand.h"

#include "cli/CliApplication.h"
#include "cli/CliInteraction.h"
#include "shell/AddJob.h"
#include "shell/ExportRun.h"

#include <QDir>
#include <QFileInfo>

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

class CliProgress final : public ProgressCallbackInfo {
public:
    void reportStatus(int) override {}
    bool isConversionCancelled() override { return g_interrupted != 0; }
};

QString shown(const QString& path)
{
    return QStringLiteral("'%1'").arg(path);
}

bool sameFile(const QFileInfo& a, const QFileInfo& b)
{
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

} // namespace

int runConvert(const CliJob& job, QTextStream& err)
{
    if (job.output.isEmpty() == job.dest.isEmpty()) {
        err << (job.output.isEmpty()
                    ? "folivo-cli: no output given: name the PDF to write with -o FILE.pdf, or "
                      "the folder for one PDF per source with -d DIR\n"
                    : "folivo-cli: -o and -d exclude each other: merge into one file or write "
                      "one file per source\n");
        return ExitUsage;
    }
    if (job.sources.isEmpty()) {
        err << "folivo-cli: no source given\n";
        return ExitUsage;
    }
    const bool merged = !job.output.isEmpty();
    const QFileInfo target(merged ? job.output : job.dest);
    if (merged && target.isDir()) {
        err << "folivo-cli: " << shown(job.output) << " is a folder; -o names the PDF file\n";
        return ExitUsage;
    }
    if (!merged && target.exists() && !target.isDir()) {
        err << "folivo-cli: " << shown(job.dest) << " is not a folder; -d names a folder\n";
        return ExitUsage;
    }
    if (merged) {
        for (const CliSource& source : job.sources) {
            if (sameFile(QFileInfo(source.path), target)) {
                err << "folivo-cli: the output " << shown(job.output)
                    << " is also a source; choose another output file\n";
                return ExitUsage;
            }
        }
    }
    if (job.accessibilityWithdrawn)
        err << "folivo-cli: warning: --no-accessibility has no effect: the PDF library always "
               "lets accessibility tools extract text at these encryption levels\n";

    CliInteraction interaction(job.sourcePasswords, err);
    QList<AddJobSource> sources;
    for (const CliSource& source : job.sources) {
        const QUrl url =
            QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(source.path).absoluteFilePath()));
        sources.append({url, source.angle});
        interaction.nameAs(url, source.path);
    }
    const CollectedSources collected = addSourcesForCli(sources, job.recursive, interaction);
    const QString shownTarget = shown(merged ? job.output : job.dest);
    if (collected.result.cancelled) {
        err << "folivo-cli: adding the sources was cancelled; " << shownTarget
            << " was not written\n";
        return ExitInterrupted;
    }
    const QList<SourceItem>& items = collected.items;
    if (merged) {
        // A folder source can hold an earlier output of the same command.
        for (const SourceItem& item : items) {
            const QUrl url = item.value(QString::fromLatin1(item::FilePath)).toUrl();
            if (sameFile(QFileInfo(url.toLocalFile()), target)) {
                err << "folivo-cli: the output " << shown(job.output)
                    << " is also a source; choose another output file\n";
                return ExitUsage;
            }
        }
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
        if (!named)
            err << "folivo-cli: " << shown(job.sources.at(i).path)
                << ": holds no image or PDF file to convert\n";
    }
    if (items.isEmpty()) {
        err << "folivo-cli: nothing to convert; " << shownTarget << " was not written\n";
        return ExitNothingWritten;
    }
    if (!merged && !QDir().mkpath(target.absoluteFilePath())) {
        err << "folivo-cli: could not make the folder " << shownTarget << "\n";
        return ExitNothingWritten;
    }

    ExportOutcome outcome;
    {
        InterruptGuard guard;
        CliProgress progress;
        outcome = runExport(items, merged ? ExportMode::Merged : ExportMode::Separate,
                            QUrl::fromLocalFile(target.absoluteFilePath()), job.controls,
                            job.mergeBookmarks, job.groupBookmarks, &progress);
    }
    int failed = 0;
    for (const ExportItemResult& result : outcome.items) {
        if (!result.failure.isEmpty()) {
            err << "folivo-cli: " << result.failure << "\n";
            ++failed;
        }
    }
    if (!outcome.mergeFailure.isEmpty())
        err << "folivo-cli: " << outcome.mergeFailure << "\n";
    const int written = outcome.writtenCount();
    if (outcome.cancelled) {
        if (merged || written == 0)
            err << "folivo-cli: interrupted; " << shownTarget << " was not written\n";
        else
            err << "folivo-cli: interrupted after " << written << " of " << items.size()
                << " files\n";
        return ExitInterrupted;
    }
    if (written == 0) {
        if (outcome.mergeFailure.isEmpty())
            err << "folivo-cli: no source gave a page; " << shownTarget << " was not written\n";
        else if (merged)
            err << "folivo-cli: " << shownTarget << " was not written\n";
        return ExitNothingWritten;
    }
    return !skipped && failed == 0 ? ExitAllWritten : ExitSomeFailed;
}

} // namespace folivo::cli
