// The finishing job on one PDF, as an export without merging runs it: every view, window,
// viewer and metadata step on (initial view and open action, viewer preferences, document
// information and XMP packet edits), outline clean-up, structure tree removal, pages turned.

#include "FinishingChecks.h"
#include "FuzzSupport.h"
#include "base/SourceItem.h"
#include "finishing/FinishingEntryPoints.h"

#include <QUrl>

using namespace folivo;
using namespace folivo::fuzz;

FOLIVO_FUZZ_TARGET(finishing_apply, 1 << 20)
{
    const QString input =
        writeInput(QStringLiteral("input.pdf"), reinterpret_cast<const char*>(data), size);
    const int pages = pageCountOf(input);

    OutputItem item;
    item.filePath = QUrl::fromLocalFile(input);
    item.destinationFileURL = QUrl::fromLocalFile(outputFolder() + QStringLiteral("/finished.pdf"));
    item.angle = 90;
    item.fileType = InputKindPDF;
    const Expected<QUrl> result =
        ApplyOptionsToOutputPDFFile(item, everyFinishingStep(), std::nullopt, nullptr);
    if (!result) {
        checkFolderHoldsOnly(outputFolder(), {});
        return;
    }
    if (pages < 0)
        fail("a document qpdf cannot open was finished");
    if (*result != item.destinationFileURL)
        fail("the finished file is said to be elsewhere than its destination");
    checkFolderHoldsOnly(outputFolder(), QStringLiteral("finished.pdf"));
    checkFinishedDocument(item.destinationFileURL.toLocalFile(), pages);
}
