#include "engine/ImagePageJob.h"

#include "engine/ConversionJob.h"
#include "engine/ImageSource.h"
#include "engine/JpegData.h"
#include "engine/PdfChecks.h"
#include "engine/PdfOutputDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using enginetest::PageFacts;

QString workFolder()
{
    const QString folder = test::privateRoot() + QStringLiteral("/image-page-job");
    QDir().mkpath(folder);
    return folder;
}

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

void setupPage(AllToPDFConversionOptions& options, double width, double height, double margin)
{
    options.imagePageSizeOption = PageFromPageSetup;
    options.customPageWidth = width;
    options.customPageHeight = height;
    options.leftMargin = options.rightMargin = options.topMargin = options.bottomMargin = margin;
}

std::vector<PageFacts> convert(AllToPDFConversionOptions options, const QList<SourceItem>& items)
{
    options.sourceURLs = items;
    const QString output = options.destinationURL.toLocalFile();
    QFile::remove(output);
    if (!ConvertAllToPDF(&options))
        return {};
    QByteArray check;
    EXPECT_TRUE(enginetest::qpdfChecksClean(output, &check)) << check.toStdString();
    return enginetest::readPages(output);
}

QString photo3000x2000At300()
{
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(3000, 2000, {90, 140, 200}), 300, 300),
        workFolder() + QStringLiteral("/photo-3000x2000-300dpi.jpg"));
    return path;
}

struct GeometryCase {
    const char* name;
    std::function<void(AllToPDFConversionOptions&)> setup;
    QString (*image)();
    double pageWidth, pageHeight;
    int imageWidth, imageHeight;
    double a, d, tx, ty; // placement matrix (a 0 0 d tx ty)
};

QString small400x300At144()
{
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(400, 300, {10, 200, 30}), 144, 144),
        workFolder() + QStringLiteral("/small-400x300-144dpi.tif"));
    return path;
}

QString gradient545x300At300()
{
    static const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(545, 300, {200, 200, 200}), 300, 300),
        workFolder() + QStringLiteral("/gradient-545x300-300dpi.png"));
    return path;
}

TEST(ImagePageJob, PagesAndPlacementFollowThePageSetup)
{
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
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        AllToPDFConversionOptions options =
            baseOptions(workFolder() + QStringLiteral("/geometry.pdf"));
        c.setup(options);
        const std::vector<PageFacts> pages = convert(options, {imageItem(c.image())});
        ASSERT_EQ(pages.size(), 1u);
        const PageFacts& page = pages.front();
        EXPECT_NEAR(page.mediaWidth, c.pageWidth, 1e-3);
        EXPECT_NEAR(page.mediaHeight, c.pageHeight, 1e-3);
        EXPECT_EQ(page.imageWidth, c.imageWidth);
        EXPECT_EQ(page.imageHeight, c.imageHeight);
        EXPECT_EQ(page.filter, "/DCTDecode");
        ASSERT_EQ(page.matrix.size(), 6u);
        EXPECT_NEAR(page.matrix[0], c.a, 1e-3);
        EXPECT_NEAR(page.matrix[1], 0, 1e-9);
        EXPECT_NEAR(page.matrix[2], 0, 1e-9);
        EXPECT_NEAR(page.matrix[3], c.d, 1e-3);
        EXPECT_NEAR(page.matrix[4], c.tx, 1e-3);
        EXPECT_NEAR(page.matrix[5], c.ty, 1e-3);
    }
}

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
    EXPECT_NEAR(percent, 150.0 * 100.0 / (3000.0 / 523.0 * 72.0), 1e-9); // 36.319
    EXPECT_EQ(settings.forcedResolution, 150);
    EXPECT_EQ(settings.printableWidth, 523);
    EXPECT_EQ(settings.printableHeight, 770);
    EXPECT_EQ(settings.rotation, -90);

    // Within the limit nothing is reduced, and a forced resolution once set stays.
    job.downsampleResolution = 600;
    EXPECT_EQ(job.DerivePageImageSettings(source, settings), 100);
    EXPECT_EQ(settings.forcedResolution, 150);
}

// Where the red corner of markedImage ended up on a rendered page.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft, None };

Corner redCorner(const QImage& page)
{
    if (page.isNull())
        return Corner::None;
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
    const QString upright = enginetest::saveImage(enginetest::markedImage(80, 40),
                                                  workFolder() + QStringLiteral("/mark.png"));
    vips::VImage tagged = enginetest::markedImage(80, 40);
    tagged.set(VIPS_META_ORIENTATION, 6);
    const QString turned =
        enginetest::saveImage(tagged,
                              workFolder() + QStringLiteral("/mark-orientation-6.jpg[Q=95]"))
            .section('[', 0, 0);
    // The same at ten times the size, reduced to a quarter by downsampling to 18 dpi: the
    // JPEG is decoded at half its size and the orientation still applies.
    vips::VImage large = enginetest::markedImage(800, 400);
    large.set(VIPS_META_ORIENTATION, 6);
    const QString turnedLarge =
        enginetest::saveImage(large, workFolder() + QStringLiteral("/mark-large-6.jpg[Q=95]"))
            .section('[', 0, 0);
    struct Case {
        QString file;
        int angle;
        Corner corner;
        QSize page;
        int downsample = 0;
        QSize pixels = {};
    };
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
        AllToPDFConversionOptions options = baseOptions(workFolder() + QStringLiteral("/turn.pdf"));
        options.downsampleResolution = c.downsample;
        const std::vector<PageFacts> pages = convert(options, {imageItem(c.file, c.angle)});
        ASSERT_EQ(pages.size(), 1u);
        if (!c.pixels.isEmpty()) {
            EXPECT_EQ(pages[0].imageWidth, c.pixels.width());
            EXPECT_EQ(pages[0].imageHeight, c.pixels.height());
        }
        EXPECT_NEAR(pages[0].mediaWidth, c.page.width(), 1e-6);
        EXPECT_NEAR(pages[0].mediaHeight, c.page.height(), 1e-6);
        EXPECT_EQ(redCorner(enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72)),
                  c.corner);
    }
}

TEST(ImagePageJob, QuarterTurnsSwapTheResolutions)
{
    // 144 dpi across, 72 down: 400 x 300 pixels are 200 x 300 points; turned, 300 x 200.
    const QString path = enginetest::saveImage(
        enginetest::withResolution(enginetest::flatImage(400, 300, {0, 0, 255}), 144, 72),
        workFolder() + QStringLiteral("/anisotropic.tif"));
    for (const int angle : {0, 90}) {
        SCOPED_TRACE(angle);
        const std::vector<PageFacts> pages = convert(
            baseOptions(workFolder() + QStringLiteral("/swap.pdf")), {imageItem(path, angle)});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].mediaWidth, angle ? 300 : 200, 1e-6);
        EXPECT_NEAR(pages[0].mediaHeight, angle ? 200 : 300, 1e-6);
        EXPECT_EQ(pages[0].imageWidth, angle ? 300 : 400);
    }
}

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
    static const QString path = enginetest::saveImage(enginetest::flatImage(60, 40, {220, 20, 20}),
                                                      workFolder() + QStringLiteral("/red.jpg"));
    return path;
}

QString greyPng16()
{
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {100}, VIPS_INTERPRETATION_B_W)
            .cast(VIPS_FORMAT_USHORT)
            .linear(257, 0)
            .cast(VIPS_FORMAT_USHORT)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_GREY16)),
        workFolder() + QStringLiteral("/grey16.png"));
    return path;
}

QString cyanCmykJpeg()
{
    static const QString path = enginetest::saveImage(
        enginetest::flatImage(60, 40, {255, 0, 0, 0}, VIPS_INTERPRETATION_CMYK),
        workFolder() + QStringLiteral("/cyan-cmyk.jpg"));
    return path;
}

// Red in the middle, fully transparent around it (a 10-pixel frame).
QString redInTransparentPng()
{
    static const QString path = [] {
        vips::VImage rgb = enginetest::flatImage(60, 40, {220, 20, 20});
        vips::VImage alpha =
            enginetest::flatImage(60, 40, {0}, VIPS_INTERPRETATION_B_W)
                .insert(enginetest::flatImage(40, 20, {255}, VIPS_INTERPRETATION_B_W), 10, 10);
        return enginetest::saveImage(rgb.bandjoin(alpha),
                                     workFolder() + QStringLiteral("/rgba.png"));
    }();
    return path;
}

bool reddish(QRgb c)
{
    return enginetest::isReddish(c);
}

bool neutralGrey(QRgb c)
{
    return std::abs(qRed(c) - qGreen(c)) < 6 && std::abs(qGreen(c) - qBlue(c)) < 6 &&
           qRed(c) > 60 && qRed(c) < 200;
}

bool cyanish(QRgb c)
{
    return qRed(c) < 80 && qGreen(c) > 120 && qBlue(c) > 180;
}

TEST(ImagePageJob, EachColourModelGivesItsColourSpaceAndTheRightPixels)
{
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
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        AllToPDFConversionOptions options =
            baseOptions(workFolder() + QStringLiteral("/colour.pdf"));
        options.colorSpaceModel = c.model;
        const std::vector<PageFacts> pages = convert(options, {imageItem(c.file())});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].colourSpace, c.colourSpace);
        // CMYK JPEGs are written as Adobe's programs write them, inverted.
        if (pages[0].colourSpace == "/DeviceCMYK") {
            EXPECT_EQ(pages[0].decode, (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0}));
        } else {
            EXPECT_TRUE(pages[0].decode.empty());
        }
        const QImage page = enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(c.pixelOk(page.pixel(30, 20)))
            << std::hex << page.pixel(30, 20) << " in the middle";
        if (c.checkTransparentCorner) {
            EXPECT_TRUE(enginetest::isWhitish(page.pixel(2, 2))) << std::hex << page.pixel(2, 2);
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
    ASSERT_EQ(p3.getpoint(1, 1), (std::vector<double>{187, 105, 62}));
    const QString path = enginetest::saveImage(p3, workFolder() + QStringLiteral("/p3.png"));
    for (const int model : {ColorModelRGB, ColorModelKeep}) {
        SCOPED_TRACE(model);
        AllToPDFConversionOptions options =
            baseOptions(workFolder() + QStringLiteral("/profile.pdf"));
        options.colorSpaceModel = model;
        ASSERT_EQ(convert(options, {imageItem(path)}).size(), 1u);
        const QRgb pixel =
            enginetest::renderPage(options.destinationURL.toLocalFile(), 1, 72).pixel(30, 20);
        EXPECT_NEAR(qRed(pixel), 200, 3) << std::hex << pixel;
        EXPECT_NEAR(qGreen(pixel), 100, 3) << std::hex << pixel;
        EXPECT_NEAR(qBlue(pixel), 51, 3) << std::hex << pixel;
    }
}

TEST(ImagePageJob, EveryPageOfAMultiPageTiffInFileOrder)
{
    // Three pages of one size, told apart by their colour.
    const vips::VImage pages =
        enginetest::flatImage(30, 20, {255, 0, 0})
            .join(enginetest::flatImage(30, 20, {0, 255, 0}), VIPS_DIRECTION_VERTICAL)
            .join(enginetest::flatImage(30, 20, {0, 0, 255}), VIPS_DIRECTION_VERTICAL);
    vips::VImage multi = pages.copy();
    multi.set("page-height", 20);
    const QString path = enginetest::saveImage(multi, workFolder() + QStringLiteral("/three.tif"));
    const AllToPDFConversionOptions options =
        baseOptions(workFolder() + QStringLiteral("/tiff.pdf"));
    ASSERT_EQ(convert(options, {imageItem(path)}).size(), 3u);
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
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
    const QString path = enginetest::saveImage(enginetest::flatImage(70000, 10, {0, 128, 0}),
                                               workFolder() + QStringLiteral("/very-wide.tif"));
    const std::vector<PageFacts> pages =
        convert(baseOptions(workFolder() + QStringLiteral("/wide.pdf")), {imageItem(path)});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(pages[0].imageWidth, kMaxJpegSide);
    EXPECT_GT(pages[0].imageWidth, 60000);
    // 70000 pixels at 72 dpi are 70000 points; a pixel of rounding at most.
    EXPECT_NEAR(pages[0].mediaWidth, 70000, 72.0 / 67.0);
    EXPECT_EQ(pages[0].imageHeight, 9);
}

TEST(ImagePageJob, EncodedPageImagesNameTheirResolutionAndNothingOfTheSource)
{
    PageImageSettings settings;
    settings.horizontalResolution = 150;
    settings.verticalResolution = 300;
    vips::VImage canvas = enginetest::flatImage(20, 10, {1, 2, 3});
    canvas.set(VIPS_META_ORIENTATION, 6);
    canvas.set("exif-ifd0-Artist", "someone");
    const QByteArray jpeg = EncodePageImage(settings, canvas);
    const std::optional<JpegFacts> facts = readJpegFacts(jpeg);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 20);
    EXPECT_EQ(facts->horizontalDensity, 150);
    EXPECT_EQ(facts->verticalDensity, 300);
    EXPECT_FALSE(jpeg.contains("Exif"));
    // Decoded by libvips without a turn: the orientation did not travel.
    const vips::VImage back =
        vips::VImage::new_from_buffer(jpeg.constData(), size_t(jpeg.size()), "");
    EXPECT_EQ(back.width(), 20);
    EXPECT_EQ(back.get_typeof(VIPS_META_ORIENTATION), 0);
}

TEST(ImagePageJob, ASourceThatGivesNoPageAddsNothing)
{
    const QString garbage = workFolder() + QStringLiteral("/not-an-image.jpg");
    test::writeFile(garbage, QByteArray(2000, 'x'));
    PdfOutputDocument document;
    std::uint64_t index = 0;
    ImagePageJob job;
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(garbage), {}, document, index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(document.pageCount(), 0);

    // A truncated JPEG fails while it is decoded, not when it is opened.
    const QByteArray whole = test::readFile(redJpeg());
    const QString truncated = workFolder() + QStringLiteral("/truncated.jpg");
    test::writeFile(truncated, whole.left(whole.size() / 2));
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(truncated), {}, document, index));
    EXPECT_EQ(document.pageCount(), 0);

    // Margins that leave nothing to print on.
    job.pageSizeOption = PageFromPageSetup;
    job.pageWidth = 100;
    job.pageHeight = 100;
    job.leftMargin = job.rightMargin = 50;
    EXPECT_FALSE(job.AppendImagePages(QUrl::fromLocalFile(redJpeg()), {}, document, index));
    EXPECT_EQ(document.pageCount(), 0);
}

TEST(ImagePageJob, PagesGoInAtTheInsertionIndex)
{
    PdfOutputDocument document;
    std::uint64_t index = 0;
    ImagePageJob job;
    ASSERT_TRUE(job.AppendImagePages(QUrl::fromLocalFile(redJpeg()), {}, document, index));
    ASSERT_TRUE(
        job.AppendImagePages(QUrl::fromLocalFile(small400x300At144()), {}, document, index));
    EXPECT_EQ(index, 2u);
    // Inserted in front of the first page.
    std::uint64_t front = 0;
    ASSERT_TRUE(
        job.AppendImagePages(QUrl::fromLocalFile(photo3000x2000At300()), {}, document, front));
    EXPECT_EQ(front, 1u);
    const QString output = workFolder() + QStringLiteral("/order.pdf");
    ASSERT_TRUE(document.write(output, {}));
    const std::vector<PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].imageWidth, 3000);
    EXPECT_EQ(pages[1].imageWidth, 60);
    EXPECT_EQ(pages[2].imageWidth, 400);
}

} // namespace
} // namespace folivo
