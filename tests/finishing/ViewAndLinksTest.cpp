/*
 * Tests the viewer settings and link repair of the finishing stage. fillInitialViewOptions and
 * fillInterfaceOptions turn panel values into FinishingJobOptions. ApplyOptionsToOutputPDFFile
 * then writes /PageMode, /PageLayout, /OpenAction and /ViewerPreferences, which are read back with
 * qpdf. lookupNameTree is run on hand-built name trees, including unsorted, mislabelled, looping
 * and very deep ones. The link tests merge or pick pages from NavigationPdf fixtures and corpus
 * files, then compare test::internalLinks of the output with the inputs' links moved by the pages
 * before them.
 */
#include "finishing/ViewAndLinks.h"

#include "finishing/Destinations.h"
#include "finishing/FinishingEntryPoints.h"
#include "finishing/FinishingJob.h"
#include "finishing/NavigationPdf.h"
#include "finishing/NavigationReader.h"
#include "finishing/PdfTools.h"
#include "options/OptionKeys.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace folivo {
namespace {

using test::NameValue;
using test::Target;
using test::toName;
using test::toPage;

TEST(FillInitialViewOptions, MapsMagnificationZoomAndPage)
{
    const struct {
        InitialViewOptions view;
        int pageMode, pageLayout, magnification;
        double zoom;
        int initialPage;
    } cases[] = {
        {{}, 0, 1, 0, 1.0, 0},
        {{.pageMode = 3, .pageLayout = 5, .magnification = 2, .initialPage = 4}, 3, 5, 2, 1.0, 3},
        {{.magnification = -1, .zoom = 125}, 0, 1, 6, 1.25, 0},
        // The panel divides in single precision.
        {{.magnification = 7, .zoom = 110}, 0, 1, 6, static_cast<double>(1.1f), 0},
        {{.magnification = 5, .zoom = 300}, 0, 1, 5, 1.0, 0},
        {{.zoom = 200}, 0, 1, 0, 1.0, 0},
        {{.magnification = -3, .initialPage = 1}, 0, 1, -3, 1.0, 0},
    };
    // The panel's initial page counts from 1 and the options from 0 (4 gives 3, 1 gives 0).
    // Magnification -1 or 7 with zoom 125 or 110 becomes tag 6 with 1.25 or 1.1f. Tags 5 and 0
    // ignore their zoom and keep 1.0, and -3 without a zoom stays -3.
    for (const auto& c : cases) {
        FinishingJobOptions options;
        fillInitialViewOptions(options, c.view);
        // applyInitialView is set for every view, the default one included.
        EXPECT_TRUE(options.applyInitialView);
        EXPECT_EQ(options.pageMode, c.pageMode);
        EXPECT_EQ(options.pageLayout, c.pageLayout);
        EXPECT_EQ(options.magnification, c.magnification);
        EXPECT_EQ(options.zoom, c.zoom);
        EXPECT_EQ(options.initialPage, c.initialPage);
    }
}

TEST(FillInterfaceOptions, OneBitPerFlag)
{
    const struct {
        bool InterfaceOptions::*flag;
        std::uint64_t bit;
    } cases[] = {
        {&InterfaceOptions::resizeWindowToInitialPage, 1},
        {&InterfaceOptions::centerWindow, 2},
        {&InterfaceOptions::openInFullScreenMode, 4},
        {&InterfaceOptions::displayPDFDocumentTitle, 8},
        {&InterfaceOptions::hideViewerMenubar, 16},
        {&InterfaceOptions::hideViewerToolbar, 32},
        {&InterfaceOptions::hideViewerWindowControls, 64},
    };
    // Each flag set alone must give exactly its own bit, 1 to 64 in the table's order.
    for (const auto& c : cases) {
        FinishingJobOptions options;
        options.uiFlags = 128; // rebuilt, not added to
        InterfaceOptions ui;
        ui.*c.flag = true;
        fillInterfaceOptions(options, ui);
        EXPECT_EQ(options.uiFlags, c.bit);
    }
    FinishingJobOptions none;
    none.uiFlags = 128;
    // With no flag set uiFlags ends at 0, not at the preset 128.
    fillInterfaceOptions(none, {});
    EXPECT_EQ(none.uiFlags, 0u);
}

// Three pages, with a page mode, layout, open action and preferences of their own.
QString viewFixture(const QString& folder)
{
    const QString path = QDir(folder).filePath("view.pdf");
    test::NavigationPdf pdf(3);
    QPDFObjectHandle root = pdf.pdf().getRoot();
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    root.replaceKey("/PageLayout", QPDFObjectHandle::newName("/OneColumn"));
    // The fixture opens on its second page fitted, so an output that keeps the input's action
    // shows "[ P1 /Fit ]".
    root.replaceKey("/OpenAction",
                    QPDFObjectHandle::newArray({pdf.page(1), QPDFObjectHandle::newName("/Fit")}));
    // These preferences are checked below to be replaced: the output's set holds no /Direction and
    // its /FitWindow reads false.
    root.replaceKey("/ViewerPreferences",
                    QPDFObjectHandle::parse("<< /Direction /R2L /FitWindow true >>"));
    pdf.write(path);
    return path;
}

TEST(WriteInitialView, ReadsBackAsSet)
{
    QTemporaryDir dir;
    const QString input = viewFixture(dir.path());
    const QString output = dir.filePath("out.pdf");
    // "P1" stands for the output's second page; "kept" for the input's own value.
    const struct {
        ExtraConversionOptions extra;
        const char* pageMode;
        const char* pageLayout;
        const char* openAction;
        const char* nonFullScreenPageMode;
    } cases[] = {
        {{}, "/UseNone", "/SinglePage", "kept", nullptr},
        {{.view = {.pageMode = 1, .pageLayout = 2, .initialPage = 3}},
         "/UseOutlines",
         "/OneColumn",
         "[ P2 /XYZ null null null ]",
         nullptr},
        {{.view = {.pageMode = 2, .pageLayout = 3, .magnification = 1}},
         "/UseThumbs",
         "/TwoPageLeft",
         "[ P0 /XYZ -32768 -32768 1 ]",
         nullptr},
        {{.view = {.pageMode = 3, .pageLayout = 4, .magnification = 2, .initialPage = 2}},
         "/UseAttachments",
         "/TwoColumnLeft",
         "[ P1 /Fit ]",
         nullptr},
        {{.view = {.pageMode = 4, .pageLayout = 5, .magnification = 3}},
         "/UseOC",
         "/TwoPageRight",
         "[ P0 /FitH -32768 ]",
         nullptr},
        {{.view = {.pageMode = 5, .pageLayout = 6, .magnification = 4}},
         "/FullScreen",
         "/TwoColumnRight",
         "[ P0 /FitV -32768 ]",
         nullptr},
        {{.view = {.pageLayout = 0, .magnification = 5}},
         "/UseNone",
         "/SinglePage",
         "[ P0 /FitBH -32768 ]",
         nullptr},
        {{.view = {.magnification = -1, .zoom = 125}},
         "/UseNone",
         "/SinglePage",
         "[ P0 /XYZ -32768 -32768 1.250000 ]",
         nullptr},
        {{.view = {.magnification = 9, .zoom = 110, .initialPage = 3}},
         "/UseNone",
         "/SinglePage",
         "[ P2 /XYZ -32768 -32768 1.100000 ]",
         nullptr},
        // Beyond the last page, and values outside the tables: the input's own.
        {{.view = {.magnification = 2, .initialPage = 4}},
         "/UseNone",
         "/SinglePage",
         "kept",
         nullptr},
        {{.view = {.pageMode = 7, .pageLayout = 9, .initialPage = -2}},
         "/UseOutlines",
         "/OneColumn",
         "kept",
         nullptr},
        {{.view = {.pageMode = 1}, .userInterface = {.openInFullScreenMode = true}},
         "/FullScreen",
         "/SinglePage",
         "kept",
         "/UseOutlines"},
        {{.view = {.pageMode = 8}, .userInterface = {.openInFullScreenMode = true}},
         "/FullScreen",
         "/SinglePage",
         "kept",
         nullptr},
    };
    // A default view gives /UseNone and /SinglePage and keeps the input's open action. Modes 1 to
    // 5 name /UseOutlines to /FullScreen, and layouts 0 and 2 to 6 name /SinglePage and /OneColumn
    // to /TwoColumnRight. Magnifications 0 to 5 choose the /XYZ, /Fit, /FitH, /FitV and /FitBH
    // forms shown, and a zoom of 125 is written as 1.250000. Values outside the tables keep the
    // input's mode and layout, and a page beyond the last keeps its action. Full screen moves the
    // chosen mode to /NonFullScreenPageMode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageMode);
        const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, c.extra, std::nullopt, nullptr));
        EXPECT_EQ(test::qpdfCheck(output), 0);

        auto pdf = test::openPdf(output);
        QPDFObjectHandle root = pdf->getRoot();
        std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
        EXPECT_EQ(root.getKey("/PageMode").unparse(), c.pageMode);
        EXPECT_EQ(root.getKey("/PageLayout").unparse(), c.pageLayout);
        // "kept" means the fixture's own action to its second page.
        std::string openAction = c.openAction;
        if (openAction == "kept")
            openAction = "[ P1 /Fit ]";
        // Each mark P0 to P2 is replaced once by the page's reference as qpdf unparses it.
        for (int i = 0; i < 3; ++i) {
            const std::string mark{'P', char('0' + i)};
            if (const size_t at = openAction.find(mark); at != std::string::npos)
                openAction.replace(at, mark.size(), pages[static_cast<size_t>(i)].unparse());
        }
        EXPECT_EQ(root.getKey("/OpenAction").unparse(), openAction);

        QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
        // The preferences must hold exactly these six keys, plus /NonFullScreenPageMode where a
        // row names one, and each of the six must read false.
        std::set<std::string> expectedKeys{"/FitWindow",   "/CenterWindow", "/DisplayDocTitle",
                                           "/HideMenubar", "/HideToolbar",  "/HideWindowUI"};
        if (c.nonFullScreenPageMode) {
            expectedKeys.insert("/NonFullScreenPageMode");
            EXPECT_EQ(preferences.getKey("/NonFullScreenPageMode").unparse(),
                      c.nonFullScreenPageMode);
        }
        EXPECT_EQ(preferences.getKeys(), expectedKeys);
        for (const char* key : {"/FitWindow", "/CenterWindow", "/DisplayDocTitle", "/HideMenubar",
                                "/HideToolbar", "/HideWindowUI"})
            EXPECT_EQ(preferences.getKey(key).unparse(), "false") << key;
    }
}

TEST(WriteInitialView, EveryViewerFlag)
{
    QTemporaryDir dir;
    const QString input = viewFixture(dir.path());
    const QString output = dir.filePath("out.pdf");
    const struct {
        bool InterfaceOptions::*option;
        const char* preference;
    } flags[] = {{&InterfaceOptions::resizeWindowToInitialPage, "/FitWindow"},
                 {&InterfaceOptions::centerWindow, "/CenterWindow"},
                 {&InterfaceOptions::displayPDFDocumentTitle, "/DisplayDocTitle"},
                 {&InterfaceOptions::hideViewerMenubar, "/HideMenubar"},
                 {&InterfaceOptions::hideViewerToolbar, "/HideToolbar"},
                 {&InterfaceOptions::hideViewerWindowControls, "/HideWindowUI"}};
    // One flag is set per round, and only its key may read true. openInFullScreenMode is not in
    // the table, since it shows in /PageMode and not as one of these keys.
    for (const auto& flag : flags) {
        const OutputItem item{QUrl::fromLocalFile(input), QUrl::fromLocalFile(output)};
        ExtraConversionOptions extra;
        extra.userInterface.*flag.option = true;
        ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, extra, std::nullopt, nullptr));
        QPDFObjectHandle preferences =
            test::openPdf(output)->getRoot().getKey("/ViewerPreferences");
        for (const auto& other : flags) {
            EXPECT_EQ(preferences.getKey(other.preference).getBoolValue(), &other == &flag)
                << flag.preference << " " << other.preference;
        }
    }
}

TEST(LookupNameTree, FindsTheNamesOfEveryKidAndLeaf)
{
    QPDF pdf;
    pdf.emptyPDF();
    const auto value = [](int n) { return QPDFObjectHandle::newInteger(n); };
    const auto text = [](const std::string& s) { return QPDFObjectHandle::newString(s); };
    // Limits from the first to the last name given, when asked for.
    const auto leaf = [&](std::vector<std::pair<std::string, int>> pairs, bool limits = true) {
        QPDFObjectHandle names = QPDFObjectHandle::newArray();
        for (const auto& [name, n] : pairs) {
            names.appendItem(text(name));
            names.appendItem(value(n));
        }
        QPDFObjectHandle node = QPDFObjectHandle::newDictionary();
        node.replaceKey("/Names", names);
        if (limits)
            node.replaceKey("/Limits", QPDFObjectHandle::newArray(
                                           {text(pairs.front().first), text(pairs.back().first)}));
        // Each leaf becomes an indirect object so it can be placed under /Kids.
        return pdf.makeIndirectObject(node);
    };
    // Byte order: "B" < "a" < "c" < "d" < UTF-16 text. The second leaf is not sorted.
    const std::string utf16("\xFE\xFF\x00z", 4);
    QPDFObjectHandle unsorted = leaf({{"d", 4}, {"c", 3}}, false);
    unsorted.replaceKey("/Limits", QPDFObjectHandle::newArray({text("c"), text("d")}));
    // The root holds only /Kids: three leaves, the middle one with limits c to d but its names in
    // the order d, c.
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(
                                 {leaf({{"B", 1}, {"a", 2}}), unsorted, leaf({{utf16, 5}})}));
    const struct {
        std::string name;
        long long value; // -1: not found
    } cases[] = {{"B", 1},  {"a", 2},  {"c", 3},  {"d", 4}, {utf16, 5},
                 {"A", -1}, {"b", -1}, {"e", -1}, {"", -1}};
    // "A" sorts before every name, "b" falls between the first and second leaves, and "e" between
    // the second and third; "" is not found.
    for (const auto& c : cases) {
        QPDFObjectHandle found = lookupNameTree(tree, c.name);
        // Any value that is not an integer, the null of a miss included, reads as -1.
        EXPECT_EQ(found.isInteger() ? found.getIntValue() : -1, c.value) << c.name;
    }

    // "/Limits" that leave a name out do not hide it, and a name listed twice keeps the value
    // it has first in the tree's order.
    QPDFObjectHandle lying = leaf({{"a", 1}});
    lying.replaceKey("/Limits", QPDFObjectHandle::newArray({text("x"), text("y")}));
    QPDFObjectHandle twice = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    twice.replaceKey("/Kids",
                     QPDFObjectHandle::newArray({lying, leaf({{"a", 2}, {"b", 3}, {"b", 4}})}));
    // The first kid claims x to y but holds "a", which is found with 1 before the second leaf's 2;
    // "b", listed twice in one leaf, keeps its first value 3.
    EXPECT_EQ(lookupNameTree(twice, "a").getIntValue(), 1);
    EXPECT_EQ(lookupNameTree(twice, "b").getIntValue(), 3);

    // Kids without limits are read in order; a kid that leads back up ends the reading
    // instead of looping.
    QPDFObjectHandle loose = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    // The first kid is the node itself; the lookup still goes on to the following kids and finds
    // "y".
    loose.replaceKey("/Kids", QPDFObjectHandle::newArray(
                                  {loose, leaf({{"x", 7}}, false), leaf({{"y", 8}}, false)}));
    EXPECT_EQ(lookupNameTree(loose, "y").getIntValue(), 8);
    EXPECT_TRUE(lookupNameTree(loose, "z").isNull());
    // A null tree gives null.
    EXPECT_TRUE(lookupNameTree(QPDFObjectHandle::newNull(), "x").isNull());

    // A hostile tree nested far deeper than any real one gives up without a crash.
    QPDFObjectHandle deep = leaf({{"x", 9}});
    // Each level wraps the previous node with limits x to x, so every level claims to hold "x";
    // after 20000 levels the lookup returns null instead of the 9 at the bottom.
    for (int i = 0; i < 20000; ++i) {
        QPDFObjectHandle node = QPDFObjectHandle::newDictionary();
        node.replaceKey("/Kids", QPDFObjectHandle::newArray({deep}));
        node.replaceKey("/Limits", QPDFObjectHandle::newArray({text("x"), text("x")}));
        deep = pdf.makeIndirectObject(node);
    }
    EXPECT_TRUE(lookupNameTree(deep, "x").isNull());
}

// A links to its own page by the name "x" and has the name "m". B links to its own
// pages in every form, by names that A also uses or that B lacks.
struct LinkedPair {
    QString a;
    QString b;
};

LinkedPair linkedPair(const QString& folder)
{
    LinkedPair files{QDir(folder).filePath("A.pdf"), QDir(folder).filePath("B.pdf")};
    test::NavigationPdf a(2);
    a.addName("x", 1);
    a.addName("m", 0);
    a.addLink(0, toName("x"));
    a.write(files.a);

    test::NavigationPdf b(3);
    // Two names per leaf spread B's five tree names over several leaves.
    b.setNamesPerLeaf(2);
    b.addName("x", 2, NameValue::Array);
    b.addName("d", 1, NameValue::Dictionary);
    b.addName("i", 2, NameValue::IndirectArray);
    b.addName("e", 0, NameValue::Dictionary);
    b.addName("f", 1, NameValue::Array);
    b.addOldStyleName("o", 0);
    // B's links lead to explicit pages, to names of each value form, to "m", which only A has, and
    // through GoTo actions by name and by page; one is a URI action and one uses the old-style
    // name "o".
    b.addLink(0, toPage(2));
    b.addLink(0, toName("x"));
    b.addLink(0, toName("d"));
    b.addLink(0, toName("m"));
    b.addLink(0, {Target::UriAction, 0, {}});
    b.addLink(1, {Target::ActionName, 0, "i"});
    b.addLink(1, {Target::OldName, 0, "o"});
    b.addLink(1, {Target::ActionPage, 2, {}});
    b.addLink(1, toName("f"));
    b.addLink(2, toPage(0));
    b.addLink(2, {Target::ActionName, 0, "e"});
    b.write(files.b);
    return files;
}

TEST(RepairLinkDestinations, LinksOfFurtherFilesKeepTheirPages)
{
    QTemporaryDir dir;
    const LinkedPair files = linkedPair(dir.path());
    // Each entry is source page then target page, with -1 where the target cannot be found; the
    // URI link has no entry, so B's 11 links give 10.
    const std::vector<test::LinkLine> bLinks{{0, 2}, {0, 2}, {0, 1}, {0, -1}, {1, 2},
                                             {1, 0}, {1, 2}, {1, 1}, {2, 0},  {2, 0}};
    ASSERT_EQ(test::internalLinks(files.b), bLinks);

    const QString output = dir.filePath("out.pdf");
    const Result result =
        MergeOutputPDFFiles({{QUrl::fromLocalFile(files.a)}, {QUrl::fromLocalFile(files.b)}},
                            QUrl::fromLocalFile(output), {}, std::nullopt, false, false, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(test::qpdfCheck(output), 0);
    // "m" is a name of A only: B's link to it must not lead into A, and leads nowhere.
    std::vector<test::LinkLine> expected{{0, 1}};
    // B's entries move by A's 2 pages, and its entry for "m", which has no target, is left out;
    // A's link to its second page comes first.
    for (const test::LinkLine& link : test::shifted(bLinks, 2)) {
        if (link.toPage >= 0)
            expected.push_back(link);
    }
    EXPECT_EQ(test::internalLinks(output), expected);

    auto pdf = test::openPdf(output);
    std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
    // A's own link keeps its name; B's named links became explicit.
    EXPECT_EQ(pages[0].getKey("/Annots").getArrayItem(0).getKey("/Dest").unparse(), "(x)");
    QPDFObjectHandle named = pages[2].getKey("/Annots").getArrayItem(1).getKey("/Dest");
    // B's link to "x", annotation 1 on output page 2, now points straight at B's third page,
    // output page 4.
    EXPECT_EQ(named.unparse(), "[ " + pages[4].unparse() + " /XYZ 0 502 null ]");
    QPDFObjectHandle action = pages[3].getKey("/Annots").getArrayItem(0).getKey("/A");
    EXPECT_EQ(action.getKey("/D").getArrayItem(0).getObjGen(), pages[4].getObjGen());
    // The URI link is still fifth on that page, so the link to "m" stays in place although it
    // leads nowhere.
    EXPECT_EQ(pages[2].getKey("/Annots").getArrayItem(4).getKey("/A").getKey("/S").unparse(),
              "/URI");
}

// A destination whose page is not in the file: [null ...], or no array at all.
bool leadsNowhere(const QJsonValue& destination)
{
    // An empty array also counts as leading nowhere.
    return !destination.isArray() || destination.toArray().isEmpty() ||
           destination.toArray().first().isNull();
}

TEST(RepairLinkDestinations, LinksLeadingNowhereLoseTheirDestination)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("A.pdf");
    const QString b = dir.filePath("B.pdf");
    test::NavigationPdf first(2);
    first.addLink(0, toPage(1));
    first.addLink(0, {Target::ActionPage, 0, {}});
    first.write(a);
    test::NavigationPdf second(3);
    second.addName("kept", 1);
    second.addName("dropped", 2);
    second.addLink(0, toName("nowhere"));
    second.addLink(0, {Target::ActionName, 0, "nowhere"});
    second.addLink(0, toName("kept"));
    second.addLink(0, toName("dropped"));
    second.addLink(0, toPage(2));
    second.addLink(1, {Target::ActionPage, 2, {}});
    second.addLink(1, {Target::ActionName, 0, "dropped"});
    second.addLink(1, {Target::UriAction, 0, {}});
    second.write(b);

    // A's second page and B's third stay out.
    FinishingJobOptions options;
    options.primaryPath = a.toStdString();
    // {1} picks A's first page and "1-2" B's first two, so the output holds A1, B1 and B2.
    options.pageSources.push_back({a.toStdString(), {}, std::nullopt, {1}, {}});
    options.pageSources.push_back({b.toStdString(), {}, "1-2", {}, {}});
    options.outputPath = dir.filePath("out.pdf").toStdString();
    ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
    const QString output = QString::fromStdString(*options.outputPath);
    EXPECT_EQ(test::qpdfCheck(output), 0);

    const auto pages = test::pageAnnotations(output);
    ASSERT_EQ(pages.size(), 3u);
    // Every link is still there; those that lead somewhere keep their way there.
    const struct {
        size_t page;
        size_t index;
        const char* kept; // "/Dest", "/A" or nothing
    } expected[] = {
        {0, 0, nullptr}, {0, 1, "/A"},    {1, 0, nullptr}, {1, 1, nullptr}, {1, 2, "/Dest"},
        {1, 3, nullptr}, {1, 4, nullptr}, {2, 0, nullptr}, {2, 1, nullptr}, {2, 2, "/A"},
    };
    // A's link to its dropped second page loses /Dest, while its action to page 0 keeps /A. On B's
    // first page only the link to "kept", a page that stays, keeps /Dest. The links to "nowhere",
    // to "dropped" and to B's third page lose theirs. On B's second page only the URI action keeps
    // /A.
    ASSERT_EQ(pages[0].size() + pages[1].size() + pages[2].size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "page " << e.page << " link " << e.index);
        const QJsonObject link = pages[e.page].at(e.index);
        EXPECT_EQ(link.value("/Subtype").toString(), "/Link");
        const std::string kept = e.kept ? e.kept : "";
        EXPECT_EQ(link.contains("/Dest"), kept == "/Dest");
        EXPECT_EQ(link.contains("/A"), kept == "/A");
        // Any destination that remains must name a page present in the file.
        if (link.contains("/Dest")) {
            EXPECT_FALSE(leadsNowhere(link.value("/Dest")));
        }
        const QJsonObject action = link.value("/A").toObject();
        if (action.value("/S").toString() == "/GoTo") {
            EXPECT_FALSE(leadsNowhere(action.value("/D")));
        }
    }
    const std::vector<test::LinkLine> links{{0, 0}, {1, 2}};
    // Two internal links remain: A's action to output page 0, and "kept" from output page 1 to
    // output page 2.
    EXPECT_EQ(test::internalLinks(output), links);
}

TEST(RepairLinkDestinations, RealFilesKeepEveryInternalLink)
{
    QTemporaryDir dir;
    const QString first = test::corpusPdf("qpdf-link-annots.pdf");
    const QString again = dir.filePath("link annots again.pdf");
    // The copy gives the last item another path but the first file's content, so the same links
    // are merged twice.
    ASSERT_TRUE(QFile::copy(first, again));
    const QStringList files{first,
                            test::corpusPdf("pypdf-pdflatex-outline.pdf"),
                            test::corpusPdf("pdfjs-issue14847-named-dest-links.pdf"),
                            test::corpusPdf("qpdf-fop-43-pages-links.pdf"),
                            test::corpusPdf("pypdf-geotopo-117-pages.pdf"),
                            test::corpusPdf("pdfjs-page_with_number_and_link.pdf"),
                            test::corpusPdf("pdfjs-bug2009627-all-nav.pdf"),
                            again};
    QList<OutputItem> items;
    std::vector<test::LinkLine> expected;
    int offset = 0;
    for (const QString& file : files) {
        items.push_back({QUrl::fromLocalFile(file)});
        const auto links = test::internalLinks(file);
        const auto resolved = std::count_if(links.begin(), links.end(),
                                            [](const auto& link) { return link.toPage >= 0; });
        // Each corpus file must have at least one link whose target is found.
        EXPECT_GT(resolved, 0) << file.toStdString();
        // The first file's links stay as they are; those of the others that lead nowhere
        // lose their destination.
        for (const test::LinkLine& link : test::shifted(links, offset)) {
            // With offset 0 only the first file's entries stay as they are, those without a target
            // included.
            if (offset == 0 || link.toPage >= 0)
                expected.push_back(link);
        }
        // offset grows by each file's page count, read with qpdf, before the next file's links are
        // moved.
        offset += static_cast<int>(test::openPdf(file)->getAllPages().size());
    }
    const QString output = dir.filePath("out.pdf");
    const Result result = MergeOutputPDFFiles(items, QUrl::fromLocalFile(output), {}, std::nullopt,
                                              true, true, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(test::qpdfCheck(output), 0);
    EXPECT_EQ(test::internalLinks(output), expected);
}

} // namespace
} // namespace folivo
