/*
 * Tests the file transfer helpers: CopyFileContents going through a FileIo whose calls are
 * recorded or made to fail, MoveFileReplacing moving or copying one URL over another, and
 * MoveFileToFreeName refusing a name that is taken. The FileIo subclasses override read, write,
 * seek and allocate and forward to the base class. Tests can therefore see the chunk sizes and
 * destination offsets used, and can inject short or failing calls. Results are checked from
 * outside: file contents, permission bits read with stat, and stray entries left in the temporary
 * folder.
 */
#include "base/FileTransfer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace folivo {
namespace {

QByteArray patternBytes(qsizetype size)
{
    // Uninitialized is enough because every byte is overwritten below.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        // A fixed-seed linear congruential step gives the same bytes on every run. The top byte is
        // taken because the low bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

bool isDestination(int fd)
{
    // The destination is told apart by its access mode: only a descriptor opened read-write
    // counts, so seeks on the source are not recorded.
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
}

mode_t permissionBits(const QString& path)
{
    struct stat st;
    // A missing file gives 0. The mask keeps the permission, setuid, setgid and sticky bits and
    // drops the file type.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Entries a transfer might have left behind in folder, besides the expected ones.
QStringList leftovers(const QString& folder, const QStringList& expected)
{
    // Hidden and system entries are listed too, so a hidden temporary file left by a transfer is
    // caught.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

class RecordingIo : public FileIo {
public:
    std::vector<size_t> reads;
    std::vector<size_t> writes;
    std::vector<off_t> destinationSeeks;

    ssize_t read(int fd, void* buffer, size_t count) override
    {
        reads.push_back(count);
        // Each call is recorded and then forwarded, so the copy still really happens.
        return FileIo::read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override
    {
        writes.push_back(count);
        return FileIo::write(fd, buffer, count);
    }
    off_t seek(int fd, off_t offset, int whence) override
    {
        if (isDestination(fd))
            destinationSeeks.push_back(offset);
        return FileIo::seek(fd, offset, whence);
    }
};

class CopyFileContentsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString source() const { return dir.filePath("source.bin"); }
    QString target() const { return dir.filePath("target.bin"); }
};

TEST_F(CopyFileContentsTest, CopiesInChunksOfAtMostTwentyMillionBytes)
{
    // 45,000,000 bytes split at 20,000,000 give chunks of 20M, 20M and 5M.
    const QByteArray bytes = patternBytes(45'000'000);
    test::writeFile(source(), bytes);
    RecordingIo io;
    EXPECT_EQ(CopyFileContents(source(), target(), io), 0);
    const std::vector<size_t> chunks{20'000'000, 20'000'000, 5'000'000};
    EXPECT_EQ(io.reads, chunks);
    EXPECT_EQ(io.writes, chunks);
    // Each chunk is written at its own offset in the destination: 0, 20M, then 40M.
    EXPECT_EQ(io.destinationSeeks, (std::vector<off_t>{0, 20'000'000, 40'000'000}));
    EXPECT_TRUE(test::readFile(target()) == bytes);
    // A newly created target is expected to be readable and writable by its owner only.
    EXPECT_EQ(permissionBits(target()), mode_t(0600));
}

TEST_F(CopyFileContentsTest, EmptySourceTruncatesTheDestination)
{
    test::writeFile(source(), QByteArray());
    test::writeFile(target(), "previous content");
    RecordingIo io;
    EXPECT_EQ(CopyFileContents(source(), target(), io), 0);
    // An empty source needs no read at all, yet the old target content must still be cut to 0
    // bytes.
    EXPECT_TRUE(io.reads.empty());
    EXPECT_TRUE(QFile::exists(target()));
    EXPECT_EQ(QFileInfo(target()).size(), 0);
}

TEST_F(CopyFileContentsTest, OpeningErrorsGiveTheSystemErrorNumber)
{
    // A missing source reports the error before any target is created.
    EXPECT_EQ(CopyFileContents(dir.filePath("missing"), target()), ENOENT);
    EXPECT_FALSE(QFile::exists(target()));

    test::writeFile(source(), "bytes");
    EXPECT_EQ(CopyFileContents(source(), dir.filePath("no/such/folder/target")), ENOENT);
}

TEST_F(CopyFileContentsTest, FolderSourceFailsBeforeTouchingTheDestination)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    test::writeFile(target(), "keep me");
    // The target must still hold its old content, so the source is checked before the destination
    // is opened.
    EXPECT_EQ(CopyFileContents(dir.filePath("folder"), target()), EISDIR);
    EXPECT_EQ(test::readFile(target()), "keep me");
}

TEST_F(CopyFileContentsTest, CopyingAFileOntoItselfKeepsIt)
{
    test::writeFile(source(), "precious");
    // The "/./" spelling names the same file through a different string, so the copy must spot
    // that it is the same file and not truncate its own source.
    EXPECT_EQ(CopyFileContents(source(), dir.path() + "/./source.bin"), 0);
    EXPECT_EQ(test::readFile(source()), "precious");
}

struct FaultyIo : RecordingIo {
    enum Fault { ShortRead, ShortWrite, FailedRead, FailedWrite, NoMemory, DestinationSeek };
    explicit FaultyIo(Fault f) : fault(f) {}
    Fault fault;

    ssize_t read(int fd, void* buffer, size_t count) override
    {
        if (fault == FailedRead) {
            errno = EIO;
            return -1;
        }
        // ShortRead asks for one byte fewer than the copy wanted, so the copy sees less data than
        // it requested.
        return RecordingIo::read(fd, buffer, fault == ShortRead ? count - 1 : count);
    }
    ssize_t write(int fd, const void* buffer, size_t count) override
    {
        if (fault == FailedWrite) {
            errno = ENOSPC;
            return -1;
        }
        // ShortWrite writes only half of what the copy passed.
        return RecordingIo::write(fd, buffer, fault == ShortWrite ? count / 2 : count);
    }
    off_t seek(int fd, off_t offset, int whence) override
    {
        // Only destination seeks fail; seeks on the source still go through.
        if (fault == DestinationSeek && isDestination(fd)) {
            errno = ESPIPE;
            return -1;
        }
        return RecordingIo::seek(fd, offset, whence);
    }
    void* allocate(size_t size) override
    {
        return fault == NoMemory ? nullptr : RecordingIo::allocate(size);
    }
};

TEST_F(CopyFileContentsTest, FailuresGiveTheirCodesAndPrintNothing)
{
    struct Case {
        FaultyIo::Fault fault;
        int expected;
    };
    const Case cases[] = {
        {FaultyIo::ShortRead, 5},   {FaultyIo::ShortWrite, 5}, {FaultyIo::FailedRead, 5},
        {FaultyIo::FailedWrite, 5}, {FaultyIo::NoMemory, 12},  {FaultyIo::DestinationSeek, ESPIPE},
    };
    test::writeFile(source(), patternBytes(1000));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        FaultyIo io(c.fault);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int result = CopyFileContents(source(), target(), io);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(err, "");
        EXPECT_EQ(out, "");
    }
}

class MoveFileReplacingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
};

TEST_F(MoveFileReplacingTest, MoveRenamesOverTheTarget)
{
    test::writeFile(path("new.pdf"), "new");
    test::writeFile(path("out.pdf"), "old");
    EXPECT_TRUE(MoveFileReplacing(url("new.pdf"), url("out.pdf"), true));
    EXPECT_EQ(test::readFile(path("out.pdf")), "new");
    EXPECT_FALSE(QFile::exists(path("new.pdf")));
    EXPECT_EQ(leftovers(dir.path(), {"out.pdf"}), QStringList());
}

TEST_F(MoveFileReplacingTest, CopyKeepsTheSource)
{
    test::writeFile(path("new.pdf"), "new");
    test::writeFile(path("out.pdf"), "old");
    EXPECT_TRUE(MoveFileReplacing(url("new.pdf"), url("out.pdf"), false));
    EXPECT_EQ(test::readFile(path("out.pdf")), "new");
    EXPECT_EQ(test::readFile(path("new.pdf")), "new");
    EXPECT_EQ(leftovers(dir.path(), {"out.pdf", "new.pdf"}), QStringList());

    // A target that does not exist yet is created.
    EXPECT_TRUE(MoveFileReplacing(url("new.pdf"), url("fresh.pdf"), false));
    EXPECT_EQ(test::readFile(path("fresh.pdf")), "new");
}

// A private file replaced by a new one stays private; a new file gets what the umask allows,
// whatever the bits of the (private) temporary file it came from.
TEST_F(MoveFileReplacingTest, TheTargetKeepsItsPermissionBits)
{
    // umask can only be read by setting it, so it is set and then restored at once.
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        test::writeFile(path("new.pdf"), "new");
        ASSERT_EQ(::chmod(QFile::encodeName(path("new.pdf")).constData(), 0600), 0);
        test::writeFile(path("private.pdf"), "old");
        // The existing target's 0640 must survive, although the replacing file is 0600.
        ASSERT_EQ(::chmod(QFile::encodeName(path("private.pdf")).constData(), 0640), 0);
        EXPECT_TRUE(MoveFileReplacing(url("new.pdf"), url("private.pdf"), move));
        EXPECT_EQ(test::readFile(path("private.pdf")), "new");
        EXPECT_EQ(permissionBits(path("private.pdf")), mode_t(0640));

        test::writeFile(path("new.pdf"), "new");
        ASSERT_EQ(::chmod(QFile::encodeName(path("new.pdf")).constData(), 0600), 0);
        QFile::remove(path("fresh.pdf"));
        EXPECT_TRUE(MoveFileReplacing(url("new.pdf"), url("fresh.pdf"), move));
        // A new target gets 0666 masked by the umask: with umask 022 that is 0644.
        EXPECT_EQ(permissionBits(path("fresh.pdf")), mode_t(0666 & ~umaskNow));
    }
}

TEST_F(MoveFileReplacingTest, EqualOrMissingURLsDoNothing)
{
    test::writeFile(path("a.pdf"), "content");
    for (bool move : {true, false}) {
        // The same path, a "/./" spelling of it and an empty URL on either side all return true
        // and change nothing.
        EXPECT_TRUE(MoveFileReplacing(url("a.pdf"), url("a.pdf"), move));
        EXPECT_TRUE(
            MoveFileReplacing(url("a.pdf"), QUrl::fromLocalFile(dir.path() + "/./a.pdf"), move));
        EXPECT_TRUE(MoveFileReplacing(QUrl(), url("a.pdf"), move));
        EXPECT_TRUE(MoveFileReplacing(url("a.pdf"), QUrl(), move));
        EXPECT_EQ(test::readFile(path("a.pdf")), "content");
    }
    EXPECT_EQ(leftovers(dir.path(), {"a.pdf"}), QStringList());
}

TEST_F(MoveFileReplacingTest, FailedTransferLeavesTheTargetAndNoTemporaryFile)
{
    const QByteArray original = patternBytes(4096);
    test::writeFile(path("out.pdf"), original);
    test::writeFile(path("folder/inside.txt"), "inside");
    test::writeFile(path("new.pdf"), "new");
    test::writeFile(path("busy/inside.txt"), "inside");
    struct Case {
        QString from;
        QString to;
    };
    // Unreadable sources (a folder, nothing at all), and a target that no file can
    // replace (a folder with content).
    const Case cases[] = {{"folder", "out.pdf"}, {"missing.pdf", "out.pdf"}, {"new.pdf", "busy"}};
    for (const Case& c : cases) {
        for (bool move : {true, false}) {
            SCOPED_TRACE((c.from + " -> " + c.to + (move ? " move" : " copy")).toStdString());
            EXPECT_FALSE(MoveFileReplacing(url(c.from), url(c.to), move));
            // After a failed transfer the target must be unchanged byte for byte.
            EXPECT_TRUE(test::readFile(path("out.pdf")) == original);
            EXPECT_EQ(test::readFile(path("busy/inside.txt")), "inside");
            EXPECT_EQ(test::readFile(path("new.pdf")), "new");
            EXPECT_EQ(leftovers(dir.path(), {"out.pdf", "folder", "new.pdf", "busy"}),
                      QStringList());
        }
    }
}

TEST_F(MoveFileReplacingTest, MoveAcrossFileSystemsCopiesThenRemovesTheSource)
{
    struct stat shm;
    struct stat here;
    // The test is skipped unless /dev/shm is on a different device from the temporary folder, so
    // that the move really crosses file systems.
    if (::stat("/dev/shm", &shm) != 0 ||
        ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    QTemporaryDir other(QStringLiteral("/dev/shm/folivo-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString from = other.filePath("new.pdf");
    const QByteArray bytes = patternBytes(100'000);
    test::writeFile(from, bytes);
    test::writeFile(path("out.pdf"), "old");
    EXPECT_TRUE(MoveFileReplacing(QUrl::fromLocalFile(from), url("out.pdf"), true));
    EXPECT_TRUE(test::readFile(path("out.pdf")) == bytes);
    // A move across file systems must remove the source after copying it.
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(leftovers(dir.path(), {"out.pdf"}), QStringList());
}

// A free name is taken, a taken one is left to its file, and a step that fails says why.
TEST_F(MoveFileReplacingTest, MoveToFreeNameTakesOnlyAFreeName)
{
    test::writeFile(path("taken.pdf"), "theirs");
    test::writeFile(path("new.pdf"), "ours");

    // Success holding false means the name was taken; that is a refusal, not an error.
    const Expected<bool> refused = MoveFileToFreeName(path("new.pdf"), path("taken.pdf"));
    ASSERT_TRUE(refused) << refused.message().toStdString();
    EXPECT_FALSE(*refused);
    EXPECT_EQ(test::readFile(path("taken.pdf")), "theirs");
    EXPECT_EQ(test::readFile(path("new.pdf")), "ours");

    const Expected<bool> took = MoveFileToFreeName(path("new.pdf"), path("free.pdf"));
    ASSERT_TRUE(took) << took.message().toStdString();
    EXPECT_TRUE(*took);
    EXPECT_EQ(test::readFile(path("free.pdf")), "ours");
    EXPECT_FALSE(QFile::exists(path("new.pdf")));

    // A missing source is a failure of kind Unwritable, whose message is the system text for
    // ENOENT.
    const Expected<bool> failed = MoveFileToFreeName(path("missing.pdf"), path("other.pdf"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.kind(), FailureKind::Unwritable);
    EXPECT_EQ(failed.message(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(leftovers(dir.path(), {"taken.pdf", "free.pdf"}), QStringList());
}

} // namespace
} // namespace folivo
