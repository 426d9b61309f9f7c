/*
 * Tests thumbnail making. imageThumbnail takes an opened ImageSource, fits its upright image into
 * 42 pixels on the longest side without enlarging it, and gives nothing when decoding fails.
 * pdfThumbnail renders a PDF's first page with its rotation and inherited crop box, given a
 * password. fileIconNames gives icon theme names for files that have no thumbnail. The written
 * fixtures are red and blue halves, so the colour at two points shows how the picture was turned.
 */
#include "engine/Thumbnails.h"

#include "engine/ImageSource.h"
#include "shell/FileIcons.h"
#include "shell/SourceListFixtures.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace folivo {
namespace {

using listtest::PdfFixture;
using listtest::writeImage;
using listtest::writePdf;

// A file that will not open is logged as a test failure and returns nullopt, so the caller's
// ASSERT_TRUE ends the case.
std::optional<QImage> thumbnailOf(const QString& path)
{
    ImageSource source;
    if (!OpenImageSource(source, QUrl::fromLocalFile(path))) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return std::nullopt;
    }
    return imageThumbnail(source);
}

// The loose limits allow for JPEG artefacts and blending from resampling, while still telling red
// from blue.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

// 400 x 200 fitted to 42 gives 42 x 21, and orientations 6 and 8 swap it to 21 x 42. The test
// points sit inside each half, away from the dividing line. 4000 x 1000 gives 42 x 10.5, expected
// here as 11.
TEST(Thumbnails, ImagesAreTurnedUprightAndFittedIntoTheBox)
{
    QTemporaryDir dir;
    // Stored: red left half, blue right half. Orientation 6 shows the stored image turned a
    // quarter clockwise, so red is on top; 8 turns it the other way, red at the bottom; 3
    // turns it half, red on the right.
    const struct {
        const char* name;
        int width;
        int height;
        int orientation;
        QSize size;
        QPoint red;
        QPoint blue;
    } cases[] = {
        {"plain.jpg", 400, 200, 1, {42, 21}, {5, 10}, {36, 10}},
        {"plain.png", 400, 200, 1, {42, 21}, {5, 10}, {36, 10}},
        {"six.jpg", 400, 200, 6, {21, 42}, {10, 5}, {10, 36}},
        {"eight.jpg", 400, 200, 8, {21, 42}, {10, 36}, {10, 5}},
        {"three.jpg", 400, 200, 3, {42, 21}, {36, 10}, {5, 10}},
        {"six.webp", 400, 200, 6, {21, 42}, {10, 5}, {10, 36}},
        {"six.tif", 400, 200, 6, {21, 42}, {10, 5}, {10, 36}},
        // Small images are not enlarged.
        {"small.png", 16, 10, 1, {16, 10}, {2, 5}, {13, 5}},
        // Large JPEGs decode at an eighth of their size on the way.
        {"large.jpg", 4000, 1000, 1, {42, 11}, {5, 5}, {36, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeImage(path, c.width, c.height, c.orientation);
        const std::optional<QImage> thumbnail = thumbnailOf(path);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), c.size);
        EXPECT_TRUE(isRed(thumbnail->pixel(c.red)))
            << QColor(thumbnail->pixel(c.red)).name().toStdString();
        EXPECT_TRUE(isBlue(thumbnail->pixel(c.blue)))
            << QColor(thumbnail->pixel(c.blue)).name().toStdString();
    }
}

TEST(Thumbnails, EveryReaderOfTheCorpusGivesAThumbnailOfTheRightShape)
{
    for (const char* name : {"bmp-rgb24.bmp",
                             "bmp-rgba32.bmp",
                             "gif-animated-42.gif",
                             "icns-legacy-and-png.icns",
                             "ico-5-sizes-with-png.ico",
                             "j2k-16bit-grey.j2k",
                             "jp2-rgba.jp2",
                             "jpeg-cmyk-adobe.jpg",
                             "jpeg-grey.jpg",
                             "png-grey-16bit.png",
                             "png-greyalpha-16bit.png",
                             "png-palette-trns.png",
                             "png-rgba-16bit.png",
                             "psd-rgba.psd",
                             "raw-dng-phone.dng",
                             "sgi-rgb.rgb",
                             "tga-rgba-rle-topleft.tga",
                             "tiff-cmyk-jpeg.tif",
                             "tiff-multipage-3.tiff",
                             "webp-animated-42.webp",
                             "webp-lossless-alpha.webp",
                             "exr-gammachart.exr",
                             "xbm-bitmap.xbm"}) {
        SCOPED_TRACE(name);
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(test::corpusPath(
                                                QStringLiteral("images/") + QLatin1String(name)))));
        // Used only in the failure message.
        const QSizeF shown = source.pointSize();
        const double pixelAspect = double(source.pixelWidth()) / source.pixelHeight();
        // Thumbnails are upright, so a swapping orientation inverts the stored pixel aspect.
        const double aspect =
            orientationSwapsAxes(source.orientation()) ? 1 / pixelAspect : pixelAspect;
        const std::optional<QImage> thumbnail = imageThumbnail(source);
        ASSERT_TRUE(thumbnail);
        // The longest side must be exactly the smaller of 42 and the image's longest side: never
        // enlarged and never smaller than the box allows.
        EXPECT_LE(std::max(thumbnail->width(), thumbnail->height()), 42);
        int longest = std::max(source.pixelWidth(), source.pixelHeight());
        // An icon family is shown by its largest icon (see AnIconFamilyShowsItsLargestIcon).
        if (source.readerName() == QLatin1String("libicns"))
            for (int index = 1; index < source.representationCount(); ++index)
                longest = std::max(longest, source.representation(index)->pixelWidth);
        EXPECT_EQ(std::max(thumbnail->width(), thumbnail->height()), std::min(longest, 42));
        // The tolerance allows a pixel of rounding on the short side: 2/21 is about 0.095 for a 42
        // x 21 thumbnail.
        EXPECT_NEAR(double(thumbnail->width()) / thumbnail->height(), aspect,
                    2.0 / std::min(thumbnail->width(), thumbnail->height()))
            << shown.width() << " x " << shown.height();
    }
}

TEST(Thumbnails, AnIconFamilyShowsItsLargestIcon)
{
    // The family lists its sizes from 16 pixels up to 512.
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(test::corpusPath(
                                            QStringLiteral("images/icns-legacy-and-png.icns")))));
    ASSERT_GT(source.representationCount(), 1);
    // The first representation is the 16-pixel icon, and one of at least 512 exists, so the 42 x
    // 42 result shows a larger one was used.
    ASSERT_EQ(source.representation(0)->pixelWidth, 16);
    int largest = 0;
    for (int index = 0; index < source.representationCount(); ++index)
        largest = std::max(largest, source.representation(index)->pixelWidth);
    ASSERT_GE(largest, 512);
    const std::optional<QImage> thumbnail = imageThumbnail(source);
    ASSERT_TRUE(thumbnail);
    // Made from the 16-pixel icon it would be 16 pixels wide: thumbnails are never enlarged.
    EXPECT_EQ(thumbnail->size(), QSize(42, 42));
}

TEST(Thumbnails, AnImageThatDoesNotDecodeHasNone)
{
    // The truncated file still opens, so the failure is in decoding. Only the thumbnail is
    // missing.
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(test::corpusPath(
                                            QStringLiteral("images/bad-jpeg-truncated.jpg")))));
    EXPECT_FALSE(imageThumbnail(source));
}

// Each fixture is a 400 x 200 page whose left half is blue and right half white. cropped's
// inherited CropBox keeps only the blue square, which is why its case has no white point. locked
// needs the user password "alpha".
TEST(Thumbnails, PdfsShowTheirFirstPageAsAViewerDoes)
{
    QTemporaryDir dir;
    // Page content: the left half blue, the right half white.
    PdfFixture wide;
    wide.mediaBox = "[0 0 400 200]";
    wide.content = "0 0 1 rg 0 0 200 200 re f";
    writePdf(dir.filePath(QStringLiteral("wide.pdf")), wide);
    PdfFixture turned = wide;
    turned.rotate = 90;
    writePdf(dir.filePath(QStringLiteral("turned.pdf")), turned);
    PdfFixture cropped = wide;
    cropped.inheritedCropBox = "[0 0 200 200]";
    writePdf(dir.filePath(QStringLiteral("cropped.pdf")), cropped);
    PdfFixture locked = wide;
    locked.userPassword = "alpha";
    locked.ownerPassword = "owner";
    writePdf(dir.filePath(QStringLiteral("locked.pdf")), locked);

    const struct {
        const char* name;
        const char* password;
        QSize size;
        QPoint blue;
        QPoint white;
    } cases[] = {
        {"wide.pdf", "", {42, 21}, {5, 10}, {36, 10}},
        // Turned a quarter clockwise: the blue half is on top.
        {"turned.pdf", "", {21, 42}, {10, 5}, {10, 36}},
        {"cropped.pdf", "", {42, 42}, {20, 20}, {-1, -1}},
        {"locked.pdf", "alpha", {42, 21}, {5, 10}, {36, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> thumbnail = pdfThumbnail(
            QUrl::fromLocalFile(dir.filePath(QLatin1String(c.name))), QLatin1String(c.password));
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), c.size);
        EXPECT_TRUE(isBlue(thumbnail->pixel(c.blue)));
        // A white point of -1 skips the check. Otherwise the page background must render exactly
        // white.
        if (c.white.x() >= 0) {
            EXPECT_EQ(QColor(thumbnail->pixel(c.white)).lightness(), 255);
        }
    }

    // A wrong password, a five-byte file and a PDF with no pages each give no thumbnail.
    EXPECT_FALSE(pdfThumbnail(QUrl::fromLocalFile(dir.filePath(QStringLiteral("locked.pdf"))),
                              QStringLiteral("wrong")));
    EXPECT_FALSE(pdfThumbnail(
        QUrl::fromLocalFile(test::corpusPath(QStringLiteral("pdfs/bad-qpdf-5-bytes.pdf"))),
        QString()));
    PdfFixture empty;
    empty.pages = 0;
    writePdf(dir.filePath(QStringLiteral("empty.pdf")), empty);
    EXPECT_FALSE(
        pdfThumbnail(QUrl::fromLocalFile(dir.filePath(QStringLiteral("empty.pdf"))), QString()));
}

TEST(Thumbnails, FilesWithoutThumbnailsGetTheIconNamesOfTheirType)
{
    const struct {
        const char* name;
        QStringList names;
    } cases[] = {
        {"/x/a.pdf", {"application-pdf", "x-office-document"}},
        {"/x/a.jpg", {"image-jpeg", "image-x-generic"}},
        {"/x/a.PNG", {"image-png", "image-x-generic"}},
    };
    // Each extension gives a specific icon name and then a generic one, and ".PNG" maps like
    // ".png".
    for (const auto& c : cases)
        EXPECT_EQ(fileIconNames(QUrl::fromLocalFile(QLatin1String(c.name))), c.names) << c.name;
}

} // namespace
} // namespace folivo
