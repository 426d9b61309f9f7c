/*
 * Lists a folder's non-hidden entries with the kind of each, looking names up through the open
 * directory handle. kindOf first checks a name without following links and then follows a link,
 * telling folders, files, links and other nodes apart.
 */
#include "platform/FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace folivo {

namespace {

FolderListingEntry::Kind kindOf(int folderFd, const char* name)
{
    using Kind = FolderListingEntry::Kind;
    struct stat link;
    // Gone covers a name that vanished between readdir and this call.
    if (::fstatat(folderFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Gone;
    if (S_ISLNK(link.st_mode)) {
        struct stat target;
        // A link whose target cannot be reached, for example because it is missing, is a
        // BrokenLink.
        if (::fstatat(folderFd, name, &target, 0) != 0)
            return Kind::BrokenLink;
        if (S_ISDIR(target.st_mode))
            return Kind::LinkToFolder;
        return S_ISREG(target.st_mode) ? Kind::File : Kind::Special;
    }
    if (S_ISDIR(link.st_mode))
        return Kind::Folder;
    return S_ISREG(link.st_mode) ? Kind::File : Kind::Special;
}

} // namespace

Expected<std::vector<FolderListingEntry>> readFolder(const QString& folder)
{
    DIR* stream = ::opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return Failure{FailureKind::Unreadable, folder + QStringLiteral(": ") +
                                                    QString::fromLocal8Bit(std::strerror(errno))};
    std::vector<FolderListingEntry> entries;
    const int folderFd = ::dirfd(stream);
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        // Also skips the . and .. entries, since both start with a dot.
        if (name.startsWith('.'))
            continue;
        // fstatat on the stream's own descriptor resolves each name in the folder actually being
        // read.
        entries.push_back({name, kindOf(folderFd, entry->d_name)});
    }
    ::closedir(stream);
    return entries;
}

} // namespace folivo
