#include "cli/ConvertCommand.h"

#include "cli/CliApplication.h"
#include "shell/ExportRun.h"
#include "shell/InputKinds.h"
#include "shell/VLTUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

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

enum class Unlock { Opened, Locked, Unreadable };

// Tries the empty password, then each of passwords, on the PDF at path, as the source
// list does when a locked PDF is added.
Unlock unlockPDF(const QString& path, const QStringList& passwords, QString& password,
                 QString& problem)
{
    QStringList candidates = {QString()};
    candidates += passwords;
    for (const QString& candidate : candidates) {
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            const std::string bytes = toByteString(candidate);
            pdf.processFile(QFile::encodeName(path).constData(),
                            candidate.isEmpty() ? nullptr : bytes.c_str());
            pdf.getAllPages();
            password = candidate;
            return Unlock::Opened;
        } catch (const QPDFExc& error) {
            if (error.getErrorCode() != qpdf_e_password) {
                problem = QString::fromStdString(error.getMessageDetail());
                return Unlock::Unreadable;
            }
        } catch (const std::exception& error) {
            problem = QString::fromStdString(error.what());
            return Unlock::Unreadable;
        }
    }
    return Unlock::Locked;
}

// The source item for a path, or the reason it cannot be one.
std::optional<SourceItem> sourceItemFor(const CliSource& source, const QStringList& passwords,
                                        QString& problem)
{
    const QFileInfo info(source.path);
    if (!info.exists()) {
        problem = QStringLiteral("no such file");
        return std::nullopt;
    }
    if (info.isDir()) {
        problem = QStringLiteral("is a folder; this build converts files only");
        return std::nullopt;
    }
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    int kind = InputKindNotConvertible;
    CanConvertFile(url, kind);
    SourceItem item;
    if (kind == InputKindPDF) {
        QString password;
        switch (unlockPDF(info.absoluteFilePath(), passwords, password, problem)) {
        case Unlock::Opened:
            item.insert(QString::fromLatin1(item::Password), password);
            break;
        case Unlock::Locked:
            problem = passwords.isEmpty()
                          ? QStringLiteral("locked by a password; give it with --password-file")
                          : QStringLiteral("locked by a password that no line of "
                                           "--password-file opens; skipped");
            return std::nullopt;
        case Unlock::Unreadable:
            problem = QStringLiteral("not a readable PDF (%1)").arg(problem);
            return std::nullopt;
        }
    } else if (kind != InputKindImage) {
        problem = QStringLiteral("not an image or PDF Folivo can read");
        return std::nullopt;
    }
    item.insert(QString::fromLatin1(item::FilePath), url);
    item.insert(QString::fromLatin1(item::FileType), kind);
    item.insert(QString::fromLatin1(item::Angle), source.angle);
    return item;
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

    int skipped = 0;
    QList<SourceItem> items;
    for (const CliSource& source : job.sources) {
        QString problem;
        if (const std::optional<SourceItem> item =
                sourceItemFor(source, job.sourcePasswords, problem)) {
            items.append(*item);
        } else {
            err << "folivo-cli: " << shown(source.path) << ": " << problem << "\n";
            ++skipped;
        }
    }
    const QString shownTarget = shown(merged ? job.output : job.dest);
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
    return skipped + failed == 0 ? ExitAllWritten : ExitSomeFailed;
}

} // namespace folivo::cli
