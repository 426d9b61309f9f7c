#include "engine/VipsRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <utility>
#include <vips/vips8>

Q_LOGGING_CATEGORY(lcImageRuntime, "folivo.image", QtWarningMsg)

namespace folivo {
namespace {

// ImageMagick only ever reads the raster formats Folivo lets it handle. This file comes
// first on ImageMagick's search path; the system's policy after it can only narrow the list
// further, as it denies and never grants (ImageMagick applies the last rule that matches).
// No "time" limit: ImageMagick counts it from the first image of the process, not per image,
// and ends the whole process once it has passed, so a window open for longer would die on
// its next icon or bitmap.
constexpr char kImageMagickPolicy[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<policymap>
  <policy domain="resource" name="memory" value="512MiB"/>
  <policy domain="resource" name="map" value="1GiB"/>
  <policy domain="resource" name="area" value="256MP"/>
  <policy domain="resource" name="disk" value="2GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="delegate" rights="none" pattern="*"/>
  <policy domain="filter" rights="none" pattern="*"/>
  <policy domain="path" rights="none" pattern="@*"/>
  <policy domain="coder" rights="none" pattern="*"/>
  <policy domain="coder" rights="read" pattern="{BMP,BMP2,BMP3,DIB,ICO,ICON,CUR,PNG,PSD,PSB,TGA,ICB,VDA,VST,SGI,XBM,MAC,FAX,G3,TIFF}"/>
</policymap>
)";

// PNG is on the list because icons keep their large sizes as embedded PNG images.
constexpr std::array<std::string_view, 19> kMagickFormats = {
    "BMP", "BMP2", "BMP3", "DIB", "ICO", "ICON", "CUR", "PNG", "PSD", "PSB",
    "TGA", "ICB",  "VDA",  "VST", "SGI", "XBM",  "MAC", "FAX", "G3"};

struct AllowedLoader {
    std::string_view nickname;
    const char* className;
};

// Raster loaders only. Left out on purpose: pdfload, svgload (documents), csvload,
// matrixload, matload, rawload (data that merely looks like pixels), fitsload, analyzeload
// (scientific and medical data), openslideload (gigapixel slide pyramids), jxlload (not
// among the formats Folivo promises) and vipsload (libvips' own working format).
constexpr std::array<AllowedLoader, 11> kAllowedLoaders = {{
    {"jpegload", "VipsForeignLoadJpeg"},
    {"pngload", "VipsForeignLoadPng"},
    {"gifload", "VipsForeignLoadNsgif"},
    {"tiffload", "VipsForeignLoadTiff"},
    {"webpload", "VipsForeignLoadWebp"},
    {"heifload", "VipsForeignLoadHeif"},
    {"jp2kload", "VipsForeignLoadJp2k"},
    {"openexrload", "VipsForeignLoadOpenexr"},
    {"magickload", "VipsForeignLoadMagick"},
    {"ppmload", "VipsForeignLoadPpm"},
    {"radload", "VipsForeignLoadRad"},
}};

bool g_started = false;
bool g_policyInstalled = false;
// What went wrong while starting, for the program to tell; the core never prints.
QMutex g_problemsLock;
QStringList g_problems;

void noteProblem(QString message)
{
    const QMutexLocker locker(&g_problemsLock);
    g_problems.append(std::move(message));
}

void logLibraryMessage(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    // Decoders warn about every odd tag and short read; the core never prints, so the
    // messages are only there for whoever enables the logging category.
    qCDebug(lcImageRuntime) << domain << message;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A folder nobody but this user can change: a policy there cannot be swapped under
// ImageMagick's feet.
bool ownedPrivately(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 022) == 0;
}

// The folder name inside parent, made when missing; never through a link.
int openOwnFolder(int parent, const char* name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !ownedPrivately(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes text as name inside the folder: complete or not at all, without following a link
// someone may have planted there.
bool writePolicyIn(int folder, const QByteArray& text)
{
    const Descriptor existing(::openat(folder, "policy.xml", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (existing.isOpen()) {
        QFile file;
        if (file.open(existing.get(), QIODevice::ReadOnly) && file.readAll() == text)
            return true;
    }
    const QByteArray temporary =
        ".policy-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const Descriptor out(::openat(folder, temporary.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen())
        return false;
    const bool written = ::write(out.get(), text.constData(), size_t(text.size())) == text.size() &&
                         ::fsync(out.get()) == 0 &&
                         ::renameat(folder, temporary.constData(), folder, "policy.xml") == 0;
    if (!written)
        ::unlinkat(folder, temporary.constData(), 0);
    return written;
}

// The per-process folder used when the cache folder is not this user's own; it goes with the
// process.
struct ProcessPolicyFolder {
    QString path;
    ~ProcessPolicyFolder()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

QString installImageMagickPolicy()
{
    const QByteArray text(kImageMagickPolicy);
    // The folder is named after the content so two Folivo versions never share one file.
    const QByteArray hashed =
        "imagemagick-" +
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(12);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!base.isEmpty()) {
        QDir().mkpath(base);
        const Descriptor cache(
            ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (cache.isOpen() && ownedPrivately(cache.get())) {
            const Descriptor folivo(openOwnFolder(cache.get(), "folivo"));
            const Descriptor folder(
                folivo.isOpen() ? openOwnFolder(folivo.get(), hashed.constData()) : -1);
            if (folder.isOpen() && writePolicyIn(folder.get(), text))
                return base + QStringLiteral("/folivo/") + QString::fromLatin1(hashed);
        }
    }
    // A cache folder of another user (a root run with someone's HOME, say) or a planted link:
    // a folder of this process's own instead.
    static ProcessPolicyFolder own;
    // An unusable TMPDIR gives an empty temporary path, which would put the folder into the
    // working folder.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty())
        return {};
    QByteArray pattern = QFile::encodeName(temporary + QStringLiteral("/folivo-magick-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    own.path = QFile::decodeName(pattern);
    const Descriptor folder(
        ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen() || !writePolicyIn(folder.get(), text))
        return {};
    return own.path;
}

void startOnce()
{
    const QString policyFolder = installImageMagickPolicy();
    if (!policyFolder.isEmpty()) {
        QByteArray searchPath = QFile::encodeName(policyFolder);
        const QByteArray inherited = qgetenv("MAGICK_CONFIGURE_PATH");
        if (!inherited.isEmpty())
            searchPath += ':' + inherited;
        g_policyInstalled = qputenv("MAGICK_CONFIGURE_PATH", searchPath);
    }
    if (vips_init("folivo") != 0) {
        noteProblem(qtTrId("ImageRuntimeDidNotStart").arg(QString::fromUtf8(vips_error_buffer())));
        vips_error_clear();
        return;
    }
    g_log_set_handler("VIPS",
                      GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                     G_LOG_LEVEL_DEBUG),
                      logLibraryMessage, nullptr);
    // Sources are opened once each, often thousands in a row: a cache would only keep
    // their files open and their headers in memory.
    vips_cache_set_max(0);

    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const AllowedLoader& loader : kAllowedLoaders)
        vips_operation_block_set(loader.className, FALSE);
    // libvips reads its own temporary images back through this loader.
    vips_operation_block_set("VipsForeignLoadVips", FALSE);
    if (!g_policyInstalled) {
        noteProblem(qtTrId("ImageMagickPolicyNotInstalled"));
        vips_operation_block_set("VipsForeignLoadMagick", TRUE);
    }
    g_started = true;
}

// ImageMagick reads its policy once, when it starts; whether that was Folivo's shows in what
// it does. Its own text format is denied by Folivo's policy and allowed by ImageMagick's
// defaults, so a picture coming out of it means the policy is not in force.
bool imageMagickIgnoresThePolicy()
{
    static constexpr char text[] =
        "# ImageMagick pixel enumeration: 1,1,255,srgb\n0,0: (255,0,0)\n";
    VipsBlob* blob = vips_blob_copy(text, sizeof text - 1);
    bool decoded = false;
    try {
        vips::VImage out;
        vips::VImage::call("magickload_buffer",
                           vips::VImage::option()->set("buffer", blob)->set("out", &out));
        (void)out.avg();
        decoded = true;
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    vips_area_unref(VIPS_AREA(blob));
    return decoded;
}

bool hasSuffix(const char* path, const char** suffixes)
{
    if (!suffixes)
        return false;
    const size_t length = std::strlen(path);
    for (const char** suffix = suffixes; *suffix; ++suffix) {
        const size_t suffixLength = std::strlen(*suffix);
        if (length >= suffixLength &&
            g_ascii_strcasecmp(path + length - suffixLength, *suffix) == 0)
            return true;
    }
    return false;
}

void* claimFile(void* item, void* a, void*)
{
    auto* loadClass = static_cast<VipsForeignLoadClass*>(item);
    const auto* objectClass = VIPS_OBJECT_CLASS(loadClass);
    const char* path = static_cast<const char*>(a);
    // Only loaders that read files; the _buffer and _source variants mirror them.
    if (!objectClass->nickname || !vips_ispostfix(objectClass->nickname, "load"))
        return nullptr;
    if (loadClass->is_a)
        return loadClass->is_a(path) ? item : nullptr;
    return hasSuffix(path, VIPS_FOREIGN_CLASS(loadClass)->suffs) ? item : nullptr;
}

} // namespace

namespace {
// Set when a header was refused for its size, so whoever opened the file can say so rather
// than call the file unreadable. One per thread: add jobs and exports open files side by side.
thread_local bool t_sizeRefused = false;
} // namespace

bool isAcceptableImageSize(qint64 width, qint64 height)
{
    const bool acceptable = width > 0 && height > 0 && width <= kMaxImagePixels &&
                            height <= kMaxImagePixels && width * height <= kMaxImagePixels;
    if (!acceptable && width > 0 && height > 0)
        t_sizeRefused = true;
    return acceptable;
}

bool takeSizeRefusal()
{
    return std::exchange(t_sizeRefused, false);
}

bool startImageRuntime()
{
    static std::once_flag once;
    std::call_once(once, startOnce);
    return g_started;
}

QStringList imageRuntimeProblems()
{
    const QMutexLocker locker(&g_problemsLock);
    return g_problems;
}

std::string findAllowedImageLoader(const QByteArray& encodedPath)
{
    if (!startImageRuntime() || encodedPath.isEmpty())
        return {};
    void* found = vips_foreign_map("VipsForeignLoad", claimFile,
                                   const_cast<char*>(encodedPath.constData()), nullptr);
    vips_error_clear();
    if (!found)
        return {};
    const std::string nickname = VIPS_OBJECT_CLASS(found)->nickname;
    if (!isAllowedImageLoader(nickname)) {
        qCDebug(lcImageRuntime) << "refused loader" << nickname.c_str() << encodedPath;
        return {};
    }
    if (nickname == "magickload" && !imageMagickPolicyInstalled())
        return {};
    return nickname;
}

bool isAllowedImageLoader(std::string_view nickname)
{
    return std::any_of(kAllowedLoaders.begin(), kAllowedLoaders.end(),
                       [&](const AllowedLoader& l) { return l.nickname == nickname; });
}

bool isAllowedMagickFormat(std::string_view format)
{
    return std::find(kMagickFormats.begin(), kMagickFormats.end(), format) != kMagickFormats.end();
}

bool imageMagickPolicyInstalled()
{
    if (!startImageRuntime() || !g_policyInstalled)
        return false;
    static std::once_flag once;
    static bool inForce = false;
    std::call_once(once, [] {
        inForce = !imageMagickIgnoresThePolicy();
        if (!inForce) {
            noteProblem(qtTrId("ImageMagickIgnoresPolicy"));
            vips_operation_block_set("VipsForeignLoadMagick", TRUE);
        }
    });
    return inForce;
}

} // namespace folivo
