/*
 * Tests the two finishing entry points, the merge and the single-file apply, through their return
 * value, the destination file, leftover files, progress reports and the replaced-file callback.
 * Each failure case goes through expectDestinationUntouched. That helper writes kPrevious to the
 * destination first, then runs an EntryCall built by merging or applying. It then checks that the
 * old bytes, the folder listing and the system temporary folder are all unchanged. The last two
 * groups force failures from outside the inputs: a folder without write permission and a 64 KiB
 * tmpfs.
 */
#include "finishing/FinishingEntryPoints.h"

#include "finishing/PdfTools.h"
#include "options/OptionKeys.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace folivo {
namespace {

// Keeps every status in the order reported and never asks to cancel, so each job runs to its own
// end.
class RecordingProgress : public ProgressCallbackInfo {
public:
    void reportStatus(int status) override { statuses.push_back(status); }
    bool isConversionCancelled() override { return false; }
    std::vector<int> statuses;
};

// The password is set only when non-empty, so an empty argument leaves the item's default password
// field untouched.
OutputItem itemFor(const QString& path, const QString& password = {})
{
    OutputItem item{QUrl::fromLocalFile(path)};
    if (!password.isEmpty())
        item.password = password;
    return item;
}

// Not a PDF, so any output the entry point managed to write over it would change these bytes.
const QString kPrevious = QStringLiteral("previous content, not a PDF\n");

using EntryCall = std::function<Result(const QUrl& destination, ProgressCallbackInfo*)>;

// One entry point call against a destination that already holds kPrevious.
struct Attempt {
    const char* name;
    EntryCall run;
    QString failingSource; // expected in the message; empty: only a message
};

// Needs the destination's folder to exist. The system temporary folder is listed before the call,
// so any file the job creates there and leaves behind makes the listings differ.
void expectDestinationUntouched(const Attempt& attempt, const QString& folder)
{
    SCOPED_TRACE(attempt.name);
    const QString destination = QDir(folder).filePath("out.pdf");
    test::writeFile(destination, kPrevious.toUtf8());
    const QStringList temporaryBefore = test::folderEntries(QDir::tempPath());

    const Result result = attempt.run(QUrl::fromLocalFile(destination), nullptr);
    const QString error = result.message();
    // The message is read before the checks, and every failure must carry one even when no source
    // is expected in it.
    EXPECT_FALSE(result);
    EXPECT_EQ(test::readFile(destination), kPrevious.toUtf8());
    // Only out.pdf may remain, so a partly written or temporary sibling file left next to the
    // destination fails here.
    EXPECT_EQ(test::folderEntries(folder), QStringList{"out.pdf"});
    EXPECT_EQ(test::folderEntries(QDir::tempPath()), temporaryBefore);
    EXPECT_FALSE(error.isEmpty());
    if (!attempt.failingSource.isEmpty()) {
        EXPECT_TRUE(error.contains(attempt.failingSource)) << error.toStdString();
    }
}

// Captures the items by value, so the returned call can run later and more than once.
EntryCall merging(QList<OutputItem> items)
{
    return [items](const QUrl& destination, ProgressCallbackInfo* progress) {
        return MergeOutputPDFFiles(items, destination, {}, std::nullopt, true, true, progress);
    };
}

EntryCall applying(OutputItem item)
{
    // Copies the captured item on each call, so the destination set here never changes the stored
    // item. The Expected<QUrl> is reduced to a Result so both entry points share the EntryCall
    // type.
    return [item](const QUrl& destination, ProgressCallbackInfo* progress) -> Result {
        OutputItem withDestination = item;
        withDestination.destinationFileURL = destination;
        const Expected<QUrl> placed =
            ApplyOptionsToOutputPDFFile(withDestination, {}, std::nullopt, progress);
        if (!placed)
            return placed.error();
        return Result::success();
    };
}

TEST(FinishingEntryPoints, FailedJobsLeaveTheDestinationAsItWas)
{
    const QString good = test::corpusPdf("qpdf-link-annots.pdf");
    const QString locked = test::corpusPdf("qpdf-c-r4-aes128.pdf");
    const QString garbage = test::corpusPdf("bad-qpdf-5-bytes.pdf");
    const QString zeroPages = test::corpusPdf("bad-pdfjs-issue15590-zero-pages.pdf");
    const QString noRoot = test::corpusPdf("bad-qpdf-no-root.pdf");
    const QString missing = test::privateRoot() + "/no-such.pdf";
    // The damaged file comes first in its merge so that the first input is the one that fails. The
    // merge where no input exists names no source, so only a non-empty message is required.
    const Attempt attempts[] = {
        {"merge, wrong password", merging({itemFor(good), itemFor(locked, "wrong")}), locked},
        {"merge, no password", merging({itemFor(good), itemFor(locked)}), locked},
        {"merge, not a PDF", merging({itemFor(good), itemFor(garbage)}), garbage},
        {"merge, no pages", merging({itemFor(good), itemFor(zeroPages)}), zeroPages},
        {"merge, damaged beyond repair", merging({itemFor(noRoot), itemFor(good)}), noRoot},
        {"merge, no input exists", merging({itemFor(missing), itemFor(missing + "2")}), {}},
        {"apply, wrong password", applying(itemFor(locked, "wrong")), locked},
        {"apply, no pages", applying(itemFor(zeroPages)), zeroPages},
        {"apply, no such file", applying(itemFor(missing)), missing},
    };
    // One folder serves all attempts; each attempt rewrites out.pdf with kPrevious before it runs.
    QTemporaryDir dir;
    for (const Attempt& attempt : attempts)
        expectDestinationUntouched(attempt, dir.path());
}

TEST(FinishingEntryPoints, SuccessReplacesTheDestinationAndTellsSo)
{
    QTemporaryDir dir;
    const QString destination = dir.filePath("out.pdf");
    test::writeFile(destination, kPrevious.toUtf8());
    QList<QUrl> replaced;
    // The encrypted input opens with its password, and the callback records each URL it is given.
    const Result merged =
        MergeOutputPDFFiles({itemFor(test::corpusPdf("qpdf-c-r4-aes128.pdf"), "user2"),
                             itemFor(test::corpusPdf("qpdf-link-annots.pdf"))},
                            QUrl::fromLocalFile(destination), {}, std::nullopt, false, false,
                            nullptr, [&replaced](const QUrl& url) { replaced.push_back(url); });
    ASSERT_TRUE(merged) << merged.message().toStdString();
    // On success the callback fires exactly once, with the destination itself.
    EXPECT_EQ(replaced, QList<QUrl>{QUrl::fromLocalFile(destination)});
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList{"out.pdf"});
    EXPECT_EQ(test::qpdfCheck(destination), 0);
    // The page total of both inputs together.
    EXPECT_EQ(test::pdfinfo(destination).value("Pages").toInt(), 34);

    replaced.clear();
    // A failed job must not call the callback at all.
    EXPECT_FALSE(MergeOutputPDFFiles({itemFor(test::corpusPdf("bad-qpdf-5-bytes.pdf"))},
                                     QUrl::fromLocalFile(destination), {}, std::nullopt, false,
                                     false, nullptr,
                                     [&replaced](const QUrl& url) { replaced.push_back(url); }));
    EXPECT_TRUE(replaced.isEmpty());
}

TEST(FinishingEntryPoints, ReportsProgress)
{
    const QString good = test::corpusPdf("qpdf-link-annots.pdf");
    const QString garbage = test::corpusPdf("bad-qpdf-5-bytes.pdf");
    const QString missing = test::privateRoot() + "/no-such.pdf";
    // Each case lists the exact statuses the callback must receive, in order.
    const struct {
        const char* name;
        EntryCall run;
        bool succeeds;
        std::vector<int> statuses;
    } cases[] = {
        {"merge of one", merging({itemFor(good)}), true, {6, 7}},
        {"merge of two", merging({itemFor(good), itemFor(good)}), true, {8, 9}},
        {"failing merge of two", merging({itemFor(good), itemFor(garbage)}), false, {8, 9}},
        {"merge of nothing that exists", merging({itemFor(missing)}), false, {6, 7}},
        {"empty merge", merging({}), false, {}},
        {"apply", applying(itemFor(good)), true, {6, 7}},
        {"failing apply", applying(itemFor(garbage)), false, {6, 7}},
    };
    QTemporaryDir dir;
    // All cases share p.pdf, so a successful case leaves a file that the next case replaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        const QUrl destination = QUrl::fromLocalFile(dir.filePath("p.pdf"));
        const Result result = c.run(destination, &progress);
        EXPECT_EQ(result.ok(), c.succeeds);
        EXPECT_EQ(progress.statuses, c.statuses);
    }
}

TEST(FinishingEntryPoints, ReadOnlyFolderKeepsItsFile)
{
    const test::PermissionBitsBindRoot asEveryUser;
    QTemporaryDir dir;
    const QString destination = dir.filePath("out.pdf");
    test::writeFile(destination, kPrevious.toUtf8());
    // With mode 0555 nothing can be created in or renamed into the folder, so the output cannot be
    // placed beside the destination.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    const Result result = MergeOutputPDFFiles({itemFor(test::corpusPdf("qpdf-link-annots.pdf"))},
                                              QUrl::fromLocalFile(destination), {}, std::nullopt,
                                              false, false, nullptr);
    // Captured before the mode is restored; restoring write permission first lets the later checks
    // and the removal of the temporary folder work.
    const QString error = result.message();
    EXPECT_FALSE(result);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(test::readFile(destination), kPrevious.toUtf8());
    EXPECT_EQ(test::folderEntries(dir.path()), QStringList{"out.pdf"});
    // The failure must name the destination, since no input is at fault.
    EXPECT_TRUE(error.contains(destination)) << error.toStdString();
}

// A file system of 64 KiB, where a merged output of megabytes cannot fit.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tmpfs is mounted inside the temporary folder, and mounting needs privileges the test
        // run may lack, in which case the test is skipped.
        ASSERT_TRUE(holder.isValid());
        mountPoint = holder.filePath("small");
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") !=
            0)
            GTEST_SKIP() << "cannot mount a small tmpfs here";
        // Set only after a successful mount, so TearDown unmounts only what SetUp mounted;
        // TearDown runs before the members are destroyed, so the folder is removed after the
        // unmount.
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount(QFile::encodeName(mountPoint).constData());
    }

    QTemporaryDir holder;
    QString mountPoint;
    bool mounted = false;
};

TEST_F(FullDisk, FailedWriteKeepsTheDestination)
{
    // A 117-page input, so its output cannot fit in 64 KiB, while kPrevious still fits.
    const QString big = test::corpusPdf("pypdf-geotopo-117-pages.pdf");
    const QString destination = QDir(mountPoint).filePath("out.pdf");
    const Attempt attempts[] = {
        {"merge", merging({itemFor(big), itemFor(test::corpusPdf("qpdf-link-annots.pdf"))}),
         destination},
        {"apply", applying(itemFor(big)), destination},
        // Small enough to sit in the write buffer until the file is closed.
        {"apply, small output", applying(itemFor(test::corpusPdf("qpdf-fop-43-pages-links.pdf"))),
         destination},
    };
    // The mount point is the folder checked, so nothing may be left on the small file system
    // either.
    for (const Attempt& attempt : attempts)
        expectDestinationUntouched(attempt, mountPoint);
}

} // namespace
} // namespace folivo
