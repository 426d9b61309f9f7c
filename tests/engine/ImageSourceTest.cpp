#include "engine/ImageSource.h"

#include "engine/VipsRuntime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace folivo {
namespace {

QUrl corpusUrl(const char* name)
{
    return QUrl::fromLocalFile(test::corpusPath(QStringLiteral("images/") + QLatin1String(name)));
}

// Mean absolute difference per sample of two images of one size, compared as 8-bit sRGB
// without alpha.
double meanDifference(const vips::VImage& a, const vips::VImage& b)
{
    const auto rgb = [](vips::VImage image) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (image.has_alpha())
            image = image.flatten();
        return image.extract_band(0, vips::VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
    };
    return (rgb(a) - rgb(b)).abs().avg();
}

// Correlation of the grey levels of two images of one size: near 1 for the same scene
// whatever its tone curve, near 0 for unrelated pictures.
double correlation(const vips::VImage& a, const vips::VImage& b)
{
    const auto normalised = [](const vips::VImage& image) {
        const vips::VImage grey = image.colourspace(VIPS_INTERPRETATION_B_W).extract_band(0);
        return (grey - grey.avg()) / grey.deviate();
    };
    return (normalised(a) * normalised(b)).avg();
}

struct RepresentationCase {
    const char* file;
    const char* reader;
    std::vector<QSize> sizes; // pixel size of every representation, in order
};

TEST(ImageSource, EveryRepresentationKindOfTheCorpusOpensWithItsSizesAndDecodes)
{
    const std::vector<RepresentationCase> cases = {
        {"jpeg-baseline-rgb.jpg", "jpegload", {{128, 128}}},
        {"png-palette-trns.png", "pngload", {{32, 32}}},
        {"tiff-multipage-3.tiff", "tiffload", {{10, 10}, {10, 10}, {20, 20}}},
        {"tiff-g4-multipage-a4-400dpi.tiff", "tiffload", {3, QSize(3307, 4677)}},
        {"gif-animated-dispose-prev.gif", "gifload", {5, QSize(100, 100)}},
        {"gif-animated-42.gif", "gifload", {42, QSize(245, 245)}},
        {"webp-animated-42.webp", "webpload", {42, QSize(245, 245)}},
        {"webp-lossless-alpha.webp", "webpload", {{128, 128}}},
        {"ico-3-sizes.ico", "magickload", {{16, 16}, {32, 32}, {48, 48}}},
        {"ico-5-sizes-with-png.ico",
         "magickload",
         {{256, 256}, {48, 48}, {32, 32}, {24, 24}, {16, 16}}},
        {"icns-legacy-and-png.icns",
         "libicns",
         {{16, 16}, {32, 32}, {128, 128}, {256, 256}, {512, 512}}},
        // The composite only: the layers of a Photoshop document are not pictures of it.
        {"psd-layers.psd", "magickload", {{128, 128}}},
        // A JPEG 2000 file's resolution levels are not pages.
        {"jp2-lossless.jp2", "jp2kload", {{640, 480}}},
        {"exr-tiled.exr", "openexrload", {{217, 197}}},
        {"raw-dng-phone.dng", "libraw", {{600, 338}}},
        {"bmp-rgb24.bmp", "magickload", {{127, 64}}},
        {"tga-rgba-rle-topleft.tga", "magickload", {{200, 32}}},
        {"sgi-rgb.rgb", "magickload", {{128, 128}}},
        {"xbm-bitmap.xbm", "magickload", {{128, 128}}},
    };
    for (const RepresentationCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, corpusUrl(c.file)));
        EXPECT_EQ(source.readerName(), QLatin1String(c.reader));
        ASSERT_EQ(source.representationCount(), int(c.sizes.size()));
        EXPECT_EQ(source.currentRepresentationIndex(), 0);
        for (int i = 0; i < source.representationCount(); ++i) {
            SCOPED_TRACE(i);
            source.makeRepresentationCurrent(i);
            EXPECT_EQ(QSize(source.pixelWidth(), source.pixelHeight()), c.sizes[i]);
            const std::optional<vips::VImage> image = source.drawableImage(i);
            ASSERT_TRUE(image);
            EXPECT_EQ(QSize(image->width(), image->height()), c.sizes[i]);
            EXPECT_TRUE(decodesCompletely(*image));
        }
    }
}

TEST(ImageSource, HeifFilesGiveEveryTopLevelImage)
{
    ASSERT_TRUE(startImageRuntime());
    // Two pictures stored as two images of one AVIF file, made here.
    const vips::VImage colour =
        vips::VImage::new_from_file(corpusUrl("jpeg-baseline-rgb.jpg").toLocalFile().toUtf8());
    const vips::VImage grey =
        vips::VImage::new_from_file(corpusUrl("jpeg-grey.jpg").toLocalFile().toUtf8())
            .colourspace(VIPS_INTERPRETATION_sRGB);
    vips::VImage pages = colour.join(grey, VIPS_DIRECTION_VERTICAL).copy();
    pages.set("page-height", 128);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.avif"));
    pages.heifsave(path.toUtf8().constData(),
                   vips::VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_AV1));

    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
    EXPECT_EQ(source.readerName(), QStringLiteral("heifload"));
    ASSERT_EQ(source.representationCount(), 2);
    const auto first = source.drawableImage(0);
    const auto second = source.drawableImage(1);
    ASSERT_TRUE(first && second);
    EXPECT_LT(meanDifference(*first, colour), 6.0);
    EXPECT_LT(meanDifference(*second, grey), 6.0);
    EXPECT_GT(meanDifference(*first, *second), 10.0);
}

TEST(ImageSource, IconSizesAgreeWithQtsOwnIconReader)
{
    for (const char* file : {"ico-3-sizes.ico", "ico-5-sizes-with-png.ico"}) {
        SCOPED_TRACE(file);
        QImageReader reader(corpusUrl(file).toLocalFile());
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, corpusUrl(file)));
        ASSERT_EQ(source.representationCount(), reader.imageCount());
        for (int i = 0; i < reader.imageCount(); ++i) {
            ASSERT_TRUE(reader.jumpToImage(i));
            const QImage expected = reader.read();
            const std::optional<ImageRepresentation> facts = source.representation(i);
            ASSERT_TRUE(facts);
            EXPECT_EQ(QSize(facts->pixelWidth, facts->pixelHeight), expected.size());
        }
    }
}

TEST(ImageSource, AnimationFramesAreTheWholeCanvasOfEachFrameInOrder)
{
    const QString path = corpusUrl("gif-animated-42.gif").toLocalFile();
    QImageReader qtReader(path);
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
    ASSERT_EQ(source.representationCount(), qtReader.imageCount());
    // Every frame as libvips renders it alone, from the start of the animation.
    for (int i : {0, 1, 20, 41}) {
        SCOPED_TRACE(i);
        const std::optional<vips::VImage> frame = source.drawableImage(i);
        ASSERT_TRUE(frame);
        const vips::VImage alone = vips::VImage::gifload(
            path.toUtf8().constData(), vips::VImage::option()->set("page", i)->set("n", 1));
        EXPECT_EQ(meanDifference(*frame, alone), 0.0);
    }
    const auto first = source.drawableImage(0);
    const auto last = source.drawableImage(41);
    ASSERT_TRUE(first && last);
    EXPECT_GT((*first - *last).abs().max(), 20) << "frames must differ";
}

TEST(ImageSource, AppleIconClassicIconsHaveTheRightColoursAndRetinaIconsCountDouble)
{
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("icns-legacy-and-png.icns")));
    // it32 (run-length, libicns) and ic08 (PNG) are the same drawing at 128 and 256 pixels:
    // a channel mix-up in the classic decoding would show as a large difference.
    const std::optional<vips::VImage> classic = source.drawableImage(2);
    const std::optional<vips::VImage> png = source.drawableImage(3);
    ASSERT_TRUE(classic && png);
    ASSERT_EQ(classic->width(), 128);
    const vips::VImage reference = png->resize(0.5);
    const vips::VImage swapped = classic->extract_band(2).bandjoin(
        {classic->extract_band(1), classic->extract_band(0), classic->extract_band(3)});
    EXPECT_LT(meanDifference(*classic, reference), 12.0);
    EXPECT_GT(meanDifference(swapped, reference), 12.0) << "red and blue must be told apart";

    // A family of one retina icon (ic11: 32 pixels for a 16-point icon), made here.
    QTemporaryDir dir;
    const vips::VImage blue =
        vips::VImage::black(32, 32)
            .new_from_image({0, 0, 255})
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    void* pngData = nullptr;
    size_t pngSize = 0;
    blue.write_to_buffer(".png", &pngData, &pngSize);
    QByteArray family("icns\0\0\0\0ic11\0\0\0\0", 16);
    family.append(static_cast<const char*>(pngData), qsizetype(pngSize));
    g_free(pngData);
    qToBigEndian<quint32>(quint32(family.size()), family.data() + 4);
    qToBigEndian<quint32>(quint32(family.size() - 8), family.data() + 12);
    const QString path = dir.filePath(QStringLiteral("retina.icns"));
    test::writeFile(path, family);
    ImageSource retina;
    ASSERT_TRUE(OpenImageSource(retina, QUrl::fromLocalFile(path)));
    ASSERT_EQ(retina.representationCount(), 1);
    EXPECT_EQ(retina.pixelWidth(), 32);
    EXPECT_EQ(retina.horizontalResolution(), 144.0);
    EXPECT_EQ(retina.pointSize(), QSizeF(16, 16));
}

// libicns copies masks and uncompressed classic icons at their type's size whatever the
// element's length; a short one must not be read past its end. A short mask counts as
// missing, and libicns decodes no 32-bit icon without its mask; a short icon is no icon.
TEST(ImageSource, IconFamilyWithShortElements)
{
    const auto element = [](const char* type, const QByteArray& data) {
        QByteArray e(type, 4);
        e.append(4, '\0');
        qToBigEndian<quint32>(quint32(data.size() + 8), e.data() + 4);
        return e + data;
    };
    const auto family = [](const QByteArray& elements) {
        QByteArray f("icns\0\0\0\0", 8);
        qToBigEndian<quint32>(quint32(elements.size() + 8), f.data() + 4);
        return f + elements;
    };
    // is32: each of three channels as two runs of 128 copies.
    QByteArray runs;
    for (const char value : {'\x20', '\x80', '\xe0'})
        runs += QByteArray("\xfd", 1) + value + QByteArray("\xfd", 1) + value;
    QTemporaryDir dir;
    const QString shortMask = dir.filePath(QStringLiteral("short-mask.icns"));
    test::writeFile(shortMask,
                    family(element("is32", runs) + element("s8mk", QByteArray(3, '\0'))));
    const QString shortIcon = dir.filePath(QStringLiteral("short-icon.icns"));
    test::writeFile(shortIcon, family(element("ics8", QByteArray(100, '\x05')) +
                                      element("ics#", QByteArray(10, '\xff'))));

    ImageSource masked;
    ASSERT_TRUE(OpenImageSource(masked, QUrl::fromLocalFile(shortMask)));
    EXPECT_EQ(masked.pixelWidth(), 16);
    EXPECT_FALSE(masked.drawableImage(0));

    ImageSource unreadable;
    EXPECT_FALSE(OpenImageSource(unreadable, QUrl::fromLocalFile(shortIcon)));
}

struct ResolutionCase {
    const char* file;
    double dpi;
    QSizeF points;
};

TEST(ImageSource, PointSizeComesFromTheFilesOwnResolutionOr72)
{
    const std::vector<ResolutionCase> cases = {
        {"jpeg-200dpi.jpg", 200, {72, 72}},
        {"jpeg-photo-180dpi.jpg", 180, {192, 144}},
        {"jpeg-baseline-rgb.jpg", 96, {96, 96}},
        // Stored in pixels per centimetre.
        {"tiff-lzw-rgb.tif", 95.9866, {96.0107, 96.0107}},
        // A4 at 400 dpi.
        {"tiff-g4-multipage-a4-400dpi.tiff", 400, {595.26, 841.86}},
        // No pHYs chunk: libvips says 72 dpi as well, but the file says nothing.
        {"png-rgba-8bit.png", 72, {32, 32}},
        // GIF, WebP, OpenEXR and JPEG 2000 have no resolution libvips reads.
        {"gif-transparent.gif", 72, {200, 150}},
        {"webp-lossy.webp", 72, {128, 128}},
        {"exr-tiled.exr", 72, {217, 197}},
        {"jp2-lossless.jp2", 72, {640, 480}},
        // 2835 pixels per metre: the nearest a density per metre comes to 72 dpi.
        {"bmp-rgb24.bmp", 72, {127, 64}},
        // Claims 1/65536 dpi, which would make a page kilometres wide.
        {"psd-rgba.psd", 72, {100, 100}},
        {"raw-dng-phone.dng", 72, {600, 338}},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.file);
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, corpusUrl(c.file)));
        EXPECT_NEAR(source.horizontalResolution(), c.dpi, 0.001);
        EXPECT_NEAR(source.verticalResolution(), c.dpi, 0.001);
        EXPECT_NEAR(source.pointSize().width(), c.points.width(), 0.01);
        EXPECT_NEAR(source.pointSize().height(), c.points.height(), 0.01);
    }
}

TEST(ImageSource, PngResolutionIsReadFromItsPhysChunk)
{
    QTemporaryDir dir;
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(11811); // 300 dpi
    image.setDotsPerMeterY(5906);  // 150 dpi
    const QString path = dir.filePath(QStringLiteral("dense.png"));
    ASSERT_TRUE(image.save(path));
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
    // 11811 and 5906 per metre are as near as a density per metre comes to 300 and 150 dpi.
    EXPECT_EQ(source.horizontalResolution(), 300.0);
    EXPECT_EQ(source.verticalResolution(), 150.0);
    EXPECT_NEAR(source.pointSize().width(), 72.0, 0.01);
    EXPECT_NEAR(source.pointSize().height(), 72.0, 0.01);
}

// A density finer than any scanner or camera would give a small picture a page too small to
// write (its side read as 0 once written): it counts as none, as one below 1 dpi does.
TEST(ImageSource, DensitiesBeyondAnyDeviceCountAsNone)
{
    QTemporaryDir dir;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(2'000'000'000);
    image.setDotsPerMeterY(2'000'000'000);
    const QString png = dir.filePath(QStringLiteral("fine.png"));
    ASSERT_TRUE(image.save(png));
    const QString tiff = dir.filePath(QStringLiteral("fine.tif"));
    // 660,430 pixels per millimetre: what a damaged file said.
    vips::VImage::black(10, 10, vips::VImage::option()->set("bands", 3))
        .tiffsave(tiff.toUtf8().constData(),
                  vips::VImage::option()->set("xres", 660430.0)->set("yres", 660430.0));
    for (const QString& path : {png, tiff}) {
        SCOPED_TRACE(path.toStdString());
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        EXPECT_EQ(source.horizontalResolution(), 72.0);
        EXPECT_EQ(source.verticalResolution(), 72.0);
        EXPECT_EQ(source.pointSize(), QSizeF(10, 10));
    }
}

TEST(ImageSource, OrientationIsRecordedAndThePointSizeIsTheUprightOne)
{
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("jpeg-exif-orient8-2x1.jpg")));
    EXPECT_EQ(source.orientation(), 8);
    EXPECT_EQ(source.pixelWidth(), 2);
    EXPECT_EQ(source.pixelHeight(), 1);
    EXPECT_EQ(source.pointSize(), QSizeF(1, 2));
    EXPECT_EQ(source.horizontalResolution(), 72.0);

    ASSERT_TRUE(OpenImageSource(source, corpusUrl("jpeg-exif-orient6.jpg")));
    EXPECT_EQ(source.orientation(), 6);
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("jpeg-baseline-rgb.jpg")));
    EXPECT_EQ(source.orientation(), 1);
}

TEST(ImageSource, BottomUpTargaReportsTheFlipThatMakesItMatchItsTopDownTwin)
{
    // The two Targa files hold one picture, stored from the bottom and from the top.
    ImageSource bottomUp;
    ImageSource topDown;
    ASSERT_TRUE(OpenImageSource(bottomUp, corpusUrl("tga-palette-raw-bottomleft.tga")));
    ASSERT_TRUE(OpenImageSource(topDown, corpusUrl("tga-rgba-rle-topleft.tga")));
    EXPECT_EQ(bottomUp.orientation(), 4);
    EXPECT_EQ(topDown.orientation(), 1);
    const auto stored = bottomUp.drawableImage(0);
    const auto reference = topDown.drawableImage(0);
    ASSERT_TRUE(stored && reference);
    const vips::VImage reference3 = reference->extract_band(0, vips::VImage::option()->set("n", 3));
    const double flipped = meanDifference(stored->flip(VIPS_DIRECTION_VERTICAL), reference3);
    EXPECT_LT(flipped, 3.0);
    EXPECT_GT(meanDifference(*stored, reference3), 3 * flipped);
}

TEST(ImageSource, MakeRepresentationCurrentMovesOnlyForlaterExistingEntries)
{
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("tiff-multipage-3.tiff")));
    source.makeRepresentationCurrent(2);
    EXPECT_EQ(source.currentRepresentationIndex(), 2);
    EXPECT_EQ(source.pixelWidth(), 20);
    source.makeRepresentationCurrent(0); // back to the first: not how the composer walks
    EXPECT_EQ(source.currentRepresentationIndex(), 2);
    source.makeRepresentationCurrent(3);
    source.makeRepresentationCurrent(-1);
    EXPECT_EQ(source.currentRepresentationIndex(), 2);
    source.makeRepresentationCurrent(1);
    EXPECT_EQ(source.currentRepresentationIndex(), 1);
    EXPECT_EQ(source.pixelWidth(), 10);
    EXPECT_FALSE(source.drawableImage(3));
}

TEST(ImageSource, WithoutARepresentationSizesAreZeroAndResolutions72)
{
    ImageSource source;
    EXPECT_EQ(source.representationCount(), 0);
    EXPECT_EQ(source.pixelWidth(), 0);
    EXPECT_EQ(source.pointSize(), QSizeF(0, 0));
    EXPECT_EQ(source.horizontalResolution(), 72.0);
    EXPECT_EQ(source.verticalResolution(), 72.0);

    ASSERT_TRUE(OpenImageSource(source, corpusUrl("jpeg-200dpi.jpg")));
    CloseImageSource(source);
    CloseImageSource(source);
    EXPECT_EQ(source.representationCount(), 0);
    EXPECT_EQ(source.horizontalResolution(), 72.0);
    EXPECT_FALSE(source.drawableImage(0));
}

TEST(ImageSource, FilesThatAreNoReadableImageDoNotOpen)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    test::writeFile(text, "just some words\n");
    const QString folder = dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // An OpenEXR header whose channel list claims 2 GiB in a file of a few bytes.
    const QString exr = dir.filePath(QStringLiteral("claims.exr"));
    test::writeFile(exr, QByteArray("\x76\x2f\x31\x01\x02\0\0\0channels\0chlist\0\xff\xff\xff\x7f"
                                    "R\0\0\0\0\0",
                                    32));
    const QUrl cases[] = {
        QUrl::fromLocalFile(exr),
        QUrl::fromLocalFile(text),
        QUrl::fromLocalFile(folder),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))),
        QUrl(QStringLiteral("https://example.com/photo.jpg")),
        corpusUrl("raw-stub-canon.cr2"),
        corpusUrl("bad-gif-bomb.gif"),
        QUrl::fromLocalFile(test::corpusPath(QStringLiteral("pdfs/qpdf-rotated.pdf"))),
    };
    for (const QUrl& url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        ImageSource source;
        EXPECT_FALSE(OpenImageSource(source, url));
        EXPECT_EQ(source.representationCount(), 0);
        EXPECT_FALSE(source.deletesOnClose());
    }
}

TEST(ImageSource, CameraRawIsDecodedFromTheSensorDataNotItsPreview)
{
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("raw-dng-phone.dng")));
    const std::optional<vips::VImage> picture = source.drawableImage(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bands(), 3);
    // The file's own 256 x 144 preview, read as the TIFF it is, shows the same scene.
    const vips::VImage preview =
        vips::VImage::tiffload(corpusUrl("raw-dng-phone.dng").toLocalFile().toUtf8().constData());
    ASSERT_EQ(preview.width(), 256);
    const vips::VImage scaled =
        picture->resize(256.0 / 600.0, vips::VImage::option()->set("vscale", 144.0 / 338.0));
    EXPECT_GT(correlation(scaled, preview), 0.9);
    EXPECT_GT(picture->deviate(), 10.0) << "a decoded photo is not a flat field";

    // Headers of a real camera, image data stripped: it opens, but there is nothing to draw.
    ImageSource stub;
    ASSERT_TRUE(OpenImageSource(stub, corpusUrl("raw-stub-nikon.nef")));
    EXPECT_EQ(stub.readerName(), QStringLiteral("libraw"));
    EXPECT_FALSE(stub.drawableImage(0));
}

TEST(ImageSource, TruncatedFilesOpenFromTheirHeaderButDoNotDecode)
{
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, corpusUrl("bad-jpeg-truncated.jpg")));
    const std::optional<vips::VImage> image = source.drawableImage(0, PixelAccess::Sequential);
    ASSERT_TRUE(image);
    EXPECT_FALSE(decodesCompletely(*image));
}

} // namespace
} // namespace folivo
