/*
 * Tests for turning image sources into one PDF through ConvertAllToPDF and runConversionJob. The
 * helpers build image sources, options that always ask for a single PDF, and a progress callback
 * that records each status and can answer "cancelled" after a set number of polls. Every test
 * writes into the shared "conversion-job" work folder, and imageFile reuses a file that already
 * has the name it is given. The checks cover the reported statuses, the job outcome, whether the
 * destination is replaced or kept, leftover temporary files, document information, outlines and
 * JPEG data that ends early.
 */
#include "engine/ConversionJob.h"

#include "engine/JpegScan.h"
#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <gtest/gtest.h>
#include <unistd.h>

namespace folivo {
namespace {

// Creates the flat image only if no file of that name exists yet, so a second call with the same
// name but another size returns the first image unchanged.
QString imageFile(const char* name, int width, int height)
{
    const QString path = test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/") +
                         QLatin1String(name);
    if (!QFile::exists(path))
        enginetest::saveImage(enginetest::flatImage(width, height, {40, 80, 160}), path);
    return path;
}

// Builds a source entry for a local image file with no rotation, which is what most tests feed the
// job.
SourceItem imageItem(const QString& path)
{
    SourceItem item;
    item.insert(QString::fromLatin1(item::FilePath), QUrl::fromLocalFile(path));
    item.insert(QString::fromLatin1(item::FileType), int(InputKindImage));
    item.insert(QString::fromLatin1(item::Angle), 0);
    return item;
}

// Test double for the job's progress interface: it keeps every reported status in order and counts
// the cancellation polls.
class RecordingProgress final : public ProgressCallbackInfo {
public:
    // Answers "cancelled" once it has been asked more than cancelAfterPolls times.
    explicit RecordingProgress(int cancelAfterPolls = -1) : m_cancelAfter(cancelAfterPolls) {}
    void reportStatus(int status) override { statuses.append(status); }
    bool isConversionCancelled() override
    {
        ++polls;
        // With cancelAfterPolls 0 the first poll already returns true (polls 1 > 0); with the
        // default -1 it never does.
        return m_cancelAfter >= 0 && polls > m_cancelAfter;
    }
    QList<int> statuses;
    int polls = 0;

private:
    int m_cancelAfter;
};

// saveAsSinglePDF is always set, so every test expects at most one output file at the given path.
AllToPDFConversionOptions optionsFor(const QString& output, const QList<SourceItem>& items,
                                     ProgressCallbackInfo* progress)
{
    AllToPDFConversionOptions options;
    options.sourceURLs = items;
    options.destinationURL = QUrl::fromLocalFile(output);
    options.progressCallback = progress;
    options.saveAsSinglePDF = true;
    return options;
}

// Every file below the folder, hidden ones included.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // QDir::Dirs is passed as well, so folders appear in the list too. The list is sorted so that
    // two snapshots compare equal whatever order the directory walk takes.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// Two readable images give one page each, in source order, and the expected status list has one 3
// per source followed by 6 and 7 for the write.
TEST(ConversionJob, ReportsEachSourceThenTheWrite)
{
    RecordingProgress progress;
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/two.pdf");
    const AllToPDFConversionOptions options = optionsFor(
        output, {imageItem(imageFile("a.png", 30, 20)), imageItem(imageFile("b.jpg", 20, 30))},
        &progress);
    ASSERT_TRUE(ConvertAllToPDF(&options));
    EXPECT_EQ(progress.statuses, (QList<int>{3, 3, 6, 7}));
    // At least after each source; also between pages and while a page image is computed.
    EXPECT_GE(progress.polls, 2);
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 2u);
    // The first page holds a.png (30 wide) and the second b.jpg (20 wide), which shows that the
    // pages keep source order.
    EXPECT_EQ(pages[0].imageWidth, 30);
    EXPECT_EQ(pages[1].imageWidth, 20);
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));
}

// Three inputs that yield no page all return false, create no file and report nothing beyond the
// sources that were read. The test then checks null options and an empty destination.
TEST(ConversionJob, NothingToWriteMeansNoFileAndNoWriteProgress)
{
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/none.pdf");
    const QString garbage =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/garbage.png");
    // Twenty bytes, made of a PNG signature, some text and the literal's closing null, so the file
    // has a PNG header but no decodable image.
    test::writeFile(garbage, QByteArray("\x89PNG\r\n\x1a\n not really", 20));
    struct Case {
        const char* name;
        QList<SourceItem> items;
        QList<int> statuses;
    };
    const Case cases[] = {
        {"no sources", {}, {}},
        {"an empty entry", {SourceItem()}, {}},
        {"an image that gives no page", {imageItem(garbage)}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const AllToPDFConversionOptions options = optionsFor(output, c.items, &progress);
        EXPECT_FALSE(ConvertAllToPDF(&options));
        EXPECT_EQ(progress.statuses, c.statuses);
        EXPECT_FALSE(QFile::exists(output));
    }
    EXPECT_FALSE(ConvertAllToPDF(nullptr));
    // A real source is given so that only the missing destination can make the call fail.
    AllToPDFConversionOptions noDestination =
        optionsFor(QString(), {imageItem(imageFile("a.png", 30, 20))}, nullptr);
    noDestination.destinationURL = QUrl();
    EXPECT_FALSE(ConvertAllToPDF(&noDestination));
}

// The callback cancels on its first poll, and the destination already holds other content, so the
// test can show that a cancelled job leaves the file and the temp folder as they were.
TEST(ConversionJob, ACancelAfterTheFirstSourceWritesNothing)
{
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/cancelled.pdf");
    test::writeFile(output, "the previous file");
    // Snapshot of the system temp folder, compared at the end to show that no temporary file was
    // left there.
    const QStringList before = filesBelow(QDir::tempPath());
    RecordingProgress progress(0);
    const AllToPDFConversionOptions options = optionsFor(
        output, {imageItem(imageFile("a.png", 30, 20)), imageItem(imageFile("b.jpg", 20, 30))},
        &progress);
    const ConversionOutcome outcome = runConversionJob(options);
    EXPECT_FALSE(outcome.written());
    EXPECT_TRUE(outcome.cancelled());
    // The source under way was finished; the next one never started.
    EXPECT_EQ(progress.statuses, QList<int>{3});
    EXPECT_EQ(test::readFile(output), QByteArray("the previous file"));
    EXPECT_EQ(filesBelow(QDir::tempPath()), before);
}

// With a null callback the job must neither report nor poll, and it still writes its page.
TEST(ConversionJob, WithoutACallbackNothingIsReportedOrAsked)
{
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/quiet.pdf");
    const AllToPDFConversionOptions options =
        optionsFor(output, {imageItem(imageFile("a.png", 30, 20))}, nullptr);
    EXPECT_TRUE(ConvertAllToPDF(&options));
    EXPECT_EQ(enginetest::readPages(output).size(), 1u);
}

TEST(ConversionJob, ReplacesAnExistingFileOnlyWhenTheNewOneIsWritten)
{
    const QString folder =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/replace");
    QDir().mkpath(folder);
    const QString output = folder + QStringLiteral("/out.pdf");
    test::writeFile(output, "old content");
    const AllToPDFConversionOptions options =
        optionsFor(output, {imageItem(imageFile("a.png", 30, 20))}, nullptr);
    ASSERT_TRUE(ConvertAllToPDF(&options));
    EXPECT_TRUE(test::readFile(output).startsWith("%PDF-"));
    // The folder holds only the new file, so any temporary file used for the replacement is gone
    // after the rename.
    EXPECT_EQ(filesBelow(folder), QStringList{output});
}

// Two failing writes: a destination whose folder does not exist, and a destination that is a
// non-empty folder. Neither may leave a file in the temp folder.
TEST(ConversionJob, AWriteFailureLeavesTheDestinationAndNoTemporaryFile)
{
    const QStringList tempBefore = filesBelow(QDir::tempPath());

    // The destination's folder is missing.
    RecordingProgress progress;
    const QString missing = test::workFolder(QStringLiteral("conversion-job")) +
                            QStringLiteral("/no-such-folder/out.pdf");
    AllToPDFConversionOptions options =
        optionsFor(missing, {imageItem(imageFile("a.png", 30, 20))}, &progress);
    EXPECT_FALSE(ConvertAllToPDF(&options));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // The write statuses are reported even though the write then fails.
    EXPECT_EQ(progress.statuses, (QList<int>{3, 6, 7}));

    // The destination is a folder with files in it: it cannot be replaced.
    const QString folderTarget =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/target-is-a-folder");
    test::writeFile(folderTarget + QStringLiteral("/keep.txt"), "keep");
    // The same options are reused with only the destination changed, so progress keeps collecting
    // statuses and they are not checked here.
    options.destinationURL = QUrl::fromLocalFile(folderTarget);
    EXPECT_FALSE(ConvertAllToPDF(&options));
    EXPECT_EQ(test::readFile(folderTarget + QStringLiteral("/keep.txt")), QByteArray("keep"));

    EXPECT_EQ(filesBelow(QDir::tempPath()), tempBefore);
}

TEST(ConversionJob, AReadOnlyFolderKeepsItsFileByteForByte)
{
    // Held for the whole test, because the permission check below depends on it.
    const test::PermissionBitsBindRoot asEveryUser;
    const QString folder =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/read-only");
    const QString output = folder + QStringLiteral("/out.pdf");
    test::writeFile(output, "the file that must survive");
    // Owner may read and enter but not write, so nothing can be created or renamed inside the
    // folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList tempBefore = filesBelow(QDir::tempPath());
    const AllToPDFConversionOptions options =
        optionsFor(output, {imageItem(imageFile("a.png", 30, 20))}, nullptr);
    EXPECT_FALSE(ConvertAllToPDF(&options));
    EXPECT_EQ(test::readFile(output), QByteArray("the file that must survive"));
    EXPECT_EQ(filesBelow(QDir::tempPath()), tempBefore);
    // Write permission is given back so that later runs can rewrite the folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ConversionJob, DocumentInformationComesFromTheAttributes)
{
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/info.pdf");
    AllToPDFConversionOptions options =
        optionsFor(output, {imageItem(imageFile("a.png", 30, 20))}, nullptr);
    // Five fields in order. The first, second, fourth and fifth are checked against /Title,
    // /Author, /Keywords and /Creator, and the third, empty one must add no Subject entry. The
    // non-ASCII text checks that the values keep their encoding.
    options.pdfDocumentAttributes = {
        QStringLiteral("Holiday 2024"), QStringLiteral("Zoë Łukasiewicz"), QString(),
        QStringLiteral("sea, 日本"), QStringLiteral("Velturn Folivo 1.2")};
    ASSERT_TRUE(ConvertAllToPDF(&options));
    EXPECT_EQ(enginetest::infoEntry(output, "/Title"), QStringLiteral("Holiday 2024"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Author"), QStringLiteral("Zoë Łukasiewicz"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Keywords"), QStringLiteral("sea, 日本"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Creator"), QStringLiteral("Velturn Folivo 1.2"));
    // An empty field adds no entry.
    const enginetest::ProcessResult info = enginetest::runTool(
        QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), output});
    EXPECT_FALSE(info.out.contains("Subject:"));
    // The UTF-8 bytes of the author's name, so pdfinfo's output must decode it exactly when asked
    // for UTF-8.
    EXPECT_TRUE(info.out.contains("Zo\xc3\xab \xc5\x81ukasiewicz")) << info.out.toStdString();
}

TEST(ConversionJob, OneOutlineEntryPerSourceWhenAsked)
{
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/outline.pdf");
    const QString tiff =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/two-pages.tif");
    // A 20x40 image with a page height of 20 is saved as a two-page TIFF, so the document ends up
    // with three pages.
    vips::VImage pages = enginetest::flatImage(20, 40, {0, 0, 0});
    pages.set("page-height", 20);
    enginetest::saveImage(pages, tiff);
    AllToPDFConversionOptions options = optionsFor(
        output, {imageItem(tiff), imageItem(imageFile("photo.of.sea.jpg", 50, 30))}, nullptr);
    options.addBookmarkPerSource = true;
    ASSERT_TRUE(ConvertAllToPDF(&options));

    QPDF pdf;
    pdf.processFile(QFile::encodeName(output).constData());
    QPDFOutlineDocumentHelper outline(pdf);
    std::vector<QPDFOutlineObjectHelper> entries = outline.getTopLevelOutlines();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].getTitle(), "two-pages");
    // The title is the file name with only its last suffix dropped: "photo.of.sea.jpg" becomes
    // "photo.of.sea".
    EXPECT_EQ(entries[1].getTitle(), "photo.of.sea");
    const std::vector<QPDFObjectHandle> all = pdf.getAllPages();
    ASSERT_EQ(all.size(), 3u);
    QPDFObjectHandle destination = entries[1].getDest();
    ASSERT_TRUE(destination.isArray());
    // The second entry points at page index 2, which is the first page of the second source,
    // because the TIFF took pages 0 and 1.
    EXPECT_EQ(destination.getArrayItem(0).getObjGen(), all[2].getObjGen());
    EXPECT_EQ(destination.getArrayItem(1).getName(), "/XYZ");
    EXPECT_EQ(destination.getArrayItem(2).getNumericValue(), 0);
    // The top coordinate is 30, the same as the 30-pixel height of that image.
    EXPECT_EQ(destination.getArrayItem(3).getNumericValue(), 30);

    // Without the flag there is no outline at all.
    options.addBookmarkPerSource = false;
    // The same path is overwritten, so the file read below comes from this second run.
    ASSERT_TRUE(ConvertAllToPDF(&options));
    QPDF plain;
    plain.processFile(QFile::encodeName(output).constData());
    EXPECT_FALSE(plain.getRoot().hasKey("/Outlines"));
}

// "WIDTHxHEIGHT" of every image of the PDF, as poppler's pdfimages lists them.
QStringList imageSizes(const QString& pdf)
{
    const enginetest::ProcessResult listed =
        enginetest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QStringList sizes;
    const QList<QByteArray> lines = listed.out.split('\n');
    // Starts at index 2 to skip the two header lines of pdfimages -list. The size check drops
    // short lines such as the empty one after the final newline.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 4)
            sizes.append(QString::fromLatin1(columns[3] + 'x' + columns[4]));
    }
    return sizes;
}

// A decoder fills image data that ends before the picture does with grey: such a source
// gives no page and says why, the others go on. Damaged data that is all there still gives
// its page, and so does data that lacks only its end marker.
TEST(ConversionJob, ASourceWhoseImageDataEndsEarlyFailsAndTheOthersGoOn)
{
    const QByteArray intact = enginetest::noiseJpeg(256, 192);
    // Restart markers let the decoder find its way again after damage.
    const QByteArray restarts = enginetest::noiseJpeg(256, 192, 4);
    const QByteArray progressive = enginetest::noiseJpeg(256, 192, 0, true);
    const struct {
        const char* name;
        QByteArray bytes;
        JpegScanData scan;
    } cases[] = {
        {"claims-15000.jpg", enginetest::withClaimedSize(intact, 15000, 15000),
         JpegScanData::EndsEarly},
        {"cut.jpg", intact.left(intact.size() * 2 / 3), JpegScanData::EndsEarly},
        // The data after the gap no longer lines up and runs out before the frame is filled.
        {"gap-in-the-middle.jpg", enginetest::withScanDataSpliced(intact, 0.5, 400),
         JpegScanData::EndsEarly},
        {"damaged-interval.jpg", enginetest::withDamagedInterval(restarts, 5, 200),
         JpegScanData::Damaged},
        {"intact.jpg", intact, JpegScanData::Complete},
        {"no-end-marker.jpg", intact.chopped(2), JpegScanData::EndMarkerMissing},
        // Half of the end marker: its first byte is a fill byte to a decoder.
        {"half-an-end-marker.jpg", intact.chopped(1), JpegScanData::EndMarkerMissing},
        {"progressive-no-end-marker.jpg", progressive.chopped(2), JpegScanData::EndMarkerMissing},
        // Every scan before the last is whole: nothing but the missing refinement tells.
        {"progressive-last-scan-missing.jpg", progressive.left(progressive.lastIndexOf("\xff\xda")),
         JpegScanData::EndsEarly},
    };
    const QString after = imageFile("after.png", 30, 20);
    const QString output =
        test::workFolder(QStringLiteral("conversion-job")) + QStringLiteral("/data-ends-early.pdf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::workFolder(QStringLiteral("conversion-job")) + QLatin1Char('/') +
                             QLatin1String(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        test::writeFile(path, c.bytes);
        // The scan classification is checked on its own first, so a wrong classification is not
        // confused with a conversion failure.
        EXPECT_EQ(checkJpegScanData(path), c.scan);

        // Removed before each run so that written() and the page list describe only this case.
        QFile::remove(output);
        const ConversionOutcome outcome =
            runConversionJob(optionsFor(output, {imageItem(path), imageItem(after)}, nullptr));
        // The job still writes a file because the second source gives a page, even when the first
        // one fails.
        ASSERT_TRUE(outcome.written()) << outcome.result.message().toStdString();
        if (c.scan == JpegScanData::EndsEarly) {
            // EndsEarly sources give zero pages and one failure message that names the path, so
            // only the 30x20 image reaches the PDF.
            EXPECT_EQ(outcome.pagesPerSource, (QList<int>{0, 1}));
            EXPECT_EQ(outcome.sourceFailures,
                      QStringList{qtTrId("ErrorImageDataEndsEarly").arg(path)});
            EXPECT_EQ(imageSizes(output), QStringList{QStringLiteral("30x20")});
        } else {
            EXPECT_EQ(outcome.pagesPerSource, (QList<int>{1, 1}));
            EXPECT_TRUE(outcome.sourceFailures.isEmpty());
            // Damaged data gives a warning and a missing end marker gives a notice. Intact data
            // gives neither, and in every one of these cases both images appear at full size.
            EXPECT_EQ(outcome.sourceWarnings,
                      c.scan == JpegScanData::Damaged
                          ? QStringList{qtTrId("WarningImageDataDamaged").arg(path)}
                          : QStringList{});
            EXPECT_EQ(outcome.sourceNotices,
                      c.scan == JpegScanData::EndMarkerMissing
                          ? QStringList{qtTrId("NoticeImageDataEndMarkerMissing").arg(path)}
                          : QStringList{});
            EXPECT_EQ(imageSizes(output),
                      (QStringList{QStringLiteral("256x192"), QStringLiteral("30x20")}));
        }

        // Alone, and turned (the whole picture at hand): the job fails with that message.
        if (c.scan != JpegScanData::EndsEarly)
            continue;
        QFile::remove(output);
        SourceItem turned = imageItem(path);
        // A 90-degree turn needs the whole picture at hand, so the data that ends early is found
        // before a page is made.
        turned.insert(QString::fromLatin1(item::Angle), 90);
        const ConversionOutcome alone = runConversionJob(optionsFor(output, {turned}, nullptr));
        EXPECT_FALSE(alone.written());
        // With no other source there is nothing to write, so the job fails and its message is the
        // same as the per-source failure.
        EXPECT_EQ(alone.result.message(), qtTrId("ErrorImageDataEndsEarly").arg(path));
        EXPECT_FALSE(QFile::exists(output));
    }
}

} // namespace
} // namespace folivo
