/*
 * Tests the finishing job below the entry points: page rotation, merge order, tags stripped from
 * tagged inputs, encrypted and damaged inputs, failure messages and file handles. rotatePage is
 * driven directly on parsed page dictionaries. runFinishingJob is called with FinishingJobOptions
 * built by hand, and its outputBuffer is read back with qpdf. The remaining checks run
 * MergeOutputPDFFiles or ApplyOptionsToOutputPDFFile. Their outputs are checked with qpdf, pdfinfo
 * and helpers that compare page content streams and /Rotate values with those of the inputs.
 * Several inputs are written on the fly with QPDFWriter or NavigationPdf.
 */
#include "finishing/FinishingJob.h"

#include "finishing/FinishingEntryPoints.h"
#include "finishing/NavigationPdf.h"
#include "finishing/NavigationReader.h"
#include "finishing/PdfSource.h"
#include "finishing/PdfTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace folivo {
namespace {

// Collects a page's content through qpdf's pipe into a buffer, so pages can be compared by what
// they draw rather than by object numbers.
std::string pageContents(QPDFObjectHandle page)
{
    Pl_Buffer buffer("contents");
    QPDFPageObjectHelper(page).pipeContents(&buffer);
    // The unique_ptr takes ownership of the Buffer returned by getBuffer and frees it on return.
    std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

std::vector<std::string> allPageContents(const QString& path, const std::string& password = {})
{
    auto pdf = test::openPdf(path, password);
    std::vector<std::string> contents;
    for (const QPDFObjectHandle& page : pdf->getAllPages())
        contents.push_back(pageContents(page));
    return contents;
}

// The angle goes into the third member of OutputItem, and an empty password leaves the default
// untouched.
OutputItem itemFor(const QString& path, int angle = 0, const QString& password = {})
{
    OutputItem item{QUrl::fromLocalFile(path), {}, angle};
    if (!password.isEmpty())
        item.password = password;
    return item;
}

TEST(RotatePage, SetsOrAddsAngles)
{
    // In relative mode the angle is added to the page's own /Rotate. For example, 270 plus 90
    // gives 360, and the expected result is 0. Absolute mode replaces the value as given, even
    // 450. Adding 0 in relative mode with no /Rotate adds no key. A stored 450 with 0 added
    // becomes 90, while negative sums keep their sign: -90 plus -180 gives -270. A stored real
    // such as 90.0 is left as it was.
    const struct {
        const char* page;
        int angle;
        bool relative;
        const char* rotate; // the page's /Rotate afterwards; null: none
    } cases[] = {
        {"<< /Type /Page >>", 0, true, nullptr},
        {"<< /Type /Page >>", 90, true, "90"},
        {"<< /Type /Page >>", 450, false, "450"},
        {"<< /Type /Page /Rotate 270 >>", 90, true, "0"},
        {"<< /Type /Page /Rotate 90 >>", 0, true, "90"},
        {"<< /Type /Page /Rotate 450 >>", 0, true, "90"},
        {"<< /Type /Page /Rotate -90 >>", 0, true, "-90"},
        {"<< /Type /Page /Rotate -90 >>", -180, true, "-270"},
        {"<< /Type /Page /Rotate 180 >>", 90, false, "90"},
        {"<< /Type /Page /Rotate 90 >>", 0, false, "0"},
        {"<< /Type /Page /Rotate 9223372036854775807 >>", 90, true, "97"},
        {"<< /Type /Page /Rotate 90.0 >>", 90, true, "90.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.angle << " " << c.relative);
        QPDFObjectHandle page = QPDFObjectHandle::parse(c.page);
        // The angle is narrowed to 16 bits, as rotatePage takes it.
        rotatePage(page, static_cast<std::int16_t>(c.angle), c.relative);
        if (c.rotate)
            EXPECT_EQ(page.getKey("/Rotate").unparse(), c.rotate);
        else
            EXPECT_FALSE(page.hasKey("/Rotate"));
    }
    // A node that is not a page must be refused; qpdf's page helper throws logic_error with this
    // text.
    try {
        rotatePage(QPDFObjectHandle::parse("<< /Type /Pages >>"), 90, true);
        ADD_FAILURE() << "rotated a page tree node";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "page operation called on non-Page object");
    }
}

TEST(FinishingJob, MergeKeepsListOrderAndAddsAngles)
{
    const QString files[] = {test::corpusPdf("pdfjs-three_pages_tagged.pdf"),
                             test::corpusPdf("qpdf-rotated.pdf"),
                             test::corpusPdf("qpdf-link-annots.pdf")};
    // Each file's angle is added to the rotation its pages already have, reduced modulo 360.
    const int angles[] = {0, 90, 270};
    QTemporaryDir dir;
    const QString output = dir.filePath("merged.pdf");
    const Result result = MergeOutputPDFFiles(
        {itemFor(files[0], angles[0]), itemFor(files[1], angles[1]), itemFor(files[2], angles[2])},
        QUrl::fromLocalFile(output), {}, std::nullopt, false, false, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();

    EXPECT_EQ(test::qpdfCheck(output), 0);
    std::vector<std::string> expectedContents;
    std::vector<long long> expectedRotations;
    // Builds the expected output file by file in list order: every page's content, and its
    // rotation after adding that file's angle.
    for (int f = 0; f < 3; ++f) {
        for (const std::string& contents : allPageContents(files[f]))
            expectedContents.push_back(contents);
        auto input = test::openPdf(files[f]);
        for (const long long r : test::pageRotations(*input))
            expectedRotations.push_back((r + angles[f]) % 360);
    }
    EXPECT_EQ(allPageContents(output), expectedContents);
    auto merged = test::openPdf(output);
    EXPECT_EQ(test::pageRotations(*merged), expectedRotations);
    // The three inputs together hold 27 pages.
    EXPECT_EQ(test::pdfinfo(output).value("Pages").toInt(), 27);

    // The second file's pages turned 270 end upright, the third's unturned get 270.
    auto second = test::openPdf(files[1]);
    const auto secondRotations = test::pageRotations(*second);
    const auto mergedRotations = test::pageRotations(*merged);
    for (size_t i = 0; i < secondRotations.size(); ++i) {
        if (secondRotations[i] == 270) {
            // The first file has three pages, so the second file's pages start at index 3; 270
            // plus 90 gives 0.
            EXPECT_EQ(mergedRotations[3 + i], 0);
        }
    }
    EXPECT_EQ(mergedRotations.back(), 270);
    // The merge writes object streams.
    EXPECT_TRUE(test::readFile(output).contains("/ObjStm"));
}

// A fixture whose only page inherits its /Rotate 270 from the page tree.
QString inheritedRotationFixture(const QString& folder, const QString& name)
{
    // The page of this corpus file inherits /Rotate 270 from the page tree. The fixture removes
    // any /Rotate of the page's own, so only the inherited value remains.
    auto pdf = test::openPdf(test::corpusPdf("qpdf-inherited-rotate.pdf"));
    QPDFObjectHandle page = pdf->getAllPages().at(0);
    page.removeKey("/Rotate");
    const QString path = QDir(folder).filePath(name);
    // The writer keeps the name until it has written (it goes into the document's ID).
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(*pdf, fileName.constData());
    writer.write();
    return path;
}

TEST(FinishingJob, InheritedRotationCountsForPrimaryAndFurtherDocuments)
{
    QTemporaryDir dir;
    const QString first = inheritedRotationFixture(dir.path(), "first.pdf");
    const QString second = inheritedRotationFixture(dir.path(), "second.pdf");
    {
        auto input = test::openPdf(first);
        ASSERT_EQ(test::pageRotations(*input), std::vector<long long>{270});
        QPDFObjectHandle page = input->getAllPages().at(0);
        // Confirms the fixture: the reported rotation is 270 while the page has no key of its own.
        ASSERT_FALSE(page.hasKey("/Rotate"));
    }
    const QString output = dir.filePath("out.pdf");
    ASSERT_TRUE(MergeOutputPDFFiles({itemFor(first, 90), itemFor(second, 0)},
                                    QUrl::fromLocalFile(output), {}, std::nullopt, false, false,
                                    nullptr));
    auto merged = test::openPdf(output);
    std::vector<QPDFObjectHandle> pages = merged->getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    // The inherited 270 plus 90 gives 0 for the first document. The second, turned by 0, still
    // gets an explicit 270, so inherited rotation is written onto each page.
    EXPECT_EQ(pages[0].getKey("/Rotate").unparse(), "0");
    EXPECT_EQ(pages[1].getKey("/Rotate").unparse(), "270");
}

TEST(FinishingJob, OddRotationsOfARealFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("odd.pdf");
    {
        auto pdf = test::openPdf(test::corpusPdf("qpdf-link-annots.pdf"));
        std::vector<QPDFObjectHandle> pages = pdf->getAllPages();
        ASSERT_EQ(pages.size(), 4u);
        // Gives the four pages an over-range angle, a negative one, a real number and none at all.
        pages[0].replaceKey("/Rotate", QPDFObjectHandle::newInteger(450));
        pages[1].replaceKey("/Rotate", QPDFObjectHandle::newInteger(-90));
        pages[2].replaceKey("/Rotate", QPDFObjectHandle::newReal("90.0"));
        pages[3].removeKey("/Rotate");
        const QByteArray fileName = QFile::encodeName(input);
        QPDFWriter writer(*pdf, fileName.constData());
        writer.write();
    }
    const QString output = dir.filePath("out.pdf");
    OutputItem item = itemFor(input, 65536 + 90); // 16 bits of it: 90
    item.destinationFileURL = QUrl::fromLocalFile(output);
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));

    EXPECT_EQ(test::qpdfCheck(output), 0);
    auto pdf = test::openPdf(output);
    std::vector<std::string> rotations;
    for (QPDFObjectHandle page : pdf->getAllPages())
        rotations.push_back(page.getKey("/Rotate").unparse());
    // With 90 added: 450 plus 90 is 540, giving 180; -90 plus 90 gives 0; the real 90.0 is kept as
    // it is; the page without /Rotate gets 90.
    const std::vector<std::string> expected{"180", "0", "90.0", "90"};
    EXPECT_EQ(rotations, expected);
    // Poppler turns the pages the same way.
    const QString info =
        test::runTool("pdfinfo", {"-f", "1", "-l", "4", output}).outText().simplified();
    // Page 3, whose /Rotate is a real number, is left out of the comparison with pdfinfo.
    for (const char* page : {"Page 1 rot: 180", "Page 2 rot: 0", "Page 4 rot: 90"})
        EXPECT_TRUE(info.contains(QLatin1String(page))) << page;
}

// Whatever tells a reader that a file is tagged, or refers into a structure tree.
const QStringList kTaggingKeys{"/StructTreeRoot", "/MarkInfo", "/StructParents", "/StructParent",
                               "/ParentTree"};

// Both entry points write the tagged file plain: a merge and a single file.
void expectUntagged(const QString& tagged, const QString& other, const QString& folder)
{
    // Runs both entry points on the same tagged input, then checks each output for a valid
    // structure, pdfinfo's "Tagged: no" and the absence of every key in kTaggingKeys.
    const QString merged = folder + "/merged.pdf";
    const QString single = folder + "/single.pdf";
    ASSERT_TRUE(MergeOutputPDFFiles({itemFor(tagged), itemFor(other)}, QUrl::fromLocalFile(merged),
                                    {}, std::nullopt, true, true, nullptr));
    OutputItem item = itemFor(tagged);
    item.destinationFileURL = QUrl::fromLocalFile(single);
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
    for (const QString& output : {merged, single}) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_EQ(test::qpdfCheck(output), 0);
        EXPECT_EQ(test::pdfinfo(output).value("Tagged"), "no");
        EXPECT_EQ(test::keysInFile(output, kTaggingKeys), QStringList{});
    }
}

TEST(FinishingJob, TaggedFilesAreWrittenUntagged)
{
    QTemporaryDir dir;
    const QString tagged = dir.filePath("tagged.pdf");
    const QString other = dir.filePath("also tagged.pdf");
    for (const QString& path : {tagged, other}) {
        // Three pages with links from the first page to the third and back, then a structure tree
        // over them.
        test::NavigationPdf pdf(3);
        pdf.addLink(0, test::toPage(2));
        pdf.addLink(2, test::toPage(0));
        pdf.tagStructure();
        pdf.write(path);
    }
    ASSERT_EQ(test::pdfinfo(tagged).value("Tagged"), "yes");
    // Every tagging key must be present before, so that its absence afterwards shows it was
    // removed.
    ASSERT_EQ(test::keysInFile(tagged, kTaggingKeys).size(), kTaggingKeys.size());
    expectUntagged(tagged, other, dir.path());
}

// Tagged forms wherever a page's resources lead: resources every page inherits from the page
// tree's root, a form inside a form, a form that leads back to the form around it, and a
// page with resources of its own that share a form with the others.
TEST(FinishingJob, TaggedFormsOfSharedAndNestedResourcesAreWrittenUntagged)
{
    QTemporaryDir dir;
    const QString tagged = dir.filePath("forms.pdf");
    {
        QPDF pdf;
        pdf.emptyPDF();
        // Each form carries /StructParents, so stripping must reach into XObjects and not stop at
        // pages.
        const auto form = [&](const std::string& drawing) {
            QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, drawing);
            QPDFObjectHandle dictionary = stream.getDict();
            dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
            dictionary.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
            dictionary.replaceKey("/StructParents", QPDFObjectHandle::newInteger(7));
            return stream;
        };
        QPDFObjectHandle outer = form("/Inner Do");
        QPDFObjectHandle inner = form("0 0 m 100 100 l S");
        inner.getDict().replaceKey("/StructParent", QPDFObjectHandle::newInteger(8));
        const auto resourcesWith = [](const char* name, QPDFObjectHandle xobject) {
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey(name, xobject);
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            return resources;
        };
        outer.getDict().replaceKey("/Resources", resourcesWith("/Inner", inner));
        // The inner form's resources point back to the outer form, so a walk through resources
        // meets a cycle and must still end.
        inner.getDict().replaceKey("/Resources", resourcesWith("/Outer", outer));
        for (int i = 0; i < 3; ++i) {
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 612 792] /StructParents 1 >>"));
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/Outer Do"));
            // Only the third page has its own resources; the first two inherit theirs from the
            // page tree root set below, and all three reach the same outer form.
            if (i == 2)
                page.replaceKey("/Resources", resourcesWith("/Outer", outer));
            pdf.addPage(page, false);
        }
        pdf.getRoot().getKey("/Pages").replaceKey(
            "/Resources", pdf.makeIndirectObject(resourcesWith("/Outer", outer)));
        // The writer keeps the name until it writes.
        const QByteArray fileName = QFile::encodeName(tagged);
        QPDFWriter writer(pdf, fileName.constData());
        writer.write();
    }
    // The built file has no structure tree or /MarkInfo, only references into one from pages and
    // forms.
    ASSERT_EQ(test::keysInFile(tagged, kTaggingKeys),
              (QStringList{"/StructParents", "/StructParent"}));
    const QString other = dir.filePath("plain.pdf");
    test::NavigationPdf(1).write(other);
    expectUntagged(tagged, other, dir.path());
}

TEST(FinishingJob, RealTaggedFilesAreWrittenUntagged)
{
    // The second holds links with /StructParent, and is encrypted without an open password.
    const QString tagged = test::corpusPdf("pdfjs-outlines_se-tagged.pdf");
    const QString linked = test::corpusPdf("pdfjs-issue9972-1-aes128-tagged.pdf");
    for (const QString& file : {tagged, linked})
        ASSERT_EQ(test::pdfinfo(file).value("Tagged"), "yes") << file.toStdString();
    QTemporaryDir dir;
    expectUntagged(tagged, linked, dir.path());
    // Each tagged file is checked once as the first input of a merge, with a different second file
    // each time.
    expectUntagged(linked, test::corpusPdf("pdfjs-three_pages_tagged.pdf"), dir.path());
}

// Covers passwords of several kinds, including non-ASCII UTF-8 and a long one, files opened
// without a password, and damaged files qpdf can repair.
TEST(FinishingJob, EncryptedAndDamagedInputsMerge)
{
    const struct {
        const char* file;
        const char* password;
    } inputs[] = {
        {"qpdf-enc-R3_V2_U=view_O=master.pdf", "view"},
        {"qpdf-c-r6-aes256.pdf", "user4"},
        {"pdfjs-issue21579-r5-nonascii.pdf", "p\xC3\xA4ssw\xC3\xB6rt"},
        {"qpdf-enc-XI-long-password.pdf",
         "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiop"
         "asdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnm"},
        {"bad-qpdf-leading-junk-encrypted.pdf", ""},
        {"bad-qpdf-xref-errors.pdf", ""},
        {"bad-qpdf-zero-offset.pdf", ""},
        {"bad-qpdf-append-page-content-damaged.pdf", ""},
        {"qpdf-no-pages-types.pdf", ""},
    };
    QList<OutputItem> items;
    int expectedPages = 0;
    for (const auto& input : inputs) {
        const QString path = test::corpusPdf(input.file);
        const QString password = QString::fromUtf8(input.password);
        items.push_back(itemFor(path, 0, password));
        const test::ProcessRun count =
            test::runTool("qpdf", {"--show-npages", "--password=" + password, path});
        // qpdf exits with 3 when it succeeds with warnings, which the damaged files produce.
        ASSERT_EQ(count.exitCode == 0 || count.exitCode == 3, true) << input.file;
        expectedPages += count.outText().trimmed().toInt();
    }
    QTemporaryDir dir;
    const QString output = dir.filePath("merged.pdf");
    const Result result = MergeOutputPDFFiles(items, QUrl::fromLocalFile(output), {}, std::nullopt,
                                              false, false, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(test::qpdfCheck(output), 0);
    // Encrypted inputs must not make the merged output encrypted.
    EXPECT_FALSE(test::qpdfEncryption(output).value("encrypted").toBool());
    EXPECT_EQ(test::pdfinfo(output).value("Pages").toInt(), expectedPages);
}

// qpdf reads a file whose trailer lacks "/Size" and writes "/Size" only where the trailer
// had it: the output's cross-reference stream was then unreadable.
TEST(FinishingJob, TrailerWithoutSizeGivesAReadableOutput)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("no-size.pdf");
    test::NavigationPdf(2).write(input);
    QByteArray bytes = test::readFile(input);
    const qsizetype trailer = bytes.lastIndexOf("trailer");
    ASSERT_GE(trailer, 0);
    const qsizetype size = bytes.indexOf("/Size", trailer);
    ASSERT_GE(size, 0);
    // Only the key name changes and the length stays the same, so the cross-reference offsets stay
    // valid.
    bytes.replace(size, 5, "/Szie"); // same length: the offsets stay right
    test::writeFile(input, bytes);

    const QString single = dir.filePath("single.pdf");
    OutputItem item = itemFor(input);
    item.destinationFileURL = QUrl::fromLocalFile(single);
    ASSERT_TRUE(ApplyOptionsToOutputPDFFile(item, {}, std::nullopt, nullptr));
    const QString merged = dir.filePath("merged.pdf");
    ASSERT_TRUE(MergeOutputPDFFiles({itemFor(input), itemFor(input)}, QUrl::fromLocalFile(merged),
                                    {}, std::nullopt, true, true, nullptr));
    // The single file keeps its 2 pages, and the merge of the file with itself has 4.
    for (const auto& [output, pages] : {std::pair{single, 2}, std::pair{merged, 4}}) {
        EXPECT_EQ(test::qpdfCheck(output), 0) << output.toStdString();
        EXPECT_EQ(test::openPdf(output)->getAllPages().size(), size_t(pages));
    }
}

TEST(FinishingJob, SamePathTwiceIsTakenTwice)
{
    // qpdf 11 copies a page that is already in the output instead of refusing it.
    const QString path = test::corpusPdf("qpdf-link-annots.pdf");
    QTemporaryDir dir;
    const QString output = dir.filePath("twice.pdf");
    const Result result =
        MergeOutputPDFFiles({itemFor(path, 90), itemFor(path, 0)}, QUrl::fromLocalFile(output), {},
                            std::nullopt, false, false, nullptr);
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(test::qpdfCheck(output), 0);
    // The same four pages appear twice, in order.
    std::vector<std::string> expected = allPageContents(path);
    const auto once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(allPageContents(output), expected);
    // The copies were made before any page was turned, so each keeps its own angle.
    auto merged = test::openPdf(output);
    // The first copy turned by 90 and the second by 0; the source pages carry no rotation of their
    // own.
    const std::vector<long long> rotations{90, 90, 90, 90, 0, 0, 0, 0};
    EXPECT_EQ(test::pageRotations(*merged), rotations);
}

TEST(FinishingJob, PrimaryPagesNotTakenAgainAreDropped)
{
    const QString path = test::corpusPdf("qpdf-rotated.pdf");
    FinishingJobOptions options;
    options.primaryPath = path.toStdString();
    PageSource source;
    source.path = *options.primaryPath;
    // Takes the primary's third page and then its first. The single rotation 180 applies to the
    // first page listed.
    source.pages = {3, 1};
    source.rotations = {180};
    options.pageSources.push_back(source);
    // The minimum version asks for PDF 1.7 with extension level 8; the test checks the header and
    // the /Extensions entry.
    options.minimumVersion = "1.7.8";
    ASSERT_EQ(runFinishingJob(options), 0) << options.errorMessage;
    ASSERT_EQ(options.outputBuffer.rfind("%PDF-1.7", 0), 0u);

    QPDF written;
    written.processMemoryFile("written", options.outputBuffer.data(), options.outputBuffer.size());
    const auto all = allPageContents(path);
    std::vector<QPDFObjectHandle> pages = written.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pageContents(pages[0]), all[2]);
    EXPECT_EQ(pageContents(pages[1]), all[0]);
    EXPECT_EQ(pages[0].getKey("/Rotate").getIntValue(), 180);
    EXPECT_EQ(written.getRoot()
                  .getKey("/Extensions")
                  .getKey("/ADBE")
                  .getKey("/ExtensionLevel")
                  .getIntValue(),
              8);
    // The dropped pages' objects are gone from the file.
    EXPECT_LT(written.getObjectCount(), test::openPdf(path)->getObjectCount());
}

TEST(FinishingJob, FailuresNameTheSource)
{
    const QString zeroPages = test::corpusPdf("bad-pdfjs-issue15590-zero-pages.pdf");
    const QString encrypted = test::corpusPdf("qpdf-c-r4-aes128.pdf");
    const QString missing = test::privateRoot() + "/missing.pdf";
    const QString garbage = test::corpusPdf("bad-qpdf-5-bytes.pdf");
    const struct {
        QString path;
        std::optional<std::string> password;
        std::string message;
    } cases[] = {
        {zeroPages, std::nullopt, zeroPages.toStdString() + ": number 1 out of range"},
        {encrypted, std::string("nope"), encrypted.toStdString() + ": invalid password"},
        {missing, std::nullopt, missing.toStdString() + ": No such file or directory"},
        {garbage, std::nullopt, garbage.toStdString()},
    };
    for (const auto& c : cases) {
        // As the second source, so that the primary opens fine.
        FinishingJobOptions options;
        options.primaryPath = test::corpusPdf("qpdf-link-annots.pdf").toStdString();
        // The page range "1-z" takes every page of a source.
        options.pageSources.push_back({*options.primaryPath, {}, "1-z", {}, {}});
        options.pageSources.push_back({c.path.toStdString(), c.password, "1-z", {}, {}});
        EXPECT_EQ(runFinishingJob(options), 1) << c.message;
        EXPECT_EQ(options.errorMessage.rfind(c.message, 0), 0u) << options.errorMessage;
        // The failure is in an input, so it is not flagged as an output failure.
        EXPECT_FALSE(options.outputFailed);
    }
}

int openFileCount()
{
    // Counts this process's open descriptors on Linux. System is included so descriptors whose
    // entries are not regular files are counted too.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The window runs many exports and additions in one process: every file a job or a list
// entry opens must be closed again, on success and on failure alike.
TEST(FinishingJob, EveryFileItOpensIsClosedAgain)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.pdf");
    const QString second = dir.filePath("second.pdf");
    test::NavigationPdf(2).write(first);
    test::NavigationPdf(3).write(second);
    const QString missing = dir.filePath("missing.pdf");

    // Three rounds of success, failure and a list entry, so a handle leaked in any of them leaves
    // the count above this one.
    const int before = openFileCount();
    for (int round = 0; round < 3; ++round) {
        const QString output = dir.filePath(QStringLiteral("merged-%1.pdf").arg(round));
        ASSERT_TRUE(MergeOutputPDFFiles({itemFor(first), itemFor(second, 90)},
                                        QUrl::fromLocalFile(output), {}, std::nullopt, false, false,
                                        nullptr));
        FinishingJobOptions failing;
        failing.primaryPath = first.toStdString();
        failing.pageSources.push_back({*failing.primaryPath, {}, "1-z", {}, {}});
        failing.pageSources.push_back({missing.toStdString(), {}, "1-z", {}, {}});
        EXPECT_EQ(runFinishingJob(failing), 1);
        // The PdfSource is destroyed at the end of each round, which must close its file.
        PdfSource source(second);
        ASSERT_EQ(source.open(QString()), PdfSource::Status::Opened);
        EXPECT_EQ(source.pages()->count, 3);
    }
    EXPECT_EQ(openFileCount(), before);
}

} // namespace
} // namespace folivo
