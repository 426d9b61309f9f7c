#include "base/OutputNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace folivo {

namespace {

QUrl appendingPathComponent(const QUrl& folder, const QString& name)
{
    QUrl url = folder;
    QString path = folder.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + name);
    return url;
}

bool itemExists(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    // lstat: a dangling symbolic link still occupies the name.
    struct stat st;
    return ::lstat(QFile::encodeName(url.toLocalFile()).constData(), &st) == 0;
}

// Whether a rename could later put a new file in place of the item at url: the
// item must not be a folder, and its folder must let us remove and add entries
// (a sticky folder only lets the owners of the item or of the folder do so).
bool canBeReplacedByRename(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    struct stat item;
    if (::lstat(QFile::encodeName(path).constData(), &item) != 0 || S_ISDIR(item.st_mode))
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat dir;
    if (::stat(folder.constData(), &dir) != 0)
        return false;
    if (dir.st_mode & S_ISVTX) {
        const uid_t me = ::geteuid();
        if (me != 0 && me != dir.st_uid && me != item.st_uid)
            return false;
    }
    return true;
}

QString numberedName(const QString& base, qint64 n, const QString& ext)
{
    if (ext.isEmpty())
        return QStringLiteral("%1 %2").arg(base).arg(n);
    return QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(ext);
}

QString nameWithoutExtension(const QString& name)
{
    // A leading dot marks a hidden file, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

qint64 NumberedNameMemory::firstToTry(const QString& key, qint64 from) const
{
    return std::max(from, m_chosen.value(key, from));
}

void NumberedNameMemory::chosen(const QString& key, qint64 number)
{
    m_chosen.insert(key, number);
}

QUrl uniqueFileUrl(const QUrl& folder, const QString& base, const QString& ext, bool overwrite,
                   qint64 start, const std::function<bool(const QUrl&)>& isReserved,
                   NumberedNameMemory* memory)
{
    auto usable = [&](const QUrl& candidate) {
        if (isReserved && isReserved(candidate))
            return false;
        return !itemExists(candidate) || (overwrite && canBeReplacedByRename(candidate));
    };
    const QUrl plain =
        appendingPathComponent(folder, ext.isEmpty() ? base : base + QLatin1Char('.') + ext);
    if (start == 0 && usable(plain))
        return plain;
    // Separated by characters no file name holds, so no two searches share a key by accident.
    const QString key = memory ? folder.toString() + QLatin1Char('\0') + base + QLatin1Char('/') +
                                     ext + (overwrite ? QLatin1String("/1") : QLatin1String("/0"))
                               : QString();
    const qint64 from = start == 0 ? 1 : start;
    for (qint64 n = memory ? memory->firstToTry(key, from) : from;; ++n) {
        const QUrl candidate = appendingPathComponent(folder, numberedName(base, n, ext));
        if (usable(candidate)) {
            if (memory)
                memory->chosen(key, n);
            return candidate;
        }
    }
}

QUrl uniqueFileUrlForSource(const QUrl& folder, const QUrl& sourceFileUrl, const QString& ext,
                            bool overwrite, const std::function<bool(const QUrl&)>& isReserved,
                            NumberedNameMemory* memory)
{
    const QString name = QFileInfo(QDir::cleanPath(sourceFileUrl.path())).fileName();
    return uniqueFileUrl(folder, nameWithoutExtension(name), ext, overwrite, 0, isReserved, memory);
}

} // namespace folivo
