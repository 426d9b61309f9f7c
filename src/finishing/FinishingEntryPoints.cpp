#include "finishing/FinishingEntryPoints.h"

#include "base/VLTUtil.h"
#include "finishing/FinishingJob.h"
#include "finishing/FinishingJobOptions.h"
#include "finishing/Metadata.h"
#include "finishing/PdfSource.h"
#include "finishing/Security.h"
#include "finishing/ViewAndLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <qpdf/QPDF.hh>

#include <cstdint>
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
    return toByteString(*item.password);
}

// Runs the job into a temporary file on the destination's file system and moves
// it into place. The temporary file goes with its owner whatever happens.
Result writeThroughTemporary(FinishingJobOptions& options, const QUrl& destination,
                             ProgressCallbackInfo* progress, int doneStatus,
                             const std::function<void(const QUrl&)>& destinationReplaced)
{
    options.objectStreamSet = true;
    options.objectStreamMode = ObjectStreamMode::Generate;
    if (progress)
        options.isCancelled = [progress] { return progress->isConversionCancelled(); };

    std::optional<ScratchLocation> temporary;
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        temporary.emplace(GetScratchFolderURL(
            QUrl::fromLocalFile(QFileInfo(destination.toLocalFile()).absolutePath())));
    std::string temporaryPath;
    if (!temporary || temporary->isEmpty() ||
        !fileURLToPathBytes(temporary->url(), temporaryPath)) {
        report(progress, doneStatus);
        return Result::failure(destination.isLocalFile()
                                   ? qtTrId("ErrorNoTemporaryFile").arg(destination.toLocalFile())
                                   : qtTrId("ErrorNotALocalFile").arg(destination.toString()));
    }
    options.outputPath = temporaryPath;

    const int result = runFinishingJob(options);
    report(progress, doneStatus);
    if (result != 0) {
        const QString message = QString::fromStdString(options.errorMessage);
        return Result::failure(
            options.outputFailed
                ? qtTrId("ErrorPdfNotWrittenBecause").arg(destination.toLocalFile(), message)
                : message);
    }
    // A cancel that came while the file was being finished keeps the destination as it was.
    if (progress && progress->isConversionCancelled())
        return Result::failure(qtTrId("JobCancelled"));
    Result moved = MoveFileReplacing(temporary->url(), destination, true);
    if (!moved)
        return moved;
    if (destinationReplaced)
        destinationReplaced(destination);
    return Result::success();
}

bool isSameFile(const QUrl& a, const QUrl& b)
{
    const QFileInfo first(a.toLocalFile());
    const QFileInfo second(b.toLocalFile());
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

} // namespace

Result MergeOutputPDFFiles(QList<OutputItem> outputItems, const QUrl& destination,
                           const ExtraConversionOptions& extraOptions,
                           const std::optional<SecurityOptions>& securityOptions,
                           bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress,
                           const std::function<void(const QUrl&)>& destinationReplaced,
                           const FinishingWarning& warn)
{
    if (outputItems.isEmpty())
        return Result::failure(qtTrId("ErrorNothingToMerge").arg(destination.toLocalFile()));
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
        if (!fileURLToPathBytes(url, path) || !QFileInfo::exists(url.toLocalFile()))
            continue;
        const QString password = item.password.value_or(QString());
        options.fileBookmarks.push_back(
            {path, toByteString(QFileInfo(url.toLocalFile()).completeBaseName()), pageTotal});
        // The job becomes the document's only owner, so it can let it go once it is read.
        const CountedSource counted =
            countAndKeep(options, path, url, std::exchange(item.document, nullptr), password);
        const int pages = counted.pages;
        if (!counted.withheld.isEmpty())
            warnings.append({index, restrictionsDropped(url, counted.withheld)});
        if (!options.primaryPath) {
            options.primaryPath = path;
            options.primaryPassword = newByteStringFromString(password);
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
        return Result::failure(qtTrId("ErrorNothingToMerge").arg(destination.toLocalFile()));
    }
    Result written =
        writeThroughTemporary(options, destination, progress, doneStatus, destinationReplaced);
    if (written && warn) {
        for (const auto& [index, text] : warnings)
            warn(index, text);
    }
    return written;
}

Result ApplyOptionsToOutputPDFFile(const OutputItem& outputItem,
                                   const ExtraConversionOptions& extraOptions,
                                   const std::optional<SecurityOptions>& securityOptions,
                                   ProgressCallbackInfo* progress, const FinishingWarning& warn)
{
    const QUrl& url = outputItem.filePath;
    std::string path;
    if (!fileURLToPathBytes(url, path))
        return Result::failure(qtTrId("ErrorNotALocalFile").arg(url.toString()));
    report(progress, ProgressSaving);

    FinishingJobOptions options;
    options.rotationIsRelative = true;
    fillFromOptions(options, extraOptions, securityOptions);

    const QString password = outputItem.password.value_or(QString());
    const CountedSource counted = countAndKeep(options, path, url, outputItem.document, password);
    const int pages = counted.pages;
    options.primaryPath = path;
    options.primaryPassword = newByteStringFromString(password);
    PageSource source;
    source.path = path;
    source.range = "1-z";
    source.rotations = repeatedAngle(outputItem, pages);
    options.pageSources.push_back(std::move(source));
    // A locked PDF finished in place, with no encryption asked for, stays locked as it was:
    // writing it in the clear would open it to everyone without a word.
    if (!securityOptions && isSameFile(url, outputItem.destinationFileURL)) {
        const auto opened = options.openedDocuments.find(path);
        if (opened != options.openedDocuments.end() && opened->second.front() &&
            opened->second.front()->isEncrypted())
            options.dropInputEncryption = false;
    }

    Result written =
        writeThroughTemporary(options, outputItem.destinationFileURL, progress, ProgressSaved, {});
    // A file that keeps its encryption keeps its restrictions.
    if (written && warn && options.dropInputEncryption && !counted.withheld.isEmpty())
        warn(0, restrictionsDropped(url, counted.withheld));
    return written;
}

} // namespace folivo
