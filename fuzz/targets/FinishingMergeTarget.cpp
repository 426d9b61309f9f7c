// The finishing job merging two PDFs, as a merged export runs it, in one of three ways:
// bookmarks merged, merged and grouped under the file names, or only the file names listed
// (the input's length modulo 3 chooses, so each input is merged once). Link
// destinations of the second file's pages are repaired, named destinations looked up in its
// name tree, outlines copied, grouped and cleaned, and every view and metadata step is on.
//
// Input: the two files, separated by the first "%%FOLIVO-NEXT%%"; without one, the input is
// merged with a copy of itself.

#include "FinishingChecks.h"
#include "FuzzSupport.h"
#include "base/SourceItem.h"
#include "finishing/FinishingEntryPoints.h"

using namespace folivo;
using namespace folivo::fuzz;

FOLIVO_FUZZ_TARGET(finishing_merge, 1 << 20)
{
    const auto [first, second] =
        splitInput(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)),
                   "%%FOLIVO-NEXT%%");
    const QString a = writeInput(QStringLiteral("a.pdf"), first);
    const QString b = writeInput(QStringLiteral("b.pdf"), second);
    const int pagesA = pageCountOf(a);
    const int pagesB = pageCountOf(b);

    QList<OutputItem> items(2);
    items[0].filePath = QUrl::fromLocalFile(a);
    items[0].fileType = InputKindPDF;
    items[1].filePath = QUrl::fromLocalFile(b);
    items[1].angle = -90;
    items[1].fileType = InputKindPDF;
    const QUrl destination = QUrl::fromLocalFile(outputFolder() + QStringLiteral("/merged.pdf"));

    const struct {
        bool merge;
        bool group;
    } variants[] = {{true, false}, {true, true}, {false, true}};
    const auto& variant = variants[size % 3];
    bool replaced = false;
    const Result result = MergeOutputPDFFiles(
        items, destination, everyFinishingStep(), std::nullopt, variant.merge, variant.group,
        nullptr, [&](const QUrl& url) { replaced = url == destination; });
    if (!result) {
        if (replaced)
            fail("a failed merge reported a replaced destination");
        checkFolderHoldsOnly(outputFolder(), {});
        return;
    }
    if (!replaced)
        fail("a successful merge did not report the destination");
    if (pagesA < 0 || pagesB < 0)
        fail("a document qpdf cannot open was merged");
    checkFolderHoldsOnly(outputFolder(), QStringLiteral("merged.pdf"));
    checkFinishedDocument(destination.toLocalFile(), pagesA + pagesB);
}
