#include "platform/CheckedModule.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace folivo {

namespace {

// What the build recorded of a module beside it: its size and SHA-256, taken again once it
// is installed, since installing may strip it.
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

} // namespace

Expected<void*> loadCheckedModule(const QString& path, const char* symbol)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure{FailureKind::Unreadable,
                       path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
    if (const std::optional<QString> damaged = damage(fd, path)) {
        ::close(fd);
        return Failure{FailureKind::Unreadable, *damaged};
    }
    void* handle = ::dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                            RTLD_NOW | RTLD_LOCAL);
    const QString failure = handle ? QString() : QString::fromLocal8Bit(::dlerror());
    ::close(fd);
    if (!handle)
        return Failure{FailureKind::Unsupported, path + QStringLiteral(": ") + failure};
    void* address = ::dlsym(handle, symbol);
    if (!address)
        return Failure{FailureKind::Unsupported,
                       path + QStringLiteral(": no ") + QString::fromLatin1(symbol)};
    return address;
}

} // namespace folivo
