/*
 * Decides whether paths name one file by comparing the device and inode that stat() reports. Two
 * paths match only when both can be stat'ed and resolve to the same file.
 */
#include "base/SameFile.h"

#include <QFile>

#include <sys/stat.h>

#include <optional>

namespace folivo {

namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// stat() follows links, so a link and its target come out alike.
std::optional<FileIdentity> identityOf(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    const std::optional<FileIdentity> first = identityOf(a);
    // A first path that cannot be stat'ed gives false even when the second fails too, so two
    // missing paths never count as one file.
    return first && first == identityOf(b);
}

QString sourceNamedBy(const QString& output, const QStringList& sources)
{
    const std::optional<FileIdentity> target = identityOf(output);
    // An output that names nothing can match no source, so the sources are not examined.
    if (!target)
        return {};
    for (const QString& source : sources) {
        if (identityOf(source) == target)
            return source;
    }
    return {};
}

} // namespace folivo
