#include "base/ScratchLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <mutex>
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

const char kLockName[] = ".lock";
// A folder that never got its lock (its process died between the two steps) is taken for
// abandoned only once it is this old, so a run that is making one right now keeps it.
constexpr time_t kUnlockedFolderAge = 3600;

// The name of a scratch folder of this process: the process to look for when one is left
// behind, and a random part so two folders of one process, or of two processes with the
// same number in different containers, never share a name.
QString lockedFolderName(const QString& prefix)
{
    return prefix + QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Makes a private folder at path with a lock file that stays locked while the returned
// descriptor is open (the kernel lets the lock go when the process dies, however it dies).
// -1 when either step fails; nothing is left then.
int makeLockedFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(path);
    if (::mkdir(folder.constData(), 0700) != 0)
        return -1;
    const QByteArray lock = folder + '/' + kLockName;
    const int fd =
        ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    ::unlink(lock.constData());
    ::rmdir(folder.constData());
    return -1;
}

const QRegularExpression& lockedFolderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.?folivo-[0-9]+-[0-9a-f]+$"));
    return pattern;
}

// Whether the scratch folder at path (a name lockedFolderPattern matches) belongs to no
// running process: its lock can be taken, or it never got one and is old. The lock taken
// here is held until lock is closed, so its folder can be removed under it.
bool isAbandoned(int parent, const char* name, int& lock)
{
    struct stat folder;
    if (::fstatat(parent, name, &folder, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::geteuid())
        return false;
    const int fd = ::openat(parent, (QByteArray(name) + '/' + kLockName).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT && ::time(nullptr) - folder.st_mtime > kUnlockedFolderAge;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lock = fd;
    return true;
}

// The run's own folder in the temporary folder, shared by the scratch locations made in it:
// made when the first of them is, removed with its lock when the last one goes, so between
// exports nothing of the run stays there.
class ProcessScratchFolder {
public:
    static std::shared_ptr<ProcessScratchFolder> hold()
    {
        const std::lock_guard lock(s_mutex);
        std::shared_ptr<ProcessScratchFolder> folder = s_current.lock();
        if (folder)
            return folder;
        const QString temporary = QDir::tempPath();
        if (temporary.isEmpty())
            return nullptr;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString candidate =
                QDir(temporary).filePath(lockedFolderName(QStringLiteral("folivo-")));
            const int fd = makeLockedFolder(candidate);
            if (fd >= 0) {
                folder.reset(new ProcessScratchFolder(candidate, fd));
                s_current = folder;
                return folder;
            }
        }
        return nullptr;
    }

    static QString currentPath()
    {
        const std::lock_guard lock(s_mutex);
        const std::shared_ptr<ProcessScratchFolder> folder = s_current.lock();
        return folder ? folder->m_path : QString();
    }

    ~ProcessScratchFolder()
    {
        QDir(m_path).removeRecursively();
        ::close(m_lock);
    }
    ProcessScratchFolder(const ProcessScratchFolder&) = delete;
    ProcessScratchFolder& operator=(const ProcessScratchFolder&) = delete;

    const QString& path() const { return m_path; }

private:
    ProcessScratchFolder(QString path, int lock) : m_path(std::move(path)), m_lock(lock) {}

    static inline std::mutex s_mutex;
    static inline std::weak_ptr<ProcessScratchFolder> s_current;
    QString m_path;
    int m_lock;
};

} // namespace

QString processScratchFolder()
{
    return ProcessScratchFolder::currentPath();
}

int removeAbandonedScratchFolders(const QString& folder)
{
    const int parent =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return 0;
    QStringList abandoned;
    QList<int> locks;
    if (DIR* listing = ::fdopendir(::dup(parent))) {
        while (const dirent* entry = ::readdir(listing)) {
            const QString name = QFile::decodeName(entry->d_name);
            int lock = -1;
            if (lockedFolderPattern().match(name).hasMatch() &&
                isAbandoned(parent, entry->d_name, lock)) {
                abandoned.append(QDir(folder).filePath(name));
                locks.append(lock);
            }
        }
        ::closedir(listing);
    }
    ::close(parent);
    for (const QString& path : abandoned)
        QDir(path).removeRecursively();
    for (int lock : locks) {
        if (lock >= 0)
            ::close(lock);
    }
    return int(abandoned.size());
}

ScratchLocation::ScratchLocation(QUrl location, QString hiddenFolder,
                                 std::shared_ptr<void> runFolder)
    : m_url(std::move(location)), m_hiddenFolder(std::move(hiddenFolder)),
      m_runFolder(std::move(runFolder))
{}

ScratchLocation::~ScratchLocation()
{
    removeAll();
}

ScratchLocation::ScratchLocation(ScratchLocation&& other) noexcept
    : m_url(std::exchange(other.m_url, QUrl())),
      m_hiddenFolder(std::exchange(other.m_hiddenFolder, QString())),
      m_lock(std::exchange(other.m_lock, -1)), m_runFolder(std::move(other.m_runFolder))
{}

ScratchLocation& ScratchLocation::operator=(ScratchLocation&& other) noexcept
{
    if (this != &other) {
        removeAll();
        m_url = std::exchange(other.m_url, QUrl());
        m_hiddenFolder = std::exchange(other.m_hiddenFolder, QString());
        m_lock = std::exchange(other.m_lock, -1);
        m_runFolder = std::move(other.m_runFolder);
    }
    return *this;
}

QUrl ScratchLocation::release()
{
    m_hiddenFolder.clear();
    // The lock stays held for the rest of the process, so no other run takes what was handed
    // over for abandoned while this one may still use it.
    m_lock = -1;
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
    // Let go only once the folder is gone, so no other run removes it under this one.
    if (m_lock >= 0)
        ::close(std::exchange(m_lock, -1));
    m_runFolder.reset();
    m_url.clear();
    m_hiddenFolder.clear();
}

namespace {

// runFolder: the run's folder to put a location in the temporary folder into; none: straight
// into temporaryFolder.
ScratchLocation scratchLocationIn(const QUrl& url, const QString& temporaryFolder,
                                  const std::shared_ptr<ProcessScratchFolder>& runFolder)
{
    const QString holding = runFolder ? runFolder->path() : temporaryFolder;
    ScratchLocation inTemporary(QUrl::fromLocalFile(QDir(holding).filePath(newUuidName())),
                                QString(), runFolder);
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return inTemporary;
    const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    dev_t urlDevice = 0;
    dev_t temporaryDevice = 0;
    if (!deviceOf(path, urlDevice) || !deviceOf(temporaryFolder, temporaryDevice) ||
        urlDevice == temporaryDevice)
        return inTemporary;

    // The final move must be a rename on one file system, so the scratch item has
    // to live on the URL's file system; hidden, so it shows in no listing.
    const QString holder = QFileInfo(path).isDir() ? path : QFileInfo(path).path();
    removeAbandonedScratchFolders(holder);
    const QString hidden = QDir(holder).filePath(lockedFolderName(QStringLiteral(".folivo-")));
    const int lock = makeLockedFolder(hidden);
    if (lock < 0)
        return inTemporary;
    ScratchLocation location(QUrl::fromLocalFile(QDir(hidden).filePath(newUuidName())), hidden);
    location.holdLock(lock);
    return location;
}

} // namespace

ScratchLocation scratchLocationFor(const QUrl& url, const QString& temporaryFolder)
{
    return scratchLocationIn(url, temporaryFolder, nullptr);
}

ScratchLocation GetScratchFolderURL(const QUrl& url)
{
    return scratchLocationIn(url, QDir::tempPath(), ProcessScratchFolder::hold());
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), 0700) == 0;
}

QUrl GetTemporaryItemURL()
{
    const QString own = processScratchFolder();
    return QUrl::fromLocalFile(
        QDir(own.isEmpty() ? QDir::tempPath() : own).filePath(newUuidName()));
}

} // namespace folivo
