/*
 * Tests for ExportToPDF and ProgressCounters. Each test builds source items (maps of path, kind,
 * angle and password) in a new folder, fills an ExportRequest and runs the export either with no
 * host or with a RecordingHost. RecordingHost keeps every status it gets, shows each one on a
 * ProgressCounters as a dialog would, and can cancel the run after a set number of finished items.
 * The tests then check the outcome codes, the names and contents of the written files, the host's
 * statuses and counters, and the final alert. Snapshots from entriesUnder, taken before and after
 * a run, show which files a run added.
 */
#include "shell/ExportDriver.h"

#include "engine/PdfChecks.h"
#include "finishing/FinishingEntryPoints.h"
#include "finishing/NavigationReader.h"
#include "shell/ProgressCounters.h"
#include "shell/SourceListModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::key;

// Makes a 40 by 20 green image only when nothing is at the path yet. Calling it again with the
// same path reuses the file, which the naming tests rely on. The parallel test saves its own
// images first, so this keeps their sizes.
SourceItem imageItem(const QString& path, int angle = 0, const QString& addedFolder = {})
{
    if (!QFile::exists(path))
        enginetest::saveImage(enginetest::flatImage(40, 20, {30, 200, 30}), path);
    SourceItem source{{key(item::FilePath), QUrl::fromLocalFile(path)},
                      {key(item::FileType), int(InputKindImage)},
                      {key(item::Angle), angle}};
    // The parent folder key is set only for items that stand for a folder the user added. The
    // tree-mirroring test uses it to work out paths below that folder.
    if (!addedFolder.isEmpty())
        source.insert(key(item::ParentFolderName), QUrl::fromLocalFile(addedFolder));
    return source;
}

// An image item whose file the engine cannot decode.
SourceItem brokenImageItem(const QString& path)
{
    // The file starts with a PNG header followed by text, so it is taken as an image source but
    // fails to convert.
    test::writeFile(path, "\x89PNG\r\n\x1a\n not really");
    return {{key(item::FilePath), QUrl::fromLocalFile(path)},
            {key(item::FileType), int(InputKindImage)},
            {key(item::Angle), 0}};
}

// No file is created here, and the password key is always set, even when it is empty. The corpus
// files must already exist.
SourceItem pdfItem(const QString& path, const QString& password = {}, int angle = 0)
{
    return {{key(item::FilePath), QUrl::fromLocalFile(path)},
            {key(item::FileType), int(InputKindPDF)},
            {key(item::Angle), angle},
            {key(item::Password), password}};
}

QString corpus(const char* name)
{
    // Corpus PDFs live under "pdfs/" in the shared test corpus.
    return test::corpusPath(QStringLiteral("pdfs/") + QLatin1String(name));
}

// Everything under folder and in the temporary folder, hidden entries included.
QStringList entriesUnder(const QString& folder)
{
    // Covers the system temporary folder as well, so a temporary file left behind by the export
    // anywhere shows up as a difference between two snapshots.
    QStringList entries;
    for (const QString& root : {folder, QDir::tempPath()}) {
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(it.next());
    }
    // Sorting makes two snapshots compare by content, whatever order the iterator walks in.
    entries.sort();
    return entries;
}

// Records statuses, shows them on counters as a dialog would, and cancels once the given
// number of items have finished.
class RecordingHost final : public ExportHost {
public:
    // The default of 1 << 30 finished items is never reached in these tests, so the run is not
    // cancelled. RecordingHost(1) cancels as soon as the first item finishes.
    explicit RecordingHost(int cancelAfterItems = 1 << 30) : m_items(cancelAfterItems) {}
    void reportStatus(int status) override
    {
        statuses.append(status);
        // Feeding the counters the same statuses lets tests check what a progress dialog would
        // show at the end of the run.
        counters.ChangeProgressStatus(status);
        // Only this status moves the cancel countdown. Items that start but never finish do not
        // count toward it.
        if (status == ProgressItemFinished)
            --m_items;
    }
    bool isConversionCancelled() override { return m_items <= 0; }
    void exportCountersChanged(int, const QString& name) override
    {
        counters.setCurrentFileName(name);
    }
    // Only the title is kept; the permission test compares it with "Could not export".
    void permissionRefused(const QString& title, const QString&) override { refusal = title; }
    void outputWritten(const QUrl& output, const SourceItem& source,
                       const std::optional<SecurityOptions>& security) override
    {
        // Rows are refreshed only when a test attaches a model. Whatever
        // resetPDFFileDataForDestURL returns is added to refreshed, so the beside-the-source test
        // can see which rows were updated.
        if (model)
            refreshed += resetPDFFileDataForDestURL(*model, output, source, security);
    }

    QList<int> statuses;
    ProgressCounters counters;
    QString refusal;
    SourceListModel* model = nullptr;
    QList<int> refreshed;

private:
    int m_items;
};

// Counts the statuses whose value is 0, 1, 2, 4 or 5 and ignores every other value. The merged
// test expects 8 of them for three items, the same as the counters' main value and maximum.
int countedSteps(const QList<int>& statuses)
{
    int steps = 0;
    for (int status : statuses)
        steps += (status == 0 || status == 1 || status == 2 || status == 4 || status == 5) ? 1 : 0;
    return steps;
}

// An empty dest gives an empty URL, which the beside-the-source test uses so that outputs go next
// to their sources. merged keeps its default.
ExportRequest separateRequest(QList<SourceItem> sources, const QString& dest)
{
    ExportRequest request;
    request.sourceURLs = std::move(sources);
    request.destinationURL = dest.isEmpty() ? QUrl() : QUrl::fromLocalFile(dest);
    return request;
}

TEST(ExportDriver, MergesInOrderWithTwoStepsPerItemAndLeavesNoIntermediate)
{
    const QString folder = test::freshFolder("export-driver/merged");
    const QString output = folder + QStringLiteral("/out.pdf");
    ExportRequest request;
    request.merged = true;
    request.destinationURL = QUrl::fromLocalFile(output);
    // The sources are a 40 by 20 image turned 90 degrees, a three-page PDF and a twenty-page
    // encrypted PDF opened with its user password. Together they give 1 + 3 + 20 = 24 pages.
    request.sourceURLs = {imageItem(folder + QStringLiteral("/a.png"), 90),
                          pdfItem(corpus("pdfjs-three_pages_tagged.pdf")),
                          pdfItem(corpus("qpdf-20-pages-user-owner.pdf"), QStringLiteral("user"))};
    // The snapshot taken before the export lets the later check prove that the merge added only
    // out.pdf.
    const QStringList before = entriesUnder(folder);
    RecordingHost host;
    // Starting the counters with 3 items lets the statuses drive them the way a sheet opened for
    // this export would.
    host.counters.start(3, QStringLiteral("out.pdf"));
    const ExportResult result = ExportToPDF(request, &host);
    EXPECT_EQ(result.outcome, 5) << result.mergeFailure.toStdString();
    EXPECT_EQ(result.writtenCount(), 3);
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 24u);
    // The image page comes first, turned once by the engine and not again by the merge.
    EXPECT_NEAR(pages[0].mediaWidth, 20, 1e-6);
    // A 40 wide by 20 high image turned once becomes 20 wide by 40 high. A second turn during the
    // merge would bring it back to 40 by 20.
    EXPECT_NEAR(pages[0].mediaHeight, 40, 1e-6);
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));
    EXPECT_EQ(entriesUnder(folder), QStringList(before) << output);

    // Two counted statuses for each of the three items, plus two more, give 8.
    EXPECT_EQ(countedSteps(host.statuses), 2 * 3 + 2);
    EXPECT_EQ(host.statuses.first(), int(ProgressExportStarted));
    EXPECT_EQ(host.statuses.last(), int(ProgressExportFinished));
    EXPECT_TRUE(host.statuses.contains(int(ProgressMerging)));
    EXPECT_EQ(host.counters.mainValue(), 8);
    EXPECT_EQ(host.counters.mainMaximum(), 8);
    EXPECT_FALSE(host.counters.launcherBarShown());
    EXPECT_TRUE(host.counters.mainIndeterminate());

    const FinalAlert alert = AlertOnSuccessConversion(result.outcome, request, result);
    EXPECT_TRUE(alert.shown);
    EXPECT_EQ(alert.title, qtTrId("SuccessfullConvertMsgTitle"));
    EXPECT_EQ(alert.alternateButton, qtTrId("OpenPDFFileTitle"));
    // With this control set, the alert for this outcome is no longer shown.
    request.controls.setValue(key(keys::DoNotShowSuccessAlert), true);
    EXPECT_FALSE(AlertOnSuccessConversion(result.outcome, request, result).shown);
}

TEST(ExportDriver, MergedExportWithFailingImagesKeepsTheRestOrWritesNothing)
{
    const QString folder = test::freshFolder("export-driver/merged-failures");
    const QString output = folder + QStringLiteral("/out.pdf");
    ExportRequest request;
    request.merged = true;
    request.destinationURL = QUrl::fromLocalFile(output);
    // The broken image sits in the middle, so the merge must skip it and keep the images on both
    // sides, giving 2 pages.
    request.sourceURLs = {imageItem(folder + QStringLiteral("/a.png")),
                          brokenImageItem(folder + QStringLiteral("/broken.png")),
                          imageItem(folder + QStringLiteral("/c.png"))};
    RecordingHost host;
    const ExportResult partial = ExportToPDF(request, &host);
    EXPECT_EQ(partial.outcome, 7);
    // The failure log holds one line for each failed source, giving the file name only.
    EXPECT_EQ(partial.failureLog, QStringLiteral("broken.png\n"));
    EXPECT_EQ(enginetest::readPages(output).size(), 2u);
    FinalAlert alert = AlertOnSuccessConversion(partial.outcome, request, partial);
    EXPECT_EQ(alert.title, qtTrId("ConvertMsgTitle"));
    EXPECT_TRUE(alert.showFailureLog);
    // A partly failed export is told even with the success alert switched off.
    request.controls.setValue(key(keys::DoNotShowSuccessAlert), true);
    EXPECT_TRUE(AlertOnSuccessConversion(partial.outcome, request, partial).shown);

    // Removing the partial output lets the all-failed run show that it writes no file at all.
    QFile::remove(output);
    request.sourceURLs = {brokenImageItem(folder + QStringLiteral("/broken.png")),
                          brokenImageItem(folder + QStringLiteral("/worse.png"))};
    RecordingHost allFail;
    const ExportResult none = ExportToPDF(request, &allFail);
    EXPECT_EQ(none.outcome, 6);
    EXPECT_TRUE(none.mergeFailure.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
    // When no item converts, the run never reaches the merge status.
    EXPECT_FALSE(allFail.statuses.contains(int(ProgressMerging)));
    alert = AlertOnSuccessConversion(none.outcome, request, none);
    EXPECT_EQ(alert.title, qtTrId("FailureConvertMsgTitle"));
    // Nothing was written, so the alert has no button to open a file.
    EXPECT_TRUE(alert.alternateButton.isEmpty());

    // PDFs alone: the merge itself is the success.
    request.sourceURLs = {pdfItem(corpus("pdfjs-three_pages_tagged.pdf"))};
    // A null host is accepted, so a run can go without progress reports or cancelling.
    EXPECT_EQ(ExportToPDF(request, nullptr).outcome, 5);
    // The merge of this five-byte corpus file fails, so the result carries a merge failure
    // message.
    request.sourceURLs = {pdfItem(corpus("bad-qpdf-5-bytes.pdf"))};
    const ExportResult failedMerge = ExportToPDF(request, nullptr);
    EXPECT_EQ(failedMerge.outcome, 14);
    EXPECT_FALSE(failedMerge.mergeFailure.isEmpty());
}

TEST(ExportDriver, NamesOutputsWithoutEverReplacingItsOwn)
{
    const QString sources = test::freshFolder("export-driver/naming-sources");
    const QString dest = test::freshFolder("export-driver/naming-dest");
    const SourceItem photo = imageItem(sources + QStringLiteral("/photo.jpg"));
    // All calls share dest, so the outputs of earlier calls are still there and push later names
    // to numbered ones.
    auto names = [&](QList<SourceItem> items, bool overwrite, bool keepExtension) {
        ExportRequest request = separateRequest(std::move(items), dest);
        request.controls.setValue(key(keys::DestinationPathOverwriteExistingFile), overwrite);
        request.controls.setValue(key(keys::DestinationPathKeepExtensionInFileName), keepExtension);
        QStringList written;
        for (const ExportItemResult& r : ExportToPDF(request, nullptr).items)
            written.append(QFileInfo(r.written.toLocalFile()).fileName());
        return written;
    };
    // The same photo exported twice, then twice more keeping the extension.
    EXPECT_EQ(names({photo}, false, false), QStringList{"photo.pdf"});
    // photo.pdf is left from the call before, so without overwrite the next free name is the first
    // numbered one.
    EXPECT_EQ(names({photo}, false, false), QStringList{"photo 1.pdf"});
    // Keeping the extension gives a different base name, "photo.jpg", so numbering starts over for
    // it.
    EXPECT_EQ(names({photo}, false, true), QStringList{"photo.jpg.pdf"});
    EXPECT_EQ(names({photo}, false, true), QStringList{"photo.jpg 1.pdf"});
    // Overwrite replaces what was there before, but never this export's own output: the
    // second photo takes the first numbered name, replacing the copy an earlier run left.
    const SourceItem png = imageItem(sources + QStringLiteral("/photo.png"));
    // photo.jpg and photo.png share the base "photo". The first replaces photo.pdf; the second
    // cannot replace an output of the same export, so it takes "photo 1.pdf".
    EXPECT_EQ(names({photo, png}, true, false), (QStringList{"photo.pdf", "photo 1.pdf"}));
    // A second identical run gives the same names, so overwriting does not keep adding numbers.
    EXPECT_EQ(names({photo, png}, true, false), (QStringList{"photo.pdf", "photo 1.pdf"}));
}

// Many sources of one name into one folder: the names skip what is taken, fill a gap, let a
// listed PDF in the folder replace itself only when overwriting, and come back to the name of
// an output that failed.
TEST(ExportDriver, SourcesOfOneNameTakeTheFirstFreeNamesInTurn)
{
    struct Case {
        bool overwrite;
        // Index 3 is the broken PDF, so its entry is empty in both cases.
        QStringList written; // "" where the output failed
    };
    // Keep case: photo.pdf and "photo 2.pdf" are taken, so the sources get 1, then 3, then 4. The
    // broken PDF fails, and the freed name 5 goes to the next source, then 6. Overwrite case:
    // photo.pdf is left for the listed PDF's own turn, so the first source takes 1. The listed PDF
    // replaces itself, the png replaces the old "photo 2.pdf", and the last two get 3 and 4.
    const QList<Case> cases = {
        {false, {"photo 1.pdf", "photo 3.pdf", "photo 4.pdf", "", "photo 5.pdf", "photo 6.pdf"}},
        {true, {"photo 1.pdf", "photo.pdf", "photo 2.pdf", "", "photo 3.pdf", "photo 4.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overwrite ? "overwrite" : "keep");
        const QString sources = test::freshFolder("export-driver/one-name-sources");
        const QString dest = test::freshFolder("export-driver/one-name-dest");
        // Seeds dest with a real photo.pdf, which the main request then lists as its second
        // source.
        ExportToPDF(separateRequest({imageItem(sources + QStringLiteral("/0/photo.jpg"))}, dest),
                    nullptr);
        // The text file at "photo 2.pdf" makes the name taken without overwrite; with overwrite it
        // gets replaced.
        test::writeFile(dest + QStringLiteral("/photo 2.pdf"), "old");
        const QString broken = sources + QStringLiteral("/3/photo.pdf");
        // The file starts like a PDF but its body is not valid, so the item at index 3 fails.
        test::writeFile(broken, "%PDF-1.4\nnot really\n");
        ExportRequest request =
            separateRequest({imageItem(sources + QStringLiteral("/1/photo.jpg")),
                             pdfItem(dest + QStringLiteral("/photo.pdf")),
                             imageItem(sources + QStringLiteral("/2/photo.png")), pdfItem(broken),
                             imageItem(sources + QStringLiteral("/4/photo.jpg")),
                             imageItem(sources + QStringLiteral("/5/photo.jpg"))},
                            dest);
        request.controls.setValue(key(keys::DestinationPathOverwriteExistingFile), c.overwrite);
        const ExportResult result = ExportToPDF(request, nullptr);
        QStringList written;
        for (const ExportItemResult& r : result.items)
            written.append(QFileInfo(r.written.toLocalFile()).fileName());
        EXPECT_EQ(written, c.written);
        EXPECT_FALSE(result.items[3].failure.isEmpty());
        for (const QString& name : c.written) {
            if (name.isEmpty())
                continue;
            // Every written name must be a valid PDF, including the replaced "photo 2.pdf" in the
            // overwrite case. This shows the old text content is gone.
            const enginetest::ProcessResult check = enginetest::runTool(
                QStringLiteral("qpdf"), {"--check", dest + QStringLiteral("/") + name});
            EXPECT_EQ(check.exitCode, 0) << name.toStdString() << check.out.toStdString();
        }
    }
}

TEST(ExportDriver, OverwriteReplacesOnlyWithACompleteOutput)
{
    const QString folder = test::freshFolder("export-driver/overwrite");
    const QString dest = folder + QStringLiteral("/out");
    // A non-empty folder named photo.pdf cannot be replaced by renaming a file onto it, so even
    // with overwrite the photo falls back to "photo 1.pdf".
    QDir().mkpath(dest + QStringLiteral("/photo.pdf/inside")); // no rename replaces this
    // This file is the name broken.png would have replaced. Its content must survive the failed
    // conversion.
    test::writeFile(dest + QStringLiteral("/broken.pdf"), "keep me");
    ExportRequest request =
        separateRequest({imageItem(folder + QStringLiteral("/photo.jpg")),
                         brokenImageItem(folder + QStringLiteral("/broken.png"))},
                        dest);
    request.controls.setValue(key(keys::DestinationPathOverwriteExistingFile), true);
    const ExportResult result = ExportToPDF(request, nullptr);
    EXPECT_EQ(result.outcome, 3);
    EXPECT_EQ(result.items[0].written.toLocalFile(), dest + QStringLiteral("/photo 1.pdf"));
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/photo.pdf/inside")).isDir());
    // The failed conversion left the file it would have replaced as it was.
    EXPECT_EQ(test::readFile(dest + QStringLiteral("/broken.pdf")), QByteArray("keep me"));
    EXPECT_EQ(result.failureLog, QStringLiteral("broken.png\n"));
}

TEST(ExportDriver, BesideTheSourceReplacesAListedPDFAndRefreshesIt)
{
    const QString folder = test::freshFolder("export-driver/beside");
    const QString report = folder + QStringLiteral("/report.pdf");
    QFile::copy(corpus("pdfjs-three_pages_tagged.pdf"), report);
    SourceListModel model;
    // The listed PDF carries a 90 degree angle, which the checks further down look for in the
    // exported file and in the refreshed row.
    const SourceItem listed = pdfItem(report, {}, 90);
    model.insertItem(0, listed);
    const SourceItem photo = imageItem(folder + QStringLiteral("/photo.jpg"));
    model.insertItem(1, photo);
    // A PDF of the same name as a later source stays for that source's turn.
    const SourceItem report2 = imageItem(folder + QStringLiteral("/report.png"));

    // The empty destination sends each output next to its source, so the listed report.pdf is
    // replaced by its own export.
    ExportRequest request = separateRequest({listed, photo, report2}, QString());
    // Encryption level 3 with an open password, so the replaced file must be opened with "sesame"
    // afterwards.
    request.controls.setValue(key(keys::EncryptLevel), 3);
    request.controls.setValue(key(keys::RequireOpenPassword), true);
    request.controls.setValue(key(keys::OpenPass), QStringLiteral("sesame"));
    RecordingHost host;
    host.model = &model;
    const ExportResult result = ExportToPDF(request, &host);
    EXPECT_EQ(result.outcome, 1);
    EXPECT_EQ(result.items[0].written.toLocalFile(), report);
    EXPECT_EQ(result.items[1].written.toLocalFile(), folder + QStringLiteral("/photo.pdf"));
    // report.pdf is already the first source's output, so report.png takes the first numbered
    // name.
    EXPECT_EQ(result.items[2].written.toLocalFile(), folder + QStringLiteral("/report 1.pdf"));
    // Only row 0 is listed under an output path, so only it is refreshed.
    EXPECT_EQ(host.refreshed, QList<int>{0});
    const SourceItem refreshed = model.item(0);
    // After the refresh the row describes the new file: the angle is back to 0, the page count is
    // reread and the row holds the open password that was just used.
    EXPECT_EQ(refreshed.value(key(item::Angle)).toInt(), 0);
    EXPECT_EQ(refreshed.value(key(item::PageCount)).toInt(), 3);
    EXPECT_EQ(refreshed.value(key(item::Password)).toString(), QStringLiteral("sesame"));
    const enginetest::ProcessResult info =
        enginetest::runTool(QStringLiteral("pdfinfo"), {"-upw", "sesame", report});
    const QByteArray facts = info.out.simplified();
    EXPECT_TRUE(facts.contains("Encrypted: yes")) << info.out.toStdString();
    EXPECT_TRUE(facts.contains("Pages: 3"));
    // pdfinfo opens the file with the user password. The 90 degree angle shows as the pages' own
    // rotation, which is why the refreshed row's angle is 0.
    EXPECT_TRUE(facts.contains("Page rot: 90"));
}

TEST(ExportDriver, MirrorsTheFolderTreeBelowTheAddedFolder)
{
    const QString added = test::freshFolder("export-driver/tree/A/B");
    const QString dest = test::freshFolder("export-driver/tree-out");
    QDir().mkpath(added + QStringLiteral("/C/D"));
    // Two items lie below the added folder A/B and keep their path relative to it: C/D for the
    // first and nothing for the second. The third has no added folder, so it goes straight into
    // dest.
    const QList<SourceItem> sources = {
        imageItem(added + QStringLiteral("/C/D/x.jpg"), 0, added),
        imageItem(added + QStringLiteral("/top.jpg"), 0, added),
        imageItem(test::freshFolder("export-driver/tree-single") + QStringLiteral("/single.jpg")),
    };
    ExportRequest request = separateRequest(sources, dest);
    request.controls.setValue(key(keys::DestinationPathMaintainDir), true);
    const ExportResult result = ExportToPDF(request, nullptr);
    EXPECT_EQ(result.items[0].written.toLocalFile(), dest + QStringLiteral("/C/D/x.pdf"));
    EXPECT_EQ(result.items[1].written.toLocalFile(), dest + QStringLiteral("/top.pdf"));
    EXPECT_EQ(result.items[2].written.toLocalFile(), dest + QStringLiteral("/single.pdf"));
    // With the box off everything goes into the destination itself.
    EXPECT_EQ(GetDestinationFolderURL(QUrl::fromLocalFile(added + QStringLiteral("/C/D/x.jpg")),
                                      QUrl::fromLocalFile(dest), QUrl::fromLocalFile(added), false),
              QUrl::fromLocalFile(dest));
}

TEST(ExportDriver, CancelKeepsFinishedOutputsAndLeavesNoIntermediate)
{
    const QString folder = test::freshFolder("export-driver/cancel");
    const QString dest = folder + QStringLiteral("/out");
    QDir().mkpath(dest);
    ExportRequest request = separateRequest({imageItem(folder + QStringLiteral("/a.png")),
                                             imageItem(folder + QStringLiteral("/b.png")),
                                             imageItem(folder + QStringLiteral("/c.png"))},
                                            dest);
    const QStringList before = entriesUnder(folder);
    // The host cancels once the first item finishes, so only a.png is converted.
    RecordingHost host(1);
    const ExportResult result = ExportToPDF(request, &host);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.writtenCount(), 1);
    // The only new entry is a.pdf. Items that were not converted left nothing behind, including in
    // the temporary folder.
    EXPECT_EQ(entriesUnder(folder), QStringList(before) << dest + QStringLiteral("/a.pdf"));
    // A cancelled run shows no final alert.
    EXPECT_FALSE(AlertOnSuccessConversion(result.outcome, request, result).shown);
    // Even a cancelled run ends with the export-finished status, so the progress display is
    // closed.
    EXPECT_EQ(host.statuses.last(), int(ProgressExportFinished));
}

// Images converted on several threads at once: the first is the largest, so the others are
// done before it, yet the outputs, their names, the statuses and the failure log are those of
// a run that converts one image at a time.
TEST(ExportDriver, ConvertsOnEveryCoreWithTheResultsOfOneThread)
{
    const QString folder = test::freshFolder("export-driver/parallel");
    QList<SourceItem> sources;
    // Seven sources: p0 is the large 2400 by 1800 image, p4 is broken, and p1 to p6 otherwise are
    // (40 + i) by 20. p2 is turned 90 degrees.
    for (int i = 0; i < 7; ++i) {
        const QString path = folder + QStringLiteral("/p%1.png").arg(i);
        if (i == 4) {
            sources.append(brokenImageItem(path));
            continue;
        }
        enginetest::saveImage(i == 0 ? enginetest::flatImage(2400, 1800, {200, 30, 30})
                                     : enginetest::flatImage(40 + i, 20, {30, 30, 200}),
                              path);
        sources.append(imageItem(path, i == 2 ? 90 : 0));
    }
    struct Run {
        QList<int> statuses;
        QStringList files;
        QString failureLog;
        std::vector<std::pair<double, double>> pages;
        std::vector<test::OutlineLine> outline;
    };
    // jobs sets how many conversions may run at once. The same sources are run with 1 and with 4
    // and the runs are compared, separate and then merged.
    auto run = [&](bool merged, int jobs) {
        const QString dest = test::freshFolder(merged ? "export-driver/parallel-merged"
                                                      : "export-driver/parallel-separate");
        ExportRequest request = separateRequest(sources, dest);
        request.jobs = jobs;
        if (merged) {
            request.merged = true;
            request.destinationURL = QUrl::fromLocalFile(dest + QStringLiteral("/all.pdf"));
            // Bookmark merging and grouping are switched on so the merged outline can be compared
            // between runs.
            request.mergeBookmarks = request.groupBookmarks = true;
        }
        RecordingHost host;
        const ExportResult result = ExportToPDF(request, &host);
        // The file list includes hidden files and is sorted by name, so a stray temporary file or
        // a different name would make the runs differ.
        Run r{host.statuses,
              QDir(dest).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              result.failureLog,
              {},
              {}};
        for (const QString& file : r.files) {
            EXPECT_TRUE(enginetest::qpdfChecksClean(dest + QLatin1Char('/') + file));
            for (const test::OutlineLine& line : test::qpdfOutline(dest + QLatin1Char('/') + file))
                r.outline.push_back(line);
            for (const enginetest::PageFacts& page :
                 enginetest::readPages(dest + QLatin1Char('/') + file))
                r.pages.emplace_back(page.mediaWidth, page.mediaHeight);
        }
        return r;
    };
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "separate");
        const Run serial = run(merged, 1);
        const Run parallel = run(merged, 4);
        EXPECT_EQ(parallel.statuses, serial.statuses);
        EXPECT_EQ(parallel.files, serial.files);
        EXPECT_EQ(parallel.failureLog, QStringLiteral("p4.png\n"));
        EXPECT_EQ(parallel.failureLog, serial.failureLog);
        // The seven sources minus the broken p4 leave 6 pages.
        ASSERT_EQ(parallel.pages.size(), 6u);
        EXPECT_EQ(parallel.pages, serial.pages);
        EXPECT_EQ(parallel.outline, serial.outline);
        if (merged) {
            // The merged outline has one line for each of the six converted images.
            EXPECT_EQ(parallel.outline.size(), 6u);
        }
        EXPECT_EQ(parallel.pages[0], std::make_pair(2400.0, 1800.0));
        // p2 is 42 by 20 and turned once, so its page is 20 wide and 42 high. It is third because
        // p0 and p1 come before it.
        EXPECT_EQ(parallel.pages[2], std::make_pair(20.0, 42.0));
    }
}

// A cancel while later images are being converted ahead leaves the finished outputs only.
TEST(ExportDriver, CancelWhileConvertingAheadLeavesOnlyFinishedOutputs)
{
    const QString folder = test::freshFolder("export-driver/cancel-ahead");
    const QString dest = folder + QStringLiteral("/out");
    QDir().mkpath(dest);
    QList<SourceItem> sources;
    for (int i = 0; i < 8; ++i)
        sources.append(imageItem(folder + QStringLiteral("/i%1.png").arg(i)));
    ExportRequest request = separateRequest(sources, dest);
    // Three jobs let later images start converting while earlier ones are still being saved.
    request.jobs = 3;
    const QStringList before = entriesUnder(folder);
    // Cancels after two items finish, while others may already be converting ahead.
    RecordingHost host(2);
    const ExportResult result = ExportToPDF(request, &host);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.writtenCount(), 2);
    // The expected list is sorted the same way entriesUnder sorts, since the two outputs are added
    // to an existing snapshot.
    QStringList expected = QStringList(before)
                           << dest + QStringLiteral("/i0.pdf") << dest + QStringLiteral("/i1.pdf");
    expected.sort();
    EXPECT_EQ(entriesUnder(folder), expected);
    // Items converted ahead never report a start, so the host sees only the two items that were
    // finished.
    EXPECT_EQ(host.statuses.count(int(ProgressItemStarted)), 2);
}

TEST(ExportDriver, RefusesADestinationItCannotWriteAndCopiesDates)
{
    const QString folder = test::freshFolder("export-driver/permission");
    RecordingHost host;
    // The destination folder "missing" is never created, so the export is refused before any item
    // starts.
    ExportRequest request = separateRequest({imageItem(folder + QStringLiteral("/a.png"))},
                                            folder + QStringLiteral("/missing"));
    const ExportResult refused = ExportToPDF(request, &host);
    EXPECT_TRUE(refused.permissionRefused);
    EXPECT_EQ(host.refusal, QStringLiteral("Could not export"));
    // A refused run reports no status at all, not even the export-started one.
    EXPECT_TRUE(host.statuses.isEmpty());
    EXPECT_FALSE(IsDestinationHasPermission(
        QUrl::fromLocalFile(folder + QStringLiteral("/missing/out.pdf")), true));
    EXPECT_TRUE(
        IsDestinationHasPermission(QUrl::fromLocalFile(folder + QStringLiteral("/out.pdf")), true));
    // Checking permission for the existing folder leaves no probe file named out.pdf behind.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/out.pdf")));

    const QDateTime then = QDateTime::fromSecsSinceEpoch(1000000000);
    QFile source(folder + QStringLiteral("/a.png"));
    // Opening for append gives a handle that can set the file time without changing the content.
    ASSERT_TRUE(source.open(QIODevice::Append));
    source.setFileTime(then, QFileDevice::FileModificationTime);
    source.close();
    request.destinationURL = QUrl::fromLocalFile(folder);
    request.controls.setValue(key(keys::PreserveCreationDate), true);
    request.controls.setValue(key(keys::PreserveModificationDate), true);
    const ExportResult dated = ExportToPDF(request, nullptr);
    ASSERT_EQ(dated.writtenCount(), 1);
    // With the date controls set, the output's modification time is copied from the source.
    EXPECT_EQ(QFileInfo(dated.items[0].written.toLocalFile()).lastModified(), then);
}

TEST(ProgressCounters, ShowTheStatusesAsTheSheetDoes)
{
    ProgressCounters counters;
    // Starting the counters for two items shows the dock or launcher bar at once.
    counters.start(2, QStringLiteral("all.pdf"));
    EXPECT_TRUE(counters.launcherBarShown());
    counters.ChangeProgressStatus(ProgressExportStarted);
    // Before any name is set, the line is filled with an empty name and trimmed.
    EXPECT_EQ(counters.line1(), qtTrId("ExportingOne").arg(1).arg(2).arg(QString()).trimmed());
    counters.setCurrentFileName(QStringLiteral("a.jpg"));
    counters.ChangeProgressStatus(ProgressItemStarted);
    EXPECT_EQ(counters.line1(), qtTrId("ExportingOne").arg(1).arg(2).arg(QStringLiteral("a.jpg")));
    EXPECT_EQ(counters.line2(), qtTrId("Exporting"));
    EXPECT_EQ(counters.fileProcessingIndex(), 2);
    const int value = counters.mainValue();
    // These values change neither the bar value nor the second line.
    for (int silent : {3, 7, 9, 10, -1})
        counters.ChangeProgressStatus(silent);
    EXPECT_EQ(counters.mainValue(), value);
    EXPECT_EQ(counters.line2(), qtTrId("Exporting"));
    counters.ChangeProgressStatus(ProgressSaving);
    EXPECT_EQ(counters.line2(), qtTrId("Saving"));
    counters.ChangeProgressStatus(ProgressMerging);
    // Merging makes the bar indeterminate and names the item count and the output file.
    EXPECT_TRUE(counters.mainIndeterminate());
    EXPECT_EQ(counters.line1(), qtTrId("MergingInProgress").arg(2).arg(QStringLiteral("all.pdf")));
    // An item skipped before its status 4 leaves the bar one short; the end hides the dock bar.
    counters.ChangeProgressStatus(ProgressItemStarted);
    counters.ChangeProgressStatus(ProgressItemFinished);
    counters.ChangeProgressStatus(ProgressExportFinished);
    EXPECT_EQ(counters.mainValue(), 5);
    // Finishing the export does not hide the dock bar; only finish() does.
    EXPECT_TRUE(counters.launcherBarShown());
    counters.finish();
    EXPECT_FALSE(counters.launcherBarShown());
}

} // namespace
} // namespace folivo
