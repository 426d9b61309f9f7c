#include "shell/ExportDriver.h"

#include "base/FileUrls.h"
#include "base/OutputNaming.h"
#include "base/ScratchLocation.h"
#include "engine/ConversionJob.h"
#include "finishing/FinishingEntryPoints.h"
#include "finishing/PdfSource.h"
#include "options/ConversionSettings.h"
#include "options/ExtraConversionOptions.h"
#include "options/SecurityOptions.h"
#include "shell/ConversionAhead.h"
#include "shell/SourceListModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace folivo {

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

QUrl sourceURLOf(const SourceItem& source)
{
    return source.value(key(item::FilePath)).toUrl();
}

bool cancelled(ExportHost* host)
{
    return host && host->isConversionCancelled();
}

void report(ExportHost* host, int status)
{
    if (host)
        host->reportStatus(status);
}

struct ItemRun {
    std::optional<OutputItem> output;
    ScratchLocation scratch; // holds the intermediate PDF of an image
    bool engineCancelled = false;
    bool engineFailed = false; // the source's name belongs in the failure log
    bool skipped = false;      // no scratch folder: no status 4 follows
    QString failure;
    QStringList damage;  // why the pages made may not show the source as it is
    QStringList notices; // what to tell although they do
};

// The output item of one source: a PDF as it is, an image converted into an
// intermediate PDF in a scratch folder near scratchNear.
ItemRun runItem(const SourceItem& source, const QUrl& scratchNear,
                const ControlStateRecord& controls, ProgressCallbackInfo* progress)
{
    ItemRun run;
    const QUrl sourceURL = sourceURLOf(source);
    const int kind = source.value(key(item::FileType)).toInt();
    OutputItem output;
    if (kind == InputKindPDF) {
        output.filePath = sourceURL;
        output.fileType = InputKindPDF;
        if (source.contains(key(item::Password)))
            output.password = source.value(key(item::Password)).toString();
        output.angle = source.value(key(item::Angle)).toInt();
        if (const auto kept =
                source.value(key(item::OpenedDocument)).value<std::shared_ptr<DocumentHandOff>>())
            output.document = kept->take();
        run.output = std::move(output);
        return run;
    }
    if (kind != InputKindImage) {
        run.failure = qtTrId("ErrorNotConvertible").arg(sourceURL.toLocalFile());
        run.engineFailed = true;
        return run;
    }

    run.scratch = GetScratchFolderURL(scratchNear);
    if (!makePrivateFolder(run.scratch.path())) {
        run.failure =
            qtTrId("ErrorNoScratchFolder").arg(sourceURL.toLocalFile(), run.scratch.path());
        run.skipped = true;
        return run;
    }
    const QUrl intermediate = QUrl::fromLocalFile(
        run.scratch.path() + QLatin1Char('/') +
        QFileInfo(sourceURL.toLocalFile()).completeBaseName() + QStringLiteral(".pdf"));
    AllToPDFConversionOptions options;
    GetConversionSettings(controls, options, progress);
    options.sourceURLs = {source};
    options.destinationURL = intermediate;
    // One source gives one file, whatever the export's mode.
    options.saveAsSinglePDF = true;
    const ConversionOutcome converted = runConversionJob(options);
    if (converted.cancelled()) {
        run.engineCancelled = true;
        return run;
    }
    if (!converted.written()) {
        run.failure = converted.result.message();
        run.engineFailed = true;
        return run;
    }
    run.damage = converted.sourceWarnings;
    run.notices = converted.sourceNotices;
    // The engine has turned the pages by the item's angle already, so the item has none.
    output.filePath = intermediate;
    output.fileType = InputKindImage;
    run.output = std::move(output);
    return run;
}

// The file a separate output goes to. Neither a file this export wrote nor another source
// of it is ever chosen: photo.jpg and photo.png give photo.pdf and photo 1.pdf, and a listed
// photo.pdf beside photo.jpg stays for its own turn. Only a PDF source's own output may
// replace it. Where files are replaced (beside the source, or with overwrite on), a name the
// export has already used falls to the first numbered name it has not, which is replaced
// too: running the same export again gives the same files, not a new numbered copy each time.
// The searches of one export share what they learnt in names: a source's own file, the one
// name its search may take although reserved, is never a numbered name of that search.
QUrl separateOutputURL(const SourceItem& source, const ExportRequest& request,
                       const QSet<QString>& reserved, NumberedNameMemory& names)
{
    const ControlStateRecord& c = request.controls;
    const QUrl sourceURL = sourceURLOf(source);
    const QFileInfo info(sourceURL.toLocalFile());
    const QString pdf = QStringLiteral("pdf");
    auto taken = [&](const QUrl& url) {
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        return reserved.contains(path) && path != info.absoluteFilePath();
    };
    if (request.destinationURL.isEmpty()) {
        // Beside the source the PDF of the same name is replaced, the source itself included.
        const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
        const QUrl beside = QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/') +
                                                info.completeBaseName() + QStringLiteral(".pdf"));
        return taken(beside) ? uniqueFileUrlForSource(folder, sourceURL, pdf, true, taken, &names)
                             : beside;
    }
    const QUrl folder = GetDestinationFolderURL(sourceURL, request.destinationURL,
                                                source.value(key(item::ParentFolderName)).toUrl(),
                                                c.boolValue(key(keys::DestinationPathMaintainDir)));
    const bool overwrite = c.boolValue(key(keys::DestinationPathOverwriteExistingFile));
    if (c.boolValue(key(keys::DestinationPathKeepExtensionInFileName)))
        return uniqueFileUrl(folder, info.fileName(), pdf, overwrite, 0, taken, &names);
    return uniqueFileUrlForSource(folder, sourceURL, pdf, overwrite, taken, &names);
}

} // namespace

int ExportResult::writtenCount() const
{
    int count = 0;
    for (const ExportItemResult& result : items)
        count += result.written.isEmpty() ? 0 : 1;
    return count;
}

QString permissionRefusedTitle()
{
    return qtTrId("CouldNotExportTitle");
}

QString permissionRefusedMessage()
{
    return qtTrId("WriteProtectedMsg");
}

bool IsDestinationHasPermission(const QUrl& destinationURL, bool merged)
{
    if (destinationURL.isEmpty())
        return true;
    const QString path = destinationURL.toLocalFile();
    const QFileInfo info(path);
    if (info.isWritable())
        return true;
    if (merged) {
        // A link to nothing is replaced by the finished file, as any file is, so what counts
        // is the folder it is in.
        if (info.exists())
            return false;
        QFile probe(info.absolutePath() + QStringLiteral("/.folivo-") +
                    QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!probe.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }
    const QString hidden =
        path + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkdir(hidden))
        return false;
    QDir().rmdir(hidden);
    return true;
}

QUrl GetDestinationFolderURL(const QUrl& sourceURL, const QUrl& destination, const QUrl& fromParent,
                             bool maintainTree)
{
    if (!maintainTree || fromParent.isEmpty())
        return destination;
    const QString parent = QDir::cleanPath(fromParent.toLocalFile());
    const QString sourceFolder = QFileInfo(QDir::cleanPath(sourceURL.toLocalFile())).path();
    if (!sourceFolder.startsWith(parent + QLatin1Char('/')))
        return destination;
    const QString folder = QDir::cleanPath(destination.toLocalFile()) + QLatin1Char('/') +
                           sourceFolder.mid(parent.size() + 1);
    return QDir().mkpath(folder) ? QUrl::fromLocalFile(folder) : destination;
}

std::optional<FileDates> GetFileAttributes(const SourceItem& source, bool preserveCreationDate,
                                           bool preserveModificationDate)
{
    if (!preserveCreationDate)
        return std::nullopt;
    struct stat status;
    if (::stat(QFile::encodeName(sourceURLOf(source).toLocalFile()).constData(), &status) != 0)
        return std::nullopt;
    // To the nanosecond: an output a fraction of a second older than its source would look
    // out of date to every tool that compares the two.
    FileDates dates;
    dates.access = status.st_atim;
    // Reading the file to add and convert it has moved its access time; the one it had when
    // the add job met it counts, as long as the file has not changed since.
    const QList<qint64> added = source.value(key(item::Times)).value<QList<qint64>>();
    if (added.size() == 4 && added[2] == status.st_mtim.tv_sec &&
        added[3] == status.st_mtim.tv_nsec)
        dates.access = timespec{time_t(added[0]), long(added[1])};
    if (preserveModificationDate)
        dates.modification = status.st_mtim;
    return dates;
}

bool applyFileDates(const QString& path, const FileDates& dates)
{
    timespec times[2];
    times[0] = dates.access.value_or(timespec{0, UTIME_OMIT});
    times[1] = dates.modification.value_or(timespec{0, UTIME_OMIT});
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QList<int> resetPDFFileDataForDestURL(SourceListModel& model, const QUrl& output,
                                      const SourceItem& source,
                                      const std::optional<SecurityOptions>& security)
{
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        SourceItem listed = model.item(row);
        if (listed.value(key(item::FileType)).toInt() != InputKindPDF ||
            !isSameUrl(listed.value(key(item::FilePath)).toUrl(), output))
            continue;
        if (security) {
            const QString open = security->openPassword.value_or(QString());
            listed.insert(key(item::Password),
                          open.isEmpty() ? security->permissionsPassword.value_or(QString())
                                         : open);
        } else if (source.value(key(item::FileType)).toInt() == InputKindPDF) {
            listed.insert(key(item::Password), source.value(key(item::Password)));
        } else {
            listed.remove(key(item::Password));
        }
        listed.insert(
            key(item::PageCount),
            countPDFPages(output.toLocalFile(), listed.value(key(item::Password)).toString()));
        listed.insert(key(item::Angle), 0);
        model.setItem(row, listed);
        rows.append(row);
    }
    return rows;
}

bool isSelectedFilesHasExtension(const QList<SourceItem>& sourceURLs)
{
    for (const SourceItem& source : sourceURLs) {
        if (QFileInfo(sourceURLOf(source).toLocalFile()).suffix().isEmpty())
            return false;
    }
    return true;
}

ExportResult ExportToPDF(const ExportRequest& request, ExportHost* host)
{
    ExportResult result;
    if (!IsDestinationHasPermission(request.destinationURL, request.merged)) {
        result.permissionRefused = true;
        if (host)
            host->permissionRefused(permissionRefusedTitle(), permissionRefusedMessage());
        return result;
    }
    const ControlStateRecord& c = request.controls;
    const qsizetype count = request.sourceURLs.size();
    result.items.resize(count);
    if (request.merged)
        result.outcome |= ExportMerged;
    const ExtraConversionOptions extra = getExtraConversionOptions(c);
    const std::optional<SecurityOptions> security = getExportSecurityOptions(c);
    const bool preserveCreation = c.boolValue(key(keys::PreserveCreationDate));
    const bool preserveModification = c.boolValue(key(keys::PreserveModificationDate));

    if (host)
        host->exportCountersChanged(int(count), QString());
    report(host, ProgressExportStarted);
    // Merged mode keeps every intermediate until the merge has read it.
    std::vector<ScratchLocation> kept;
    QList<OutputItem> produced;
    QList<qsizetype> producedIndex;
    // Paths no output may take: the sources, and each output once written.
    QSet<QString> reserved;
    for (const SourceItem& source : request.sourceURLs)
        reserved.insert(QFileInfo(sourceURLOf(source).toLocalFile()).absoluteFilePath());
    for (const QUrl& file : request.untouchable)
        reserved.insert(QFileInfo(file.toLocalFile()).absoluteFilePath());
    NumberedNameMemory numberedNames;
    auto scratchNear = [&](const SourceItem& source) {
        return request.destinationURL.isEmpty() ? sourceURLOf(source) : request.destinationURL;
    };
    // The images are converted ahead on every core; everything else (the order of the
    // outputs and their names, finishing, the merge, the statuses) goes item by item.
    std::vector<ItemRun> converted(static_cast<size_t>(count));
    QList<qsizetype> images;
    std::vector<bool> isImage(static_cast<size_t>(count), false);
    for (qsizetype i = 0; i < count; ++i) {
        if (request.sourceURLs.at(i).value(key(item::FileType)).toInt() == InputKindImage) {
            images.append(i);
            isImage[size_t(i)] = true;
        }
    }
    ConversionAhead ahead(
        images, request.jobs > 0 ? request.jobs : ConversionAhead::defaultJobs(),
        [&](qsizetype i, ProgressCallbackInfo& progress) {
            const SourceItem& source = request.sourceURLs.at(i);
            try {
                converted[size_t(i)] = runItem(source, scratchNear(source), c, &progress);
            } catch (const std::exception&) {
                // Out of memory outside the decoders, say: this source fails, the others
                // still get their turn.
                converted[size_t(i)].failure =
                    qtTrId("ErrorNotConvertible").arg(sourceURLOf(source).toLocalFile());
                converted[size_t(i)].engineFailed = true;
            }
        });
    for (qsizetype i = 0; i < count && !cancelled(host); ++i) {
        const SourceItem& source = request.sourceURLs.at(i);
        const QUrl sourceURL = sourceURLOf(source);
        if (host)
            host->exportCountersChanged(int(count), QFileInfo(sourceURL.toLocalFile()).fileName());
        report(host, ProgressItemStarted);
        ExportItemResult& itemResult = result.items[i];
        ItemRun run;
        if (isImage[size_t(i)]) {
            ahead.waitFor(i, host);
            if (cancelled(host)) {
                result.cancelled = true;
                break;
            }
            run = std::move(converted[size_t(i)]);
        } else {
            run = runItem(source, scratchNear(source), c, host);
        }
        if (run.engineCancelled) {
            result.cancelled = true;
            break;
        }
        itemResult.failure = run.failure;
        itemResult.warnings = run.damage + run.notices;
        itemResult.damaged = !run.damage.isEmpty();
        if (run.engineFailed || run.skipped || itemResult.damaged) {
            result.failureLog += QFileInfo(sourceURL.toLocalFile()).fileName() + QLatin1Char('\n');
            result.outcome |= ExportSomethingFailed;
        }
        if (run.skipped)
            continue;
        if (run.output) {
            itemResult.produced = true;
            if (request.merged) {
                // Only the merge writes anything here: a report must not claim a written file
                // when the merge then fails.
                produced.append(*run.output);
                producedIndex.append(i);
                kept.push_back(std::move(run.scratch));
            } else {
                run.output->destinationFileURL =
                    separateOutputURL(source, request, reserved, numberedNames);
                // Where no file is to be replaced, one that another program puts at the chosen
                // name while this output is made stays, and the output takes the next name.
                std::function<QUrl(const QUrl&)> nextFreeName;
                if (!request.destinationURL.isEmpty() &&
                    !c.boolValue(key(keys::DestinationPathOverwriteExistingFile)))
                    nextFreeName = [&](const QUrl&) {
                        return separateOutputURL(source, request, reserved, numberedNames);
                    };
                const Expected<QUrl> finished = ApplyOptionsToOutputPDFFile(
                    *run.output, extra, security, host,
                    [&itemResult](qsizetype, const QString& text) {
                        itemResult.warnings.append(text);
                    },
                    nextFreeName);
                if (finished) {
                    const QUrl& target = *finished;
                    reserved.insert(QFileInfo(target.toLocalFile()).absoluteFilePath());
                    itemResult.written = target;
                    if (const std::optional<FileDates> dates =
                            GetFileAttributes(source, preserveCreation, preserveModification))
                        applyFileDates(target.toLocalFile(), *dates);
                    if (host)
                        host->outputWritten(target, source, security);
                    result.outcome |= ExportSomethingWritten;
                } else if (cancelled(host)) {
                    // Stopped while being finished: nothing failed, the file stays as it was.
                    result.cancelled = true;
                    break;
                } else {
                    itemResult.failure = finished.message();
                    result.outcome |= ExportSomethingFailed;
                }
            }
        }
        report(host, ProgressItemFinished);
    }
    if (cancelled(host))
        result.cancelled = true;
    if (!result.failureLog.isEmpty() && host)
        host->failureLogReady(result.failureLog);

    if (request.merged && !result.cancelled && !produced.isEmpty()) {
        const Result merged = MergeOutputPDFFiles(
            std::move(produced), request.destinationURL, extra, security, request.mergeBookmarks,
            request.groupBookmarks, host, {}, [&](qsizetype item, const QString& text) {
                result.items[producedIndex.at(item)].warnings.append(text);
            });
        if (merged) {
            result.outcome |= ExportSomethingWritten;
            for (qsizetype i : producedIndex)
                result.items[i].written = request.destinationURL;
        } else if (cancelled(host)) {
            result.cancelled = true;
        } else {
            result.mergeFailure = merged.message();
            result.outcome |= ExportSomethingFailed | ExportMergeFailed;
        }
    }
    kept.clear();
    report(host, ProgressExportFinished);
    return result;
}

FinalAlert AlertOnSuccessConversion(int outcome, const ExportRequest& request,
                                    const ExportResult& result)
{
    FinalAlert alert;
    if (result.cancelled || result.permissionRefused)
        return alert;
    const bool written = outcome & ExportSomethingWritten;
    const bool failed = outcome & ExportSomethingFailed;
    const bool mergeFailed = outcome & ExportMergeFailed;
    if (written && !failed && request.controls.boolValue(key(keys::DoNotShowSuccessAlert)))
        return alert;
    alert.shown = true;
    if (written && !mergeFailed) {
        if (outcome & ExportMerged)
            alert.alternateButton = qtTrId("OpenPDFFileTitle");
        else if (!request.destinationURL.isEmpty())
            alert.alternateButton = qtTrId("OpenDestinationTitle");
    }
    auto failureMessage = [&] {
        if (request.sourceURLs.size() == 1)
            return qtTrId("FailureSingleFileConvertMsg")
                .arg(QFileInfo(sourceURLOf(request.sourceURLs.first()).toLocalFile()).fileName());
        return qtTrId("FailureConvertMsg");
    };
    if (mergeFailed) {
        alert.title = qtTrId("MergeErrorTitle");
        alert.message = qtTrId("MergeErrorMsg2");
    } else if (!written) {
        alert.title = qtTrId("FailureConvertMsgTitle");
        alert.message = failureMessage();
    } else if (failed) {
        alert.title = qtTrId("ConvertMsgTitle");
        alert.message = failureMessage();
    } else {
        alert.title = qtTrId("SuccessfullConvertMsgTitle");
    }
    alert.showFailureLog = failed && request.sourceURLs.size() > 1 && !result.failureLog.isEmpty();
    return alert;
}

} // namespace folivo
