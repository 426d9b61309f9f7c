/*
 * Compares file URLs by their cleaned local paths and encodes a URL's local path for system calls.
 */
#include "base/FileUrls.h"

#include <QDir>
#include <QFile>

namespace folivo {

bool isSameUrl(const QUrl& a, const QUrl& b)
{
    if (a == b)
        return true;
    // Only the text is cleaned: "/a/./b" equals "/a/b", but links are not followed.
    return a.isLocalFile() && b.isLocalFile() &&
           QDir::cleanPath(a.toLocalFile()) == QDir::cleanPath(b.toLocalFile());
}

bool localPathBytes(const QUrl& url, std::string& out)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return false;
    out = QFile::encodeName(path).toStdString();
    return true;
}

} // namespace folivo
