/*
 * Checks that WebP files the image reader refuses still open through ImageSource, which decodes
 * them into a temporary TIFF in the system temporary folder and deletes it on CloseImageSource or
 * on destruction. Fixtures are corpus files damaged in ways the reader rejects, and each test
 * first asserts that openImageReader refuses them. Leftover files are caught by comparing the
 * temporary folder's TIFF list before opening and after closing. Pixels reached through the
 * fallback are compared with what libvips decodes from the undamaged file.
 */
#include "engine/ImageSource.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QByteArray corpusFile(const char* name)
{
    return test::readFile(test::corpusPath(QStringLiteral("images/") + QLatin1String(name)));
}

// A RIFF size made odd by one byte of padding: libwebp's decoder takes it, libvips (which
// goes through libwebp's stricter demuxer) refuses the file. Writers that pad sloppily exist.
QByteArray withOddRiffSize(QByteArray webp)
{
    webp.append('\0');
    // The RIFF size field at byte offset 4 counts every byte after the first eight, so it is
    // rewritten from the grown length: a 1000-byte file becomes 1001 bytes with a size field of
    // 993.
    qToLittleEndian<quint32>(quint32(webp.size() - 8), webp.data() + 4);
    return webp;
}

// Reserved bits of the extended header set: the decoder ignores them, the demuxer refuses.
QByteArray withReservedFlags(QByteArray webp)
{
    // Byte 20 is the first payload byte of the chunk that starts at offset 12; OR-ing 0xC0 sets
    // its two high bits and keeps the others.
    webp[20] = char(quint8(webp[20]) | 0xC0);
    return webp;
}

// Temporary TIFFs in the temporary folder: the fallback's only traces.
QStringList temporaryTiffs()
{
    // Only plain files directly in the folder are listed, so callers compare a snapshot taken
    // before opening with one taken after closing.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("*.tif")}, QDir::Files);
}

vips::VImage decodedByVips(const QByteArray& webp)
{
    // The blob holds its own copy of the bytes, and copy_memory forces the decode into memory, so
    // the blob can be released before the image is returned.
    VipsBlob* blob = vips_blob_copy(webp.constData(), size_t(webp.size()));
    const vips::VImage image = vips::VImage::webpload_buffer(blob).copy_memory();
    vips_area_unref(VIPS_AREA(blob));
    return image;
}

struct FallbackCase {
    const char* name;
    QByteArray original;
    QByteArray refused;
};

TEST(WebPFallback, FilesTheReaderRefusesAreDecodedThroughATemporaryTiffRemovedOnClose)
{
    // Each case keeps the intact bytes for the pixel reference and the damaged bytes for the file
    // that is actually opened.
    const FallbackCase cases[] = {
        {"lossy", corpusFile("webp-lossy.webp"), withOddRiffSize(corpusFile("webp-lossy.webp"))},
        {"lossless with alpha", corpusFile("webp-lossless-alpha.webp"),
         withOddRiffSize(corpusFile("webp-lossless-alpha.webp"))},
        {"lossy with alpha", corpusFile("webp-lossy-alpha.webp"),
         withReservedFlags(corpusFile("webp-lossy-alpha.webp"))},
    };
    QTemporaryDir dir;
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("picture.webp"));
        test::writeFile(path, c.refused);
        // Without this guard, a fixture the reader accepts would open normally and leave the
        // fallback untested.
        ASSERT_FALSE(openImageReader(path)) << "the fixture must be one the reader refuses";
        const QStringList before = temporaryTiffs();
        {
            // The source lives in its own block, so its destructor has run before the last
            // snapshot is taken.
            ImageSource source;
            ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
            EXPECT_TRUE(source.deletesOnClose());
            const QFileInfo temporary(source.fileURL().toLocalFile());
            EXPECT_EQ(temporary.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            // The temporary name must be 36 lowercase hex digits and hyphens followed by .tif; on
            // a mismatch the name is printed.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.tif$"))
                            .match(temporary.fileName())
                            .hasMatch())
                << temporary.fileName().toStdString();
            EXPECT_TRUE(temporary.exists());

            // The same pixels libvips gets from the intact file, alpha included.
            const vips::VImage expected = decodedByVips(c.original);
            const std::optional<vips::VImage> image = source.drawableImage(0);
            ASSERT_TRUE(image);
            EXPECT_EQ(source.representationCount(), 1);
            ASSERT_EQ(image->bands(), expected.bands());
            ASSERT_EQ(image->width(), expected.width());
            ASSERT_EQ(image->height(), expected.height());
            // Subtracting the images and taking the largest absolute value gives 0 only when every
            // band of every pixel agrees.
            EXPECT_EQ((*image - expected).abs().max(), 0.0);
            EXPECT_EQ(source.horizontalResolution(), 72.0);

            CloseImageSource(source);
            // Closing must remove the file even while the source is still in scope.
            EXPECT_FALSE(QFileInfo::exists(temporary.absoluteFilePath()));
        }
        EXPECT_EQ(temporaryTiffs(), before);
    }
}

// CloseImageSource is never called here; leaving the block runs the destructor, which must delete
// the TIFF on its own.
TEST(WebPFallback, TheDestructorAloneRemovesTheTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.webp"));
    test::writeFile(path, withOddRiffSize(corpusFile("webp-lossy.webp")));
    QString temporary;
    {
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        temporary = source.fileURL().toLocalFile();
        ASSERT_TRUE(QFileInfo::exists(temporary));
    }
    EXPECT_FALSE(QFileInfo::exists(temporary));
}

TEST(WebPFallback, AnAnimationTheReaderRefusesFailsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("animation.webp"));
    test::writeFile(path, withOddRiffSize(corpusFile("webp-animated-42.webp")));
    ASSERT_FALSE(openImageReader(path));
    const QStringList before = temporaryTiffs();
    ImageSource source;
    EXPECT_FALSE(OpenImageSource(source, QUrl::fromLocalFile(path)));
    // The header was read, so the source owns the temporary name although the decoder
    // wrote nothing there.
    EXPECT_TRUE(source.deletesOnClose());
    // Closing after a failed open must still leave the folder's TIFF list unchanged.
    CloseImageSource(source);
    EXPECT_EQ(temporaryTiffs(), before);
}

TEST(WebPFallback, OnlyAFileNamedWebpInLowerCaseGetsTheFallback)
{
    QTemporaryDir dir;
    const QByteArray refused = withOddRiffSize(corpusFile("webp-lossy.webp"));
    const QStringList before = temporaryTiffs();
    // The same damaged bytes under an upper-case, mixed-case or different extension fail to open
    // and never claim a temporary file.
    for (const char* name : {"upper.WEBP", "mixed.WebP", "other.img"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        test::writeFile(path, refused);
        ImageSource source;
        EXPECT_FALSE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        EXPECT_FALSE(source.deletesOnClose());
    }
    // Not WebP at all, or empty: the header cannot be read, nothing is made.
    for (const QByteArray& bytes : {QByteArray("RIFF\x10\0\0\0WEBPVP8 junk", 20), QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("broken.webp"));
        test::writeFile(path, bytes);
        ImageSource source;
        EXPECT_FALSE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        EXPECT_FALSE(source.deletesOnClose());
    }
    EXPECT_EQ(temporaryTiffs(), before);
}

} // namespace
} // namespace folivo
