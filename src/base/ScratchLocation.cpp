#include "base/ScratchLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace folivo {

namespace {

QString newUuidName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The device of path, or of its nearest existing ancestor when it does not exist.
bool deviceOf(const QString& path, dev_t& device)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        struct stat st;
        if (::stat(QFile::encodeName(current).constData(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return false;
        current = parent;
    }
}

void removeItem(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return;
    // A symbolic link is removed itself, never what it points to.
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(encoded.constData());
}

} // namespace

ScratchLocation::ScratchLocation(QUrl location, QString hiddenFolder)
    : m_url(std::move(location)), m_hiddenFolder(std::move(hiddenFolder))
{}

ScratchLocation::~ScratchLocation()
{
    removeAll();
}

ScratchLocation::ScratchLocation(ScratchLocation&& other) noexcept
    : m_url(std::exchange(other.m_url, QUrl())),
      m_hiddenFolder(std::exchange(other.m_hiddenFolder, QString()))
{}

ScratchLocation& ScratchLocation::operator=(ScratchLocation&& other) noexcept
{
    if (this != &other) {
        removeAll();
        m_url = std::exchange(other.m_url, QUrl());
        m_hiddenFolder = std::exchange(other.m_hiddenFolder, QString());
    }
    return *this;
}

QUrl ScratchLocation::release()
{
    m_hiddenFolder.clear();
    return std::exchange(m_url, QUrl());
}

void ScratchLocation::removeAll() noexcept
{
    try {
        if (m_url.isLocalFile())
            removeItem(m_url.toLocalFile());
        if (!m_hiddenFolder.isEmpty())
            removeItem(m_hiddenFolder);
    } catch (...) {
        // Cleanup in a destructor must not throw; what stays is left to the system.
    }
    m_url.clear();
    m_hiddenFolder.clear();
}

ScratchLocation scratchLocationFor(const QUrl& url, const QString& temporaryFolder)
{
    const QUrl inTemporary = QUrl::fromLocalFile(QDir(temporaryFolder).filePath(newUuidName()));
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return ScratchLocation(inTemporary, QString());
    const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    dev_t urlDevice = 0;
    dev_t temporaryDevice = 0;
    if (!deviceOf(path, urlDevice) || !deviceOf(temporaryFolder, temporaryDevice) ||
        urlDevice == temporaryDevice)
        return ScratchLocation(inTemporary, QString());

    // The final move must be a rename on one file system, so the scratch item has
    // to live on the URL's file system; hidden, so it shows in no listing.
    const QString holder = QFileInfo(path).isDir() ? path : QFileInfo(path).path();
    const QString hidden = QDir(holder).filePath(QStringLiteral(".folivo-") + newUuidName());
    if (::mkdir(QFile::encodeName(hidden).constData(), 0700) != 0)
        return ScratchLocation(inTemporary, QString());
    return ScratchLocation(QUrl::fromLocalFile(QDir(hidden).filePath(newUuidName())), hidden);
}

ScratchLocation GetScratchFolderURL(const QUrl& url)
{
    return scratchLocationFor(url, QDir::tempPath());
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0700) == 0;
}

QUrl GetTemporaryItemURL()
{
    return QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(newUuidName()));
}

} // namespace folivo
