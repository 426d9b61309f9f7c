/*
 * Tests where scratch space for an export is placed and how it is cleaned up. When the target
 * shares a file system with the temporary folder, a new UUID-named path that does not exist yet is
 * reserved in the run's scratch folder. Otherwise a hidden ".folivo-<pid>-" folder is made inside
 * or beside the target. A ScratchLocation owns what is made at its path and its hidden folder,
 * removes both when destroyed, and can pass this duty on by move or give it up by release. Forked
 * child processes show that removeAbandonedScratchFolders deletes what ended runs left and keeps
 * what a live run holds.
 */
#include "base/ScratchLocation.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folivo {
namespace {

// Two paths lie on one file system when stat reports the same device number for both. If either
// stat fails, they count as different.
bool sameFileSystem(const QString& a, const QString& b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

bool isUuidName(const QString& name)
{
    // QUuid::fromString gives a null UUID for any text that is not a UUID, so only UUID-shaped
    // names pass.
    return !QUuid::fromString(name).isNull();
}

class ScratchLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private temporary folder of the test run sits on the disk; /dev/shm is
        // memory, the handiest second file system.
        if (!QFileInfo(QStringLiteral("/dev/shm")).isDir() ||
            sameFileSystem(QStringLiteral("/dev/shm"), QDir::tempPath()))
            GTEST_SKIP() << "no second file system at /dev/shm";
        // QTemporaryDir replaces the XXXXXX with random characters, making a unique folder on the
        // memory file system.
        elsewhere.emplace(QStringLiteral("/dev/shm/folivo-test-XXXXXX"));
        ASSERT_TRUE(elsewhere->isValid());
    }

    QTemporaryDir onDisk; // inside QDir::tempPath()
    // It is optional because the folder is made only after the skip check, so a skipped test never
    // creates it.
    std::optional<QTemporaryDir> elsewhere;
};

TEST(ScratchLocation, SameFileSystemAsTheTemporaryFolderUsesIt)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("out.pdf"), "x");
    // The cases are a folder, an existing file, a path whose parents do not exist and an empty
    // URL. All of them land in the run's scratch folder.
    const QUrl urls[] = {QUrl::fromLocalFile(dir.path()),
                         QUrl::fromLocalFile(dir.filePath("out.pdf")),
                         QUrl::fromLocalFile(dir.filePath("not/yet/there.pdf")), QUrl()};
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        const ScratchLocation location = GetScratchFolderURL(url);
        const QFileInfo info(location.path());
        EXPECT_EQ(info.absolutePath(), processScratchFolder());
        EXPECT_TRUE(isUuidName(info.fileName()));
        // Only a name is reserved; nothing exists at the path yet.
        EXPECT_FALSE(info.exists());
        EXPECT_TRUE(location.hiddenFolder().isEmpty());
    }
    // Two calls for the same URL give different paths. Both temporary locations are destroyed at
    // the end of the statement.
    EXPECT_NE(GetScratchFolderURL(urls[0]).url(), GetScratchFolderURL(urls[0]).url());
    // The run's folder goes with the last location in it.
    EXPECT_TRUE(processScratchFolder().isEmpty());
    // No entry whose name contains "folivo-" is left in the temporary folder.
    EXPECT_EQ(QDir(QDir::tempPath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral("folivo-")),
              QStringList());
}

TEST_F(ScratchLocationTest, OtherFileSystemGetsAHiddenFolderInsideOrBeside)
{
    test::writeFile(onDisk.filePath("out.pdf"), "x");
    struct Case {
        QUrl url;
        QString holder;
    };
    // Every case has onDisk as its holder. A folder holds its own hidden folder, while an existing
    // or new file gets one beside it in its parent.
    const Case cases[] = {{QUrl::fromLocalFile(onDisk.path()), onDisk.path()},
                          {QUrl::fromLocalFile(onDisk.filePath("out.pdf")), onDisk.path()},
                          {QUrl::fromLocalFile(onDisk.filePath("new.pdf")), onDisk.path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        const ScratchLocation location = scratchLocationFor(c.url, elsewhere->path());
        const QFileInfo hidden(location.hiddenFolder());
        EXPECT_EQ(hidden.absolutePath(), c.holder);
        // The hidden folder's name starts with ".folivo-", this process's id and a dash.
        EXPECT_TRUE(hidden.fileName().startsWith(
            QStringLiteral(".folivo-%1-").arg(QCoreApplication::applicationPid())));
        EXPECT_TRUE(hidden.isDir());
        EXPECT_EQ(QFileInfo(location.path()).absolutePath(), hidden.absoluteFilePath());
        EXPECT_FALSE(QFileInfo::exists(location.path()));
        // The hidden folder lies on the target's file system, not on the one given as the
        // temporary folder.
        EXPECT_TRUE(sameFileSystem(location.hiddenFolder(), c.holder));
    }
    // Every hidden folder went with its owner.
    EXPECT_EQ(QDir(onDisk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"out.pdf"});
}

TEST_F(ScratchLocationTest, WithoutAPlaceForTheHiddenFolderFallsBackToTheTemporaryFolder)
{
    // The parent of this file does not exist, so nothing can be made beside it.
    const QUrl url = QUrl::fromLocalFile(onDisk.filePath("missing/deeper/out.pdf"));
    const ScratchLocation location = scratchLocationFor(url, elsewhere->path());
    // With no place for a hidden folder, the item sits directly in the given temporary folder and
    // no hidden folder is owned.
    EXPECT_EQ(QFileInfo(location.path()).absolutePath(), elsewhere->path());
    EXPECT_TRUE(location.hiddenFolder().isEmpty());
}

TEST_F(ScratchLocationTest, TheRealTemporaryFolderIsChosenTheSameWay)
{
    // elsewhere lies on another file system than QDir::tempPath(), so the public call also makes a
    // hidden folder, here inside the target folder itself.
    const ScratchLocation location = GetScratchFolderURL(QUrl::fromLocalFile(elsewhere->path()));
    EXPECT_EQ(QFileInfo(location.hiddenFolder()).absolutePath(), elsewhere->path());
}

TEST_F(ScratchLocationTest, OwnerRemovesWhatWasCreatedAndTheHiddenFolder)
{
    // Something outside that a link in the scratch tree points to must survive.
    test::writeFile(onDisk.filePath("outside/keep.txt"), "keep");
    QString hidden;
    QString tree;
    {
        const ScratchLocation location =
            scratchLocationFor(QUrl::fromLocalFile(onDisk.path()), elsewhere->path());
        hidden = location.hiddenFolder();
        tree = location.path();
        test::writeFile(tree + "/a/b/page.pdf", "page");
        // The link points out of the scratch tree, and the check below shows that removing the
        // tree did not follow it into "outside".
        ASSERT_TRUE(QFile::link(onDisk.filePath("outside"), tree + "/a/link"));
    }
    // Leaving the block destroyed the location, which removed the tree made at its path and then
    // its hidden folder.
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_FALSE(QFileInfo::exists(hidden));
    EXPECT_EQ(test::readFile(onDisk.filePath("outside/keep.txt")), "keep");

    QString file;
    {
        const ScratchLocation location = GetScratchFolderURL(QUrl::fromLocalFile(onDisk.path()));
        file = location.path();
        // Here the item is a single file, and that file is removed in the same way.
        test::writeFile(file, "intermediate");
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ScratchLocationTest, MovingAndReleasingHandOverTheCleanup)
{
    QString path;
    QString hidden;
    {
        ScratchLocation outer;
        {
            ScratchLocation inner =
                scratchLocationFor(QUrl::fromLocalFile(onDisk.path()), elsewhere->path());
            path = inner.path();
            hidden = inner.hiddenFolder();
            test::writeFile(path, "data");
            // Move assignment hands over ownership, so inner's destructor at the end of this block
            // must leave the item alone.
            outer = std::move(inner);
        }
        EXPECT_TRUE(QFileInfo::exists(path)) << "a moved-from owner removed the item";
        // ScratchLocation converts implicitly to QUrl.
        const QUrl asUrl = outer; // usable wherever a URL is expected
        EXPECT_EQ(asUrl.toLocalFile(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(hidden));

    {
        ScratchLocation location =
            scratchLocationFor(QUrl::fromLocalFile(onDisk.path()), elsewhere->path());
        path = location.path();
        hidden = location.hiddenFolder();
        test::writeFile(path, "kept");
        // release returns the URL and empties the owner, so its destructor removes nothing. The
        // caller now has to remove the item and, as here, the hidden folder.
        EXPECT_EQ(location.release().toLocalFile(), path);
        EXPECT_TRUE(location.isEmpty());
    }
    EXPECT_EQ(test::readFile(path), "kept");
    EXPECT_TRUE(QDir(hidden).removeRecursively());
}

TEST(TemporaryItem, IsANewNameInTheTemporaryFolder)
{
    const QUrl first = GetTemporaryItemURL();
    const QFileInfo info(first.toLocalFile());
    // A temporary item sits directly in QDir::tempPath(), with no run folder and no hidden folder.
    EXPECT_EQ(info.absolutePath(), QDir::tempPath());
    EXPECT_TRUE(isUuidName(info.fileName()));
    EXPECT_FALSE(info.exists());
    EXPECT_NE(GetTemporaryItemURL(), first);
}

// A child process that makes a scratch location like an export does and then either waits
// for a byte on a pipe (a run still going) or dies without any clean-up (a killed run).
class ScratchChild {
public:
    // folder: the temporary folder of the child; url: what its location is for.
    ScratchChild(const QString& folder, const QUrl& url)
    {
        // ready tells the parent that the child has made its file, and m_release lets the parent
        // end the child later.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(m_release), 0);
        m_pid = ::fork();
        // fork returns 0 in the child, which runs only this block and never returns from it.
        if (m_pid == 0) {
            // On Unix QDir::tempPath() follows TMPDIR, so the child's scratch folder lands in the
            // folder the test inspects.
            qputenv("TMPDIR", QFile::encodeName(folder));
            ScratchLocation location = GetScratchFolderURL(url);
            test::writeFile(location.path(), "page not yet encrypted");
            // The child writes its scratch file, signals with one byte, then blocks. It exits with
            // 0 when the release byte arrives and with 1 if the pipe closes first.
            char byte = 'r';
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(2);
            // Ends without running any destructor, as a killed run does.
            ::_exit(::read(m_release[0], &byte, 1) == 1 ? 0 : 1);
        }
        char byte = 0;
        ::close(ready[1]);
        // The blocking read makes the constructor return only after the child's file exists.
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
    }
    ~ScratchChild() { end(); }
    void end()
    {
        // m_pid is -1 after an earlier end or a failed fork, so a second call, as from the
        // destructor after an explicit end, does nothing.
        if (m_pid <= 0)
            return;
        const char byte = 'x';
        // One byte lets the child exit, and waitpid then reaps it, so the process is gone before
        // the caller looks.
        EXPECT_EQ(::write(m_release[1], &byte, 1), 1);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
};

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST_F(ScratchLocationTest, WhatAGoneProcessLeftIsRemovedAndALiveOnesStays)
{
    // In the temporary folder, and in a hidden folder on another file system.
    const QString temporary = onDisk.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    test::writeFile(temporary + "/folivo-notes.txt", "not a scratch folder");
    // A folder shaped like a scratch folder, holding a lock file that no process holds.
    ASSERT_TRUE(QDir().mkpath(temporary + "/folivo-12-ab"));
    // Left by a run long gone: nobody holds its lock.
    test::writeFile(temporary + "/folivo-12-ab/.lock", "");
    const struct {
        QString holder;
        QUrl url;
    } cases[] = {{temporary, QUrl::fromLocalFile(temporary + "/out.pdf")},
                 {elsewhere->path(), QUrl::fromLocalFile(elsewhere->filePath("out.pdf"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder.toStdString());
        const QStringList before = entriesOf(c.holder);
        // Both children use temporary as their TMPDIR. In the second case the target lies on the
        // other file system, so their entries are hidden folders in elsewhere.
        ScratchChild running(temporary, c.url);
        ScratchChild killed(temporary, c.url);
        const QStringList made = entriesOf(c.holder);
        // Each child adds one entry to the holder: its scratch folder in the temporary folder, or
        // its hidden folder on the other file system.
        ASSERT_EQ(made.size(), before.size() + 2);
        killed.end();
        // The killed child's entry is still there after it exits, since _exit ran no clean-up.
        EXPECT_EQ(entriesOf(c.holder).size(), before.size() + 2);
        // Only the folder of the process that is gone goes.
        EXPECT_EQ(removeAbandonedScratchFolders(c.holder), c.holder == temporary ? 2 : 1);
        const QStringList left = entriesOf(c.holder);
        EXPECT_EQ(left.size(), before.size() + (c.holder == temporary ? 0 : 1))
            << left.join(' ').toStdString();
        running.end();
        // Once the running child has ended its entry is left over too, so a second sweep leaves
        // only the notes file in temporary and the original entries elsewhere.
        removeAbandonedScratchFolders(c.holder);
        EXPECT_EQ(entriesOf(c.holder),
                  c.holder == temporary ? QStringList{"folivo-notes.txt"} : before);
    }
}

} // namespace
} // namespace folivo
