#include "cli/ConvertCommand.h"

#include "cli/CliApplication.h"
#include "engine/ConversionJob.h"
#include "options/ConversionSettings.h"
#include "shell/InputKinds.h"

#include <QFileInfo>

#include <csignal>
#include <optional>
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

// The source item for a path, or the reason it cannot be one.
std::optional<SourceItem> sourceItemFor(const CliSource& source, QString& problem)
{
    const QFileInfo info(source.path);
    if (!info.exists()) {
        problem = QStringLiteral("no such file");
        return std::nullopt;
    }
    if (info.isDir()) {
        problem = QStringLiteral("is a folder; this build converts image files only");
        return std::nullopt;
    }
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    int kind = InputKindNotConvertible;
    CanConvertFile(url, kind);
    if (kind == InputKindPDF) {
        problem = QStringLiteral("PDF and Illustrator sources are not supported by this build "
                                 "yet; skipped");
        return std::nullopt;
    }
    if (kind != InputKindImage) {
        problem = QStringLiteral("not an image Folivo can read");
        return std::nullopt;
    }
    SourceItem item;
    item.insert(QString::fromLatin1(item::FilePath), url);
    item.insert(QString::fromLatin1(item::FileType), int(InputKindImage));
    item.insert(QString::fromLatin1(item::Angle), source.angle);
    return item;
}

} // namespace

int runConvert(const CliJob& job, QTextStream& err)
{
    if (job.output.isEmpty()) {
        err << "folivo-cli: no output given: name the PDF to write with -o FILE.pdf\n";
        return ExitUsage;
    }
    if (job.sources.isEmpty()) {
        err << "folivo-cli: no source given\n";
        return ExitUsage;
    }
    const QFileInfo output(job.output);
    const QString outputPath = output.absoluteFilePath();
    if (output.isDir()) {
        err << "folivo-cli: " << shown(job.output) << " is a folder; -o names the PDF file\n";
        return ExitUsage;
    }
    for (const CliSource& source : job.sources) {
        const QFileInfo info(source.path);
        if (info.exists() && output.exists() &&
            info.canonicalFilePath() == output.canonicalFilePath()) {
            err << "folivo-cli: the output " << shown(job.output)
                << " is also a source; choose another output file\n";
            return ExitUsage;
        }
    }

    AllToPDFConversionOptions options;
    CliProgress progress;
    GetConversionSettings(job.controls, options, &progress);
    options.destinationURL = QUrl::fromLocalFile(outputPath);
    options.saveAsSinglePDF = true;

    int skipped = 0;
    QList<const CliSource*> converted;
    for (const CliSource& source : job.sources) {
        QString problem;
        if (const std::optional<SourceItem> item = sourceItemFor(source, problem)) {
            options.sourceURLs.append(*item);
            converted.append(&source);
        } else {
            err << "folivo-cli: " << shown(source.path) << ": " << problem << "\n";
            ++skipped;
        }
    }
    if (options.sourceURLs.isEmpty()) {
        err << "folivo-cli: nothing to convert; " << shown(job.output) << " was not written\n";
        return ExitNothingWritten;
    }

    ConversionOutcome outcome;
    {
        InterruptGuard guard;
        outcome = runConversionJob(options);
    }
    if (outcome.cancelled) {
        err << "folivo-cli: interrupted; " << shown(job.output) << " was not written\n";
        return ExitInterrupted;
    }
    int failed = 0;
    for (qsizetype i = 0; i < converted.size(); ++i) {
        if (outcome.pagesPerSource.value(i) == 0) {
            err << "folivo-cli: " << shown(converted.at(i)->path)
                << ": no page could be made of it (damaged or unsupported image)\n";
            ++failed;
        }
    }
    if (!outcome.written) {
        if (failed == converted.size())
            err << "folivo-cli: no source gave a page; " << shown(job.output)
                << " was not written\n";
        else
            err << "folivo-cli: could not write " << shown(job.output)
                << " (is its folder there and writable?)\n";
        return ExitNothingWritten;
    }
    return skipped + failed == 0 ? ExitAllWritten : ExitSomeFailed;
}

} // namespace folivo::cli
