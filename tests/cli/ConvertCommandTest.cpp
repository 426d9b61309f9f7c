/*
 * Drives the command-line converter in two ways. parseCommandLine is checked for the control
 * values, units, rotations and usage errors it derives from arguments. The built program is run
 * through runCli on generated images, hand-built TIFFs and damaged JPEGs, and its PDFs are read
 * back for page sizes, placement matrices, colour spaces, image encodings and metadata. Each run
 * is judged by its exit code, by stderr naming the sources it could not use, and, with --json, by
 * the report's warnings and failures. Generated inputs and outputs share the convert-command work
 * folder.
 */
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "engine/JpegScan.h"
#include "engine/PdfChecks.h"
#include "options/ConversionSettings.h"
#include "options/PageSetup.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QtEndian>

#include <gtest/gtest.h>

namespace folivo::cli {
namespace {

using test::key;

// Makes a flat red picture of the given size only when no file of that name exists. A later call
// with the same name but another size gets the first file, so each name used here keeps one size.
QString image(const char* name, int width, int height)
{
    const QString path = test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/") +
                         QLatin1String(name);
    if (!QFile::exists(path))
        enginetest::saveImage(enginetest::flatImage(width, height, {200, 30, 30}), path);
    return path;
}

using test::runCli;

// Parses into a fresh job and marks the test failed on a refused line, but still returns the job,
// so the caller's later checks run against whatever was filled in.
CliJob parsed(const QStringList& arguments)
{
    CliJob job;
    const Result parsed = parseCommandLine(arguments, job);
    EXPECT_TRUE(parsed) << parsed.message().toStdString();
    return job;
}

TEST(ConvertOptions, FlagsFillTheControlsAsThePanelsWould)
{
    // A lone source shows the defaults: A4 in millimetres, 0.85 JPEG quality, no downsampling and
    // the documents' own metadata left in place.
    const CliJob defaults = parsed({QStringLiteral("a.jpg")});
    const ControlStateRecord& d = defaults.controls;
    EXPECT_EQ(d.intValue(key(keys::PageSizeUnit)), UnitMillimetres);
    EXPECT_EQ(d.doubleValue(key(keys::PageWidth)), 210);
    EXPECT_EQ(d.doubleValue(key(keys::PageHeight)), 297);
    EXPECT_EQ(d.doubleValue(key(keys::BottomMargin)), 31.7);
    EXPECT_EQ(d.intValue(key(keys::ColorSpaceModel)), 1);
    EXPECT_EQ(d.doubleValue(key(keys::JPEGQuality)), 0.85);
    EXPECT_EQ(d.intValue(key(keys::ImagePageSizeOption)), 0);
    EXPECT_EQ(d.intValue(key(keys::DownSampleState)), 0);
    EXPECT_FALSE(d.boolValue(key(keys::OverrideMetadataForDocuments)));

    // --quality=0.5 is the attached form of a value. --page setup sets the image-page-size choice
    // to 1, and --center v sets only the vertical alignment.
    const CliJob job = parsed({"--color", "keep", "--quality=0.5", "--downsample", "150", "--page",
                               "setup", "--center", "v", "--title", "T", "-o", "out.pdf", "x.png"});
    const ControlStateRecord& c = job.controls;
    EXPECT_EQ(c.intValue(key(keys::ColorSpaceModel)), kKeepColorModelTag);
    EXPECT_EQ(c.doubleValue(key(keys::JPEGQuality)), 0.5);
    EXPECT_EQ(c.intValue(key(keys::DownSampleState)), 1);
    EXPECT_EQ(c.intValue(key(keys::DownSampleValue)), 150);
    EXPECT_EQ(c.intValue(key(keys::ImagePageSizeOption)), 1);
    EXPECT_FALSE(c.boolValue(key(keys::PageSetupCenterAlignHorizontally)));
    EXPECT_TRUE(c.boolValue(key(keys::PageSetupCenterAlignVertically)));
    EXPECT_EQ(c.stringValue(key(keys::MetadataTitle)), QStringLiteral("T"));
    // Giving any metadata field, here only the title, also turns on the override switch.
    EXPECT_TRUE(c.boolValue(key(keys::OverrideMetadataForDocuments)));
    EXPECT_EQ(job.output, QStringLiteral("out.pdf"));

    // Colour words are matched without regard to case, and both spellings of grey give the same
    // model.
    for (const auto& [word, model] : {std::pair{"rgb", 1}, {"CMYK", 2}, {"gray", 3}, {"grey", 3}})
        EXPECT_EQ(parsed({"--color", word}).controls.intValue(key(keys::ColorSpaceModel)), model);
}

TEST(ConvertOptions, PaperAndMarginsAreReadInTheUnitWhereverItStands)
{
    struct Case {
        QStringList arguments;
        int unit;
        double width, height, left, top, right, bottom;
    };
    // Multiplying millimetres by this gives inches: 210 mm becomes about 8.27 in.
    const double mmPerInch = 1 / 25.4;
    // Each case names the unit it expects and the paper and margin values in that unit. The place
    // of --unit on the line does not matter: the inch case puts it between the margins and the
    // paper, and the point case puts it first.
    const Case cases[] = {
        {{"--paper", "Letter"}, UnitMillimetres, 215.9, 279.4, 27.2, 25.4, 27.2, 31.7},
        {{"--paper", "jis-b5"}, UnitMillimetres, 182, 257, 27.2, 25.4, 27.2, 25.4},
        // Landscape shows the turned paper, as the panel does.
        {{"--landscape", "--paper", "letter"},
         UnitMillimetres,
         279.4,
         215.9,
         27.2,
         25.4,
         27.2,
         31.7},
        {{"--margins", "1,2,3,4", "--unit", "in", "--paper", "8.5x11"},
         UnitInches,
         8.5,
         11,
         1,
         2,
         3,
         4},
        {{"--unit", "pt", "--paper", "100X200", "--margins", "10"},
         UnitPoints,
         100,
         200,
         10,
         10,
         10,
         10},
        // A named paper in another unit is the same paper.
        {{"--unit", "in"},
         UnitInches,
         210 * mmPerInch,
         297 * mmPerInch,
         27.2 * mmPerInch,
         25.4 * mmPerInch,
         27.2 * mmPerInch,
         31.7 * mmPerInch},
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the inch case needs the
    // parser's conversion to match multiplying the millimetre values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ControlStateRecord controls = parsed(c.arguments).controls;
        EXPECT_EQ(controls.intValue(key(keys::PageSizeUnit)), c.unit);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::PageWidth)), c.width);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::PageHeight)), c.height);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::LeftMargin)), c.left);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::TopMargin)), c.top);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::RightMargin)), c.right);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::BottomMargin)), c.bottom);
    }

    // Gathered for the engine, landscape Letter is the upright paper turned once.
    AllToPDFConversionOptions options;
    // The controls show landscape Letter as 279.4 by 215.9 mm. The engine options keep the upright
    // paper in points, 8.5 × 72 = 612 by 11 × 72 = 792, and orientation 1 carries the turn.
    GetConversionSettings(parsed({"--paper", "Letter", "--landscape"}).controls, options);
    EXPECT_NEAR(options.customPageWidth, 612, 1e-9);
    EXPECT_NEAR(options.customPageHeight, 792, 1e-9);
    EXPECT_EQ(options.orientation, 1u);
}

TEST(ConvertOptions, RotateAppliesToTheSourcesAfterIt)
{
    // Each --rotate holds for every source after it until the next one; 450 reduces to 90 and 0
    // turns rotation off, giving 0, 90, -90, -90, 90, 0.
    const CliJob job = parsed({"a.jpg", "--rotate", "90", "b.jpg", "--rotate=-90", "c.jpg", "d.jpg",
                               "--rotate", "450", "e.jpg", "--rotate", "0", "f.jpg"});
    QList<int> angles;
    for (const CliSource& source : job.sources)
        angles.append(source.angle);
    EXPECT_EQ(angles, (QList<int>{0, 90, -90, -90, 90, 0}));
    EXPECT_FALSE(job.recursive);
    EXPECT_TRUE(parsed({"--recursive", "folder"}).recursive);
}

TEST(ConvertOptions, BadValuesAreUsageErrors)
{
    // Each refused line is paired with a fragment its message must contain, mostly the flag's own
    // name. The margin cases are measured against A4 portrait, 210 by 297 mm: 105 + 105 on the
    // left and right fills the width, and with --landscape the same sum on top and bottom fills
    // the 210 mm height.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--quality", "7"}, "--quality"},
        {{"--quality", "-0.1"}, "--quality"},
        {{"--quality", "high"}, "--quality"},
        {{"--downsample", "0"}, "--downsample"},
        {{"--downsample", "72.5"}, "--downsample"},
        {{"--paper", "0x297"}, "greater than 0"},
        {{"--paper", "-210x297"}, "greater than 0"},
        {{"--paper", "A0"}, "unknown paper"},
        {{"--paper", "210x"}, "unknown paper"},
        {{"--margins", "1,2,3"}, "--margins"},
        {{"--margins", "-1"}, "--margins"},
        {{"--margins", "105,0,105,0"}, "exceeding provided page width"},
        {{"--landscape", "--margins", "0,105,0,105"}, "exceeding provided page height"},
        {{"--color", "sepia"}, "--color"},
        {{"--page", "a4"}, "--page"},
        {{"--unit", "px"}, "--unit"},
        {{"--center", "middle"}, "--center"},
        {{"--rotate", "45"}, "--rotate"},
        {{"--rotate", "ninety"}, "--rotate"},
        {{"-o"}, "needs a value"},
        {{"--beside", "--keep-tree"}, "--keep-tree"},
        {{"-o", "x.pdf", "--keep-extension"}, "--keep-extension"},
        {{"--progress", "sometimes"}, "--progress"},
        {{"--jobs", "0"}, "--jobs"},
        {{"-j", "many"}, "--jobs"},
        {{"--jobs", "1025"}, "--jobs"},
    };
    // Only the message is checked, not what the job holds after a refusal.
    for (const auto& [arguments, mentions] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        CliJob job;
        const Result parsed = parseCommandLine(arguments, job);
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(parsed.message().contains(QLatin1String(mentions)))
            << parsed.message().toStdString();
    }
    // A portrait A4 with 105 mm left and right is refused, 104.9 mm is not.
    CliJob job;
    // 104.9 + 105 = 209.9 mm stays under the 210 mm width, so it is a margin sum equal to the
    // width that is refused.
    EXPECT_TRUE(parseCommandLine({"--margins", "104.9,0,105,0"}, job));
}

TEST(ConvertProgram, UsageErrorsWriteNothing)
{
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/usage.pdf");
    // Made before the loop so every case that needs a real source has one; the last case also
    // names it as the output.
    const QString source = image("usage.png", 20, 20);
    // Refused values and missing or clashing paths all end in the same usage exit code.
    const QList<QStringList> cases = {
        {"--quality", "7", "-o", output, source},
        {"--margins", "105,0,105,0", "-o", output, source},
        {source},               // no output
        {"-o", output},         // no source
        {"-o", source, source}, // the output would replace a source
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const enginetest::ProcessResult run = runCli(arguments);
        EXPECT_EQ(run.exitCode, ExitUsage) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
        // The output must not exist after any case, not even as an empty or partial file.
        EXPECT_FALSE(QFile::exists(output));
    }
    // The case that named the source as its output must leave the source as it was, still starting
    // with the PNG signature.
    EXPECT_TRUE(test::readFile(source).startsWith("\x89PNG"));
}

TEST(ConvertProgram, WritesEveryImageInOrderWithItsTurn)
{
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/all.pdf");
    // An existing file at the output path is replaced, not refused.
    test::writeFile(output, "an older file");
    // --rotate 90 turns only the second image, and the metadata flags after the last source still
    // apply to the whole document.
    const enginetest::ProcessResult run = runCli(
        {"-o", output, image("first.png", 40, 20), "--rotate", "90", image("second.jpg", 60, 30),
         "--title", "Trip", "--author", "Ana", "--subject", "Sea", "--keywords", "a, b"});
    EXPECT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(enginetest::qpdfChecksClean(output));
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 2u);
    // Page sizes match the pixel sizes: 40 wide for the 40 by 20 picture.
    EXPECT_NEAR(pages[0].mediaWidth, 40, 1e-6);
    EXPECT_NEAR(pages[1].mediaWidth, 30, 1e-6); // turned a quarter
    EXPECT_NEAR(pages[1].mediaHeight, 60, 1e-6);
    EXPECT_EQ(pages[0].colourSpace, "/DeviceRGB");
    EXPECT_EQ(enginetest::infoEntry(output, "/Title"), QStringLiteral("Trip"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Author"), QStringLiteral("Ana"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Subject"), QStringLiteral("Sea"));
    EXPECT_EQ(enginetest::infoEntry(output, "/Keywords"), QStringLiteral("a, b"));
    // The Creator entry begins with the program's name and a space.
    EXPECT_TRUE(enginetest::infoEntry(output, "/Creator").startsWith("Velturn Folivo "));
}

TEST(ConvertProgram, SetupPagesOnANamedPaper)
{
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/letter.pdf");
    // --center both puts the 200 by 100 picture in the middle of the Letter page, and --color gray
    // gives it a single grey channel.
    const enginetest::ProcessResult run =
        runCli({"-o", output, "--page", "setup", "--paper", "Letter", "--center", "both", "--color",
                "gray", image("setup.jpg", 200, 100)});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 1u);
    // Letter is 8.5 x 11 inches, exactly: a viewer or printer knows it by its size.
    EXPECT_NEAR(pages[0].mediaWidth, 612, 1e-3);
    EXPECT_NEAR(pages[0].mediaHeight, 792, 1e-3);
    EXPECT_EQ(pages[0].colourSpace, "/DeviceGray");
    ASSERT_EQ(pages[0].matrix.size(), 6u);
    // The last two matrix numbers are the picture's offset: (612 - 200) / 2 = 206 and (792 - 100)
    // / 2 = 346 points, so the picture also stays 200 by 100 points.
    EXPECT_NEAR(pages[0].matrix[4], (612 - 200) / 2.0, 1e-3);
    EXPECT_NEAR(pages[0].matrix[5], (792 - 100) / 2.0, 1e-3);
    const QString info = QString::fromUtf8(enginetest::runTool("pdfinfo", {output}).out);
    // pdfinfo names a page size it recognises in parentheses.
    EXPECT_TRUE(info.contains(QStringLiteral("(letter)"))) << info.toStdString();
}

// Two 300 dpi pictures on A4 with 10 mm margins: both are far smaller than the printable
// area, so each keeps its real size, whatever its pixel count.
TEST(ConvertProgram, SetupPagesKeepThePhysicalSizeOfSmallPictures)
{
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/gradients.pdf");
    QStringList sources;
    // Two grey pictures tagged at 300 dpi, 300 pixels high and 530 and 545 pixels wide.
    for (const int width : {530, 545})
        sources << enginetest::saveImage(
            enginetest::withResolution(enginetest::flatImage(width, 300, {128, 128, 128}), 300,
                                       300),
            test::workFolder(QStringLiteral("convert-command")) +
                QStringLiteral("/w%1.png").arg(width));
    const enginetest::ProcessResult run = runCli(
        QStringList{"-o", output, "--page", "setup", "--paper", "A4", "--margins", "10"} + sources);
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 2u);
    // The matrix scale is the drawn size in points, pixels / 300 × 72: 530 gives 127.2, 545 gives
    // 130.8 and the 300-pixel height gives 72.
    EXPECT_NEAR(pages[0].matrix[0], 127.2, 1e-3);
    EXPECT_NEAR(pages[0].matrix[3], 72, 1e-3);
    EXPECT_NEAR(pages[1].matrix[0], 130.8, 1e-3);
    EXPECT_NEAR(pages[1].matrix[3], 72, 1e-3);
    // A4 in points is 210 / 25.4 × 72 ≈ 595.2756 by 297 / 25.4 × 72 ≈ 841.8898.
    EXPECT_NEAR(pages[0].mediaWidth, 595.2756, 1e-3);
    EXPECT_NEAR(pages[0].mediaHeight, 841.8898, 1e-3);
    const QString info = QString::fromUtf8(enginetest::runTool("pdfinfo", {output}).out);
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

// A JFIF density of 28 dots per centimetre is 71.12 dpi, not 71: the page is as large as the
// file says, and as --identify shows.
TEST(ConvertProgram, ImagePagesKeepADensityGivenPerCentimetre)
{
    // 711 pixels at 71.12 dpi; setting the unit to centimetres makes the saved density 28 per
    // centimetre, since 28 × 2.54 = 71.12.
    vips::VImage picture =
        enginetest::withResolution(enginetest::flatImage(711, 200, {10, 20, 30}), 71.12, 71.12);
    picture.set("resolution-unit", "cm");
    const QString source = enginetest::saveImage(
        picture, test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/cm.jpg"));
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/cm.pdf");
    const enginetest::ProcessResult run = runCli({"-o", output, source});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 1u);
    // 711 × 72 / 71.12 ≈ 719.8 points wide and 200 × 72 / 71.12 ≈ 202.5 points high. Rounding the
    // density to 71 dpi would give about 721.0 and miss the 0.01 tolerance.
    EXPECT_NEAR(pages[0].mediaWidth, 711 * 72 / 71.12, 1e-2);
    EXPECT_NEAR(pages[0].mediaHeight, 200 * 72 / 71.12, 1e-2);
}

// An uncompressed TIFF of 64-bit float RGB pages stored plane by plane; page p has red
// rising from 0 to 1 across, green 0.5 and blue 0.25 * (p + 1).
QByteArray doubleRgbTiff(int width, int height, int pages)
{
    // Two- and four-byte little-endian fields, matching the byte order the header declares.
    const auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // Builds one twelve-byte directory entry: tag, type, count and a four-byte value field. A
    // single short (type 3, count 1) sits in the field's first two bytes, followed by two zero
    // bytes. Any other value fills the whole field, and for the three-value entries that value is
    // the offset of data written earlier in the file.
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        return u16(tag) + u16(type) + u32(count) +
               (type == 3 && count == 1 ? u16(quint16(value)) + u16(0) : u32(value));
    };
    // The eight-byte header: byte order, magic number, and a first-directory offset left as zero
    // for now.
    QByteArray tiff("II*\0\0\0\0\0", 8);
    // Where the next directory's offset must go: at first in the header, later in the last four
    // bytes of the previous page's directory.
    qsizetype pointer = 4;
    // Bytes in one colour plane at eight bytes a sample: 40 × 30 × 8 = 9600 for the test's pages.
    const quint32 plane = quint32(width * height * 8);
    for (int p = 0; p < pages; ++p) {
        // The offset where this page's samples start. The three planes follow one another, so
        // their offsets are pixels, pixels + plane and pixels + 2 × plane.
        const quint32 pixels = quint32(tiff.size());
        for (int band = 0; band < 3; ++band) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Red runs from 0 at x = 0 to 1 at x = width - 1, which needs a width of at
                    // least 2. Blue is 0.25 on page 0 and 0.5 on page 1.
                    const double v = band == 0   ? double(x) / (width - 1)
                                     : band == 1 ? 0.5
                                                 : 0.25 * (p + 1);
                    char bytes[8];
                    qToLittleEndian(v, bytes);
                    tiff.append(bytes, 8);
                }
            }
        }
        // Three equal shorts, one for each band, for the entries whose three values do not fit in
        // the value field.
        const auto shorts = [&](quint16 v) { return u16(v) + u16(v) + u16(v); };
        // Each array's offset is recorded before the array is appended, so the directory can point
        // at it.
        const quint32 bits = quint32(tiff.size());
        tiff += shorts(64);
        const quint32 format = quint32(tiff.size());
        tiff += shorts(3);
        const quint32 offsets = quint32(tiff.size());
        tiff += u32(pixels) + u32(pixels + plane) + u32(pixels + 2 * plane);
        const quint32 counts = quint32(tiff.size());
        tiff += u32(plane) + u32(plane) + u32(plane);
        // The directory starts at the current end, so its offset now goes into the pointer that
        // was left open.
        tiff.replace(pointer, 4, u32(quint32(tiff.size())));
        // Twelve entries, written in rising tag order as TIFF requires.
        tiff += u16(12);
        tiff += entry(256, 4, 1, quint32(width)) + entry(257, 4, 1, quint32(height)) +
                entry(258, 3, 3, bits) + entry(259, 3, 1, 1) + entry(262, 3, 1, 2) +
                entry(273, 4, 3, offsets) + entry(277, 3, 1, 3) +
                entry(278, 4, 1, quint32(height)) + entry(279, 4, 3, counts) + entry(284, 3, 1, 2) +
                entry(296, 3, 1, 2) + entry(339, 3, 3, format);
        // The next-directory field is written as 0, which ends the chain unless another page
        // patches it.
        pointer = tiff.size();
        tiff += u32(0);
    }
    return tiff;
}

// libvips reads no samples wider than 32 bits; such a TIFF is still an image, each page
// scaled to 8 bits as a 16-bit one is.
TEST(ConvertProgram, SixtyFourBitFloatTiffPagesAreConverted)
{
    const QString source =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/double.tif");
    // Two 40 by 30 pages, each holding 3 × 9600 = 28,800 bytes of samples.
    test::writeFile(source, doubleRgbTiff(40, 30, 2));
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/double.pdf");
    const enginetest::ProcessResult run = runCli({"-o", output, source});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(pages[size_t(p)].mediaWidth, 40, 1e-6);
        // Rendered at 72 dpi, one pixel per point, so the 40-point page is 40 pixels across and
        // row 15 lies in the middle of the 30 rows.
        const QImage page = enginetest::renderPage(output, p + 1, 72);
        ASSERT_FALSE(page.isNull());
        const QRgb left = page.pixel(1, 15);
        const QRgb right = page.pixel(page.width() - 2, 15);
        // Red scaled to 8 bits runs from near 0 to near 255, read one pixel in from each edge.
        EXPECT_LT(qRed(left), 30);
        EXPECT_GT(qRed(right), 225);
        EXPECT_NEAR(qGreen(left), 128, 12);
        // Green 0.5 comes out near 128, and blue 0.25 × (p + 1) near 64 on page 0 and 128 on page
        // 1, each within 12.
        EXPECT_NEAR(qBlue(left), 64 * (p + 1), 12);
    }
}

// Damaged JPEG data that is all there still makes its page, but the run says so: a warning
// naming the file on stderr and in the report, and the exit status of a run with problems.
TEST(ConvertProgram, DamagedImageDataIsReportedAndItsPageStillMade)
{
    const QString damaged =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/damaged.jpg");
    // A noise JPEG with part of its data damaged.
    test::writeFile(damaged,
                    enginetest::withDamagedInterval(enginetest::noiseJpeg(256, 192, 4), 5, 200));
    const QString intact = image("intact.png", 30, 20);
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/damaged.pdf");
    // --json puts the report on stdout, which is parsed below, and the intact PNG follows as a
    // source with no problem.
    const enginetest::ProcessResult run = runCli({"--json", "-o", output, damaged, intact});
    // The damaged page is still made, yet its warning alone is enough for the some-failed status.
    EXPECT_EQ(run.exitCode, ExitSomeFailed) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(damaged)) << run.err.toStdString();
    EXPECT_EQ(enginetest::readPages(output).size(), 2u);
    // Unparsable output gives an empty object, so the warnings check below fails instead of
    // crashing.
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    const QJsonArray warnings = report.value(QStringLiteral("warnings")).toArray();
    ASSERT_EQ(warnings.size(), 1) << run.out.toStdString();
    EXPECT_EQ(warnings[0].toObject().value(QStringLiteral("source")).toString(), damaged);
    EXPECT_EQ(report.value(QStringLiteral("exitCode")).toInt(), ExitSomeFailed);

    // The intact file alone is a clean run.
    EXPECT_EQ(runCli({"-o", output, intact}).exitCode, ExitAllWritten);
}

// The JPEG stream of the only image of a one-page PDF, as it is stored.
QByteArray storedJpeg(const QString& pdf)
{
    // Read with qpdf, its warnings silenced.
    QPDF document;
    document.setSuppressWarnings(true);
    document.processFile(QFile::encodeName(pdf).constData());
    // Returns on the first image the first page names. The raw stream data is the stored bytes,
    // not decoded, so a JPEG comes back exactly as it was embedded.
    for (auto& [name, image] : QPDFPageObjectHelper(document.getAllPages().at(0)).getImages()) {
        const std::shared_ptr<Buffer> data = image.getRawStreamData();
        return QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                          qsizetype(data->getSize()));
    }
    // A page with no images gives an empty array.
    return {};
}

// Whether a JPEG's data gives a page is the file's own business: every source of every run
// gives the same answer, converted one at a time or side by side, re-encoded or kept as it
// is. libvips hears of faults in the last rows on its worker threads, in time in some runs
// and not in others.
TEST(ConvertProgram, AJpegsDataGivesTheSameResultInEveryRun)
{
    // The intact picture, and a second one built with an extra argument that only the damaged case
    // uses.
    const QByteArray intact = enginetest::noiseJpeg(500, 375);
    const QByteArray restarts = enginetest::noiseJpeg(500, 375, 8);
    // The offset where the scan data begins, so cuts and splices land in the image data and not in
    // the headers.
    const qsizetype data = enginetest::scanDataStart(intact);
    // Each case pairs its bytes with the class checkJpegScanData must give them. For the cut case,
    // with d the scan start and n the file size, the file keeps d + (n - d) × 99 / 100 bytes, one
    // hundredth of the scan data short.
    const struct {
        const char* name;
        QByteArray bytes;
        JpegScanData scan;
    } cases[] = {
        // Every pixel is there; the file stops where its end marker should be.
        {"no-end-marker", intact.chopped(2), JpegScanData::EndMarkerMissing},
        // The file stops in the last rows of the picture.
        {"cut-in-the-last-rows", intact.left(data + (intact.size() - data) * 99 / 100),
         JpegScanData::EndsEarly},
        // A gap in the middle: the data after it no longer lines up and runs out early.
        {"gap-in-the-middle", enginetest::withScanDataSpliced(intact, 0.5, 2000),
         JpegScanData::EndsEarly},
        // Bytes that do not belong in the last rows, all of the data around them there.
        {"damaged-last-rows",
         enginetest::withScanDataSpliced(restarts, 0.99, 0, QByteArray(64, '\x12')),
         JpegScanData::Damaged},
    };
    // Thirty copies give a fault that shows in only some runs many chances to appear.
    constexpr int kCopies = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = test::workFolder(QStringLiteral("convert-command")) +
                               QStringLiteral("/same-result/") + c.name;
        // Cleared first so copies and outputs from an earlier run of the test do not add to the
        // counts.
        QDir(folder).removeRecursively();
        QStringList sources;
        for (int i = 0; i < kCopies; ++i) {
            // Zero-padded two-digit names, copy-00 to copy-29, so the name order matches the copy
            // order.
            sources.append(folder + QStringLiteral("/copy-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            test::writeFile(sources.last(), c.bytes);
        }
        // Only the first copy is classified, because every copy holds the same bytes.
        ASSERT_EQ(checkJpegScanData(sources.first()), c.scan);

        // What a run says of every copy, its name left out: the same words for each.
        const char* const said = c.scan == JpegScanData::EndsEarly ? "ErrorImageDataEndsEarly"
                                 : c.scan == JpegScanData::Damaged
                                     ? "WarningImageDataDamaged"
                                     : "NoticeImageDataEndMarkerMissing";
        // The only tally line expected: the number of copies, then the translated message with its
        // file name replaced by %1, in the same form the tally below builds.
        const QStringList expected{QStringLiteral("%1 x %2").arg(kCopies).arg(qtTrId(said))};
        // A cut or gapped file makes no page, so nothing is written. Damage still gives a page but
        // counts as a failure. A missing end marker is only a notice, and the run is clean.
        const int exitCode = c.scan == JpegScanData::EndsEarly ? ExitNothingWritten
                             : c.scan == JpegScanData::Damaged ? ExitSomeFailed
                                                               : ExitAllWritten;
        const QString out = folder + QStringLiteral("/out");
        // Four runs per case: the image data re-encoded as JPEG or kept as it is, each with one
        // job and with two.
        for (const char* imageData : {"jpeg", "original"}) {
            for (const char* jobs : {"1", "2"}) {
                SCOPED_TRACE(std::string(imageData) + " -j " + jobs);
                // -d writes one PDF per source into this folder, which is emptied before each run.
                QDir(out).removeRecursively();
                const enginetest::ProcessResult run =
                    runCli(QStringList{"--json", "-j", jobs, "--image-data", imageData, "-d", out} +
                           sources);
                EXPECT_EQ(run.exitCode, exitCode) << run.err.toStdString();
                const QJsonObject report = QJsonDocument::fromJson(run.out).object();
                // Messages are counted with their file name taken out, so thirty identical reports
                // collapse into one key with a count of 30. QMap keeps the keys sorted, which
                // gives a stable list.
                QMap<QString, int> tally;
                QSet<QString> named;
                for (const char* list : {"failures", "warnings"}) {
                    for (const QJsonValue entry : report.value(QLatin1String(list)).toArray()) {
                        const QJsonObject o = entry.toObject();
                        const QString source = o.value(QStringLiteral("source")).toString();
                        named.insert(source);
                        // reason and text are joined, and whichever one an entry lacks adds an
                        // empty string.
                        QString text = o.value(QStringLiteral("reason")).toString() +
                                       o.value(QStringLiteral("text")).toString();
                        // Replacing the source path leaves only the wording, so the copies differ
                        // in nothing but their names.
                        ++tally[text.replace(source, QStringLiteral("%1"))];
                    }
                }
                QStringList told;
                for (auto t = tally.cbegin(); t != tally.cend(); ++t)
                    told.append(QStringLiteral("%1 x %2").arg(t.value()).arg(t.key()));
                // A second key would mean some copy was told something different from the others.
                EXPECT_EQ(told, expected);
                // Thirty distinct sources together with a count of 30 mean each copy was reported
                // exactly once.
                EXPECT_EQ(named.size(), kCopies);
                const QStringList outputs =
                    QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
                // A file that ends early gives no PDF, and the other classes give one PDF per
                // copy.
                EXPECT_EQ(outputs.size(), c.scan == JpegScanData::EndsEarly ? 0 : kCopies);
                if (outputs.isEmpty())
                    continue;
                // The outputs are sorted by name, so this is the first copy's PDF, and it must
                // hold exactly one page.
                const QString first = out + QLatin1Char('/') + outputs.first();
                EXPECT_EQ(enginetest::readPages(first).size(), 1u);
                // Kept as it is, a JPEG without its end marker is given one.
                if (c.scan == JpegScanData::EndMarkerMissing &&
                    QByteArray(imageData) == "original") {
                    // intact is the uncut file, so the two chopped bytes were put back and nothing
                    // else changed.
                    EXPECT_EQ(storedJpeg(first), intact);
                }
            }
        }
    }
}

// A two-page grey TIFF, 4 x 4 pixels a page, whose second page libvips cannot read.
QByteArray tiffWithAnUnreadableSecondPage()
{
    // Built by hand in little-endian order: the header, two nine-entry directories, then the pixel
    // bytes.
    QByteArray file("II*\0", 4);
    // Little-endian writers; put32 writes the low half first.
    auto put16 = [&](int v) { file.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&](quint32 v) {
        put16(int(v & 0xffff));
        put16(int(v >> 16));
    };
    // Each directory is a 2-byte count, nine 12-byte entries and a 4-byte next pointer: 2 + 108 +
    // 4 = 114 bytes. The pixels come after both directories, at 8 + 2 × 114 = 236.
    constexpr quint32 kFirstDirectory = 8, kDirectorySize = 2 + 9 * 12 + 4;
    constexpr quint32 kPixels = kFirstDirectory + 2 * kDirectorySize;
    // The header's first-directory offset: the first directory directly follows the eight header
    // bytes.
    put32(kFirstDirectory);
    // The first page's strip starts at 236 and the second page's at 237. Each is 16 bytes long,
    // and the 17 bytes appended at the end cover 236 to 252, so both strips lie wholly inside the
    // file.
    for (const quint32 strip : {kPixels, kPixels + 1}) {
        put16(9);
        // The second page has samples of 3 bits, which libvips refuses as it reads the page's
        // header. Damage that shows only while the pixels are decoded (a strip past the end of
        // the file, a compression no decoder has) was reported or not depending on the order
        // libvips' threads read the page in.
        const quint32 bits = strip == kPixels ? 8 : 3;
        // Five one-value short entries, among them the 4 by 4 size and the sample size. put32
        // writes the short followed by two zero bytes, which is how a single short fills the
        // four-byte value field.
        const std::pair<int, quint32> shorts[] = {
            {256, 4}, {257, 4}, {258, bits}, {259, 1}, {262, 1}};
        for (const auto& [tag, value] : shorts) {
            put16(tag), put16(3), put32(1), put32(value);
        }
        // The strip's offset, then three more one-value entries, the last giving the strip's 16
        // bytes: 4 × 4 pixels at one byte each.
        put16(273), put16(4), put32(1), put32(strip);
        put16(277), put16(3), put32(1), put32(1);
        put16(278), put16(3), put32(1), put32(4);
        put16(279), put16(4), put32(1), put32(16);
        // The first directory points to the second at 8 + 114 = 122, and the second ends the chain
        // with 0.
        put32(strip == kPixels ? kFirstDirectory + kDirectorySize : 0);
    }
    // 17 equal bytes, enough for both strips.
    file.append(QByteArray(17, '\x80'));
    return file;
}

TEST(ConvertProgram, PagesOfAFileThatCannotBeReadAreToldAndTheOthersMade)
{
    const QString tiff =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/two-pages.tif");
    test::writeFile(tiff, tiffWithAnUnreadableSecondPage());
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/two-pages.pdf");
    // Only the first page can be read, so the PDF gets one page and the second page's failure is
    // the single warning.
    const enginetest::ProcessResult run = runCli({"--json", "-o", output, tiff});
    EXPECT_EQ(run.exitCode, ExitSomeFailed) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(tiff)) << run.err.toStdString();
    EXPECT_EQ(enginetest::readPages(output).size(), 1u);
    const QJsonArray warnings =
        QJsonDocument::fromJson(run.out).object().value(QStringLiteral("warnings")).toArray();
    ASSERT_EQ(warnings.size(), 1) << run.out.toStdString();
    EXPECT_EQ(warnings[0].toObject().value(QStringLiteral("source")).toString(), tiff);
}

// poppler's list of a PDF's images: "page type encoding colour bits" a line.
QStringList listedImages(const QString& pdf)
{
    // pdfimages -list prints two header lines and then one line for each image. simplified()
    // squeezes the column padding so that splitting on single spaces gives the fields.
    const enginetest::ProcessResult listed =
        enginetest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QStringList images;
    const QList<QByteArray> lines = listed.out.split('\n');
    // Starts after the two header lines. The trailing empty line, and any other line with too few
    // fields, is skipped.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> c = lines[i].simplified().split(' ');
        // Fields 0, 2, 8, 5 and 7 are the page, type, encoding, colour and bits-per-component
        // columns of that listing.
        if (c.size() > 8)
            images.append(
                QString::fromLatin1(c[0] + ' ' + c[2] + ' ' + c[8] + ' ' + c[5] + ' ' + c[7]));
    }
    return images;
}

TEST(ConvertProgram, OriginalImageDataKeepsAPhotographAsItIsAndTheRestWithoutLoss)
{
    const QString photo =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/keep-photo.jpg");
    test::writeFile(photo, enginetest::noiseJpeg(120, 80));
    // A 40 by 30 red picture joined with a constant alpha band of 128 and saved as PNG.
    const vips::VImage red = enginetest::flatImage(40, 30, {220, 20, 20});
    const QString rgba = enginetest::saveImage(
        red.bandjoin(enginetest::flatImage(40, 30, {128}, VIPS_INTERPRETATION_B_W)),
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/keep-rgba.png"));
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/kept.pdf");
    // Kept as original, the JPEG stays a JPEG. The PNG is stored without loss, listed with
    // encoding image, and its alpha becomes a separate grey soft mask.
    const enginetest::ProcessResult run =
        runCli({"--image-data", "original", "-o", output, photo, rgba});
    ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
    EXPECT_EQ(listedImages(output),
              (QStringList{"1 image jpeg rgb 8", "2 image image rgb 8", "2 smask image gray 8"}));
    // poppler writes a JPEG stream out as it is stored.
    const QString prefix =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/extracted");
    // -all writes each image in its own format, here only page 1, so prefix-000.jpg is the
    // embedded JPEG.
    ASSERT_EQ(
        enginetest::runTool(QStringLiteral("pdfimages"),
                            {QStringLiteral("-all"), QStringLiteral("-f"), QStringLiteral("1"),
                             QStringLiteral("-l"), QStringLiteral("1"), output, prefix})
            .exitCode,
        0);
    // Equal bytes show the photograph was embedded without re-encoding.
    EXPECT_EQ(test::readFile(prefix + QStringLiteral("-000.jpg")), test::readFile(photo));

    // The default makes JPEGs of both, the transparency painted on white.
    ASSERT_EQ(runCli({"-o", output, photo, rgba}).exitCode, ExitAllWritten);
    // The default re-encodes both images as JPEG and leaves no soft mask.
    EXPECT_EQ(listedImages(output), (QStringList{"1 image jpeg rgb 8", "2 image jpeg rgb 8"}));
}

TEST(ConvertProgram, SourcesThatCannotBeConvertedAreNamedAndSkipped)
{
    const QString output =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/partial.pdf");
    const QString missing =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/missing.jpg");
    const QString text =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/notes.txt");
    test::writeFile(text, "just some words");
    // An existing PDF from the test corpus, whose page goes into the output.
    const QString pdf = test::corpusPath(QStringLiteral("pdfs/pdfjs-bug2009627-all-nav.pdf"));
    const QString emptyFolder =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/empty-folder");
    QDir().mkpath(emptyFolder);
    // One source of each kind: a missing file, a good image, plain text, a PDF and an empty
    // folder.
    const enginetest::ProcessResult some =
        runCli({"-o", output, missing, image("good.png", 20, 20), text, pdf, emptyFolder});
    // Two sources gave pages and three did not, so the run is partial.
    EXPECT_EQ(some.exitCode, ExitSomeFailed);
    // The image's page, then the PDF's.
    EXPECT_EQ(enginetest::readPages(output).size(), 2u);
    // Each refused source is named on stderr; the PDF, which was converted, is not named.
    for (const QString& named : {missing, text, emptyFolder})
        EXPECT_TRUE(QString::fromUtf8(some.err).contains(named)) << named.toStdString();
    EXPECT_FALSE(QString::fromUtf8(some.err).contains(pdf)) << some.err.toStdString();

    const QString none =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/none.pdf");
    // When no source can be converted, nothing is written and no empty PDF is left behind.
    const enginetest::ProcessResult nothing = runCli({"-o", none, missing, text});
    EXPECT_EQ(nothing.exitCode, ExitNothingWritten);
    EXPECT_FALSE(QFile::exists(none));

    // A file that claims to be an image but decodes to nothing.
    const QString broken =
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/broken.jpg");
    const QByteArray whole = test::readFile(image("whole.jpg", 300, 200));
    // The first third, by bytes, of a 300 by 200 JPEG.
    test::writeFile(broken, whole.left(whole.size() / 3));
    const enginetest::ProcessResult undecodable = runCli({"-o", none, broken});
    EXPECT_EQ(undecodable.exitCode, ExitNothingWritten) << undecodable.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(undecodable.err).contains(broken));
    EXPECT_FALSE(QFile::exists(none));
}

TEST(ConvertProgram, AnOutputInAMissingFolderNamesTheFolder)
{
    const QString output = test::workFolder(QStringLiteral("convert-command")) +
                           QStringLiteral("/no/such/folder/out.pdf");
    // The output's parent is three levels of folders that do not exist.
    const enginetest::ProcessResult run = runCli({"-o", output, image("good.png", 20, 20)});
    // A missing folder is a usage error, and the message names the output's whole parent path.
    EXPECT_EQ(run.exitCode, ExitUsage);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(
        test::workFolder(QStringLiteral("convert-command")) + QStringLiteral("/no/such/folder")))
        << run.err.toStdString();
    // The program creates none of the missing folders.
    EXPECT_FALSE(QFileInfo::exists(test::workFolder(QStringLiteral("convert-command")) +
                                   QStringLiteral("/no")));
}

TEST(ConvertProgram, HelpListsThePaperNames)
{
    const QString help = helpText();
    // Every built-in paper name, spelled as the table holds it, must appear in the help.
    for (const BuiltInPageSize& size : builtInPageSizes())
        EXPECT_TRUE(help.contains(QString::fromLatin1(size.name))) << size.name;
    // The long forms of the program's own flags and of the conversion flags the tests above use.
    for (const char* flag :
         {"--output",    "--dest",  "--encrypt",    "--password-file", "--rotate",
          "--recursive", "--color", "--image-data", "--quality",       "--downsample",
          "--page",      "--paper", "--unit",       "--margins",       "--landscape",
          "--center",    "--title", "--author",     "--subject",       "--keywords"})
        EXPECT_TRUE(help.contains(QLatin1String(flag))) << flag;
}

} // namespace
} // namespace folivo::cli
