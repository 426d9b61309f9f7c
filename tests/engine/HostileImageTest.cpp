// Damaged, truncated, lying and oversized files must give a plain "no": no crash, no hang, no
// huge allocation, no temporary file left behind. The files are read in a child process
// whose address space is limited, so a decoder that tries to allocate gigabytes for a
// file of a few bytes shows up as a failed run rather than a slow machine.

#include "engine/ImagePageJob.h"
#include "engine/ImageProbe.h"
#include "engine/ImageSource.h"
#include "engine/PdfOutputDocument.h"
#include "shell/InputKinds.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace folivo {
namespace {

constexpr char kChildVariable[] = "FOLIVO_HOSTILE_IMAGE_CHILD";
constexpr rlim_t kAddressSpaceLimit = rlim_t(2) << 30;
constexpr long kPeakResidentLimitKiB = 512 * 1024;

QByteArray bigEndian16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray littleEndian16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray littleEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A GIF with one frame of the given size and two bytes of image data.
QByteArray gifClaiming(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    gif += littleEndian16(width) + littleEndian16(height) + QByteArray("\x80\0\0", 3);
    gif += QByteArray("\0\0\0\xff\xff\xff", 6);
    gif += ',' + littleEndian16(0) + littleEndian16(0) + littleEndian16(width) +
           littleEndian16(height) + '\0';
    gif += QByteArray("\x02\x02\x44\x01\0;", 6);
    return gif;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return bigEndian32(quint32(data.size())) + body + bigEndian32(crc32(body));
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray ihdr = bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray("\x78\x9c\x63\0\0\0\x01\0\x01", 9)) + pngChunk("IEND", {});
}

// A real JPEG whose frame header claims another size, cut short after its first scan data
// or left whole (its data then ends at its end-of-image marker).
QByteArray jpegClaiming(quint16 width, quint16 height, bool cutShort = true)
{
    QByteArray jpeg =
        test::readFile(test::corpusPath(QStringLiteral("images/jpeg-baseline-rgb.jpg")));
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    jpeg.replace(frame + 5, 2, bigEndian16(height));
    jpeg.replace(frame + 7, 2, bigEndian16(width));
    return cutShort ? jpeg.left(2000) : jpeg;
}

QByteArray tiffClaiming(quint32 width, quint32 height)
{
    const auto entry = [](quint16 tag, quint16 type, quint32 value) {
        return littleEndian16(tag) + littleEndian16(type) + littleEndian32(1) +
               littleEndian32(value);
    };
    QByteArray tiff("II*\0", 4);
    tiff += littleEndian32(8);
    tiff += littleEndian16(9);
    tiff += entry(256, 4, width) + entry(257, 4, height) + entry(258, 3, 8) + entry(259, 3, 1) +
            entry(262, 3, 1) + entry(273, 4, 8 + 2 + 9 * 12 + 4) + entry(277, 3, 1) +
            entry(278, 4, height) + entry(279, 4, 16);
    tiff += littleEndian32(0);
    tiff += QByteArray(16, '\x55');
    return tiff;
}

QByteArray bmpClaiming(qint32 width, qint32 height)
{
    QByteArray bmp("BM");
    bmp += littleEndian32(70) + littleEndian32(0) + littleEndian32(54);
    bmp += littleEndian32(40) + littleEndian32(quint32(width)) + littleEndian32(quint32(height));
    bmp += littleEndian16(1) + littleEndian16(24) + littleEndian32(0) + littleEndian32(0);
    bmp += littleEndian32(2835) + littleEndian32(2835) + littleEndian32(0) + littleEndian32(0);
    bmp += QByteArray(16, '\x7f');
    return bmp;
}

// A lossless WebP header for the largest size WebP allows, then noise.
QByteArray webpClaiming(quint16 width, quint16 height)
{
    const quint32 size = quint32(width - 1) | quint32(height - 1) << 14;
    QByteArray vp8l = QByteArray("\x2f", 1) + littleEndian32(size) + QByteArray(64, '\x5a');
    QByteArray webp = QByteArray("WEBPVP8L") + littleEndian32(quint32(vp8l.size())) + vp8l;
    return QByteArray("RIFF") + littleEndian32(quint32(webp.size())) + webp;
}

// A JPEG 2000 codestream whose only tile is the whole (large) image, then noise.
QByteArray j2kClaiming(quint32 width, quint32 height)
{
    QByteArray j2k("\xff\x4f\xff\x51", 4);
    j2k += bigEndian16(41) + bigEndian16(0) + bigEndian32(width) + bigEndian32(height);
    j2k += bigEndian32(0) + bigEndian32(0) + bigEndian32(width) + bigEndian32(height);
    j2k += bigEndian32(0) + bigEndian32(0) + bigEndian16(1) + QByteArray("\x07\x01\x01", 3);
    j2k += QByteArray("\xff\x52", 2) + bigEndian16(12) +
           QByteArray("\0\0\0\x01\0\x05\x04\x04\0\x01", 10);
    j2k += QByteArray("\xff\x5c", 2) + bigEndian16(19) + '\x40' + QByteArray(16, '\x48');
    j2k += QByteArray("\xff\x90", 2) + bigEndian16(10) + bigEndian16(0) + bigEndian32(0) +
           QByteArray("\0\x01", 2);
    j2k += QByteArray("\xff\x93", 2) + QByteArray(64, '\x33') + QByteArray("\xff\xd9", 2);
    return j2k;
}

QByteArray icnsFamily(const QByteArray& elements)
{
    return QByteArray("icns") + bigEndian32(quint32(8 + elements.size())) + elements;
}

QByteArray icnsElement(const char* type, const QByteArray& data, qint64 claimedLength = -1)
{
    const quint32 length = claimedLength < 0 ? quint32(8 + data.size()) : quint32(claimedLength);
    return QByteArray(type, 4) + bigEndian32(length) + data;
}

struct Hostile {
    QString name;
    QByteArray bytes;
    // What must hold: the file does not open, or it opens from its header but its pixels
    // do not decode.
    enum { DoesNotOpen, DoesNotDecode, NoClaim } expect;
};

std::vector<Hostile> craftedFiles()
{
    const QByteArray pdf =
        test::readFile(test::corpusPath(QStringLiteral("pdfs/qpdf-rotated.pdf")));
    return {
        {"gif-frame-65535.gif", gifClaiming(65535, 65535), Hostile::DoesNotOpen},
        {"gif-frame-16384.gif", gifClaiming(16384, 16384), Hostile::DoesNotOpen},
        {"gif-frame-8000.gif", gifClaiming(8000, 8000), Hostile::DoesNotOpen},
        {"png-100000.png", pngClaiming(100000, 100000), Hostile::DoesNotOpen},
        {"png-16000.png", pngClaiming(16000, 16000), Hostile::DoesNotDecode},
        {"jpeg-65500.jpg", jpegClaiming(65500, 65500), Hostile::DoesNotOpen},
        {"jpeg-16000.jpg", jpegClaiming(16000, 16000), Hostile::DoesNotDecode},
        {"jpeg-15000-whole.jpg", jpegClaiming(15000, 15000, false), Hostile::DoesNotDecode},
        {"tiff-100000.tif", tiffClaiming(100000, 100000), Hostile::DoesNotOpen},
        {"tiff-16000.tif", tiffClaiming(16000, 16000), Hostile::DoesNotDecode},
        {"bmp-16000.bmp", bmpClaiming(16000, 16000), Hostile::NoClaim},
        {"bmp-100000.bmp", bmpClaiming(100000, -100000), Hostile::DoesNotOpen},
        {"webp-16383.webp", webpClaiming(16383, 16383), Hostile::NoClaim},
        // openjpeg works through every code block of a claimed tile, so this costs time in
        // proportion to the claimed size (about 13 s a read at the largest accepted size).
        {"j2k-4000.j2k", j2kClaiming(4000, 4000), Hostile::NoClaim},
        {"icns-overlong.icns", icnsFamily(icnsElement("is32", QByteArray(64, '\x01'), 0x7fffffff)),
         Hostile::DoesNotOpen},
        {"icns-huge-png.icns", icnsFamily(icnsElement("ic09", pngClaiming(100000, 100000))),
         Hostile::DoesNotOpen},
        // libnsgif does not report frame data that stops early: the rest is transparent.
        {"gif-frame-5000.gif", gifClaiming(5000, 5000), Hostile::NoClaim},
        {"icns-noise.icns",
         icnsFamily(icnsElement("is32", QByteArray(40, '\x80')) +
                    icnsElement("s8mk", QByteArray(3, '\x01')) +
                    icnsElement("ic08", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'))),
         Hostile::NoClaim},
        // Files that lie about their type.
        {"document.jpg", pdf, Hostile::DoesNotOpen},
        {"words.gif", "Once upon a time\n", Hostile::DoesNotOpen},
        {"drawing.png",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9000\" height=\"9000\"/>",
         Hostile::DoesNotOpen},
        {"archive.tif", QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0'), Hostile::DoesNotOpen},
        {"page.png", "%!PS-Adobe-3.0\nshowpage\n", Hostile::DoesNotOpen},
    };
}

// Every way Folivo touches an image file, with the verdict of the image source.
struct Verdict {
    bool opened = false;
    bool decoded = false;
};

Verdict readEverything(const QString& path)
{
    (void)classifyInputFile(QUrl::fromLocalFile(path));
    ImageProbe probe;
    (void)ProbeImage(probe, QUrl::fromLocalFile(path));
    Verdict verdict;
    ImageSource source;
    verdict.opened = OpenImageSource(source, QUrl::fromLocalFile(path));
    for (int i = 0; i < source.representationCount(); ++i) {
        source.makeRepresentationCurrent(i);
        if (const std::optional<vips::VImage> image =
                source.drawableImage(i, PixelAccess::Sequential))
            verdict.decoded = decodesCompletely(*image) || verdict.decoded;
    }
    return verdict;
}

TEST(HostileImagesInChild, GiveAPlainNo)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs inside HostileImages.GiveAPlainNoWithinBoundedMemory";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Hostile& file : craftedFiles()) {
        SCOPED_TRACE(file.name.toStdString());
        const QString path = dir.filePath(file.name);
        test::writeFile(path, file.bytes);
        const Verdict verdict = readEverything(path);
        if (file.expect == Hostile::DoesNotOpen) {
            EXPECT_FALSE(verdict.opened);
        }
        if (file.expect == Hostile::DoesNotDecode) {
            EXPECT_TRUE(verdict.opened);
            EXPECT_FALSE(verdict.decoded);
        }
        EXPECT_FALSE(verdict.decoded && file.expect != Hostile::NoClaim);
    }
    {
        // Turned, which needs the whole picture at hand: the data is found to end early
        // before a canvas of the claimed size is filled.
        ImagePageJob job;
        PdfOutputDocument document;
        std::uint64_t index = 0;
        const Expected<ImagePageNotes> pages = job.AppendImagePages(
            QUrl::fromLocalFile(dir.filePath(QStringLiteral("jpeg-15000-whole.jpg"))), 90, document,
            index);
        EXPECT_FALSE(pages);
        EXPECT_FALSE(pages.message().isEmpty());
        EXPECT_EQ(document.pageCount(), 0);
    }
    for (const char* name : {"bad-gif-bomb.gif", "bad-bmp-shortfile.bmp", "bad-exr-early-eof.exr",
                             "raw-stub-canon.cr2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(
            readEverything(test::corpusPath(QStringLiteral("images/") + QLatin1String(name)))
                .opened);
    }
    for (const char* name : {"bad-jpeg-truncated.jpg", "raw-stub-nikon.nef"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(
            readEverything(test::corpusPath(QStringLiteral("images/") + QLatin1String(name)))
                .decoded);
    }

    // Every corpus image cut in half, and with a stretch of its middle overwritten: whatever
    // the verdict, it comes back.
    QRandomGenerator random(20240611);
    QDirIterator corpus(test::corpusPath(QStringLiteral("images")), QDir::Files);
    while (corpus.hasNext()) {
        const QString original = corpus.next();
        SCOPED_TRACE(original.toStdString());
        const QByteArray bytes = test::readFile(original);
        const QString suffix = QLatin1Char('.') + QFileInfo(original).suffix();

        const QString cut = dir.filePath(QStringLiteral("cut") + suffix);
        test::writeFile(cut, bytes.left(bytes.size() / 2));
        readEverything(cut);
        QByteArray damaged = bytes;
        for (qsizetype i = damaged.size() / 3; i < damaged.size() / 3 + 64 && i < damaged.size();
             ++i)
            damaged[i] = char(random.bounded(256));
        const QString noisy = dir.filePath(QStringLiteral("noisy") + suffix);
        test::writeFile(noisy, damaged);
        readEverything(noisy);
    }

    EXPECT_TRUE(QDir(QDir::tempPath())
                    .entryList({QStringLiteral("*.tif"), QStringLiteral("vips-*")}, QDir::Files)
                    .isEmpty());
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kPeakResidentLimitKiB) << "peak resident size in KiB";
}

TEST(HostileImages, GiveAPlainNoWithinBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer maps terabytes of shadow memory at start-up, which no address-space
    // limit lets through: the child would die before it reads a byte.
    GTEST_SKIP() << "needs a build without AddressSanitizer";
#endif
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    // Fewer malloc arenas, so the address-space limit measures the decoders, not glibc.
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
        setrlimit(RLIMIT_AS, &limit);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HostileImagesInChild.*")});
    // A hang guard only: the run takes seconds.
    ASSERT_TRUE(child.waitForFinished(10 * 60 * 1000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace folivo
