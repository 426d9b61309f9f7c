/*
 * Opens finished PDFs with qpdf and compares them with what the finishing entry points promise,
 * and builds the options that switch every finishing step on. Both openers suppress qpdf's
 * warnings. pageCountOf turns any exception into a result, while checkFinishedDocument aborts
 * through fail. After the page count matches, the outline is walked recursively by checkChain with
 * one set of visited object ids shared by the whole tree. The folder check lists hidden and system
 * entries too, so a stray dot file is caught.
 */
#include "FinishingChecks.h"

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <qpdf/QPDF.hh>

#include <set>

namespace folivo::fuzz {

namespace {

// The outline clean-up leaves items below this depth as they are.
constexpr int kCheckedOutlineDepth = 256;

void checkChain(QPDFObjectHandle first, std::set<QPDFObjGen>& seen, int depth)
{
    // Depth 0 is the top-level chain under /Outlines. A chain nested deeper than the clean-up's
    // limit is not visited at all, so an item repeated only down there passes.
    if (depth > kCheckedOutlineDepth)
        return;
    for (QPDFObjectHandle item = first; item.isDictionary(); item = item.getKey("/Next")) {
        // Only indirect items have an object id to record. insert's second member is false when
        // the id is already in the set, whether it was reached before through /Next or through
        // /First.
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second)
            fail("the finished outline reaches an item twice",
                 QString::fromStdString(item.getObjGen().unparse(' ')));
        // Children use the same set as their parents and siblings, so an item hung both under one
        // parent and in another chain is caught too.
        checkChain(item.getKey("/First"), seen, depth + 1);
    }
}

} // namespace

ExtraConversionOptions everyFinishingStep()
{
    ExtraConversionOptions options;
    options.view.pageMode = 1;      // outlines
    options.view.pageLayout = 4;    // two columns
    options.view.magnification = 7; // a zoom
    options.view.zoom = 150;
    options.view.initialPage = 2;
    options.userInterface.resizeWindowToInitialPage = true;
    options.userInterface.openInFullScreenMode = true;
    options.userInterface.centerWindow = true;
    options.userInterface.displayPDFDocumentTitle = true;
    options.userInterface.hideViewerMenubar = true;
    options.userInterface.hideViewerToolbar = true;
    options.userInterface.hideViewerWindowControls = true;
    options.metadata.title = QStringLiteral("Title <&> \u00e9t\u00e9");
    options.metadata.author = QStringLiteral("\u4f5c\u8005 \U0001F600");
    options.metadata.subject = QStringLiteral("Subject");
    options.metadata.keywords = QStringLiteral("one, two </pdf:Keywords>");
    return options;
}

int pageCountOf(const QString& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        return int(pdf.getAllPages().size());
    } catch (...) {
        return -1;
    }
}

void checkFinishedDocument(const QString& path, int expectedPages)
{
    QPDF pdf;
    // fail never returns, so the code below only runs on a document qpdf managed to open.
    try {
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
    } catch (const std::exception& e) {
        fail("the finished document does not open", QString::fromUtf8(e.what()));
    }
    const int pages = int(pdf.getAllPages().size());
    if (pages != expectedPages)
        fail("the finished document lost or gained pages",
             QStringLiteral("%1 instead of %2").arg(pages).arg(expectedPages));
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    if (outlines.isDictionary()) {
        std::set<QPDFObjGen> seen;
        checkChain(outlines.getKey("/First"), seen, 0);
    }
}

void checkFolderHoldsOnly(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    // An empty name must mean an empty folder. QStringList{QString()} would expect one empty entry
    // and never match.
    const QStringList expected = name.isEmpty() ? QStringList() : QStringList{name};
    if (entries != expected)
        fail("the destination folder holds something else than the finished document",
             entries.join(QLatin1Char(' ')));
}

} // namespace folivo::fuzz
