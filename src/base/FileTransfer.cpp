#include "base/FileTransfer.h"

#include "base/FileUrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace folivo {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes now so that a failure to close (delayed write errors) is reported.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

private:
    int m_fd;
};

class ChunkBuffer {
public:
    ChunkBuffer(FileIo& io, size_t size) : m_io(io), m_data(io.allocate(size)) {}
    ~ChunkBuffer()
    {
        if (m_data)
            m_io.release(m_data);
    }
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;

    void* data() const { return m_data; }

private:
    FileIo& m_io;
    void* m_data;
};

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool pathExists(const QString& path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

QString hiddenTemporaryPathBeside(const QString& target)
{
    return QFileInfo(target).absolutePath() + QStringLiteral("/.folivo-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
}

// Gives path the permission bits of mode and waits until its bytes are on disk,
// so the rename that follows publishes complete content.
bool finishTemporary(const QString& path, mode_t mode)
{
    FileDescriptor fd(::open(encoded(path).constData(), O_WRONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return false;
    if (::fchmod(fd.get(), mode & 0777) != 0 || ::fsync(fd.get()) != 0)
        return false;
    return fd.close() == 0;
}

// The permission bits a new file gets from this process: 0666 less the umask, read without
// changing it (setting it to ask would race with other threads).
mode_t newFileMode()
{
    static const mode_t mode = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint umask = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(0666 & ~umask);
                }
            }
        }
        return mode_t(0644);
    }();
    return mode;
}

// What the file put at target should allow: the bits of the file it replaces, so a
// private file stays private, or those of any new file.
mode_t modeFor(const QString& target)
{
    struct stat existing;
    if (::stat(encoded(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return newFileMode();
}

bool renameOver(const QString& from, const QString& to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// Renames from to to unless to exists, in one step: 0, EEXIST, or the errno value of the
// step that failed (EXDEV across file systems).
int renameToFreeName(const QString& from, const QString& to)
{
    const QByteArray fromPath = encoded(from);
    const QByteArray toPath = encoded(to);
    if (::renameat2(AT_FDCWD, fromPath.constData(), AT_FDCWD, toPath.constData(),
                    RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without that flag: a hard link fails on an existing name just the same.
    if (::link(fromPath.constData(), toPath.constData()) == 0) {
        ::unlink(fromPath.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // Nor hard links (FAT, say): the name is claimed with an empty file first, which only this
    // process then renames over.
    const int claim = ::open(toPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(fromPath.constData(), toPath.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(toPath.constData());
    return error;
}

// The temporary file is made first, exclusively, so an unrelated file that
// happens to have the name is never overwritten. 0, or the errno value of the step that
// failed.
int copyThroughOwnCopy(const QString& from, const QString& to, mode_t mode)
{
    QString temporary;
    for (int attempt = 0; attempt < 8 && temporary.isEmpty(); ++attempt) {
        const QString candidate = hiddenTemporaryPathBeside(to);
        const int fd =
            ::open(encoded(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            temporary = candidate;
        } else if (errno != EEXIST) {
            return errno;
        }
    }
    if (temporary.isEmpty())
        return EEXIST;
    int error = CopyFileContents(from, temporary);
    if (error == 0 && !(finishTemporary(temporary, mode) && renameOver(temporary, to)))
        error = errno;
    if (error != 0)
        ::unlink(encoded(temporary).constData());
    return error;
}

bool copyThroughQFile(const QString& from, const QString& to, mode_t mode)
{
    // QFile::copy refuses an existing destination, so the fresh name is enough.
    const QString temporary = hiddenTemporaryPathBeside(to);
    if (QFile::copy(from, temporary) && finishTemporary(temporary, mode) &&
        renameOver(temporary, to))
        return true;
    ::unlink(encoded(temporary).constData());
    return false;
}

ssize_t readFully(FileIo& io, int fd, void* buffer, size_t count)
{
    ssize_t got;
    do {
        got = io.read(fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t writeFully(FileIo& io, int fd, const void* buffer, size_t count)
{
    ssize_t put;
    do {
        put = io.write(fd, buffer, count);
    } while (put < 0 && errno == EINTR);
    return put;
}

int copyContents(const QString& from, const QString& to, FileIo& io)
{
    const QByteArray fromPath = encoded(from);
    const QByteArray toPath = encoded(to);
    FileDescriptor source(::open(fromPath.constData(), O_RDONLY | O_CLOEXEC));
    if (!source.isOpen())
        return errno;
    struct stat sourceInfo;
    if (::fstat(source.get(), &sourceInfo) != 0)
        return errno;
    // A folder opens for reading on Linux and may report a size of 0, which would
    // pass for an empty file; refuse it before the destination is truncated.
    if (S_ISDIR(sourceInfo.st_mode))
        return EISDIR;
    // Truncating the destination would wipe the source when both are one file.
    struct stat targetInfo;
    if (::stat(toPath.constData(), &targetInfo) == 0 && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return 0;
    FileDescriptor target(::open(toPath.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!target.isOpen())
        return errno;

    const off_t size = sourceInfo.st_size;
    for (off_t offset = 0; offset < size;) {
        const size_t chunk =
            static_cast<size_t>(std::min<off_t>(static_cast<off_t>(kCopyChunkSize), size - offset));
        ChunkBuffer buffer(io, chunk);
        if (!buffer.data())
            return ENOMEM;
        if (io.seek(source.get(), offset, SEEK_SET) < 0)
            return errno;
        if (io.seek(target.get(), offset, SEEK_SET) < 0)
            return errno;
        const ssize_t got = readFully(io, source.get(), buffer.data(), chunk);
        if (got < 0)
            return EIO;
        if (static_cast<size_t>(got) != chunk)
            return EIO;
        const ssize_t put = writeFully(io, target.get(), buffer.data(), chunk);
        if (put < 0)
            return EIO;
        if (static_cast<size_t>(put) != chunk)
            return EIO;
        offset += static_cast<off_t>(chunk);
    }
    if (target.close() != 0)
        return errno;
    return 0;
}

} // namespace

ssize_t FileIo::read(int fd, void* buffer, size_t count)
{
    return ::read(fd, buffer, count);
}

ssize_t FileIo::write(int fd, const void* buffer, size_t count)
{
    return ::write(fd, buffer, count);
}

off_t FileIo::seek(int fd, off_t offset, int whence)
{
    return ::lseek(fd, offset, whence);
}

void* FileIo::allocate(size_t size)
{
    return std::malloc(size);
}

void FileIo::release(void* buffer) noexcept
{
    std::free(buffer);
}

int CopyFileContents(const QString& from, const QString& to) noexcept
{
    FileIo io;
    return CopyFileContents(from, to, io);
}

int CopyFileContents(const QString& from, const QString& to, FileIo& io) noexcept
{
    try {
        return copyContents(from, to, io);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    } catch (...) {
        return EIO;
    }
}

namespace {

// MoveFileToFreeName in errno values: 0, EEXIST when to is taken, or the failed step's.
int moveToFreeName(const QString& from, const QString& to)
{
    const mode_t mode = newFileMode();
    if (::chmod(encoded(from).constData(), mode) != 0)
        return errno;
    int error = renameToFreeName(from, to);
    if (error != EXDEV)
        return error;
    // Another file system: a complete copy beside the target is what takes the name.
    const QString temporary = hiddenTemporaryPathBeside(to);
    const int fd =
        ::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    error = CopyFileContents(from, temporary);
    if (error == 0 && !finishTemporary(temporary, mode))
        error = errno;
    if (error == 0)
        error = renameToFreeName(temporary, to);
    if (error == 0)
        ::unlink(encoded(from).constData());
    else
        ::unlink(encoded(temporary).constData());
    return error;
}

} // namespace

Expected<bool> MoveFileToFreeName(const QString& from, const QString& to)
{
    const int error = moveToFreeName(from, to);
    if (error == 0 || error == EEXIST)
        return error == 0;
    return Failure{FailureKind::Unwritable, QString::fromLocal8Bit(std::strerror(error))};
}

Result MoveFileReplacing(const QUrl& from, const QUrl& to, bool move)
{
    if (from.isEmpty() || to.isEmpty() || isSameUrl(from, to))
        return Result::success();
    if (!from.isLocalFile() || !to.isLocalFile())
        return Failure{FailureKind::InvalidInput, qtTrId("ErrorNotALocalFile").arg(to.toString())};
    const QString fromPath = from.toLocalFile();
    const QString toPath = to.toLocalFile();

    const mode_t mode = modeFor(toPath);
    // Within one file system a rename replaces the target atomically.
    if (move && ::chmod(encoded(fromPath).constData(), mode) == 0 && renameOver(fromPath, toPath))
        return Result::success();

    const int error = copyThroughOwnCopy(fromPath, toPath, mode);
    if (error != 0 && !(pathExists(fromPath) && copyThroughQFile(fromPath, toPath, mode)))
        return Failure{FailureKind::Unwritable,
                       qtTrId("ErrorFileNotReplaced")
                           .arg(toPath, QString::fromLocal8Bit(std::strerror(error)))};
    if (move)
        ::unlink(encoded(fromPath).constData());
    return Result::success();
}

} // namespace folivo
