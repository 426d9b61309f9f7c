#pragma once

#include "base/Result.h"

#include <QString>
#include <QUrl>

#include <sys/types.h>

namespace folivo {

// The system calls CopyFileContents copies with. Each call has the meaning of its
// POSIX namesake; allocate returns nullptr on failure. Tests override single
// calls to watch the chunks or to make them fail.
class FileIo {
public:
    virtual ~FileIo() = default;
    virtual ssize_t read(int fd, void* buffer, size_t count);
    virtual ssize_t write(int fd, const void* buffer, size_t count);
    virtual off_t seek(int fd, off_t offset, int whence);
    virtual void* allocate(size_t size);
    virtual void release(void* buffer) noexcept;
};

// Largest piece read and written at once.
inline constexpr size_t kCopyChunkSize = 20'000'000;

// Copies the bytes of the file at from into the file at to, created with mode
// 0600 when new, truncated otherwise. Returns 0, an errno value from opening or
// positioning, ENOMEM (12) when a buffer cannot be had, or EIO (5) when a read or
// write fails or falls short. Prints nothing. A directory
// source gives EISDIR before the destination is touched; copying a file onto
// itself changes nothing and gives 0. Never throws.
int CopyFileContents(const QString& from, const QString& to) noexcept;
int CopyFileContents(const QString& from, const QString& to, FileIo& io) noexcept;

// Puts the file at from in place of the one at to, with the permission bits of the file it
// replaces (a new file gets those the umask allows). A move renames where it can;
// otherwise, and for a copy, the bytes go to a hidden temporary file beside the
// target that is renamed over it once complete, so the target is never left
// truncated or missing. A successful move removes the source. Equal or empty URLs
// succeed and change nothing. A failure names the target and says why: InvalidInput for a
// URL that is not a local file, Unwritable otherwise.
Result MoveFileReplacing(const QUrl& from, const QUrl& to, bool move);

// Moves the complete file at from to the path to, but only if nothing is there: the check
// and the move are one step, so a file another program puts at to meanwhile is never
// replaced. The file gets the permission bits a new file gets. Renames within one file
// system; otherwise a copy beside to takes the name. True when from took the name (from is
// gone), false when to exists (from is as it was); an Unwritable failure, with the system's
// words for it, when a step fails.
Expected<bool> MoveFileToFreeName(const QString& from, const QString& to);

} // namespace folivo
