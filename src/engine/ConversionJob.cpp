/*
 * Runs one conversion job. Each source item in turn goes to the image support, which appends its
 * pages to one PdfOutputDocument at a running insertion index. The outcome records pages,
 * failures, warnings and notices for each source. After every item, freed memory is trimmed and a
 * cancel is checked. Once all items are done, a document with no pages becomes a failure;
 * otherwise it is written to a scratch file and then moved over the destination. ConvertAllToPDF
 * wraps this for callers that need only the Result.
 */
#include "engine/ConversionJob.h"

#include "base/FileTransfer.h"
#include "base/ScratchLocation.h"
#include "engine/ImageSupport.h"
#include "engine/PdfOutputDocument.h"

#include <QFileInfo>
#include <QStringList>

#include <malloc.h>

#include <exception>

namespace folivo {

namespace {

// Status goes only to a callback the options carry; without one it is dropped.
void report(const AllToPDFConversionOptions& options, int status)
{
    if (options.progressCallback)
        options.progressCallback->reportStatus(status);
}

} // namespace

ConversionOutcome runConversionJob(const AllToPDFConversionOptions& options)
{
    ConversionOutcome outcome;
    // This is checked before any source is read, so a bad destination returns at once, with no
    // progress reports and pagesPerSource left empty.
    if (options.destinationURL.isEmpty() || !options.destinationURL.isLocalFile()) {
        outcome.result =
            Failure{FailureKind::InvalidInput,
                    qtTrId("ErrorNotALocalFile").arg(options.destinationURL.toString())};
        return outcome;
    }

    PdfOutputDocument document;
    // This is where the next page goes, and appendPages advances it. After a source, its distance
    // from firstPage is that source's page count.
    std::uint64_t insertionIndex = 0;
    for (const SourceItem& item : options.sourceURLs) {
        // An entry is appended for every item, skipped ones included, so pagesPerSource stays
        // aligned with sourceURLs by index; last() below refers to this entry.
        outcome.pagesPerSource.append(0);
        if (item.isEmpty())
            continue;
        const int kind = item.value(QString::fromLatin1(item::FileType)).toInt();
        const QUrl fileURL = item.value(QString::fromLatin1(item::FilePath)).toUrl();
        report(options, ProgressEngineSource);
        if (kind == InputKindImage) {
            // This is checked for each image source, so when image support is unavailable, each
            // such source gets one failure message instead of the whole job stopping.
            const Expected<const ImageSupport*> images = imageSupport();
            if (!images) {
                outcome.sourceFailures.append(
                    qtTrId("ImageSupportUnavailable").arg(images.message()));
                continue;
            }
            const std::uint64_t firstPage = insertionIndex;
            // This starts as a failure with an empty message. An exception that leaves no new page
            // then ends in the silent branch below and adds no failure text.
            Expected<ImagePageNotes> pages = Failure{FailureKind::Unreadable, QString()};
            try {
                pages = (*images)->appendPages(options, fileURL,
                                               item.value(QString::fromLatin1(item::Angle)),
                                               document, insertionIndex);
            } catch (const std::exception&) {
                // Out of memory in a decoder, say: the pages made so far stay, the
                // other sources still get their turn.
                insertionIndex = std::uint64_t(document.pageCount());
                if (insertionIndex > firstPage)
                    pages = ImagePageNotes{};
            }
            if (pages) {
                outcome.pagesPerSource.last() = int(insertionIndex - firstPage);
                if (!pages->warning.isEmpty())
                    outcome.sourceWarnings.append(pages->warning);
                if (!pages->notice.isEmpty())
                    outcome.sourceNotices.append(pages->notice);
                // The bookmark points at this source's first page and is named after the file
                // without its last suffix.
                if (options.addBookmarkPerSource)
                    document.addOutlineEntry(QFileInfo(fileURL.toLocalFile()).completeBaseName(),
                                             int(firstPage));
            } else if (!pages.message().isEmpty()) {
                outcome.sourceFailures.append(pages.message());
            }
        }
        // libvips' worker threads free a source's pixel buffers into several malloc
        // arenas; handing them back now keeps the peak of a long list at that of one
        // source instead of growing with the number of sources.
        malloc_trim(0);
        // Cancels are checked only between sources. A cancelled job returns before the write, so
        // nothing is moved over the destination.
        if (options.progressCallback && options.progressCallback->isConversionCancelled()) {
            outcome.result = Failure{FailureKind::Cancelled, qtTrId("JobCancelled")};
            return outcome;
        }
    }
    QStringList names;
    // Every item is named here, including empty entries and non-image sources.
    for (const SourceItem& item : options.sourceURLs)
        names.append(
            QFileInfo(item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile())
                .fileName());
    const QString sources = names.join(QStringLiteral(", "));
    // A job with no pages but some failures reports those messages, one per line. With no failure
    // text at all (only skipped items or silent failures), a generic message naming every source
    // is used instead.
    if (document.pageCount() == 0 && !outcome.sourceFailures.isEmpty()) {
        outcome.result =
            Failure{FailureKind::Unreadable, outcome.sourceFailures.join(QLatin1Char('\n'))};
        return outcome;
    }
    if (document.pageCount() == 0) {
        outcome.result = Failure{FailureKind::Unreadable, qtTrId("ErrorNoPageMade").arg(sources)};
        return outcome;
    }

    report(options, ProgressSaving);
    ScratchLocation scratch = GetScratchFolderURL(options.destinationURL);
    // The scratch file is an implementation detail: a failure names the sources.
    if (const Result written = document.write(scratch.path(), options.pdfDocumentAttributes);
        !written)
        outcome.result = Failure{FailureKind::Unwritable,
                                 qtTrId("ErrorPagesNotWritten").arg(sources, written.message())};
    else
        outcome.result = MoveFileReplacing(scratch.url(), options.destinationURL, true);
    report(options, ProgressSaved);
    return outcome;
}

Result ConvertAllToPDF(const AllToPDFConversionOptions* options)
{
    // Null options get the not-a-local-file message with an empty name, and there is no progress
    // report.
    if (!options)
        return Failure{FailureKind::InvalidInput, qtTrId("ErrorNotALocalFile").arg(QString())};
    return runConversionJob(*options).result;
}

} // namespace folivo
