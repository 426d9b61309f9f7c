/*
 * Runs runExport on real image and PDF sources and checks three things: what lands on disk, what
 * the outcome record says, and the order of the reported progress statuses. The helpers build
 * SourceItem maps keyed by item:: constants and give each test a fresh folder under the private
 * test root. They also snapshot the system temp folder, so a test can show that no intermediate
 * file was left there. CancelAfter is a progress callback that records every status and starts
 * requesting cancellation once a set number of items have finished.
 */
#include "shell/ExportRun.h"

#include "engine/PdfChecks.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Deletes any folder left by an earlier run before recreating it, so each test's file-list
// assertions see only what that test created.
QString workFolder(const char* name)
{
    const QString folder = test::privateRoot() + QStringLiteral("/export-run/") + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Writes a 40 by 20 flat-colour image and returns an item describing it; angle goes into
// item::Angle, so passing 90 asks for a quarter turn.
SourceItem imageItem(const QString& folder, const char* name, int angle = 0)
{
    const QString path = folder + QStringLiteral("/") + QLatin1String(name);
    enginetest::saveImage(enginetest::flatImage(40, 20, {30, 200, 30}), path);
    return {{QString::fromLatin1(item::FilePath), QUrl::fromLocalFile(path)},
            {QString::fromLatin1(item::FileType), int(InputKindImage)},
            {QString::fromLatin1(item::Angle), angle}};
}

// PDF items always carry angle 0 and a password entry, which is empty unless one is given.
SourceItem pdfItem(const QString& path, const QString& password = {})
{
    return {{QString::fromLatin1(item::FilePath), QUrl::fromLocalFile(path)},
            {QString::fromLatin1(item::FileType), int(InputKindPDF)},
            {QString::fromLatin1(item::Angle), 0},
            {QString::fromLatin1(item::Password), password}};
}

QString corpus(const char* name)
{
    return test::corpusPath(QStringLiteral("pdfs/") + QLatin1String(name));
}

// Lists every entry of the system temp folder except . and ..; comparing lists taken before and
// after a run shows whether the run left anything there.
QStringList temporaryEntries()
{
    return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Cancels once the given number of items have finished.
class CancelAfter final : public ProgressCallbackInfo {
public:
    explicit CancelAfter(int items) : m_items(items) {}
    // Records every status in arrival order; only ProgressItemFinished counts down toward
    // cancelling.
    void reportStatus(int status) override
    {
        statuses.append(status);
        if (status == ProgressItemFinished)
            --m_items;
    }
    // With a count of 1, cancellation is requested as soon as the first item finishes; the count
    // is never reset.
    bool isConversionCancelled() override { return m_items <= 0; }
    QList<int> statuses;

private:
    int m_items;
};

TEST(ExportRun, MergesImagesAndPDFsInOrderAndLeavesNoIntermediate)
{
    const QString folder = workFolder("merged");
    const QString output = folder + QStringLiteral("/out.pdf");
    const QStringList before = temporaryEntries();
    // 1000 is far above the three items, so this callback only records and never cancels.
    CancelAfter never(1000);
    const ExportOutcome outcome =
        runExport({imageItem(folder, "a.png", 90), pdfItem(corpus("pdfjs-three_pages_tagged.pdf")),
                   pdfItem(corpus("qpdf-20-pages-user-owner.pdf"), QStringLiteral("user"))},
                  ExportMode::Merged, QUrl::fromLocalFile(output), ControlStateRecord(), false,
                  false, &never);
    EXPECT_TRUE(outcome.mergedWritten) << outcome.mergeFailure.toStdString();
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.writtenCount(), 3);
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    // 24 pages is 1 image page plus 3 and 20 pages from the two PDFs, in source order.
    ASSERT_EQ(pages.size(), 24u);
    // The image page comes first, turned once by the engine and not again by the merge.
    EXPECT_NEAR(pages[0].mediaWidth, 20, 1e-6);
    // The 40 wide by 20 high source reads 20 by 40 here, which one quarter turn gives; a second
    // turn would bring it back to 40 by 20.
    EXPECT_NEAR(pages[0].mediaHeight, 40, 1e-6);
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));
    EXPECT_EQ(temporaryEntries(), before);
    // Only the source image and the output remain, so the merge leaves no side file next to the
    // destination either.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"a.png", "out.pdf"}));
    EXPECT_EQ(never.statuses.first(), int(ProgressExportStarted));
    EXPECT_EQ(never.statuses.last(), int(ProgressExportFinished));
    EXPECT_EQ(never.statuses.count(int(ProgressItemStarted)), 3);
}

TEST(ExportRun, SeparateWritesOneFilePerSourceWithoutReplacingAny)
{
    const QString folder = workFolder("separate");
    const QString dest = folder + QStringLiteral("/out");
    QDir().mkpath(dest);
    // A pic.pdf already sits in the destination, so the image's output must take the name "pic
    // 1.pdf" instead of overwriting it.
    test::writeFile(dest + QStringLiteral("/pic.pdf"), "keep me");
    const QString damaged = corpus("bad-qpdf-5-bytes.pdf");
    const ExportOutcome outcome = runExport({imageItem(folder, "pic.jpg"), pdfItem(damaged),
                                             pdfItem(corpus("pdfjs-three_pages_tagged.pdf"))},
                                            ExportMode::Separate, QUrl::fromLocalFile(dest),
                                            ControlStateRecord(), false, false, nullptr);
    ASSERT_EQ(outcome.items.size(), 3);
    EXPECT_EQ(outcome.items[0].written.toLocalFile(), dest + QStringLiteral("/pic 1.pdf"));
    // The damaged PDF gets no written URL and a failure naming the file, and the item after it is
    // still converted.
    EXPECT_TRUE(outcome.items[1].written.isEmpty());
    EXPECT_TRUE(outcome.items[1].failure.contains(QStringLiteral("bad-qpdf-5-bytes")))
        << outcome.items[1].failure.toStdString();
    EXPECT_EQ(outcome.items[2].written.toLocalFile(),
              dest + QStringLiteral("/pdfjs-three_pages_tagged.pdf"));
    EXPECT_EQ(test::readFile(dest + QStringLiteral("/pic.pdf")), QByteArray("keep me"));
    EXPECT_EQ(enginetest::readPages(dest + QStringLiteral("/pic 1.pdf")).size(), 1u);
    EXPECT_EQ(enginetest::readPages(outcome.items[2].written.toLocalFile()).size(), 3u);
    // Exactly three entries, hidden ones included: the kept file and the two outputs, so nothing
    // else is left in the destination.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
              3);
}

TEST(ExportRun, NothingProducedOrCancelledLeavesTheDestinationAlone)
{
    const QString folder = workFolder("untouched");
    const QString output = folder + QStringLiteral("/out.pdf");
    test::writeFile(output, "older");

    SourceItem text = imageItem(folder, "x.png");
    // Overwriting FileType marks the item as not convertible while the image file stays on disk.
    text.insert(QString::fromLatin1(item::FileType), int(InputKindNotConvertible));
    const ExportOutcome nothing = runExport({text}, ExportMode::Merged, QUrl::fromLocalFile(output),
                                            ControlStateRecord(), false, false, nullptr);
    EXPECT_FALSE(nothing.mergedWritten);
    // With nothing to merge, no merge failure is reported; the reason is recorded on the item
    // instead.
    EXPECT_TRUE(nothing.mergeFailure.isEmpty());
    EXPECT_FALSE(nothing.items[0].failure.isEmpty());

    CancelAfter afterOne(1);
    const ExportOutcome cancelled =
        runExport({imageItem(folder, "a.png"), imageItem(folder, "b.png")}, ExportMode::Merged,
                  QUrl::fromLocalFile(output), ControlStateRecord(), false, false, &afterOne);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.mergedWritten);
    EXPECT_TRUE(cancelled.items[0].produced);
    EXPECT_FALSE(cancelled.items[1].produced);
    // The second item never starts, because cancellation is checked after the first one finishes.
    EXPECT_EQ(afterOne.statuses.count(int(ProgressItemStarted)), 1);
    // The old destination content survives, so a cancelled merge writes nothing to the output
    // path.
    EXPECT_EQ(test::readFile(output), QByteArray("older"));
    // Only the three sources and the untouched output remain, so neither run added a file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{"a.png", "b.png", "out.pdf", "x.png"}));
}

} // namespace
} // namespace folivo
