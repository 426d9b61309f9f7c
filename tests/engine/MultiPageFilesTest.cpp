// Files of many pages: every page read as itself, and the work of reading all of them
// growing with their number, not with its square. The work is counted in read calls
// (/proc/self/io), so the test says nothing about the machine's speed.

#include "engine/ImageSource.h"
#include "engine/VipsRuntime.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace folivo {
namespace {

struct GreyPage {
    int width = 4;
    int height = 4;
    int dpi = 72;
    int level = 0; // every pixel
};

// An uncompressed 8-bit grey TIFF, one directory per page, in either byte order.
QByteArray greyTiff(const std::vector<GreyPage>& pages, bool bigEndian)
{
    const auto u16 = [bigEndian](quint16 v) {
        QByteArray b(2, '\0');
        bigEndian ? qToBigEndian(v, b.data()) : qToLittleEndian(v, b.data());
        return b;
    };
    const auto u32 = [bigEndian](quint32 v) {
        QByteArray b(4, '\0');
        bigEndian ? qToBigEndian(v, b.data()) : qToLittleEndian(v, b.data());
        return b;
    };
    // SHORT values sit at the start of the value field in both byte orders.
    const auto shortEntry = [&](quint16 tag, quint16 value) {
        return u16(tag) + u16(3) + u32(1) + u16(value) + u16(0);
    };
    const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        return u16(tag) + u16(type) + u32(1) + u32(value);
    };
    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    tiff += u32(0);
    qsizetype pointer = 4;
    for (const GreyPage& page : pages) {
        const quint32 pixels = quint32(tiff.size());
        const quint32 bytes = quint32(page.width * page.height);
        tiff += QByteArray(qsizetype(bytes), char(page.level));
        if (tiff.size() % 2)
            tiff += '\0';
        const quint32 resolution = quint32(tiff.size());
        tiff += u32(quint32(page.dpi)) + u32(1);
        tiff.replace(pointer, 4, u32(quint32(tiff.size())));
        tiff += u16(12);
        tiff += entry(256, 4, quint32(page.width)) + entry(257, 4, quint32(page.height)) +
                shortEntry(258, 8) + shortEntry(259, 1) + shortEntry(262, 1) +
                entry(273, 4, pixels) + shortEntry(277, 1) + entry(278, 4, quint32(page.height)) +
                entry(279, 4, bytes) + entry(282, 5, resolution) + entry(283, 5, resolution) +
                shortEntry(296, 2);
        pointer = tiff.size();
        tiff += u32(0);
    }
    return tiff;
}

// A Windows icon whose entries are PNG images of the given sizes, entry i filled with
// red level i * 10.
QByteArray pngIcon(const std::vector<int>& sides)
{
    QByteArray directory;
    QByteArray images;
    const qsizetype start = 6 + 16 * qsizetype(sides.size());
    for (size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        const vips::VImage picture =
            (vips::VImage::black(side, side, vips::VImage::option()->set("bands", 4)) +
             std::vector<double>{double(i * 10 % 256), 0, 0, 255})
                .cast(VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        VipsBlob* blob = picture.pngsave_buffer();
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        QByteArray entry(16, '\0');
        entry[0] = char(side & 0xff);
        entry[1] = char(side & 0xff);
        qToLittleEndian(quint16(1), entry.data() + 4);
        qToLittleEndian(quint16(32), entry.data() + 6);
        qToLittleEndian(quint32(length), entry.data() + 8);
        qToLittleEndian(quint32(start + images.size()), entry.data() + 12);
        directory += entry;
        images += QByteArray(static_cast<const char*>(data), qsizetype(length));
        vips_area_unref(VIPS_AREA(blob));
    }
    QByteArray header(6, '\0');
    header[2] = 1;
    qToLittleEndian(quint16(sides.size()), header.data() + 4);
    return header + directory + images;
}

// Read calls the process has made so far.
qint64 readCallsSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Opens the file and reads every page's header and pixels, as a conversion or --identify
// does; the read calls that took.
qint64 readCallsToReadEveryPage(const QString& path, int pages)
{
    const qint64 before = readCallsSoFar();
    ImageSource source;
    EXPECT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
    EXPECT_EQ(source.representationCount(), pages);
    for (int i = 0; i < source.representationCount(); ++i) {
        source.makeRepresentationCurrent(i);
        const std::optional<vips::VImage> image = source.drawableImage(i, PixelAccess::Sequential);
        EXPECT_TRUE(image && decodesCompletely(*image)) << "page " << i;
    }
    CloseImageSource(source);
    return readCallsSoFar() - before;
}

TEST(MultiPageFiles, EveryPageIsReadAsItselfWithItsOwnSizeAndResolution)
{
    ASSERT_TRUE(startImageRuntime());
    QTemporaryDir dir;
    std::vector<GreyPage> pages;
    for (int i = 0; i < 7; ++i)
        pages.push_back({3 + i % 3, 2 + i, i % 2 ? 300 : 150, 20 * i + 10});
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QString path = dir.filePath(QStringLiteral("pages.tif"));
        test::writeFile(path, greyTiff(pages, bigEndian));
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        ASSERT_EQ(source.representationCount(), int(pages.size()));
        // Backwards, so no page can be read as a step along the chain from the one before.
        for (int i = int(pages.size()) - 1; i >= 0; --i) {
            SCOPED_TRACE(i);
            const std::optional<ImageRepresentation> facts = source.representation(i);
            ASSERT_TRUE(facts);
            EXPECT_EQ(facts->pixelWidth, pages[size_t(i)].width);
            EXPECT_EQ(facts->pixelHeight, pages[size_t(i)].height);
            EXPECT_DOUBLE_EQ(facts->horizontalResolution, pages[size_t(i)].dpi);
            const std::optional<vips::VImage> image = source.drawableImage(i);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->max(), pages[size_t(i)].level);
            EXPECT_EQ(image->min(), pages[size_t(i)].level);
        }
    }

    // libvips' own writer, a BigTIFF of uniform pages: page i at level 30 * i.
    const QString big = dir.filePath(QStringLiteral("big.tif"));
    vips::VImage tall =
        ((vips::VImage::xyz(5, 9)[1] / 3).floor() * 30)
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    tall.set("page-height", 3);
    tall.tiffsave(big.toUtf8().constData(), vips::VImage::option()->set("bigtiff", true));
    ImageSource bigSource;
    ASSERT_TRUE(OpenImageSource(bigSource, QUrl::fromLocalFile(big)));
    ASSERT_EQ(bigSource.representationCount(), 3);
    for (int i = 2; i >= 0; --i) {
        const std::optional<vips::VImage> image = bigSource.drawableImage(i);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->height(), 3);
        EXPECT_EQ(image->min(), 30 * i) << "page " << i;
        EXPECT_EQ(image->max(), 30 * i) << "page " << i;
    }

    const QString icon = dir.filePath(QStringLiteral("sizes.ico"));
    const std::vector<int> sides = {48, 16, 32, 24};
    test::writeFile(icon, pngIcon(sides));
    ImageSource iconSource;
    ASSERT_TRUE(OpenImageSource(iconSource, QUrl::fromLocalFile(icon)));
    ASSERT_EQ(iconSource.representationCount(), int(sides.size()));
    for (int i = int(sides.size()) - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(iconSource.representation(i));
        EXPECT_EQ(iconSource.representation(i)->pixelWidth, sides[size_t(i)]);
        const std::optional<vips::VImage> image = iconSource.drawableImage(i);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->extract_band(0).max(), i * 10);
    }
}

TEST(MultiPageFiles, ReadingEveryPageTakesWorkInProportionToThePages)
{
    ASSERT_TRUE(startImageRuntime());
    ASSERT_GE(readCallsSoFar(), 0) << "/proc/self/io cannot be read";
    QTemporaryDir dir;
    const auto tiff = [&](int count) {
        const QString path = dir.filePath(QStringLiteral("%1.tif").arg(count));
        test::writeFile(path, greyTiff(std::vector<GreyPage>(size_t(count), GreyPage{}), false));
        return path;
    };
    const auto icon = [&](int count) {
        const QString path = dir.filePath(QStringLiteral("%1.ico").arg(count));
        test::writeFile(path, pngIcon(std::vector<int>(size_t(count), 16)));
        return path;
    };
    // Frames of an animation, frame i at level i.
    const auto animation = [&](const char* suffix) {
        return [&dir, suffix](int count) {
            const QString path = dir.filePath(QStringLiteral("%1.%2").arg(count).arg(suffix));
            vips::VImage frames =
                (vips::VImage::xyz(4, 4 * count)[1] / 4).floor().cast(VIPS_FORMAT_UCHAR);
            // bandjoin of a list is static in libvips' C++ API: the list names every band.
            frames =
                vips::VImage::bandjoin({frames, frames, frames})
                    .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
            frames.set("page-height", 4);
            // Lossless: a lossy WebP encoder drops frames that differ by one level.
            const QByteArray options = QByteArray(suffix) == "webp" ? "[lossless]" : "";
            frames.write_to_file((path.toUtf8() + options).constData());
            return path;
        };
    };
    const struct {
        const char* kind;
        std::function<QString(int)> make;
        int few;
        int many; // eight times as many
    } cases[] = {{"TIFF", tiff, 40, 320},
                 {"icon", icon, 20, 160},
                 {"GIF", animation("gif"), 20, 160},
                 {"WebP", animation("webp"), 20, 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A decoder's own start (ImageMagick reads its configuration) is paid before counting.
        readCallsToReadEveryPage(c.make(2), 2);
        const double perPageOfFew = double(readCallsToReadEveryPage(c.make(c.few), c.few)) / c.few;
        const double perPageOfMany =
            double(readCallsToReadEveryPage(c.make(c.many), c.many)) / c.many;
        // Reading page i through the chain of pages before it would make this about 8.
        EXPECT_LT(perPageOfMany, 2.0 * perPageOfFew)
            << "read calls per page: " << perPageOfFew << " for " << c.few << " pages, "
            << perPageOfMany << " for " << c.many;
    }
}

} // namespace
} // namespace folivo
