#include "finishing/FinishingEntryPoints.h"

#include "finishing/FinishingJob.h"
#include "finishing/FinishingJobOptions.h"
#include "finishing/Metadata.h"
#include "finishing/Security.h"
#include "finishing/ViewAndLinks.h"
#include "shell/VLTUtil.h"

#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>

#include <cstdint>

namespace folivo {

namespace {

void report(ProgressCallbackInfo* progress, int status)
{
    if (progress)
        progress->reportStatus(status);
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// The document at path opened as the job would open it, and its page count; none
// and 0 pages when it cannot be opened.
std::shared_ptr<QPDF> openForCounting(const QString& path, const QString& password, int& pages)
{
    pages = 0;
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        const std::string bytes = QFile::encodeName(path).toStdString();
        const std::string passwordBytes = toByteString(password);
        pdf->processFile(bytes.c_str(), password.isEmpty() ? nullptr : passwordBytes.c_str());
        pages = static_cast<int>(pdf->getAllPages().size());
        return pdf;
    } catch (...) {
        pages = 0;
        return nullptr;
    }
}

// Counts the pages of one source and keeps the document for the job, which would
// otherwise open the file a second time.
int countAndKeep(FinishingJobOptions& options, const std::string& path, const QUrl& url,
                 const QString& password)
{
    int pages = 0;
    std::shared_ptr<QPDF> pdf = openForCounting(url.toLocalFile(), password, pages);
    if (pdf)
        options.openedDocuments.emplace(path, std::move(pdf));
    return pages;
}

void fillFromOptions(FinishingJobOptions& options, const QVariantMap& extraOptions,
                     const std::optional<QVariantMap>& securityOptions)
{
    fillInitialViewOptions(options, extraOptions);
    fillInterfaceOptions(options, extraOptions);
    fillMetadataOptions(options, extraOptions);
    fillSecurityOptions(options, securityOptions);
}

std::vector<std::int16_t> repeatedAngle(const OutputItem& item, int pages)
{
    // Angles arrive as plain integers; the job keeps 16 bits of them.
    const auto angle = static_cast<std::int16_t>(item.value(outputitem::Angle).toLongLong());
    return std::vector<std::int16_t>(static_cast<size_t>(pages), angle);
}

std::optional<std::string> passwordOf(const OutputItem& item)
{
    if (!item.contains(outputitem::Password))
        return std::nullopt;
    return toByteString(item.value(outputitem::Password).toString());
}

// Runs the job into a temporary file on the destination's file system and moves
// it into place. The temporary file goes with its owner whatever happens.
bool writeThroughTemporary(FinishingJobOptions& options, const QUrl& destination,
                           ProgressCallbackInfo* progress, int doneStatus, QString* error,
                           const std::function<void(const QUrl&)>& destinationReplaced)
{
    options.objectStreamSet = true;
    options.objectStreamMode = ObjectStreamMode::Generate;

    std::optional<ScratchLocation> temporary;
    if (destination.isLocalFile() && !destination.toLocalFile().isEmpty())
        temporary.emplace(GetScratchFolderURL(
            QUrl::fromLocalFile(QFileInfo(destination.toLocalFile()).absolutePath())));
    std::string temporaryPath;
    if (!temporary || temporary->isEmpty() ||
        !fileURLToPathBytes(temporary->url(), temporaryPath)) {
        report(progress, doneStatus);
        setError(error, destination.isLocalFile()
                            ? destination.toLocalFile() + QStringLiteral(": no temporary file")
                            : QStringLiteral("the destination is not a local file"));
        return false;
    }
    options.outputPath = temporaryPath;

    const int result = runFinishingJob(options);
    report(progress, doneStatus);
    if (result != 0) {
        const QString message = QString::fromStdString(options.errorMessage);
        setError(error, options.outputFailed
                            ? destination.toLocalFile() + QStringLiteral(": ") + message
                            : message);
        return false;
    }
    if (!MoveFileReplacing(temporary->url(), destination, true)) {
        setError(error, destination.toLocalFile() + QStringLiteral(": cannot be replaced"));
        return false;
    }
    if (destinationReplaced)
        destinationReplaced(destination);
    return true;
}

} // namespace

int countPDFPages(const QString& path, const QString& password)
{
    int pages = 0;
    openForCounting(path, password, pages);
    return pages;
}

bool MergeOutputPDFFiles(const QList<OutputItem>& outputItems, const QUrl& destination,
                         const QVariantMap& extraOptions,
                         const std::optional<QVariantMap>& securityOptions, bool mergeBookmarks,
                         bool groupBookmarks, ProgressCallbackInfo* progress, QString* error,
                         const std::function<void(const QUrl&)>& destinationReplaced)
{
    if (outputItems.isEmpty()) {
        setError(error, QStringLiteral("nothing to merge"));
        return false;
    }
    const bool single = outputItems.size() == 1;
    report(progress, single ? ProgressSaving : ProgressMerging);

    FinishingJobOptions options;
    options.rotationIsRelative = true;
    options.mergeBookmarks = !single && mergeBookmarks;
    options.groupBookmarksUnderFileName = !single && groupBookmarks;
    fillFromOptions(options, extraOptions, securityOptions);

    int pageTotal = 0;
    for (const OutputItem& item : outputItems) {
        const QUrl url = item.value(outputitem::FilePath).toUrl();
        std::string path;
        if (!fileURLToPathBytes(url, path) || !QFileInfo::exists(url.toLocalFile()))
            continue;
        const QString password = item.value(outputitem::Password).toString();
        options.fileBookmarks.push_back(
            {path, toByteString(QFileInfo(url.toLocalFile()).completeBaseName()), pageTotal});
        const int pages = countAndKeep(options, path, url, password);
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
        setError(error, outputItems.size() == 1
                            ? QStringLiteral("the file to merge does not exist")
                            : QStringLiteral("none of the files to merge exists"));
        return false;
    }
    return writeThroughTemporary(options, destination, progress, doneStatus, error,
                                 destinationReplaced);
}

bool ApplyOptionsToOutputPDFFile(const OutputItem& outputItem, const QVariantMap& extraOptions,
                                 const std::optional<QVariantMap>& securityOptions,
                                 ProgressCallbackInfo* progress, QString* error)
{
    const QUrl url = outputItem.value(outputitem::FilePath).toUrl();
    std::string path;
    if (!fileURLToPathBytes(url, path)) {
        setError(error, QStringLiteral("no file to finish"));
        return false;
    }
    report(progress, ProgressSaving);

    FinishingJobOptions options;
    options.rotationIsRelative = true;
    fillFromOptions(options, extraOptions, securityOptions);

    const QString password = outputItem.value(outputitem::Password).toString();
    const int pages = countAndKeep(options, path, url, password);
    options.primaryPath = path;
    options.primaryPassword = newByteStringFromString(password);
    PageSource source;
    source.path = path;
    source.range = "1-z";
    source.rotations = repeatedAngle(outputItem, pages);
    options.pageSources.push_back(std::move(source));

    return writeThroughTemporary(options, outputItem.value(outputitem::DestinationFileURL).toUrl(),
                                 progress, ProgressSaved, error, {});
}

} // namespace folivo
