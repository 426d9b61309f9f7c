/*
 * Tests how bookmarks (the PDF outline) and internal links come through finishing: the titles of
 * per-file bookmarks, merges of several PDFs in four bookmark modes, and cleaning that removes
 * outline items whose targets are gone. Inputs are built with test::NavigationPdf or taken from a
 * corpus. Expected outlines are derived from what qpdf reads in each input, shifted by the page
 * counts of the files before it. Each output is checked with qpdf's checker and walked to confirm
 * that every /Count agrees with its children. Other tests watch how long opened source documents
 * live, and feed in damaged outlines that loop or lead into the page tree.
 */
#include "finishing/Bookmarks.h"

#include "finishing/FinishingEntryPoints.h"
#include "finishing/FinishingJob.h"
#include "finishing/NavigationPdf.h"
#include "finishing/NavigationReader.h"
#include "finishing/PdfSource.h"
#include "finishing/PdfTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace folivo {
namespace {

using test::NameValue;
using test::OutlineItem;
using test::OutlineLine;
using test::Target;
using test::toName;
using test::toPage;

// The modes are combinations of the two merge flags: Merge sets only merge, Grouped only group,
// MergeGrouped both and None neither; mergeFiles and the tests decode them the same way.
enum class Mode { None, Merge, MergeGrouped, Grouped };

const char* modeName(Mode mode)
{
    switch (mode) {
    case Mode::None:
        return "no merging";
    case Mode::Merge:
        return "merge";
    case Mode::MergeGrouped:
        return "merge grouped";
    case Mode::Grouped:
        return "grouped";
    }
    // Reached only for a value outside the enum; the empty string keeps SCOPED_TRACE working.
    return "";
}

const Mode allModes[] = {Mode::None, Mode::Merge, Mode::MergeGrouped, Mode::Grouped};

// Merges the files in list order into output. Failures are reported with EXPECT because the helper
// returns a value, and each call overwrites the output of the previous mode.
QString mergeFiles(const QStringList& files, Mode mode, const QString& output)
{
    QList<OutputItem> items;
    for (const QString& file : files)
        items.push_back({QUrl::fromLocalFile(file)});
    const bool merge = mode == Mode::Merge || mode == Mode::MergeGrouped;
    const bool group = mode == Mode::MergeGrouped || mode == Mode::Grouped;
    // Apart from the two bookmark flags, every other argument is left empty or null, so no
    // progress is reported.
    const Result result = MergeOutputPDFFiles(items, QUrl::fromLocalFile(output), {}, std::nullopt,
                                              merge, group, nullptr);
    EXPECT_TRUE(result) << result.message().toStdString();
    // A nonzero qpdf check status fails the test and prints the output path.
    EXPECT_EQ(test::qpdfCheck(output), 0) << output.toStdString();
    return output;
}

int pageCount(const QString& path)
{
    return static_cast<int>(test::openPdf(path)->getAllPages().size());
}

// What the outline of a merge must show, from each input's own outline as qpdf
// reads it.
std::vector<OutlineLine> expectedOutline(Mode mode, const QStringList& files)
{
    std::vector<OutlineLine> lines;
    // offset is the output index of the current file's first page: with A of three pages and B of
    // two, B's offset is 3, so its bookmarks to pages 0 and 1 are expected at 3 and 4.
    int offset = 0;
    for (int i = 0; i < files.size(); ++i) {
        const std::vector<OutlineLine> own = test::qpdfOutline(files[i]);
        // The file's own item sits at top level, is titled with the file name minus its last
        // suffix, and leads to the file's first page in the output.
        const OutlineLine fileLine{0, QFileInfo(files[i]).completeBaseName().toStdString(), offset,
                                   true};
        const auto append = [&lines](const std::vector<OutlineLine>& more) {
            lines.insert(lines.end(), more.begin(), more.end());
        };
        switch (mode) {
        // Without merging, only the first file's outline survives, unshifted because its offset is
        // 0.
        case Mode::None:
            if (i == 0)
                append(own);
            break;
        case Mode::Merge:
            append(test::shifted(own, offset));
            break;
        // Each file gets its own item, with that file's bookmarks nested one level beneath it.
        case Mode::MergeGrouped:
            lines.push_back(fileLine);
            append(test::shifted(own, offset, 1));
            break;
        // Each file still gets an item, but only the first file's bookmarks are kept, nested under
        // it.
        case Mode::Grouped:
            lines.push_back(fileLine);
            if (i == 0)
                append(test::shifted(own, offset, 1));
            break;
        }
        offset += pageCount(files[i]);
    }
    return lines;
}

// The links of each input on its pages of the merge; links of the second file on that
// lead nowhere lose their destination.
std::vector<test::LinkLine> expectedLinks(const QStringList& files)
{
    std::vector<test::LinkLine> links;
    int offset = 0;
    for (const QString& file : files) {
        for (const test::LinkLine& link : test::shifted(test::internalLinks(file), offset)) {
            // The first file's links are kept even when unresolved; a later file's links that
            // resolve to no page (a negative toPage) are left out of the expectation.
            if (offset == 0 || link.toPage >= 0)
                links.push_back(link);
        }
        offset += pageCount(file);
    }
    return links;
}

// Every item with children counts them, with the sign of its open state; no item
// is reached twice.
void expectCountsMatchChildren(const QString& path)
{
    auto pdf = test::openPdf(path);
    // seen catches an item reached a second time, so a looping outline fails once instead of
    // recursing without end.
    std::set<QPDFObjGen> seen;
    std::function<void(QPDFObjectHandle)> check = [&](QPDFObjectHandle first) {
        for (QPDFObjectHandle item = first; item.isDictionary(); item = item.getKey("/Next")) {
            const std::string title = item.getKey("/Title").getUTF8Value();
            if (!seen.insert(item.getObjGen()).second) {
                ADD_FAILURE() << "reached twice: " << title;
                return;
            }
            // Children are counted only up to just over 100000, which bounds a /First chain whose
            // /Next loops back on itself.
            long long children = 0;
            for (QPDFObjectHandle kid = item.getKey("/First");
                 kid.isDictionary() && children <= 100000; kid = kid.getKey("/Next"))
                ++children;
            if (children == 0) {
                // Some producers write /Count 0 on every leaf.
                if (item.hasKey("/Count")) {
                    EXPECT_EQ(item.getKey("/Count").getIntValue(), 0) << title;
                }
                EXPECT_FALSE(item.hasKey("/Last")) << title;
                continue;
            }
            // A negative /Count marks a closed item, so only its magnitude must equal the number
            // of direct children.
            const long long count = item.getKey("/Count").getIntValue();
            EXPECT_EQ(count < 0 ? -count : count, children) << title;
            check(item.getKey("/First"));
        }
    };
    check(pdf->getRoot().getKey("/Outlines").getKey("/First"));
}

TEST(BookmarkTitle, DisplayNameOrLastPathComponent)
{
    const struct {
        const char* path;
        const char* displayName;
        const char* title;
    } cases[] = {
        {"/data/report.pdf", "Report 2024", "Report 2024"},
        {"/data/report.final.pdf", "", "report.final"},
        {"/data.d/report", "", "report"},
        {"C:\\scans\\page.pdf", "", "page"},
        {"/data/scans\\page.pdf", "", "scans\\page"},
        {"page.pdf", "", "page.pdf"},
        {"/data/", "", ""},
    };
    // A non-empty display name wins. Otherwise, as the cases show, the title is the last path
    // component with its last suffix removed: a dot in a folder name is not taken for a suffix, a
    // backslash splits only when the path has no forward slash, a bare name keeps its suffix, and
    // a path ending in a slash gives an empty title.
    for (const auto& c : cases)
        EXPECT_EQ(bookmarkTitle({c.path, c.displayName, 0}), c.title) << c.path;
}

// Two small files: A has bookmarks to its pages 1 and 3 and the name
// "x"; B has bookmarks to both its pages, names "x" (a plain array) and "y", an
// old-style name and links to its own pages, one to a page copied after it.
struct SmallPair {
    QString a;
    QString b;
};

SmallPair smallPair(const QString& folder)
{
    // A has three pages and B two, so in any merge of A then B, B's pages become output pages 3
    // and 4.
    SmallPair files{QDir(folder).filePath("A.pdf"), QDir(folder).filePath("B.pdf")};
    test::NavigationPdf a(3);
    // A's name x leads to its page 2 and B's x to its page 1, so the shared name must resolve per
    // file after merging.
    a.addName("x", 2);
    a.setOutline({{"a1", toPage(0)}, {"a2", toName("x")}});
    a.addLink(0, toName("x"));
    a.write(files.a);

    test::NavigationPdf b(2);
    // B stores its names as a plain array, an indirect array and an old-style name, so each way of
    // resolving a name is exercised.
    b.addName("x", 1, NameValue::Array);
    b.addName("y", 0, NameValue::IndirectArray);
    b.addOldStyleName("z", 0);
    b.setOutline(
        {{"b1", {Target::ActionName, 0, "y"}},
         {"b2", toName("x"), {{"b2.1", toPage(1)}, {"b2.2", {Target::OldName, 0, "z"}}}, true}});
    b.addLink(0, toName("x"));
    b.addLink(0, toPage(1));
    b.addLink(1, {Target::ActionName, 0, "y"});
    b.addLink(1, {Target::OldName, 0, "z"});
    b.addLink(1, {Target::ActionPage, 0, {}});
    b.write(files.b);
    return files;
}

TEST(MergeBookmarks, EveryModeKeepsBookmarksAndLinksOnTheirPages)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path());
    // The inputs read as built.
    const std::vector<OutlineLine> b{
        {0, "b1", 0, true}, {0, "b2", 1, false}, {1, "b2.1", 1, true}, {1, "b2.2", 0, true}};
    ASSERT_EQ(test::qpdfOutline(files.b), b);
    // Both links on B's page 0 lead to page 1, and the three on page 1 lead to page 0.
    const std::vector<test::LinkLine> bLinks{{0, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 0}};
    ASSERT_EQ(test::internalLinks(files.b), bLinks);

    // Merge mode worked out by hand: A keeps pages 0 and 2, and B's targets move up by A's three
    // pages, so b1 and b2.2 land on 3, and b2 and b2.1 on 4.
    const std::vector<OutlineLine> merged{{0, "a1", 0, true},   {0, "a2", 2, true},
                                          {0, "b1", 3, true},   {0, "b2", 4, false},
                                          {1, "b2.1", 4, true}, {1, "b2.2", 3, true}};
    // Links do not depend on the mode: A's link to x stays on page 2 rather than following B's x,
    // and B's links sit on output pages 3 and 4.
    const std::vector<test::LinkLine> links{{0, 2}, {3, 4}, {3, 4}, {4, 3}, {4, 3}, {4, 3}};
    for (const Mode mode : allModes) {
        SCOPED_TRACE(modeName(mode));
        const QString output = mergeFiles({files.a, files.b}, mode, dir.filePath("out.pdf"));
        const auto outline = test::qpdfOutline(output);
        EXPECT_EQ(outline, expectedOutline(mode, {files.a, files.b}));
        EXPECT_EQ(test::popplerOutline(output), test::allOpen(outline));
        if (mode == Mode::Merge) {
            EXPECT_EQ(outline, merged);
        }
        EXPECT_EQ(test::internalLinks(output), links);
        expectCountsMatchChildren(output);
    }
}

TEST(MergeBookmarks, RealFilesInEveryMode)
{
    QTemporaryDir dir;
    // Two copies of one file: the second one's names are also names of the first.
    const QString editor = test::corpusPdf("pdfjs-outlines_for_editor.pdf");
    // The copy's title is taken from this name, and its named destinations duplicate those of the
    // first file.
    const QString editorCopy = dir.filePath("editor copy.pdf");
    ASSERT_TRUE(QFile::copy(editor, editorCopy));
    const QStringList files{editor,
                            test::corpusPdf("pypdf-pdflatex-outline.pdf"),
                            editorCopy,
                            test::corpusPdf("qpdf-outlines-old-root-dests.pdf"),
                            test::corpusPdf("qpdf-outlines-with-actions.pdf"),
                            test::corpusPdf("pdfjs-nested_outline.pdf"),
                            test::corpusPdf("pdfjs-issue14847-named-dest-links.pdf")};
    // Every bookmark of these leads to a page of its file, but for actions of
    // other kinds and a parent without a target of its own.
    const std::set<std::string> otherActions{"External URL", "Next Page action", "Remote PDF link",
                                             "No dest parent"};
    // The expectation is built from each input's own outline, so an input with an unresolved
    // bookmark outside the listed titles would make it unreliable; the test stops before merging.
    for (const QString& file : files) {
        for (const OutlineLine& line : test::qpdfOutline(file))
            ASSERT_TRUE(line.page >= 0 || otherActions.count(line.title))
                << file.toStdString() << ": " << line.title;
    }
    // Links are computed once because they are the same in every mode.
    const auto links = expectedLinks(files);
    for (const Mode mode : allModes) {
        SCOPED_TRACE(modeName(mode));
        const QString output = mergeFiles(files, mode, dir.filePath("out.pdf"));
        const auto expected = expectedOutline(mode, files);
        EXPECT_EQ(test::qpdfOutline(output), expected);
        EXPECT_EQ(test::popplerOutline(output), test::allOpen(expected));
        EXPECT_EQ(test::internalLinks(output), links);
        expectCountsMatchChildren(output);
    }
}

TEST(MergeBookmarks, FirstFileWithoutBookmarks)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("Plain.pdf");
    // Two pages and no outline at all, placed before a file with nested bookmarks.
    test::NavigationPdf(2).write(plain);
    const QString nested = test::corpusPdf("pdfjs-nested_outline.pdf");
    for (const Mode mode : allModes) {
        SCOPED_TRACE(modeName(mode));
        const QString output = mergeFiles({plain, nested}, mode, dir.filePath("out.pdf"));
        EXPECT_EQ(test::qpdfOutline(output), expectedOutline(mode, {plain, nested}));
    }
}

TEST(MergeBookmarks, ClosedOutlineWithoutRootCountIsGrouped)
{
    QTemporaryDir dir;
    const QString closed = dir.filePath("Closed.pdf");
    test::NavigationPdf pdf(3);
    // The outline root is written without /Count, which the next assertion confirms, and c1 is
    // given a child.
    pdf.setOutline({{"c1", toPage(0), {{"c1.1", toPage(1)}}, true}, {"c2", toPage(2)}}, false);
    pdf.write(closed);
    ASSERT_FALSE(test::openPdf(closed)->getRoot().getKey("/Outlines").hasKey("/Count"));
    const QString other = test::corpusPdf("pdfjs-nested_outline.pdf");

    for (const Mode mode : {Mode::Grouped, Mode::MergeGrouped}) {
        SCOPED_TRACE(modeName(mode));
        const QString output = mergeFiles({closed, other}, mode, dir.filePath("out.pdf"));
        const auto outline = test::qpdfOutline(output);
        EXPECT_EQ(outline, expectedOutline(mode, {closed, other}));
        ASSERT_GE(outline.size(), 4u);
        // Nested under the file item, c1 sits one level down on page 0 and keeps its closed state.
        EXPECT_EQ(outline[1], (OutlineLine{1, "c1", 0, false}));
    }
}

TEST(MergeBookmarks, FileItemOpensTheTopOfTheFirstPage)
{
    QTemporaryDir dir;
    // A non-ASCII file name checks that the file item's title is written as UTF-16 text.
    const QString path = dir.filePath("Ünïcode déjà vu.pdf");
    test::NavigationPdf(2).write(path);
    const QString second = dir.filePath("second.pdf");
    test::NavigationPdf(1).write(second);
    const QString output = mergeFiles({path, second}, Mode::Grouped, dir.filePath("out.pdf"));

    auto pdf = test::openPdf(output);
    QPDFObjectHandle first = pdf->getRoot().getKey("/Outlines").getKey("/First");
    const std::string expectedTitle = [] {
        // FE FF marks big-endian UTF-16; each UTF-16 unit of the name follows as its high byte,
        // then its low byte.
        std::string bytes = "\xFE\xFF";
        for (const QChar unit : QStringLiteral("Ünïcode déjà vu")) {
            bytes.push_back(static_cast<char>(unit.unicode() >> 8));
            bytes.push_back(static_cast<char>(unit.unicode() & 0xFF));
        }
        return bytes;
    }();
    EXPECT_EQ(first.getKey("/Title").getStringValue(), expectedTitle);
    std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
    EXPECT_EQ(first.getKey("/Dest").unparse(),
              "[ " + pages[0].unparse() + " /XYZ 0.00 500.00 0.00 ]");
    QPDFObjectHandle last = pdf->getRoot().getKey("/Outlines").getKey("/Last");
    EXPECT_EQ(last.getKey("/Title").getUTF8Value(), "second");
    // The second file's page is 501 points high and the third of the output.
    EXPECT_EQ(last.getKey("/Dest").unparse(),
              "[ " + pages[2].unparse() + " /XYZ 0.00 500.00 0.00 ]");
}

TEST(MergeBookmarks, EachOccurrenceOfAFileIsAFileOfItsOwn)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path());
    // A repeated, then B repeated after A, then both interleaved: each occurrence gets its own
    // page offset and, when grouped, its own file item.
    const QStringList lists[] = {
        {files.a, files.a},
        {files.a, files.b, files.b},
        {files.b, files.a, files.b, files.a},
    };
    for (const QStringList& list : lists) {
        for (const Mode mode : allModes) {
            SCOPED_TRACE(list.join(", ").toStdString() + " " + modeName(mode));
            const QString output = mergeFiles(list, mode, dir.filePath("out.pdf"));
            EXPECT_EQ(test::qpdfOutline(output), expectedOutline(mode, list));
            EXPECT_EQ(test::internalLinks(output), expectedLinks(list));
            expectCountsMatchChildren(output);
        }
    }
}

// Asked before each page a merge copies: which of the documents handed to it are still held.
class DocumentWatch : public ProgressCallbackInfo {
public:
    void reportStatus(int) override {}
    // Used as a per-page cancellation check. It records which documents are still alive and always
    // answers false, so the merge runs to the end.
    bool isConversionCancelled() override
    {
        std::vector<bool> alive;
        for (const std::weak_ptr<QPDF>& document : documents)
            alive.push_back(!document.expired());
        seen.push_back(alive);
        return false;
    }
    // Weak references, so the watch itself keeps no document alive.
    std::vector<std::weak_ptr<QPDF>> documents;
    // One row per call, with one flag per document that is true while the document is still held.
    std::vector<std::vector<bool>> seen;
};

// A merge holds one source's objects at a time: a file the add job opened is let go once its
// pages, links, labels and bookmarks are in the output, not kept until the output is written.
TEST(MergeBookmarks, EachFileIsLetGoOnceItIsInTheOutput)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path());
    const QString c = dir.filePath("C.pdf");
    ASSERT_TRUE(QFile::copy(files.b, c));
    const QStringList list{files.a, files.b, c};
    for (const Mode mode : allModes) {
        SCOPED_TRACE(modeName(mode));
        DocumentWatch watch;
        QList<OutputItem> items;
        // Each PdfSource is destroyed at the end of its iteration, which leaves the item as the
        // owner of the opened document.
        for (const QString& file : list) {
            PdfSource source(file);
            ASSERT_EQ(source.open({}), PdfSource::Status::Opened);
            items.push_back({QUrl::fromLocalFile(file)});
            items.back().document = source.document();
            watch.documents.push_back(source.document());
        }
        const QString output = dir.filePath("out.pdf");
        const bool merge = mode == Mode::Merge || mode == Mode::MergeGrouped;
        const bool group = mode == Mode::MergeGrouped || mode == Mode::Grouped;
        // items is moved in, so once the merge drops a document, nothing else in the test keeps it
        // alive.
        ASSERT_TRUE(MergeOutputPDFFiles(std::move(items), QUrl::fromLocalFile(output), {},
                                        std::nullopt, merge, group, &watch));
        // B is gone while C's pages are copied; A is the output itself until it is written.
        const std::vector<bool> secondGoneThirdHeld{true, false, true};
        // The flags mean alive: A held, B released and C held, observed in at least one call.
        EXPECT_NE(std::find(watch.seen.begin(), watch.seen.end(), secondGoneThirdHeld),
                  watch.seen.end());
        // Once the merge has returned, no document is held any more.
        for (const std::weak_ptr<QPDF>& document : watch.documents)
            EXPECT_TRUE(document.expired());
        EXPECT_EQ(test::qpdfOutline(output), expectedOutline(mode, list));
        EXPECT_EQ(test::internalLinks(output), expectedLinks(list));
    }
}

// Each occurrence of a file reads the document the add job opened for it; the merge does not
// open the file again, so a file replaced on disk in between does not change what was listed.
TEST(MergeBookmarks, EveryOccurrenceReadsTheDocumentOpenedForIt)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path()); // A has three pages, B two
    QList<OutputItem> items;
    // A is listed twice, and both occurrences must read the document opened here.
    for (const QString& file : {files.a, files.b, files.a}) {
        PdfSource source(file);
        ASSERT_EQ(source.open({}), PdfSource::Status::Opened);
        items.push_back({QUrl::fromLocalFile(file)});
        items.back().document = source.document();
    }
    const QString replacement = dir.filePath("replacement.pdf");
    ASSERT_TRUE(QFile::copy(files.b, replacement));
    // rename replaces A on disk with B's two pages after A has been opened.
    ASSERT_EQ(std::rename(QFile::encodeName(replacement), QFile::encodeName(files.a)), 0);
    const QString output = dir.filePath("out.pdf");
    ASSERT_TRUE(MergeOutputPDFFiles(std::move(items), QUrl::fromLocalFile(output), {}, std::nullopt,
                                    true, false, nullptr));
    // 3 + 2 + 3 shows that both occurrences of A still give A's three pages, not the replacement's
    // two.
    EXPECT_EQ(pageCount(output), 3 + 2 + 3);
    EXPECT_EQ(test::qpdfCheck(output), 0);
}

// Found by fuzzing: damaged outlines that lead into the page tree, whose root an outline step
// took for an item and gave a "/Count" of items, and the merge wrote a file of no pages.
TEST(MergeBookmarks, AnOutlineLeadingIntoThePageTreeLeavesThePagesAlone)
{
    QTemporaryDir dir;
    // into-tree points the outline's /First at the page tree root; into-page makes the first
    // item's /Next a page object.
    const QString intoTree = dir.filePath("into-tree.pdf");
    const QString intoPage = dir.filePath("into-page.pdf");
    {
        test::NavigationPdf pdf(2);
        pdf.setOutline({{"only", toPage(1)}});
        pdf.pdf()
            .getRoot()
            .getKey("/Outlines")
            .replaceKey("/First", pdf.pdf().getRoot().getKey("/Pages"));
        pdf.write(intoTree);
    }
    {
        test::NavigationPdf pdf(2);
        pdf.setOutline({{"first", toPage(0)}});
        pdf.pdf().getRoot().getKey("/Outlines").getKey("/First").replaceKey("/Next", pdf.page(1));
        pdf.write(intoPage);
    }
    const QStringList lists[] = {{intoTree, intoTree}, {intoPage, intoTree}, {intoTree, intoPage}};
    for (const QStringList& list : lists) {
        for (const Mode mode : allModes) {
            SCOPED_TRACE(list.join(", ").toStdString() + " " + modeName(mode));
            const QString output = mergeFiles(list, mode, dir.filePath("out.pdf"));
            // Two two-page files must give four pages, as counted by both qpdf and pdfinfo.
            EXPECT_EQ(pageCount(output), 4);
            EXPECT_EQ(test::pdfinfo(output).value("Pages").toInt(), 4);
        }
    }
}

TEST(MergeBookmarks, FirstPageOutsideTheOutputGivesNoDestination)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path());
    // The job merges all of A and all of B, five pages in total, with file bookmarks A at page 0
    // and B at page 99, past the end.
    FinishingJobOptions options;
    options.primaryPath = files.a.toStdString();
    options.pageSources.push_back({files.a.toStdString(), {}, "1-z", {}, {}});
    options.pageSources.push_back({files.b.toStdString(), {}, "1-z", {}, {}});
    options.fileBookmarks.push_back({files.a.toStdString(), "A", 0});
    options.fileBookmarks.push_back({files.b.toStdString(), "B", 99});
    options.mergeBookmarks = true;
    options.groupBookmarksUnderFileName = true;
    // The copy differs only in not merging bookmarks.
    FinishingJobOptions without = options;
    without.mergeBookmarks = false;

    for (FinishingJobOptions* job : {&options, &without}) {
        ASSERT_EQ(runFinishingJob(*job), 0) << job->errorMessage;
        QPDF written;
        // No outputPath is set, so the written PDF is read back from the job's buffer.
        written.processMemoryFile("written", job->outputBuffer.data(), job->outputBuffer.size());
        QPDFObjectHandle last = written.getRoot().getKey("/Outlines").getKey("/Last");
        if (job->mergeBookmarks) {
            // Kept for the bookmarks it holds.
            EXPECT_EQ(last.getKey("/Title").getUTF8Value(), "B");
            EXPECT_FALSE(last.hasKey("/Dest"));
            // B's item holds B's two top-level bookmarks, b1 and b2, as open children.
            EXPECT_EQ(last.getKey("/Count").getIntValue(), 2);
        } else {
            // Nothing to open and nothing inside: cleaned away.
            EXPECT_EQ(last.getKey("/Title").getUTF8Value(), "A");
        }
    }
}

// P has four pages, of which the job keeps the first, third and fourth.
QString cleaningFixture(const QString& folder)
{
    // The job drops 0-based page 1, so old pages 0, 2 and 3 become 0, 1 and 2.
    const QString path = QDir(folder).filePath("clean.pdf");
    test::NavigationPdf pdf(4);
    // gone leads to the dropped page; array and dictionary lead to kept pages in two different
    // value forms.
    pdf.addName("gone", 1, NameValue::Array);
    pdf.addName("array", 2, NameValue::Array);
    pdf.addName("dictionary", 3, NameValue::Dictionary);
    // Each entry tests one rule: an item whose target is the dropped page, missing or an unknown
    // name is removed unless children remain, an external link is kept, and names resolve through
    // their stored form.
    pdf.setOutline({
        {"keep", toPage(0)},
        {"gone", toPage(1)},
        {"closed parent",
         toPage(3),
         {{"to gone page", toPage(1)}, {"k2", toPage(2)}, {"to gone name", toName("gone")}},
         true},
        {"parent of a gone page", toPage(1), {{"o1", toPage(2)}}},
        {"parent of gone items", toPage(3), {{"e1", toPage(1)}, {"e2", {Target::None, 0, {}}}}},
        {"gone with its items", toPage(1), {{"g1", toPage(1)}}},
        {"no target", {Target::None, 0, {}}},
        {"web link", {Target::UriAction, 0, {}}},
        {"action to gone page", {Target::ActionPage, 1, {}}},
        {"name as array", toName("array")},
        {"name as dictionary", {Target::ActionName, 0, "dictionary"}},
        {"unknown name", toName("nowhere")},
    });
    pdf.write(path);
    return path;
}

TEST(CleanOutline, RemovesItemsWhoseTargetsAreGone)
{
    QTemporaryDir dir;
    const QString input = cleaningFixture(dir.path());
    FinishingJobOptions options;
    options.primaryPath = input.toStdString();
    options.pageSources.push_back({input.toStdString(), {}, std::nullopt, {1, 3, 4}, {}});
    options.outputPath = dir.filePath("out.pdf").toStdString();
    ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
    const QString output = QString::fromStdString(*options.outputPath);
    EXPECT_EQ(test::qpdfCheck(output), 0);

    // Worked out from the renumbering: closed parent moves from 3 to 2 and keeps only k2 (2 to 1);
    // parent of a gone page loses its target (-1) but keeps o1; parent of gone items keeps its
    // target but loses both children; every other item with no working target and no surviving
    // children is gone.
    const std::vector<OutlineLine> expected{
        {0, "keep", 0, true},
        {0, "closed parent", 2, false},
        {1, "k2", 1, true},
        {0, "parent of a gone page", -1, true},
        {1, "o1", 1, true},
        {0, "parent of gone items", 2, true},
        {0, "web link", -1, true},
        {0, "name as array", 1, true},
        {0, "name as dictionary", 2, true},
    };
    EXPECT_EQ(test::qpdfOutline(output), expected);
    expectCountsMatchChildren(output);

    auto pdf = test::openPdf(output);
    QPDFObjectHandle outlines = pdf->getRoot().getKey("/Outlines");
    QPDFObjectHandle first = outlines.getKey("/First");
    EXPECT_FALSE(first.hasKey("/Prev"));
    QPDFObjectHandle closed = first.getKey("/Next");
    // One remaining child, and the count is negative because the parent was closed.
    EXPECT_EQ(closed.getKey("/Count").getIntValue(), -1);
    EXPECT_EQ(closed.getKey("/First").getObjGen(), closed.getKey("/Last").getObjGen());
    EXPECT_FALSE(closed.getKey("/First").hasKey("/Prev"));
    // Skips parent of a gone page to reach the item after it.
    QPDFObjectHandle emptied = closed.getKey("/Next").getKey("/Next");
    EXPECT_EQ(emptied.getKey("/Title").getUTF8Value(), "parent of gone items");
    for (const char* key : {"/First", "/Last", "/Count"})
        EXPECT_FALSE(emptied.hasKey(key)) << key;
    QPDFObjectHandle last = outlines.getKey("/Last");
    EXPECT_EQ(last.getKey("/Title").getUTF8Value(), "name as dictionary");
    EXPECT_FALSE(last.hasKey("/Next"));
    // The root's own count stays as the input had it.
    EXPECT_EQ(outlines.getKey("/Count").unparse(),
              test::openPdf(input)->getRoot().getKey("/Outlines").getKey("/Count").unparse());
}

TEST(CleanOutline, MergedFilesLoseBookmarksOfPagesNotTaken)
{
    QTemporaryDir dir;
    const SmallPair files = smallPair(dir.path());
    // B contributes only its first page, which becomes output page 3.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "grouped" : "not grouped");
        FinishingJobOptions options;
        options.primaryPath = files.a.toStdString();
        options.pageSources.push_back({files.a.toStdString(), {}, "1-z", {}, {}});
        options.pageSources.push_back({files.b.toStdString(), {}, std::nullopt, {1}, {}});
        options.fileBookmarks.push_back({files.a.toStdString(), "A", 0});
        options.fileBookmarks.push_back({files.b.toStdString(), "B", 3});
        options.mergeBookmarks = true;
        options.groupBookmarksUnderFileName = group;
        options.outputPath = dir.filePath("out.pdf").toStdString();
        ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
        const QString output = QString::fromStdString(*options.outputPath);
        EXPECT_EQ(test::qpdfCheck(output), 0);

        // b2 and b2.1 led to B's second page; b2 keeps b2.2 and loses its count's
        // size but not its sign.
        std::vector<OutlineLine> expected{{0, "a1", 0, true},
                                          {0, "a2", 2, true},
                                          {0, "b1", 3, true},
                                          {0, "b2", -1, false},
                                          {1, "b2.2", 3, true}};
        if (group) {
            expected = test::shifted(expected, 0, 1);
            // After every line is moved one level down, B's file item goes before b1 and A's
            // before everything else.
            expected.insert(expected.begin() + 2, {0, "B", 3, true});
            expected.insert(expected.begin(), {0, "A", 0, true});
        }
        EXPECT_EQ(test::qpdfOutline(output), expected);
        expectCountsMatchChildren(output);
        // B's links to its second page lead nowhere and lose their destination.
        const std::vector<test::LinkLine> links{{0, 2}};
        EXPECT_EQ(test::internalLinks(output), links);
    }
}

TEST(CleanOutline, SingleFilesKeepEveryWorkingBookmark)
{
    QTemporaryDir dir;
    // Single files whose bookmarks all work must come out with an unchanged outline.
    for (const char* name : {"pdfjs-outlines_for_editor.pdf", "qpdf-outlines-old-root-dests.pdf",
                             "qpdf-outlines-with-actions.pdf", "qpdf-page-labels-and-outlines.pdf",
                             "pypdf-pdflatex-outline.pdf", "pypdf-geotopo-117-pages.pdf",
                             "pdfjs-bug2009627-all-nav.pdf"}) {
        SCOPED_TRACE(name);
        const QString input = test::corpusPdf(name);
        const QString output = dir.filePath("out.pdf");
        // Input and output only, with empty options and no progress callback.
        OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
        EXPECT_EQ(test::qpdfCheck(output), 0);
        const auto outline = test::qpdfOutline(output);
        EXPECT_FALSE(outline.empty());
        EXPECT_EQ(outline, test::qpdfOutline(input));
        expectCountsMatchChildren(output);
    }
}

TEST(CleanOutline, LoopEndsTheChain)
{
    // The first child of "Potato" leads back to "Potato" through /Next.
    const QString input = test::corpusPdf("qpdf-outlines-with-loop.pdf");
    QTemporaryDir dir;
    const QString output = dir.filePath("out.pdf");
    OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
    EXPECT_EQ(test::qpdfCheck(output), 0);
    // qpdf shows the loop once before it stops: "Potato" and "Salad" again among
    // Potato's children.
    const auto looped = test::qpdfOutline(input);
    ASSERT_EQ(looped.size(), 10u);
    ASSERT_EQ(looped[7].title, looped[0].title);
    // The expected outline keeps the first seven lines and the last one, dropping the two lines
    // the loop repeats.
    std::vector<OutlineLine> expected(looped.begin(), looped.begin() + 7);
    expected.push_back(looped.back());
    EXPECT_EQ(test::qpdfOutline(output), expected);
    expectCountsMatchChildren(output);
}

TEST(CleanOutline, HostileNestingDoesNotExhaustTheStack)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("deep.pdf");
    // Each of the 20000 levels has exactly one child and no target, with /Count 1, which gives a
    // chain deep enough to test that the cleaning walk does not exhaust the stack.
    const int depth = 20000;
    {
        test::NavigationPdf pdf(1);
        pdf.setOutline({{"top", toPage(0)}, {"no target", {Target::None, 0, {}}}});
        QPDFObjectHandle parent = pdf.pdf().getRoot().getKey("/Outlines").getKey("/First");
        for (int i = 0; i < depth; ++i) {
            QPDFObjectHandle item = pdf.pdf().makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newString(std::to_string(i)));
            item.replaceKey("/Parent", parent);
            parent.replaceKey("/First", item);
            parent.replaceKey("/Last", item);
            parent.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
            parent = item;
        }
        pdf.write(input);
    }
    const QString output = dir.filePath("out.pdf");
    OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
    EXPECT_EQ(test::qpdfCheck(output), 0);
    // The levels near the top are cleaned; the items without targets far below
    // are left as they were rather than lost.
    auto pdf = test::openPdf(output);
    QPDFObjectHandle top = pdf->getRoot().getKey("/Outlines").getKey("/First");
    // The sibling with no target has been removed, so top has no /Next.
    EXPECT_FALSE(top.hasKey("/Next"));
    int levels = 0;
    for (QPDFObjectHandle kid = top.getKey("/First"); kid.isDictionary();
         kid = kid.getKey("/First"))
        ++levels;
    // All 20000 levels remain below top.
    EXPECT_EQ(levels, depth);
}

// Found by fuzzing: a damaged outline whose last item's /Next is the outline dictionary itself.
TEST(CleanOutline, AChainBackToTheOutlineRootEndsThere)
{
    test::NavigationPdf pdf(2);
    pdf.setOutline({{"first", toPage(0)}, {"second", toPage(1)}});
    QPDFObjectHandle outlines = pdf.pdf().getRoot().getKey("/Outlines");
    QPDFObjectHandle last = outlines.getKey("/Last");
    // The root gets a /Dest to page 0, so when the chain comes back to it, it looks like an item
    // with a working target.
    outlines.replaceKey("/Dest", QPDFObjectHandle::parse("[ 0 /Fit ]"));
    outlines.getKey("/Dest").setArrayItem(0, pdf.page(0));
    last.replaceKey("/Next", outlines);
    cleanOutline(pdf.pdf());
    // The root is seeded into reached, so reaching it again through /Next also fails the test.
    std::set<QPDFObjGen> reached{outlines.getObjGen()};
    int items = 0;
    for (QPDFObjectHandle item = outlines.getKey("/First"); item.isDictionary();
         item = item.getKey("/Next")) {
        ASSERT_TRUE(reached.insert(item.getObjGen()).second) << "an item reached twice";
        ++items;
    }
    EXPECT_EQ(items, 2);
    // The chain is cut at the last item, which no longer points back to the root.
    EXPECT_FALSE(outlines.getKey("/Last").hasKey("/Next"));
}

TEST(GroupPrimaryBookmarks, LoopInTheOutlineEndsTheChain)
{
    auto pdf = test::openPdf(test::corpusPdf("qpdf-outlines-with-loop.pdf"));
    // The looping outline is nested under a file item titled loop at page 0, and a second file
    // item, more, is added at page 1 before cleaning.
    groupPrimaryBookmarks(*pdf, "loop", 0);
    addFileBookmark(*pdf, "more", 1);
    cleanOutline(*pdf);
    QPDFObjectHandle outlines = pdf->getRoot().getKey("/Outlines");
    // Only the two file items remain at top level, with the loop contained under the first.
    EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 2);
    QPDFObjectHandle group = outlines.getKey("/First");
    EXPECT_EQ(group.getKey("/Title").getUTF8Value(), "loop");
    EXPECT_EQ(group.getKey("/Next").getKey("/Title").getUTF8Value(), "more");
    EXPECT_EQ(group.getKey("/Next").getObjGen(), outlines.getKey("/Last").getObjGen());
}

} // namespace
} // namespace folivo
