#include "engine/ImageSupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

// Defined by the image side where it is linked in (folivo, the tests); folivo-cli has no
// definition and loads the module that carries one.
extern "C" const folivo::ImageSupport* folivo_image_support() __attribute__((weak));

namespace folivo {

namespace {

// The module lies at a fixed place beside the program (FOLIVO_IMAGE_MODULE is relative to
// the program's folder, in the build tree and installed alike): never found through a search
// path or the environment, so no file of someone else's is ever loaded in its place.
QString modulePath()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') +
                           QStringLiteral(FOLIVO_IMAGE_MODULE));
}

struct Loaded {
    const ImageSupport* table = nullptr;
    QString error;
};

// What the build recorded of the module beside it (tools/WriteModuleCheck.cmake): its size
// and SHA-256, taken again once it is installed, since installing may strip it.
struct Recorded {
    qint64 size = -1;
    QByteArray sha256;
};

std::optional<Recorded> readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Recorded recorded;
    for (const QByteArray& line : file.read(4096).split('\n')) {
        if (line.startsWith("size "))
            recorded.size = line.mid(5).trimmed().toLongLong();
        else if (line.startsWith("sha256 "))
            recorded.sha256 = QByteArray::fromHex(line.mid(7).trimmed());
    }
    if (recorded.size < 0 || recorded.sha256.size() != 32)
        return std::nullopt;
    return recorded;
}

// Why the module open on fd is not the one recorded beside it, or nothing when it is. A module
// cut short maps pages past its end, and the first touch of one kills the process (SIGBUS);
// one with a changed byte may do anything once its code runs.
std::optional<QString> damage(int fd, const QString& path)
{
    const QString recordPath = path + QStringLiteral(".sum");
    const std::optional<Recorded> recorded = readRecord(recordPath);
    if (!recorded)
        return qtTrId("ImageModuleNotRecorded").arg(path, recordPath);
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return qtTrId("ImageModuleDamaged").arg(path);
    if (status.st_size != recorded->size)
        return qtTrId("ImageModuleSizeDiffers").arg(path).arg(status.st_size).arg(recorded->size);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 16);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return qtTrId("ImageModuleDamaged").arg(path);
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), got));
        total += got;
    }
    if (total != recorded->size || hash.result() != recorded->sha256)
        return qtTrId("ImageModuleChecksumDiffers").arg(path);
    return std::nullopt;
}

Loaded load()
{
    if (folivo_image_support)
        return {folivo_image_support(), {}};
    const QString path = modulePath();
    // One open file for the check and the load: a module replaced in between is never
    // loaded unchecked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr,
                path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
    if (const std::optional<QString> damaged = damage(fd, path)) {
        ::close(fd);
        return {nullptr, *damaged};
    }
    void* handle = ::dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                            RTLD_NOW | RTLD_LOCAL);
    const QString failure = handle ? QString() : QString::fromLocal8Bit(::dlerror());
    ::close(fd);
    if (!handle)
        return {nullptr, path + QStringLiteral(": ") + failure};
    using Entry = const ImageSupport* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "folivo_image_support"));
    if (!entry)
        return {nullptr, path + QStringLiteral(": no folivo_image_support")};
    // Stays loaded for the life of the process: its libraries keep threads and caches.
    return {entry(), {}};
}

} // namespace

const ImageSupport* imageSupport(QString* error)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.table && error)
        *error = loaded.error;
    return loaded.table;
}

} // namespace folivo
