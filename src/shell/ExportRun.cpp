/*
 * runExport turns a list of source items into PDFs, either one finished file per source or a
 * single merged file. For each item, outputItemFor makes an output item: a PDF source points at
 * its own file, and an image goes through the conversion engine into an intermediate PDF in a
 * scratch folder. Separate mode finishes each output into its own file under destination straight
 * away. Merged mode collects the outputs and their source indices and merges them after the loop.
 * Progress statuses mark the start and end of the export and of each item; a cancel stops the loop
 * and skips the merge.
 */
#include "shell/ExportRun.h"

#include "engine/ConversionJob.h"
#include "finishing/FinishingEntryPoints.h"
#include "options/ConversionSettings.h"
#include "options/ExtraConversionOptions.h"
#include "options/SecurityOptions.h"
#include "shell/VLTUtil.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace folivo {

namespace {

// Failure texts quote the local path, so a source shows as 'path'.
QString displayName(const QUrl& url)
{
    return QStringLiteral("'%1'").arg(url.toLocalFile());
}

void report(ProgressCallbackInfo* progress, int status)
{
    if (progress)
        progress->reportStatus(status);
}

// A null progress never reports a cancel, so the export then runs to the end.
bool cancelled(ProgressCallbackInfo* progress)
{
    return progress && progress->isConversionCancelled();
}

// The output item of one source, its intermediate PDF (for an image) living in scratch.
// None, with the reason in failure, when the source gives no PDF.
std::optional<OutputItem> outputItemFor(const SourceItem& source, const QUrl& scratchNear,
                                        const ControlStateRecord& controls,
                                        ProgressCallbackInfo* progress, ScratchLocation& scratch,
                                        bool& engineCancelled, QString& failure)
{
    const QUrl sourceURL = source.value(QString::fromLatin1(item::FilePath)).toUrl();
    const int kind = source.value(QString::fromLatin1(item::FileType)).toInt();
    OutputItem output;
    // The file type is stored before the branch, so every output item carries it, whatever kind it
    // is.
    output.insert(QString::fromLatin1(outputitem::FileType), kind);
    if (kind == InputKindPDF) {
        output.insert(QString::fromLatin1(outputitem::FilePath), sourceURL);
        // A source without a password gives an empty string here rather than leaving the key out.
        output.insert(QString::fromLatin1(outputitem::Password),
                      source.value(QString::fromLatin1(item::Password)).toString());
        output.insert(QString::fromLatin1(outputitem::Angle),
                      source.value(QString::fromLatin1(item::Angle)).toInt());
        return output;
    }
    // Any kind other than PDF or image fails here, before a scratch folder is made.
    if (kind != InputKindImage) {
        failure = QStringLiteral("%1: not a file Folivo can convert").arg(displayName(sourceURL));
        return std::nullopt;
    }

    // scratch is the caller's variable, so the caller decides how long the intermediate's folder
    // is kept.
    scratch = GetScratchFolderURL(scratchNear);
    if (!QDir().mkpath(scratch.path())) {
        failure = QStringLiteral("%1: no room for the intermediate PDF in %2")
                      .arg(displayName(sourceURL), scratch.path());
        return std::nullopt;
    }
    const QUrl intermediate =
        QUrl::fromLocalFile(scratch.path() + QStringLiteral("/intermediate.pdf"));
    AllToPDFConversionOptions options;
    GetConversionSettings(controls, options, progress);
    options.sourceURLs = {source};
    options.destinationURL = intermediate;
    // One image source gives exactly one file, even when the export itself is in separate mode.
    options.saveAsSinglePDF = true;
    const ConversionOutcome converted = runConversionJob(options);
    // On a cancel, failure stays empty: the item is not counted as failed, and the caller stops
    // the loop.
    if (converted.cancelled) {
        engineCancelled = true;
        return std::nullopt;
    }
    if (!converted.written) {
        failure = QStringLiteral("%1: no page could be made of it (damaged or unsupported image)")
                      .arg(displayName(sourceURL));
        return std::nullopt;
    }
    output.insert(QString::fromLatin1(outputitem::FilePath), intermediate);
    // The engine has already turned the pages by the item's angle.
    output.insert(QString::fromLatin1(outputitem::Angle), 0);
    // The intermediate was just written by the engine, so it is opened with an empty password.
    output.insert(QString::fromLatin1(outputitem::Password), QString());
    return output;
}

} // namespace

int ExportOutcome::writtenCount() const
{
    int count = 0;
    for (const ExportItemResult& result : items)
        count += result.written.isEmpty() ? 0 : 1;
    return count;
}

ExportOutcome runExport(const QList<SourceItem>& sourceItems, ExportMode mode,
                        const QUrl& destination, const ControlStateRecord& controls,
                        bool mergeBookmarks, bool groupBookmarks, ProgressCallbackInfo* progress)
{
    ExportOutcome outcome;
    // The results are sized up front, so items not reached after a cancel keep empty results.
    outcome.items.resize(sourceItems.size());
    QVariantMap extra;
    getExtraConversionOptions(controls, extra);
    const std::optional<QVariantMap> security = getExportSecurityOptions(controls);

    report(progress, ProgressExportStarted);
    // Merged mode keeps every intermediate until the merge has read it.
    std::vector<ScratchLocation> kept;
    QList<OutputItem> produced;
    QList<qsizetype> producedIndex;
    for (qsizetype i = 0; i < sourceItems.size(); ++i) {
        // Cancel is checked only before each item, so a cancel that arrives after the last item
        // does not stop the merge.
        if (cancelled(progress)) {
            outcome.cancelled = true;
            break;
        }
        report(progress, ProgressItemStarted);
        ExportItemResult& result = outcome.items[i];
        ScratchLocation scratch;
        bool engineCancelled = false;
        std::optional<OutputItem> output =
            outputItemFor(sourceItems.at(i), destination, controls, progress, scratch,
                          engineCancelled, result.failure);
        if (engineCancelled) {
            outcome.cancelled = true;
            break;
        }
        if (output) {
            result.produced = true;
            if (mode == ExportMode::Separate) {
                const QUrl sourceURL =
                    sourceItems.at(i).value(QString::fromLatin1(item::FilePath)).toUrl();
                const QUrl target =
                    GetUniqueFileURLForSource(destination, sourceURL, QStringLiteral("pdf"), false);
                output->insert(QString::fromLatin1(outputitem::DestinationFileURL), target);
                QString error;
                // written is set only on success; on failure it stays empty and the finishing
                // error replaces failure.
                if (ApplyOptionsToOutputPDFFile(*output, extra, security, progress, &error))
                    result.written = target;
                else
                    result.failure = error;
            } else {
                produced.append(*output);
                producedIndex.append(i);
                // Moving the scratch into kept keeps the intermediate until the merge has read it;
                // in separate mode the scratch ends with this iteration.
                kept.push_back(std::move(scratch));
            }
        }
        report(progress, ProgressItemFinished);
    }

    // The merge runs only with at least one produced output, and not after a cancel.
    if (mode == ExportMode::Merged && !outcome.cancelled && !produced.isEmpty()) {
        QString error;
        outcome.mergedWritten =
            MergeOutputPDFFiles(produced, destination, extra, security, mergeBookmarks,
                                groupBookmarks, progress, &error);
        if (outcome.mergedWritten) {
            // Every item that went into the merge reports the one merged file as written.
            for (qsizetype i : producedIndex)
                outcome.items[i].written = destination;
        } else {
            outcome.mergeFailure = error;
        }
    }
    report(progress, ProgressExportFinished);
    return outcome;
}

} // namespace folivo
