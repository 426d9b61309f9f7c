#include "finishing/FinishingEntryPoints.h"

#include "base/FileTransfer.h"
#include "base/FileUrls.h"
#include "base/SameFile.h"
#include "base/ScratchLocation.h"
#include "base/Utf8.h"
#include "finishing/FinishingJob.h"
#include "finishing/FinishingJobOptions.h"
#include "finishing/Metadata.h"
#include "finishing/PdfFileInput.h"
#include "finishing/PdfSource.h"
#include "finishing/Security.h"
#include "finishing/ViewAndLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace folivo {

namespace {

void report(ProgressCallbackInfo* progress, int status)
{
    if (progress)
        progress->reportStatus(status);
}

// What an input's permissions withhold, named for the user; empty when nothing is. The
// owner password lifts them all, so a file opened with it withholds nothing.
QStringList withheldPermissions(QPDF& pdf)
{
    QStringList withheld;
    if (!pdf.isEncrypted() || pdf.ownerPasswordMatched())
        return withheld;
    if (!pdf.allowPrintHighRes())
        withheld << qtTrId("RestrictionPrinting");
    if (!pdf.allowModifyAssembly())
        withheld << qtTrId("RestrictionAssembly");
    if (!pdf.allowModifyOther() || !pdf.allowModifyAnnotation() || !pdf.allowModifyForm())
        withheld << qtTrId("RestrictionChanges");
    if (!pdf.allowExtractAll())
        withheld << qtTrId("RestrictionCopying");
    return withheld;
}

// One output item as the job is about to read it.
struct CountedSource {
    int pages = 0;
    QStringList withheld; // see withheldPermissions
};

// Counts the pages of one source and keeps the document for the job's page source of it,
// which would otherwise open the file a second time; the item's own document, when the add
// job kept one, saves opening it here too. Each page source of a path gets its own document.
CountedSource countAndKeep(FinishingJobOptions& options, const std::string& path, const QUrl& file,
                           std::shared_ptr<QPDF> document, const QString& password)
{
    // A place for every page source, so the job hands each the document opened for it.
    std::shared_ptr<QPDF>& kept = options.openedDocuments[path].emplace_back();
    if (!document) {
        PdfSource source(file.toLocalFile());
        if (source.open(password) != PdfSource::Status::Opened)
            return {};
        document = source.document();
    }
    const std::optional<PdfSource::Pages> pages = PdfSource::pagesOf(*document);
    if (!pages)
        return {};
    kept = document;
    return {pages->count, withheldPermissions(*document)};
}

// The warning for an input whose restrictions the output drops, as its own encryption
// is not written again.
QString restrictionsDropped(const QUrl& url, const QStringList& withheld)
{
    return qtTrId("WarningRestrictionsDropped")
        .arg(url.toLocalFile(), withheld.join(QStringLiteral(", ")));
}

void fillFromOptions(FinishingJobOptions& options, const ExtraConversionOptions& extraOptions,
                     const std::optional<SecurityOptions>& securityOptions)
{
    fillInitialViewOptions(options, extraOptions.view);
    fillInterfaceOptions(options, extraOptions.userInterface);
    fillMetadataOptions(options, extraOptions.metadata);
    fillSecurityOptions(options, securityOptions);
}

std::vector<std::int16_t> repeatedAngle(const OutputItem& item, int pages)
{
    // The job keeps 16 bits of an angle.
    return std::vector<std::int16_t>(static_cast<size_t>(pages),
                                     static_cast<std::int16_t>(item.angle));
}

std::optional<std::string> passwordOf(const OutputItem& item)
{
    if (!item.password)
        return std::nullopt;
    return toUtf8String(*item.password);
}

// Where a finished file goes. Without nextFreeName an existing file at destination is
// replaced, once the new file has been read back; with it, a file found at destination when
// the output is put in place (another run's, made meanwhile) is kept, and the output takes
// the name nextFreeName gives for the name found taken.
struct Placement {
    QUrl destination;
    std::function<QUrl(const QUrl& taken)> nextFreeName;
    int pages = 0; // what the finished file must hold
};

// Whether the finished file at path opens as a reader opens it (with the password it needs)
// with all of its pages, each one's content readable: the check before it takes the place
// of an existing file, as the writer can produce a file no reader opens (an encryption
// dictionary it copied from a damaged source, say). Empty when it does; why not otherwise.
QString readBackFailure(const std::string& path, const std::optional<std::string>& password,
                        int pages)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(openPdfFileInput(path), password ? password->c_str() : nullptr);
        const std::vector<QPDFObjectHandle>& written = pdf.getAllPages();
        if (int(written.size()) != pages)
            return qtTrId("ErrorReadBackPages").arg(int(written.size())).arg(pages);
        // Decrypted as a reader would: a wrong key turns every stream into noise, which qpdf
        // only warns about. Damage an unencrypted source brought along is no reason to keep
        // the old file, so plain outputs are not held to this.
        if (pdf.isEncrypted()) {
            for (const QPDFObjectHandle& page : written) {
                Pl_Discard discard;
                QPDFPageObjectHelper(page).pipeContents(&discard);
            }
            if (pdf.anyWarnings())
                return qtTrId("ErrorReadBackDamaged");
        }
        return {};
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

// The password a reader needs for the finished file.
std::optional<std::string> readingPassword(const FinishingJobOptions& options)
{
    if (options.encrypt)
        return options.userPassword;
    if (!options.dropInputEncryption)
        return options.primaryPassword;
    return std::nullopt;
}

// Runs the job into a temporary file on the destination's file system and moves it into
// place as placement says; where it went on success. The temporary file goes with its owner
// whatever happens.
Expected<QUrl> writeThroughTemporary(FinishingJobOptions& options, Placement placement,
                                     ProgressCallbackInfo* progress, int doneStatus,
                                     const std::function<void(const QUrl&)>& destinationReplaced)
{
    QUrl destination = placement.destination;
    options.objectStreamSet = true;
    options.objectStreamMode = ObjectStreamMode::Generate;
    if (progress)
        options.isCancelled = [progress] { return progress->isConversionCancelled(); };

    std::optional<ScratchLocation> temporary;
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        temporary.emplace(GetScratchFolderURL(
            QUrl::fromLocalFile(QFileInfo(destination.toLocalFile()).absolutePath())));
    std::string temporaryPath;
    if (!temporary || temporary->isEmpty() || !localPathBytes(temporary->url(), temporaryPath)) {
        report(progress, doneStatus);
        if (!destination.isLocalFile())
            return Failure{FailureKind::InvalidInput,
                           qtTrId("ErrorNotALocalFile").arg(destination.toString())};
        return Failure{FailureKind::Unwritable,
                       qtTrId("ErrorNoTemporaryFile").arg(destination.toLocalFile())};
    }
    options.outputPath = temporaryPath;

    const int result = runFinishingJob(options);
    report(progress, doneStatus);
    if (result != 0) {
        const QString message = QString::fromStdString(options.errorMessage);
        if (options.cancelled)
            return Failure{FailureKind::Cancelled, message};
        if (options.outputFailed)
            return Failure{
                FailureKind::Unwritable,
                qtTrId("ErrorPdfNotWrittenBecause").arg(destination.toLocalFile(), message)};
        return Failure{FailureKind::Unreadable, message};
    }
    // A cancel that came while the file was being finished keeps the destination as it was.
    if (progress && progress->isConversionCancelled())
        return Failure{FailureKind::Cancelled, qtTrId("JobCancelled")};

    if (placement.nextFreeName) {
        // Choosing a free name and taking it are apart in time: another run may take the
        // name in between, and its file must stay.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const Expected<bool> took =
                MoveFileToFreeName(temporary->path(), destination.toLocalFile());
            if (!took)
                return Failure{took.kind(), qtTrId("ErrorPdfNotWrittenBecause")
                                                .arg(destination.toLocalFile(), took.message())};
            if (*took)
                return destination;
            destination = placement.nextFreeName(destination);
        }
        return Failure{
            FailureKind::Unwritable,
            qtTrId("ErrorPdfNotWrittenBecause")
                .arg(destination.toLocalFile(), QString::fromLocal8Bit(std::strerror(EEXIST)))};
    }

    // What a finished file replaces is gone for good: it must open as well as the file did.
    if (QFileInfo::exists(destination.toLocalFile())) {
        const QString failure =
            readBackFailure(temporaryPath, readingPassword(options), placement.pages);
        if (!failure.isEmpty())
            return Failure{
                FailureKind::Unwritable,
                qtTrId("ErrorNotReplacedUnreadable").arg(destination.toLocalFile(), failure)};
    }
    if (const Result moved = MoveFileReplacing(temporary->url(), destination, true); !moved)
        return moved.error();
    if (destinationReplaced)
        destinationReplaced(destination);
    return destination;
}

// qpdf reports by throwing, and so may the steps around the job (a failed allocation): the
// entry points answer with a failure instead, so no exception leaves the finishing part.
template <typename Job> auto withoutExceptions(Job job) -> decltype(job())
{
    try {
        return job();
    } catch (const std::exception& error) {
        return Failure{FailureKind::Other, QString::fromUtf8(error.what())};
    } catch (...) {
        return Failure{FailureKind::Other, qtTrId("ErrorUnknown")};
    }
}

Result mergeOutputPDFFiles(QList<OutputItem> outputItems, const QUrl& destination,
                           const ExtraConversionOptions& extraOptions,
                           const std::optional<SecurityOptions>& securityOptions,
                           bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress,
                           const std::function<void(const QUrl&)>& destinationReplaced,
                           const FinishingWarning& warn)
{
    if (outputItems.isEmpty())
        return Failure{FailureKind::InvalidInput,
                       qtTrId("ErrorNothingToMerge").arg(destination.toLocalFile())};
    const bool single = outputItems.size() == 1;
    report(progress, single ? ProgressSaving : ProgressMerging);

    FinishingJobOptions options;
    options.rotationIsRelative = true;
    options.mergeBookmarks = !single && mergeBookmarks;
    options.groupBookmarksUnderFileName = !single && groupBookmarks;
    fillFromOptions(options, extraOptions, securityOptions);

    int pageTotal = 0;
    QList<std::pair<qsizetype, QString>> warnings;
    for (qsizetype index = 0; index < outputItems.size(); ++index) {
        OutputItem& item = outputItems[index];
        const QUrl& url = item.filePath;
        std::string path;
        if (!localPathBytes(url, path) || !QFileInfo::exists(url.toLocalFile()))
            continue;
        const QString password = item.password.value_or(QString());
        options.fileBookmarks.push_back(
            {path, toUtf8String(QFileInfo(url.toLocalFile()).completeBaseName()), pageTotal});
        // The job becomes the document's only owner, so it can let it go once it is read.
        const CountedSource counted =
            countAndKeep(options, path, url, std::exchange(item.document, nullptr), password);
        const int pages = counted.pages;
        if (!counted.withheld.isEmpty())
            warnings.append({index, restrictionsDropped(url, counted.withheld)});
        if (!options.primaryPath) {
            options.primaryPath = path;
            options.primaryPassword = toUtf8UnlessEmpty(password);
        }
        PageSource source;
        source.path = path;
        source.password = passwordOf(item);
        source.range = "1-z";
        source.rotations = repeatedAngle(item, pages);
        options.pageSources.push_back(std::move(source));
        pageTotal += pages;
    }

    const int doneStatus = single ? ProgressSaved : ProgressMerged;
    // Merging nothing would replace the destination with an empty document.
    if (options.pageSources.empty()) {
        report(progress, doneStatus);
        return Failure{FailureKind::Unreadable,
                       qtTrId("ErrorNothingToMerge").arg(destination.toLocalFile())};
    }
    const Expected<QUrl> written = writeThroughTemporary(options, {destination, {}, pageTotal},
                                                         progress, doneStatus, destinationReplaced);
    if (!written)
        return written.error();
    if (warn) {
        for (const auto& [index, text] : warnings)
            warn(index, text);
    }
    return Result::success();
}

Expected<QUrl> applyOptionsToOutputPDFFile(const OutputItem& outputItem,
                                           const ExtraConversionOptions& extraOptions,
                                           const std::optional<SecurityOptions>& securityOptions,
                                           ProgressCallbackInfo* progress,
                                           const FinishingWarning& warn,
                                           const std::function<QUrl(const QUrl&)>& nextFreeName)
{
    const QUrl& url = outputItem.filePath;
    std::string path;
    if (!localPathBytes(url, path))
        return Failure{FailureKind::InvalidInput, qtTrId("ErrorNotALocalFile").arg(url.toString())};
    report(progress, ProgressSaving);

    FinishingJobOptions options;
    options.rotationIsRelative = true;
    fillFromOptions(options, extraOptions, securityOptions);

    const QString password = outputItem.password.value_or(QString());
    const CountedSource counted = countAndKeep(options, path, url, outputItem.document, password);
    const int pages = counted.pages;
    options.primaryPath = path;
    options.primaryPassword = toUtf8UnlessEmpty(password);
    PageSource source;
    source.path = path;
    source.range = "1-z";
    source.rotations = repeatedAngle(outputItem, pages);
    options.pageSources.push_back(std::move(source));
    // A locked PDF finished in place, with no encryption asked for, stays locked as it was:
    // writing it in the clear would open it to everyone without a word.
    if (!securityOptions &&
        isSameFile(url.toLocalFile(), outputItem.destinationFileURL.toLocalFile())) {
        const auto opened = options.openedDocuments.find(path);
        if (opened != options.openedDocuments.end() && opened->second.front() &&
            opened->second.front()->isEncrypted())
            options.dropInputEncryption = false;
    }

    Expected<QUrl> written = writeThroughTemporary(
        options, {outputItem.destinationFileURL, nextFreeName, pages}, progress, ProgressSaved, {});
    // A file that keeps its encryption keeps its restrictions.
    if (written && warn && options.dropInputEncryption && !counted.withheld.isEmpty())
        warn(0, restrictionsDropped(url, counted.withheld));
    return written;
}

} // namespace

Result MergeOutputPDFFiles(QList<OutputItem> outputItems, const QUrl& destination,
                           const ExtraConversionOptions& extraOptions,
                           const std::optional<SecurityOptions>& securityOptions,
                           bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress,
                           const std::function<void(const QUrl&)>& destinationReplaced,
                           const FinishingWarning& warn)
{
    return withoutExceptions([&] {
        return mergeOutputPDFFiles(std::move(outputItems), destination, extraOptions,
                                   securityOptions, mergeBookmarks, groupBookmarks, progress,
                                   destinationReplaced, warn);
    });
}

Expected<QUrl> ApplyOptionsToOutputPDFFile(const OutputItem& outputItem,
                                           const ExtraConversionOptions& extraOptions,
                                           const std::optional<SecurityOptions>& securityOptions,
                                           ProgressCallbackInfo* progress,
                                           const FinishingWarning& warn,
                                           const std::function<QUrl(const QUrl&)>& nextFreeName)
{
    return withoutExceptions([&] {
        return applyOptionsToOutputPDFFile(outputItem, extraOptions, securityOptions, progress,
                                           warn, nextFreeName);
    });
}

} // namespace folivo
