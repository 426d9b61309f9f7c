/*
 * Exercises the image-to-PDF path end to end: fixtures are written with libvips into a work
 * folder, converted through ConvertAllToPDF or ImagePageJob::AppendImagePages, and the output is
 * read back for page size, image pixel size, filter, colour space and placement matrix, or
 * rendered to pixels. Argument-free fixture functions keep their file path in a function-local
 * static, so each file is written once per run and reused by later tests. Each test reuses one
 * output name, and convert removes that file first, so each case reads only its own result. The
 * ImagePageJob group covers JPEG page images; the KeepOriginalData group covers keeping source
 * data, byte for byte or without loss, and checks that the layout matches the JPEG path.
 */
#include "engine/ImagePageJob.h"

#include "engine/ConversionJob.h"
#include "engine/ImageSource.h"
#include "engine/JpegData.h"
#include "engine/PageImageEncoding.h"
#include "engine/PdfChecks.h"
#include "engine/PdfOutputDocument.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>

namespace folivo {
namespace {

using enginetest::PageFacts;

// Builds the source record the converter reads: a local file URL, the image input kind and, only
// when one is given, a turn angle. A default-constructed QVariant is invalid, so such items carry
// no Angle key at all, while an explicit 0 is stored as an angle.
SourceItem imageItem(const QString& path, QVariant angle = {})
{
    SourceItem item;
    item.insert(QString::fromLatin1(item::FilePath), QUrl::fromLocalFile(path));
    item.insert(QString::fromLatin1(item::FileType), int(InputKindImage));
    if (angle.isValid())
        item.insert(QString::fromLatin1(item::Angle), angle);
    return item;
}

// The record as the window fills it for an image page (page follows the image, RGB).
AllToPDFConversionOptions baseOptions(const QString& output)
{
    AllToPDFConversionOptions options;
    options.destinationURL = QUrl::fromLocalFile(output);
    options.saveAsSinglePDF = true;
    options.jpegQuality = 0.85;
    options.colorSpaceModel = ColorModelRGB;
    return options;
}

// Switches image pages to a fixed paper size with the same margin on all four sides. The printable
// area is then the width minus twice the margin by the height minus twice the margin; for example,
// 595 x 842 with 36 gives 523 x 770.
void setupPage(AllToPDFConversionOptions& options, double width, double height, double margin)
{
    options.imagePageSizeOption = PageFromPageSetup;
    options.customPageWidth = width;
    options.customPageHeight = height;
    options.leftMargin = options.rightMargin = options.topMargin = options.bottomMargin = margin;
}

// Runs one whole conversion and returns the facts of each output page, or an empty vector on
// failure, which the callers' size assertions then report. The options are taken by value, so
// setting sourceURLs here leaves the caller's record untouched.
std::vector<PageFacts> convert(AllToPDFConversionOptions options, const QList<SourceItem>& items)
{
    options.sourceURLs = items;
    const QString output = options.destinationURL.toLocalFile();
    // Removing the previous output first means a failed conversion cannot pass by reading a file
    // left from an earlier case with the same name.
    QFile::remove(output);
    if (!ConvertAllToPDF(&options))
        return {};
    QByteArray check;
    // Every produced PDF is also checked structurally with qpdf, and the check text is printed on
    // failure. The pages are still read, so the caller's size checks run as well.
    EXPECT_TRUE(enginetest::qpdfChecksClean(output, &check)) << check.toStdString();
    return enginetest::readPages(output);
}

QString photo3000x2000At300()
{
    // 3000 x 2000 pixels at 300 dpi are 10 x 6.67 inches, which is 720 x 480 points: the page size
    // the first geometry cases expect.
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(3000, 2000, {90, 140, 200}), 300, 300),
        test::workFolder(QStringLiteral("image-page-job")) +
            QStringLiteral("/photo-3000x2000-300dpi.jpg"));
    return path;
}

// One placement scenario: how the options are changed, which fixture is converted, and the page
// size, image pixel size and matrix expected on the single resulting page.
struct GeometryCase {
    const char* name;
    std::function<void(AllToPDFConversionOptions&)> setup;
    // A fixture function rather than a path, so a file is written only when a case first calls for
    // it.
    QString (*image)();
    double pageWidth, pageHeight;
    int imageWidth, imageHeight;
    double a, d, tx, ty; // placement matrix (a 0 0 d tx ty)
};

QString small400x300At144()
{
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(400, 300, {10, 200, 30}), 144, 144),
        test::workFolder(QStringLiteral("image-page-job")) +
            QStringLiteral("/small-400x300-144dpi.tif"));
    return path;
}

QString gradient545x300At300()
{
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(545, 300, {200, 200, 200}), 300, 300),
        test::workFolder(QStringLiteral("image-page-job")) +
            QStringLiteral("/gradient-545x300-300dpi.png"));
    return path;
}

TEST(ImagePageJob, PagesAndPlacementFollowThePageSetup)
{
    // Worked numbers for the fitted cases. The photo is 720 x 480 points; fitted into the 523
    // points between 36-point margins, it scales by 523/720 to 348.6667 points high. Hanging from
    // the top margin, its bottom is at 842 - 36 - 348.6667 = 457.3333; centred, it sits at (842 -
    // 348.6667) / 2 = 246.6667. Downsampled to 150 dpi over 523 points, 523/72 x 150 = 1089.6
    // rounds to 1090 pixels, and 2000 x 1090/3000 gives 726. The height is then 523 x 726/1090 =
    // 348.3468, so ty = 457.6532.
    const std::vector<GeometryCase> cases = {
        {"page follows a 300 dpi image", [](auto&) {}, photo3000x2000At300, 720, 480, 3000, 2000,
         720, 480, 0, 0},
        {"downsampled to 150 dpi: half the pixels, same page",
         [](auto& o) { o.downsampleResolution = 150; }, photo3000x2000At300, 720, 480, 1500, 1000,
         720, 480, 0, 0},
        {"reduced to a tenth (decoded at a quarter, then resampled)",
         [](auto& o) { o.downsampleResolution = 30; }, photo3000x2000At300, 720, 480, 300, 200, 720,
         480, 0, 0},
        {"fitted into the printable area, hanging from the top margin",
         [](auto& o) { setupPage(o, 595, 842, 36); }, photo3000x2000At300, 595, 842, 3000, 2000,
         523, 348.6667, 36, 457.3333},
        {"fitted and centred both ways",
         [](auto& o) {
             setupPage(o, 595, 842, 36);
             o.centerHorizontally = o.centerVertically = true;
         },
         photo3000x2000At300, 595, 842, 3000, 2000, 523, 348.6667, 36, 246.6667},
        {"downsampled for the printable area, then fitted",
         [](auto& o) {
             setupPage(o, 595, 842, 36);
             o.downsampleResolution = 150;
         },
         photo3000x2000At300, 595, 842, 1090, 726, 523, 348.3468, 36, 457.6532},
        {"smaller than the printable area: drawn at its resolution",
         [](auto& o) { setupPage(o, 595, 842, 36); }, small400x300At144, 595, 842, 400, 300, 200,
         150, 36, 656},
        {"landscape turns the paper",
         [](auto& o) {
             setupPage(o, 595, 842, 36);
             o.orientation = 1;
         },
         small400x300At144, 842, 595, 400, 300, 200, 150, 36, 409},
        {"page size as exact as the paper", [](auto& o) { setupPage(o, 594.9, 841.99, 36); },
         small400x300At144, 594.9, 841.99, 400, 300, 200, 150, 36, 655.99},
        // Smaller or larger than the printable area by physical size, not by pixel count: 545
        // pixels at 300 dpi are 130.8 points, far less than the 523 points between margins.
        {"a picture smaller than the printable area keeps its real size",
         [](auto& o) { setupPage(o, 595, 842, 36); }, gradient545x300At300, 595, 842, 545, 300,
         130.8, 72, 36, 734},
        {"never enlarged by downsampling", [](auto& o) { o.downsampleResolution = 300; },
         small400x300At144, 200, 150, 400, 300, 200, 150, 0, 0},
    };
    // The 400 x 300 picture at 144 dpi is 200 x 150 points and fits, so it keeps that size and
    // only ty moves: 842 - 36 - 150 = 656 on portrait, 595 - 36 - 150 = 409 on landscape, and
    // 841.99 - 36 - 150 = 655.99 on the inexact paper. The 545 x 300 picture at 300 dpi is 72
    // points high, giving ty = 842 - 36 - 72 = 734. Asking 300 dpi of a 144 dpi picture would
    // enlarge it, so the last case keeps 400 x 300 pixels on a 200 x 150 page.
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        AllToPDFConversionOptions options = baseOptions(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/geometry.pdf"));
        c.setup(options);
        const std::vector<PageFacts> pages = convert(options, {imageItem(c.image())});
        // Each source here must give exactly one page; asserting this before indexing keeps the
        // test from reading front() of an empty vector after a failed conversion.
        ASSERT_EQ(pages.size(), 1u);
        const PageFacts& page = pages.front();
        EXPECT_NEAR(page.mediaWidth, c.pageWidth, 1e-3);
        EXPECT_NEAR(page.mediaHeight, c.pageHeight, 1e-3);
        EXPECT_EQ(page.imageWidth, c.imageWidth);
        EXPECT_EQ(page.imageHeight, c.imageHeight);
        // All placement cases expect the picture stored as JPEG data.
        EXPECT_EQ(page.filter, "/DCTDecode");
        // The matrix is (a b c d tx ty). b and c must be zero because none of these cases turns
        // the picture, so only the scale and offset are compared with a tolerance.
        ASSERT_EQ(page.matrix.size(), 6u);
        EXPECT_NEAR(page.matrix[0], c.a, 1e-3);
        EXPECT_NEAR(page.matrix[1], 0, 1e-9);
        EXPECT_NEAR(page.matrix[2], 0, 1e-9);
        EXPECT_NEAR(page.matrix[3], c.d, 1e-3);
        EXPECT_NEAR(page.matrix[4], c.tx, 1e-3);
        EXPECT_NEAR(page.matrix[5], c.ty, 1e-3);
    }
}

// Calls the settings derivation directly, without writing a PDF, to see the reduction percentage
// it returns and the settings it fills in.
TEST(ImagePageJob, DerivesTheDownsamplingScaleFromThePrintableArea)
{
    ImagePageJob job;
    job.pageSizeOption = PageFromPageSetup;
    job.pageWidth = 595;
    job.pageHeight = 842;
    job.leftMargin = job.rightMargin = job.topMargin = job.bottomMargin = 36;
    job.downsampleResolution = 150;
    job.rotation = 90;
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(photo3000x2000At300())));
    PageImageSettings settings;
    const double percent = job.DerivePageImageSettings(source, settings);
    // The photo fitted into 523 points has an effective resolution of 3000 / 523 x 72, about 413
    // dpi. Limiting it to 150 dpi keeps 150/413 of it, about 36.3 percent.
    EXPECT_NEAR(percent, 150.0 * 100.0 / (3000.0 / 523.0 * 72.0), 1e-9); // 36.319
    EXPECT_EQ(settings.forcedResolution, 150);
    EXPECT_EQ(settings.printableWidth, 523);
    // The page height of 842 minus two 36-point margins.
    EXPECT_EQ(settings.printableHeight, 770);
    // A job rotation of 90 arrives in the settings with the opposite sign.
    EXPECT_EQ(settings.rotation, -90);

    // Within the limit nothing is reduced, and a forced resolution once set stays.
    job.downsampleResolution = 600;
    // 600 dpi is above the picture's 413 dpi, so 100 percent comes back. The settings object is
    // reused from the first call, and its forcedResolution keeps the earlier 150.
    EXPECT_EQ(job.DerivePageImageSettings(source, settings), 100);
    EXPECT_EQ(settings.forcedResolution, 150);
}

// Where the red corner of markedImage ended up on a rendered page.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft, None };

// Samples the pixel one step in from each corner of the rendering and names the one that is
// reddish. No red corner, or more than one, gives None, so a blank or uniformly red page never
// matches a corner.
Corner redCorner(const QImage& page)
{
    if (page.isNull())
        return Corner::None;
    // w and h are the last column and row indices, so w - 1 and h - 1 keep every sample one pixel
    // inside the edge.
    const int w = page.width() - 1;
    const int h = page.height() - 1;
    const std::pair<Corner, QPoint> corners[] = {{Corner::TopLeft, {1, 1}},
                                                 {Corner::TopRight, {w - 1, 1}},
                                                 {Corner::BottomRight, {w - 1, h - 1}},
                                                 {Corner::BottomLeft, {1, h - 1}}};
    Corner found = Corner::None;
    for (const auto& [corner, point] : corners) {
        if (enginetest::isReddish(page.pixel(point))) {
            if (found != Corner::None)
                return Corner::None; // more than one: not a turn of the fixture
            found = corner;
        }
    }
    return found;
}

TEST(ImagePageJob, TurnsByTheAngleAfterTheFilesOwnOrientation)
{
    // Stored 80 x 40 with the mark top-left; orientation 6 says viewers turn it a quarter
    // clockwise, so it shows 40 x 80 with the mark top-right.
    const QString upright = enginetest::saveImage(
        enginetest::markedImage(80, 40),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/mark.png"));
    vips::VImage tagged = enginetest::markedImage(80, 40);
    // Orientation 6 is stored as metadata only; the pixels stay 80 x 40 as drawn, and only the tag
    // says how to show them.
    tagged.set(VIPS_META_ORIENTATION, 6);
    // saveImage takes libvips save options in brackets after the name; section keeps the text
    // before '[', which is the file path the converter is given.
    const QString turned =
        enginetest::saveImage(tagged, test::workFolder(QStringLiteral("image-page-job")) +
                                          QStringLiteral("/mark-orientation-6.jpg[Q=95]"))
            .section('[', 0, 0);
    // The same at ten times the size, reduced to a quarter by downsampling to 18 dpi: the
    // JPEG is decoded at half its size and the orientation still applies.
    vips::VImage large = enginetest::markedImage(800, 400);
    large.set(VIPS_META_ORIENTATION, 6);
    const QString turnedLarge =
        enginetest::saveImage(large, test::workFolder(QStringLiteral("image-page-job")) +
                                         QStringLiteral("/mark-large-6.jpg[Q=95]"))
            .section('[', 0, 0);
    // page is the expected media size in points. downsample and pixels default to zero and empty
    // for cases that do not downsample, and an empty pixels skips the pixel-size check.
    struct Case {
        QString file;
        int angle;
        Corner corner;
        QSize page;
        int downsample = 0;
        QSize pixels = {};
    };
    // For the upright file, 90 and -270 both put the mark top-right, 180 and -180 bottom-right,
    // and 270 and -90 bottom-left; the page size swaps only for odd quarter turns. For the
    // orientation-6 file, the turn adds to the tag's quarter turn, so 90 lands bottom-right and
    // -90 cancels it. The large file's page in points equals its shown pixel count, so 18 dpi
    // keeps a quarter: the shown 400 x 800 becomes 100 x 200 pixels.
    const Case cases[] = {
        {upright, 0, Corner::TopLeft, {80, 40}},
        {upright, 90, Corner::TopRight, {40, 80}},
        {upright, -270, Corner::TopRight, {40, 80}},
        {upright, 180, Corner::BottomRight, {80, 40}},
        {upright, -180, Corner::BottomRight, {80, 40}},
        {upright, 270, Corner::BottomLeft, {40, 80}},
        {upright, -90, Corner::BottomLeft, {40, 80}},
        {upright, 45, Corner::TopLeft, {80, 40}},  // not a quarter turn: left as it is
        {upright, 360, Corner::TopLeft, {80, 40}}, // outside -270..270: no turn
        {turned, 0, Corner::TopRight, {40, 80}},
        {turned, 90, Corner::BottomRight, {80, 40}},
        {turned, -90, Corner::TopLeft, {80, 40}},
        {turnedLarge, 0, Corner::TopRight, {400, 800}, 18, {100, 200}},
        {turnedLarge, 90, Corner::BottomRight, {800, 400}, 18, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 turned %2").arg(c.file).arg(c.angle).toStdString());
        AllToPDFConversionOptions options = baseOptions(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/turn.pdf"));
        options.downsampleResolution = c.downsample;
        // The angle always goes into the item here, so even 0 is stored as an explicit angle.
        const std::vector<PageFacts> pages = convert(options, {imageItem(c.file, c.angle)});
        ASSERT_EQ(pages.size(), 1u);
        // Only the downsampled cases name a pixel size to check.
        if (!c.pixels.isEmpty()) {
            EXPECT_EQ(pages[0].imageWidth, c.pixels.width());
            EXPECT_EQ(pages[0].imageHeight, c.pixels.height());
        }
        EXPECT_NEAR(pages[0].mediaWidth, c.page.width(), 1e-6);
        EXPECT_NEAR(pages[0].mediaHeight, c.page.height(), 1e-6);
        // Rendered at 72 dpi, which is one pixel per point; the corner the red mark lands in shows
        // the net turn.
        EXPECT_EQ(redCorner(enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72)),
                  c.corner);
    }
}

TEST(ImagePageJob, QuarterTurnsSwapTheResolutions)
{
    // 144 dpi across, 72 down: 400 x 300 pixels are 200 x 300 points; turned, 300 x 200.
    const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(400, 300, {0, 0, 255}), 144, 72),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/anisotropic.tif"));
    // Angle 0 keeps 400 pixels across at 144 dpi. Angle 90 swaps both the pixel size and which
    // resolution applies to which side, so the 300 pixels now across, at 72 dpi, give 300 points.
    for (const int angle : {0, 90}) {
        SCOPED_TRACE(angle);
        const std::vector<PageFacts> pages =
            convert(baseOptions(test::workFolder(QStringLiteral("image-page-job")) +
                                QStringLiteral("/swap.pdf")),
                    {imageItem(path, angle)});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].mediaWidth, angle ? 300 : 200, 1e-6);
        EXPECT_NEAR(pages[0].mediaHeight, angle ? 200 : 300, 1e-6);
        EXPECT_EQ(pages[0].imageWidth, angle ? 300 : 400);
    }
}

// One colour-model scenario: a fixture, the requested model, the PDF colour space expected, a
// predicate for the pixel rendered in the middle, and whether the corner must come out white.
struct ColourCase {
    const char* name;
    QString (*file)();
    int model;
    const char* colourSpace;
    bool (*pixelOk)(QRgb); // a pixel of a painted area
    bool checkTransparentCorner;
};

QString redJpeg()
{
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {220, 20, 20}),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/red.jpg"));
    return path;
}

QString greyPng16()
{
    // An 8-bit grey of 100 is widened to 16 bits. Multiplying by 257 maps 0..255 onto 0..65535, so
    // 100 becomes 25700, and the copy marks the result as 16-bit grey for the PNG writer.
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {100}, VIPS_INTERPRETATION_B_W)
            .cast(VIPS_FORMAT_USHORT)
            .linear(257, 0)
            .cast(VIPS_FORMAT_USHORT)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_GREY16)),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/grey16.png"));
    return path;
}

QString cyanCmykJpeg()
{
    // Full cyan in CMYK, with no magenta, yellow or black.
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {255, 0, 0, 0}, VIPS_INTERPRETATION_CMYK),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/cyan-cmyk.jpg"));
    return path;
}

// Red in the middle, fully transparent around it (a 10-pixel frame).
QString redInTransparentPng()
{
    static const QString path = [] {
        vips::VImage rgb = enginetest::flatImage(60, 40, {220, 20, 20});
        // Alpha is 0 over the whole 60 x 40 and 255 in a 40 x 20 block inserted at (10, 10), which
        // leaves the 10-pixel transparent frame.
        vips::VImage alpha =
            enginetest::flatImage(60, 40, {0}, VIPS_INTERPRETATION_B_W)
                .insert(enginetest::flatImage(40, 20, {255}, VIPS_INTERPRETATION_B_W), 10, 10);
        return enginetest::saveImage(rgb.bandjoin(alpha),
                                     test::workFolder(QStringLiteral("image-page-job")) +
                                         QStringLiteral("/rgba.png"));
    }();
    return path;
}

bool reddish(QRgb c)
{
    return enginetest::isReddish(c);
}

// Bands within 6 of one another count as grey, and red strictly between 60 and 200 rules out
// near-black and near-white. So a converted mid grey passes, but a page that came out blank or
// black does not.
bool neutralGrey(QRgb c)
{
    return std::abs(qRed(c) - qGreen(c)) < 6 && std::abs(qGreen(c) - qBlue(c)) < 6 &&
           qRed(c) > 60 && qRed(c) < 200;
}

bool cyanish(QRgb c)
{
    // Low red with high green and blue, which a rendered full cyan should give whether its data
    // stayed CMYK or became RGB.
    return qRed(c) < 80 && qGreen(c) > 120 && qBlue(c) > 180;
}

TEST(ImagePageJob, EachColourModelGivesItsColourSpaceAndTheRightPixels)
{
    // A picture with transparency asked for as CMYK is expected as DeviceRGB, and every
    // transparent fixture must render its frame white in the corner.
    const ColourCase cases[] = {
        {"RGB kept", redJpeg, ColorModelKeep, "/DeviceRGB", reddish, false},
        {"RGB as RGB", redJpeg, ColorModelRGB, "/DeviceRGB", reddish, false},
        {"RGB as CMYK", redJpeg, ColorModelCMYK, "/DeviceCMYK", reddish, false},
        {"RGB as grey", redJpeg, ColorModelGray, "/DeviceGray", neutralGrey, false},
        {"16-bit grey kept", greyPng16, ColorModelKeep, "/DeviceGray", neutralGrey, false},
        {"16-bit grey as RGB", greyPng16, ColorModelRGB, "/DeviceRGB", neutralGrey, false},
        {"CMYK kept (stored inverted)", cyanCmykJpeg, ColorModelKeep, "/DeviceCMYK", cyanish,
         false},
        {"CMYK as RGB", cyanCmykJpeg, ColorModelRGB, "/DeviceRGB", cyanish, false},
        {"CMYK as CMYK", cyanCmykJpeg, ColorModelCMYK, "/DeviceCMYK", cyanish, false},
        {"transparency on RGB is white", redInTransparentPng, ColorModelRGB, "/DeviceRGB", reddish,
         true},
        {"transparency kept is white", redInTransparentPng, ColorModelKeep, "/DeviceRGB", reddish,
         true},
        {"transparency on grey is white", redInTransparentPng, ColorModelGray, "/DeviceGray",
         neutralGrey, true},
        {"CMYK asked with transparency gives RGB", redInTransparentPng, ColorModelCMYK,
         "/DeviceRGB", reddish, true},
    };
    // Kept data shows the same: a JPEG as it is, every other picture without loss.
    for (const int imageData : {ImageDataJPEG, ImageDataKeepOriginal}) {
        // Each case runs twice, once with JPEG page images and once keeping the source data; both
        // runs must give the same colour space and the same rendered pixels.
        for (const ColourCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (imageData == ImageDataJPEG ? "" : ", kept"));
            AllToPDFConversionOptions options = baseOptions(
                test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/colour.pdf"));
            options.colorSpaceModel = c.model;
            options.imageData = imageData;
            const std::vector<PageFacts> pages = convert(options, {imageItem(c.file())});
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].colourSpace, c.colourSpace);
            // CMYK JPEGs are written as Adobe's programs write them, inverted.
            if (pages[0].colourSpace == "/DeviceCMYK" && pages[0].filter == "/DCTDecode") {
                EXPECT_EQ(pages[0].decode, (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0}));
            } else {
                // Any other colour space or filter, including CMYK stored with Flate, must carry
                // no Decode array.
                EXPECT_TRUE(pages[0].decode.empty());
            }
            const QImage page = enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72);
            ASSERT_FALSE(page.isNull());
            // The middle pixel is judged by the case's predicate. The pixel at (2, 2) is checked
            // only for the transparent fixture, whose frame must render white.
            EXPECT_TRUE(c.pixelOk(page.pixel(30, 20)))
                << std::hex << page.pixel(30, 20) << " in the middle";
            if (c.checkTransparentCorner) {
                EXPECT_TRUE(enginetest::isWhitish(page.pixel(2, 2)))
                    << std::hex << page.pixel(2, 2);
            }
        }
    }
}

TEST(ImagePageJob, AnEmbeddedProfileIsHonoured)
{
    // sRGB (200, 100, 50) expressed in Display P3 is (187, 105, 62) with a P3 profile.
    const vips::VImage p3 = enginetest::flatImage(60, 40, {200, 100, 50})
                                .icc_transform("p3", vips::VImage::option()
                                                         ->set("input_profile", "srgb")
                                                         ->set("embedded", false)
                                                         ->set("depth", 8));
    // The transform to P3 at depth 8 is expected to give exactly these values; asserting them
    // first states the premise the rendering checks below rely on.
    ASSERT_EQ(p3.getpoint(1, 1), (std::vector<double>{187, 105, 62}));
    size_t length = 0;
    // These are the profile bytes libvips attached to the transformed image; a kept image's
    // ICCBased stream must have the same SHA-256.
    const void* profile = p3.get_blob(VIPS_META_ICC_NAME, &length);
    const QString profileHash =
        enginetest::sha256Hex(QByteArray(static_cast<const char*>(profile), qsizetype(length)));
    const QString png = enginetest::saveImage(
        p3, test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/p3.png"));
    const QString jpeg =
        enginetest::saveImage(p3, test::workFolder(QStringLiteral("image-page-job")) +
                                      QStringLiteral("/p3.jpg[Q=100]"))
            .section('[', 0, 0);
    // Eight runs: PNG and JPEG, RGB and kept colour model, JPEG and kept image data. Each must
    // render back within 4 per channel of the sRGB colour the fixture started from, which shows
    // the profile was applied and not ignored.
    for (const QString& path : {png, jpeg}) {
        for (const int model : {ColorModelRGB, ColorModelKeep}) {
            for (const int imageData : {ImageDataJPEG, ImageDataKeepOriginal}) {
                SCOPED_TRACE(QStringLiteral("%1, model %2, image data %3")
                                 .arg(path)
                                 .arg(model)
                                 .arg(imageData)
                                 .toStdString());
                AllToPDFConversionOptions options =
                    baseOptions(test::workFolder(QStringLiteral("image-page-job")) +
                                QStringLiteral("/profile.pdf"));
                options.colorSpaceModel = model;
                options.imageData = imageData;
                ASSERT_EQ(convert(options, {imageItem(path)}).size(), 1u);
                const QRgb pixel =
                    enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72)
                        .pixel(30, 20);
                EXPECT_NEAR(qRed(pixel), 200, 4) << std::hex << pixel;
                EXPECT_NEAR(qGreen(pixel), 100, 4) << std::hex << pixel;
                EXPECT_NEAR(qBlue(pixel), 51, 4) << std::hex << pixel;
                // Kept samples carry their profile, for the reader to convert.
                if (imageData == ImageDataKeepOriginal) {
                    // pikepdfImages gives one array per page, each listing that page's images, so
                    // [0][0] is the first page's only image.
                    const QJsonObject image =
                        enginetest::pikepdfImages(options.destinationURL.toLocalFile())[0]
                            .toArray()[0]
                            .toObject();
                    EXPECT_EQ(image["colorspace"].toString(), QStringLiteral("/ICCBased"));
                    EXPECT_EQ(image["icc_components"].toInt(), 3);
                    EXPECT_EQ(image["icc_sha256"].toString(), profileHash);
                }
            }
        }
    }
}

TEST(ImagePageJob, EveryPageOfAMultiPageTiffInFileOrder)
{
    // Three pages of one size, told apart by their colour.
    const vips::VImage pages =
        enginetest::flatImage(30, 20, {255, 0, 0})
            .join(enginetest::flatImage(30, 20, {0, 255, 0}), VIPS_DIRECTION_VERTICAL)
            .join(enginetest::flatImage(30, 20, {0, 0, 255}), VIPS_DIRECTION_VERTICAL);
    // page-height 20 on the 60-pixel-tall strip makes the TIFF writer store it as three 20-pixel
    // pages.
    vips::VImage multi = pages.copy();
    multi.set("page-height", 20);
    const QString path = enginetest::saveImage(
        multi, test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/three.tif"));
    const AllToPDFConversionOptions options = baseOptions(
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/tiff.pdf"));
    ASSERT_EQ(convert(options, {imageItem(path)}).size(), 3u);
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // Page i of the PDF must show page i of the TIFF. A total absolute channel difference below 60
    // leaves room for JPEG error while still telling the three primaries apart.
    for (int i = 0; i < 3; ++i) {
        const QRgb pixel =
            enginetest::renderPage(options.destinationURL.toLocalFile(), i + 1, 72).pixel(15, 10);
        EXPECT_LT(std::abs(qRed(pixel) - qRed(expected[i])) +
                      std::abs(qGreen(pixel) - qGreen(expected[i])) +
                      std::abs(qBlue(pixel) - qBlue(expected[i])),
                  60)
            << "page " << i + 1 << std::hex << " " << pixel;
    }
}

TEST(ImagePageJob, ASideBeyondWhatAJpegHoldsIsReducedKeepingThePhysicalSize)
{
    // 70000 pixels across is more than a JPEG side may hold under kMaxJpegSide, so the page image
    // has to be reduced.
    const QString path = enginetest::saveImage(enginetest::flatImage(70000, 10, {0, 128, 0}),
                                               test::workFolder(QStringLiteral("image-page-job")) +
                                                   QStringLiteral("/very-wide.tif"));
    const std::vector<PageFacts> pages =
        convert(baseOptions(test::workFolder(QStringLiteral("image-page-job")) +
                            QStringLiteral("/wide.pdf")),
                {imageItem(path)});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(pages[0].imageWidth, kMaxJpegSide);
    // More than 60000 pixels left shows the reduction stays close to the limit, not far below it.
    EXPECT_GT(pages[0].imageWidth, 60000);
    // 70000 pixels at 72 dpi are 70000 points; a pixel of rounding at most.
    EXPECT_NEAR(pages[0].mediaWidth, 70000, 72.0 / 67.0);
    // The height of 10 shrinks by the same ratio and comes out as 9.
    EXPECT_EQ(pages[0].imageHeight, 9);
}

TEST(ImagePageJob, EncodedPageImagesNameTheirResolutionAndNothingOfTheSource)
{
    // Only the resolutions are filled in; EncodePageImage writes them as the JPEG's horizontal and
    // vertical densities.
    PageImageSettings settings;
    settings.horizontalResolution = 150;
    settings.verticalResolution = 300;
    vips::VImage canvas = enginetest::flatImage(20, 10, {1, 2, 3});
    // An orientation and an EXIF artist are set on the canvas so that their absence from the
    // encoded JPEG can be checked.
    canvas.set(VIPS_META_ORIENTATION, 6);
    canvas.set("exif-ifd0-Artist", "someone");
    const QByteArray jpeg = EncodePageImage(settings, canvas);
    const std::optional<JpegFacts> facts = readJpegFacts(jpeg);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 20);
    EXPECT_EQ(facts->horizontalDensity, 150);
    EXPECT_EQ(facts->verticalDensity, 300);
    // No EXIF segment at all, so both the artist and the orientation are dropped.
    EXPECT_FALSE(jpeg.contains("Exif"));
    // Decoded by libvips without a turn: the orientation did not travel.
    const vips::VImage back =
        vips::VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), "");
    EXPECT_EQ(back.width(), 20);
    // get_typeof gives 0 for a field the image does not have.
    EXPECT_EQ(back.get_typeof(VIPS_META_ORIENTATION), 0);
}

TEST(ImagePageJob, ASourceThatGivesNoPageAddsNothing)
{
    const QString garbage =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/not-an-image.jpg");
    // 2000 bytes of 'x' under a .jpg name, which does not open as an image.
    test::writeFile(garbage, QByteArray(2000, 'x'));
    PdfOutputDocument document;
    std::uint64_t index = 0;
    ImagePageJob job;
    // AppendImagePages returns an Expected that tests false on failure; index must not advance and
    // no page may be added.
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(garbage), {}, document, index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(document.pageCount(), 0);

    // A truncated JPEG fails while it is decoded, not when it is opened.
    const QByteArray whole = test::readFile(redJpeg());
    const QString truncated =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/truncated.jpg");
    test::writeFile(truncated, whole.left(whole.size() / 2));
    // The same job, document and index are reused; since the first call added nothing, the page
    // count is still checked against 0.
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(truncated), {}, document, index));
    EXPECT_EQ(document.pageCount(), 0);

    // Margins that leave nothing to print on.
    job.pageSizeOption = PageFromPageSetup;
    job.pageWidth = 100;
    job.pageHeight = 100;
    // Left and right margins of 50 on a 100-point page leave a printable width of 0.
    job.leftMargin = job.rightMargin = 50;
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(redJpeg()), {}, document, index));
    EXPECT_EQ(document.pageCount(), 0);
}

TEST(ImagePageJob, PagesGoInAtTheInsertionIndex)
{
    PdfOutputDocument document;
    std::uint64_t index = 0;
    ImagePageJob job;
    // index is both the insertion point and the counter: each call inserts its pages there and
    // advances it past them, so two one-page calls leave it at 2.
    ASSERT_TRUE(job.AppendImagePages(QUrl::fromLocalFile(redJpeg()), {}, document, index));
    ASSERT_TRUE(
        job.AppendImagePages(QUrl::fromLocalFile(small400x300At144()), {}, document, index));
    EXPECT_EQ(index, 2u);
    // Inserted in front of the first page.
    std::uint64_t front = 0;
    ASSERT_TRUE(
        job.AppendImagePages(QUrl::fromLocalFile(photo3000x2000At300()), {}, document, front));
    EXPECT_EQ(front, 1u);
    const QString output =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/order.pdf");
    // The document is written directly rather than through ConvertAllToPDF. The widths then
    // identify each source: 3000 for the photo, 60 for the red JPEG and 400 for the small TIFF.
    ASSERT_TRUE(document.write(output, {}));
    const std::vector<PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].imageWidth, 3000);
    EXPECT_EQ(pages[1].imageWidth, 60);
    EXPECT_EQ(pages[2].imageWidth, 400);
}

// ---- Keeping the original data ----

// The rectangle a page's image covers: its unit square through the page's matrix.
QRectF drawnRect(const PageFacts& page)
{
    // A page whose image matrix is not six numbers gives an empty rectangle.
    if (page.matrix.size() != 6)
        return {};
    const std::vector<double>& m = page.matrix;
    // These are the unit square's corners (0,0), (1,0), (0,1) and (1,1) mapped by x' = a x + c y +
    // e and y' = b x + d y + f. Taking the bounds of all four also covers turned or mirrored
    // placements.
    const double xs[] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
    const double ys[] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
    const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [bottom, top] = std::minmax_element(std::begin(ys), std::end(ys));
    // The rectangle holds PDF y-up values, so its top() is the lower PDF edge and its bottom() the
    // upper one; both sides of each comparison use the same convention.
    return QRectF(QPointF(*left, *bottom), QPointF(*right, *top));
}

// The page of the same source and options with JPEG page images: the layout to keep.
void expectSameLayoutAsJpegPages(AllToPDFConversionOptions options, const SourceItem& item,
                                 const PageFacts& kept)
{
    // Converts the same source and options with JPEG page images into a separate file. The kept
    // page must then match it in media size and in the rectangle the image covers.
    options.imageData = ImageDataJPEG;
    options.destinationURL = QUrl::fromLocalFile(
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/as-jpeg.pdf"));
    const std::vector<PageFacts> pages = convert(options, {item});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(kept.mediaWidth, pages[0].mediaWidth, 1e-6);
    EXPECT_NEAR(kept.mediaHeight, pages[0].mediaHeight, 1e-6);
    const QRectF expected = drawnRect(pages[0]);
    const QRectF drawn = drawnRect(kept);
    EXPECT_NEAR(drawn.left(), expected.left(), 1e-3);
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1e-3);
    EXPECT_NEAR(drawn.width(), expected.width(), 1e-3);
    EXPECT_NEAR(drawn.height(), expected.height(), 1e-3);
}

QString greyJpeg()
{
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {120}, VIPS_INTERPRETATION_B_W),
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/grey.jpg"));
    return path;
}

QString progressiveJpeg()
{
    // Saved with interlace=true, which makes libvips write a progressive JPEG.
    static const QString path =
        enginetest::saveImage(enginetest::markedImage(64, 48),
                              test::workFolder(QStringLiteral("image-page-job")) +
                                  QStringLiteral("/progressive.jpg[interlace=true]"))
            .section('[', 0, 0);
    return path;
}

TEST(KeepOriginalData, AJpegThePageShowsUnchangedGoesInByteForByte)
{
    // none leaves the options as baseOptions made them; model(m) returns a setup that changes only
    // the colour model.
    const auto none = [](AllToPDFConversionOptions&) {};
    const auto model = [](int m) {
        return [m](AllToPDFConversionOptions& o) { o.colorSpaceModel = m; };
    };
    const struct {
        const char* name;
        QString (*file)();
        std::function<void(AllToPDFConversionOptions&)> setup;
        int angle;
        const char* filter;
        const char* colourSpace;
    } cases[] = {
        {"a page of its size", photo3000x2000At300, none, 0, "/DCTDecode", "/DeviceRGB"},
        {"fitted and centred on a page setup page", photo3000x2000At300,
         [](auto& o) {
             setupPage(o, 595, 842, 36);
             o.centerHorizontally = o.centerVertically = true;
         },
         0, "/DCTDecode", "/DeviceRGB"},
        {"on landscape paper, turned a quarter", redJpeg,
         [](auto& o) {
             setupPage(o, 595, 842, 36);
             o.orientation = 1;
         },
         90, "/DCTDecode", "/DeviceRGB"},
        {"within the downsampling limit", photo3000x2000At300,
         [](auto& o) { o.downsampleResolution = 600; }, 0, "/DCTDecode", "/DeviceRGB"},
        {"progressive", progressiveJpeg, none, 0, "/DCTDecode", "/DeviceRGB"},
        {"grey kept", greyJpeg, model(ColorModelKeep), 0, "/DCTDecode", "/DeviceGray"},
        {"grey as grey", greyJpeg, model(ColorModelGray), 0, "/DCTDecode", "/DeviceGray"},
        {"CMYK kept", cyanCmykJpeg, model(ColorModelKeep), 0, "/DCTDecode", "/DeviceCMYK"},
        // A change of the pixels: stored without loss instead, on the same page.
        {"reduced by downsampling", photo3000x2000At300,
         [](auto& o) { o.downsampleResolution = 150; }, 0, "/FlateDecode", "/DeviceRGB"},
        {"grey as RGB", greyJpeg, model(ColorModelRGB), 0, "/FlateDecode", "/DeviceRGB"},
        {"RGB as grey", redJpeg, model(ColorModelGray), 0, "/FlateDecode", "/DeviceGray"},
        {"CMYK as RGB", cyanCmykJpeg, model(ColorModelRGB), 0, "/FlateDecode", "/DeviceRGB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AllToPDFConversionOptions options = baseOptions(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/kept.pdf"));
        options.imageData = ImageDataKeepOriginal;
        c.setup(options);
        // The same item is passed on to the layout comparison, so both runs see the same angle.
        const SourceItem item = imageItem(c.file(), c.angle);
        const std::vector<PageFacts> pages = convert(options, {item});
        ASSERT_EQ(pages.size(), 1u);
        const QJsonArray images = enginetest::pikepdfImages(options.destinationURL.toLocalFile());
        ASSERT_EQ(images.size(), 1);
        ASSERT_EQ(images[0].toArray().size(), 1);
        const QJsonObject image = images[0].toArray()[0].toObject();
        EXPECT_EQ(image["filter"].toString(), QLatin1String(c.filter));
        EXPECT_EQ(image["colorspace"].toString(), QLatin1String(c.colourSpace));
        if (QLatin1String(c.filter) == QLatin1String("/DCTDecode")) {
            // DCT data must be the source file itself: the raw stream's hash equals the file's
            // hash.
            EXPECT_EQ(image["raw_sha256"].toString(),
                      enginetest::sha256Hex(test::readFile(c.file())));
            // Adobe's CMYK JPEGs store their samples inverted.
            if (QLatin1String(c.colourSpace) == QLatin1String("/DeviceCMYK")) {
                EXPECT_EQ(image["decode"].toArray(), QJsonArray({1, 0, 1, 0, 1, 0, 1, 0}));
            }
        } else {
            // Flate data uses predictor 15, PNG prediction chosen per row, at 8 bits per
            // component.
            EXPECT_EQ(image["predictor"].toInt(), 15);
            EXPECT_EQ(image["bpc"].toInt(), 8);
        }
        // Whatever data is kept, the page must be placed the way the JPEG path places it.
        expectSameLayoutAsJpegPages(options, item, pages[0]);
    }
}

// A ramp in red across and in green down: every turn and mirror of it looks different.
vips::VImage twoRamps(int width, int height)
{
    startImageRuntime();
    const vips::VImage xy = vips::VImage::xyz(width, height);
    // xyz gives each pixel its x and y as two bands. Scaling by 255/(width - 1) takes red from 0
    // at the left column to 255 at the right, and green likewise from the top row to the bottom.
    const vips::VImage red = xy.extract_band(0) * (255.0 / (width - 1));
    const vips::VImage green = xy.extract_band(1) * (255.0 / (height - 1));
    // A constant blue of 128 completes the three bands. The resolution is given in pixels per
    // millimetre; 72/25.4 is 72 dpi, so 64 x 32 pixels make 64 x 32 points.
    return red.bandjoin(green)
        .bandjoin(vips::VImage::black(width, height) + 128)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()
                  ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                  ->set("xres", 72.0 / 25.4)
                  ->set("yres", 72.0 / 25.4));
}

// Mean difference per sample of two renderings of the same size; 255 when the sizes differ.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 255;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    }
    // The total is averaged over three channels per pixel, so 4 means an average difference of 4
    // levels per channel.
    return total / (3.0 * a.width() * a.height());
}

TEST(KeepOriginalData, TheFilesOrientationAndTheTurnAreDoneByThePagesMatrix)
{
    // The first eight pairs cover all eight EXIF orientations without a turn; the last four add a
    // turn on top of an orientation.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 0},  {4, 0},   {5, 0},   {6, 0},
                                         {7, 0}, {8, 0}, {6, 90}, {3, -90}, {5, 180}, {2, 270}};
    for (const auto& [orientation, angle] : cases) {
        SCOPED_TRACE(
            QStringLiteral("orientation %1 turned %2").arg(orientation).arg(angle).toStdString());
        vips::VImage ramps = twoRamps(64, 32);
        ramps.set(VIPS_META_ORIENTATION, orientation);
        const QString file =
            enginetest::saveImage(ramps, test::workFolder(QStringLiteral("image-page-job")) +
                                             QStringLiteral("/ramps-%1.jpg[Q=95]").arg(orientation))
                .section('[', 0, 0);
        AllToPDFConversionOptions options = baseOptions(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/kept.pdf"));
        options.imageData = ImageDataKeepOriginal;
        // With kept data the JPEG goes in unchanged, as the raw hash check below shows, so any
        // turn and mirror has to come from the page matrix.
        const std::vector<PageFacts> kept = convert(options, {imageItem(file, angle)});
        ASSERT_EQ(kept.size(), 1u);
        const QJsonArray images = enginetest::pikepdfImages(options.destinationURL.toLocalFile());
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images[0].toArray()[0].toObject()["raw_sha256"].toString(),
                  enginetest::sha256Hex(test::readFile(file)));
        const QImage keptPage = enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72);

        // The JPEG page image is decoded, turned and mirrored pixel by pixel.
        options.imageData = ImageDataJPEG;
        options.destinationURL = QUrl::fromLocalFile(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/turned.pdf"));
        const std::vector<PageFacts> decoded = convert(options, {imageItem(file, angle)});
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_NEAR(kept[0].mediaWidth, decoded[0].mediaWidth, 1e-6);
        EXPECT_NEAR(kept[0].mediaHeight, decoded[0].mediaHeight, 1e-6);
        const QImage decodedPage =
            enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72);
        // Under 4 levels per channel on average, the kept page looks like the decoded and
        // re-encoded one, within JPEG error.
        EXPECT_LT(meanDifference(keptPage, decodedPage), 4);
    }
}

// options, such as "[bitdepth=1]", is appended to the name for the libvips writer and stripped
// again from the returned path.
QString samplesFixture(const char* name, const vips::VImage& image, const char* options = "")
{
    return enginetest::saveImage(image, test::workFolder(QStringLiteral("image-page-job")) +
                                            QLatin1Char('/') + QLatin1String(name) +
                                            QLatin1String(options))
        .section('[', 0, 0);
}

// Noise in every band, so that each PNG filter finds rows to work on.
vips::VImage noise(int width, int height, int bands, VipsBandFormat format,
                   VipsInterpretation interpretation)
{
    startImageRuntime();
    // 16-bit samples are scaled by 257, so the noise spans the same share of 0..65535 as 8-bit
    // noise does of 0..255.
    const double scale = format == VIPS_FORMAT_USHORT ? 257.0 : 1.0;
    std::vector<vips::VImage> planes;
    for (int band = 0; band < bands; ++band) {
        // Each band gets its own seed, band + 1, so the bands differ from one another and the
        // noise comes out the same on every run.
        planes.push_back((vips::VImage::gaussnoise(width, height,
                                                   vips::VImage::option()
                                                       ->set("sigma", 70)
                                                       ->set("mean", 128)
                                                       ->set("seed", band + 1)) *
                          scale)
                             .cast(format));
    }
    return vips::VImage::bandjoin(planes).copy(
        vips::VImage::option()->set("interpretation", interpretation));
}

// Where the samples pikepdf decoded first differ from the expected ones; empty when they agree.
std::string sampleMismatch(const QJsonValue& decodedHex, const QByteArray& expected)
{
    // pikepdf's samples arrive as a hex string and are compared as raw bytes.
    const QByteArray decoded = QByteArray::fromHex(decodedHex.toString().toLatin1());
    if (decoded == expected)
        return {};
    qsizetype at = 0;
    // Counts the matching leading bytes and stops at the shorter length, so when one sample run is
    // a prefix of the other, the report points at the shorter size.
    while (at < decoded.size() && at < expected.size() && decoded[at] == expected[at])
        ++at;
    return QStringLiteral("%1 bytes decoded, %2 expected, first difference at byte %3")
        .arg(decoded.size())
        .arg(expected.size())
        .arg(at)
        .toStdString();
}

TEST(KeepOriginalData, OtherImagesKeepEverySampleTheirDepthAndTheirTransparency)
{
    // Noise above 128 becomes 255 and the rest 0, a two-level picture that 1-bit files can hold.
    const vips::VImage twoLevels =
        (noise(37, 23, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W) > 128)
            .cast(VIPS_FORMAT_UCHAR);
    const struct {
        const char* name;
        QString file;
        int model;
        const char* colourSpace;
        int bits;
        int colourBands;
        bool mask;
    } cases[] = {
        {"RGB",
         samplesFixture("rgb.png", noise(37, 23, 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB)),
         ColorModelRGB, "/DeviceRGB", 8, 3, false},
        {"RGBA",
         samplesFixture("rgba.png", noise(37, 23, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB)),
         ColorModelRGB, "/DeviceRGB", 8, 3, true},
        {"grey",
         samplesFixture("grey.png", noise(37, 23, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W)),
         ColorModelKeep, "/DeviceGray", 8, 1, false},
        {"grey with alpha",
         samplesFixture("grey-alpha.png",
                        noise(37, 23, 2, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W)),
         ColorModelGray, "/DeviceGray", 8, 1, true},
        {"1-bit PNG", samplesFixture("1-bit.png", twoLevels, "[bitdepth=1]"), ColorModelKeep,
         "/DeviceGray", 1, 1, false},
        {"1-bit TIFF", samplesFixture("1-bit.tif", twoLevels, "[bitdepth=1]"), ColorModelGray,
         "/DeviceGray", 1, 1, false},
        {"16-bit grey",
         samplesFixture("grey16.png",
                        noise(37, 23, 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16)),
         ColorModelKeep, "/DeviceGray", 16, 1, false},
        {"16-bit RGB",
         samplesFixture("rgb16.png",
                        noise(37, 23, 3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16)),
         ColorModelRGB, "/DeviceRGB", 16, 3, false},
        {"16-bit RGBA",
         samplesFixture("rgba16.tif",
                        noise(37, 23, 4, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16)),
         ColorModelKeep, "/DeviceRGB", 16, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AllToPDFConversionOptions options = baseOptions(
            test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/lossless.pdf"));
        options.imageData = ImageDataKeepOriginal;
        options.colorSpaceModel = c.model;
        ASSERT_EQ(convert(options, {imageItem(c.file)}).size(), 1u);
        const QJsonArray pages = enginetest::pikepdfImages(options.destinationURL.toLocalFile());
        ASSERT_EQ(pages.size(), 1);
        const QJsonObject image = pages[0].toArray()[0].toObject();
        EXPECT_EQ(image["filter"].toString(), QStringLiteral("/FlateDecode"));
        EXPECT_EQ(image["predictor"].toInt(), 15);
        EXPECT_EQ(image["colorspace"].toString(), QLatin1String(c.colourSpace));
        // The bit depth must survive as stored in the source: 1, 8 or 16.
        EXPECT_EQ(image["bpc"].toInt(), c.bits);
        // The source as libvips decodes it; the PDF's samples as qpdf decodes them.
        const vips::VImage source =
            vips::VImage::new_from_file(QFile::encodeName(c.file).constData());
        EXPECT_EQ(sampleMismatch(image["samples"],
                                 enginetest::pdfSamples(source, 0, c.colourBands, c.bits)),
                  "");
        // Only cases with alpha may carry an SMask, and each of those must.
        ASSERT_EQ(image.contains("smask"), c.mask);
        if (c.mask) {
            const QJsonObject mask = image["smask"].toObject();
            EXPECT_EQ(mask["colorspace"].toString(), QStringLiteral("/DeviceGray"));
            EXPECT_EQ(mask["bpc"].toInt(), c.bits);
            EXPECT_EQ(sampleMismatch(mask["samples"],
                                     enginetest::pdfSamples(source, c.colourBands, 1, c.bits)),
                      "");
        }
    }

    // A grey picture on RGB pages becomes RGB: the colour model still rules.
    AllToPDFConversionOptions options = baseOptions(
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/lossless.pdf"));
    options.imageData = ImageDataKeepOriginal;
    // This reuses grey.png written by the "grey" case above, so it depends on that loop having run
    // first.
    const QString grey =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/grey.png");
    ASSERT_EQ(convert(options, {imageItem(grey)}).size(), 1u);
    const QJsonObject image =
        enginetest::pikepdfImages(options.destinationURL.toLocalFile())[0].toArray()[0].toObject();
    EXPECT_EQ(image["colorspace"].toString(), QStringLiteral("/DeviceRGB"));
    const vips::VImage source = vips::VImage::new_from_file(QFile::encodeName(grey).constData());
    // Grey copied into three equal bands is what RGB output must hold, sample for sample.
    EXPECT_EQ(sampleMismatch(image["samples"],
                             enginetest::pdfSamples(
                                 vips::VImage::bandjoin({source, source, source}), 0, 3, 8)),
              "");
}

TEST(KeepOriginalData, AJpegWhoseDataIsIncompleteIsNeverKeptAsItIs)
{
    const QString cut =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/cut.jpg");
    const QByteArray intact = enginetest::noiseJpeg(256, 192);
    // Two thirds of a noise JPEG, so the data ends before the picture does.
    test::writeFile(cut, intact.left(intact.size() * 2 / 3));
    PdfOutputDocument document;
    std::uint64_t index = 0;
    ImagePageJob job;
    job.imageData = ImageDataKeepOriginal;
    const Expected<ImagePageNotes> cutPages =
        job.AppendImagePages(QUrl::fromLocalFile(cut), {}, document, index);
    EXPECT_FALSE(cutPages);
    // The failure carries the translated message naming the file, and the document stays empty.
    EXPECT_EQ(cutPages.message(), qtTrId("ErrorImageDataEndsEarly").arg(cut));
    EXPECT_EQ(document.pageCount(), 0);

    // Damaged but all there: decoded as well as it goes, stored without loss, and said.
    const QString damaged =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/damaged.jpg");
    test::writeFile(damaged,
                    enginetest::withDamagedInterval(enginetest::noiseJpeg(256, 192, 4), 5, 200));
    const Expected<ImagePageNotes> damagedPages =
        job.AppendImagePages(QUrl::fromLocalFile(damaged), {}, document, index);
    // The same job, document and index are used again. The first call added nothing, so this page
    // is the document's only one.
    ASSERT_TRUE(damagedPages);
    EXPECT_EQ(damagedPages->warning, qtTrId("WarningImageDataDamaged").arg(damaged));
    const QString output =
        test::workFolder(QStringLiteral("image-page-job")) + QStringLiteral("/damaged.pdf");
    ASSERT_TRUE(document.write(output, {}));
    const std::vector<PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 1u);
    // A damaged JPEG is decoded and stored without loss rather than copied, and it keeps its full
    // 256-pixel width.
    EXPECT_EQ(pages[0].filter, "/FlateDecode");
    EXPECT_EQ(pages[0].imageWidth, 256);
}

} // namespace
} // namespace folivo
