#include "engine/ImageProbe.h"

#include "engine/ImageSource.h"
#include "engine/VipsRuntime.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folivo {
namespace {

QString corpusImage(const char* name)
{
    return test::corpusPath(QStringLiteral("images/") + QLatin1String(name));
}

QByteArray corpusPdf()
{
    return test::readFile(test::corpusPath(QStringLiteral("pdfs/qpdf-rotated.pdf")));
}

const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                        "<rect width=\"5\" height=\"5\" fill=\"red\"/></svg>";
// ImageMagick's own text format; its TXT coder would draw it.
const QByteArray kMagickText =
    "# ImageMagick pixel enumeration: 2,1,255,srgb\n0,0: (255,0,0)\n1,0: (0,255,0)\n";
const QByteArray kPostScript =
    "%!PS-Adobe-3.0\n/Times findfont 12 scalefont setfont 72 72 moveto (hi) show showpage\n";

// A MacPaint picture (576 x 720, 1 bit): white above row 360, black below. Rows are
// PackBits runs of 72 literal bytes after the 512-byte header.
QByteArray macPaintPicture()
{
    QByteArray bytes(512, '\0');
    for (int y = 0; y < 720; ++y) {
        bytes.append(char(71));
        bytes.append(QByteArray(72, y < 360 ? '\0' : '\xff'));
    }
    return bytes;
}

// A Group 3 fax of 32 rows: 16 white rows, then 16 rows of 1728 black pixels.
QByteArray faxPicture()
{
    QString bits;
    const QString endOfLine = QStringLiteral("000000000001");
    for (int y = 0; y < 32; ++y) {
        bits += endOfLine;
        // White 1728 (make-up) + white 0, or white 0 + black 1728 + black 0.
        bits += y < 16 ? QStringLiteral("010011011") + QStringLiteral("00110101")
                       : QStringLiteral("00110101") + QStringLiteral("0000001100101") +
                             QStringLiteral("0000110111");
    }
    for (int i = 0; i < 6; ++i)
        bits += endOfLine;
    while (bits.size() % 8)
        bits += QLatin1Char('0');
    QByteArray bytes;
    for (int i = 0; i < bits.size(); i += 8)
        bytes.append(char(bits.mid(i, 8).toUInt(nullptr, 2)));
    return bytes;
}

struct ProbeCase {
    const char* name;
    QString path;
    bool decodes;
    int orientation;
};

TEST(ImageProbe, DecodesTheFirstImageOnlyThroughRasterLoaders)
{
    QTemporaryDir dir;
    const auto fixture = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        test::writeFile(path, bytes);
        return path;
    };
    const ProbeCase cases[] = {
        {"EXIF orientation", corpusImage("jpeg-exif-orient6.jpg"), true, 6},
        {"no orientation", corpusImage("jpeg-baseline-rgb.jpg"), true, 0},
        // ImageMagick states "top left" for every icon.
        {"icon", corpusImage("ico-3-sizes.ico"), true, 1},
        {"camera raw, not turned", corpusImage("raw-dng-phone.dng"), true, 0},
        {"Targa stored from the bottom", corpusImage("tga-palette-raw-bottomleft.tga"), true, 4},
        {"JPEG under another name",
         fixture("photo.dat", test::readFile(corpusImage("jpeg-baseline-rgb.jpg"))), true, 0},
        {"truncated JPEG", corpusImage("bad-jpeg-truncated.jpg"), false, 0},
        {"raw without image data", corpusImage("raw-stub-nikon.nef"), false, 0},
        {"text", fixture("notes.txt", "Dear reader,\nnothing to see.\n"), false, 0},
        {"PDF", fixture("document.pdf", corpusPdf()), false, 0},
        {"PDF under another name", fixture("document.dat", corpusPdf()), false, 0},
        {"SVG", fixture("drawing.svg", kSvg), false, 0},
        {"SVG named as PNG", fixture("drawing.png", kSvg), false, 0},
        {"CSV", fixture("table.csv", "a,b\n1,2\n"), false, 0},
        {"matrix", fixture("numbers.mat", "2 2\n1 2\n3 4\n"), false, 0},
        {"ImageMagick text", fixture("pixels.dat", kMagickText), false, 0},
        {"PostScript", fixture("page.dat", kPostScript), false, 0},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageProbe probe;
        EXPECT_EQ(ProbeImage(probe, QUrl::fromLocalFile(c.path)), c.decodes);
        if (c.decodes) {
            EXPECT_TRUE(probe.image);
            EXPECT_EQ(probe.orientation, c.orientation);
        }
        ReleaseImageProbe(probe);
        EXPECT_FALSE(probe.reader);
        EXPECT_FALSE(probe.image);
        EXPECT_EQ(probe.orientation, 0);
    }
}

TEST(ImageLoaders, DocumentAndDataLoadersNeverClaimAFileAndStayBlockedInLibvips)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("document.pdf"));
    test::writeFile(pdf, corpusPdf());
    const QString svg = dir.filePath(QStringLiteral("drawing.svg"));
    test::writeFile(svg, kSvg);
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    test::writeFile(csv, "1,2\n3,4\n");
    for (const QString& path : {pdf, svg, csv}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(findAllowedImageLoader(QFile::encodeName(path)), "");
        // Even code that asks libvips directly gets nothing out of these loaders.
        EXPECT_THROW(vips::VImage::new_from_file(QFile::encodeName(path).constData()).avg(),
                     vips::VError);
        vips_error_clear();
    }
    EXPECT_EQ(findAllowedImageLoader(QFile::encodeName(corpusImage("jpeg-grey.jpg"))), "jpegload");
    EXPECT_EQ(findAllowedImageLoader(QFile::encodeName(corpusImage("sgi-grey.bw"))), "magickload");
}

TEST(ImageLoaders, FolivosImageMagickPolicyIsInForce)
{
    ASSERT_TRUE(imageMagickPolicyInstalled());
    const QString folder =
        QString::fromLocal8Bit(qgetenv("MAGICK_CONFIGURE_PATH")).section(QLatin1Char(':'), 0, 0);
    const QByteArray policy = test::readFile(folder + QStringLiteral("/policy.xml"));
    EXPECT_TRUE(policy.contains("<policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>"));
    // ImageMagick's time limit runs from the process's first image and then ends the process
    // (it calls exit); a window lives longer than any such limit.
    EXPECT_FALSE(policy.contains("name=\"time\""));

    // ImageMagick's text coder is refused under Folivo's policy...
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("pixels.dat"));
    test::writeFile(text, kMagickText);
    ImageSource source;
    EXPECT_FALSE(OpenImageSource(source, QUrl::fromLocalFile(text)));

    // ...while libvips' own tool, run with the system's policy only, draws it.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (tool.isEmpty())
        GTEST_SKIP() << "libvips' command-line tool is not installed";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MAGICK_CONFIGURE_PATH"));
    process.setProcessEnvironment(environment);
    process.start(tool, {QStringLiteral("magickload"), text, dir.filePath(QStringLiteral("o.v"))});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(ImageLoadersWithoutPolicyInChild, ImageMagickStaysOff)
{
    if (qEnvironmentVariableIsEmpty("FOLIVO_NO_POLICY_CHILD"))
        GTEST_SKIP() << "runs inside ImageLoaders.WithoutItsPolicyImageMagickStaysOff";
    // Before anything starts libvips: neither a cache folder nor a temporary folder can be
    // created, so the policy file cannot be written anywhere.
    qputenv("XDG_CACHE_HOME", "/proc/folivo-no-cache");
    qputenv("TMPDIR", "/proc/folivo-no-tmp");
    EXPECT_FALSE(imageMagickPolicyInstalled());
    ImageSource source;
    EXPECT_FALSE(OpenImageSource(source, QUrl::fromLocalFile(corpusImage("ico-3-sizes.ico"))));
    EXPECT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(corpusImage("jpeg-grey.jpg"))));
}

TEST(ImageLoaders, WithoutItsPolicyImageMagickStaysOff)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLIVO_NO_POLICY_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ImageLoadersWithoutPolicyInChild.*")});
    ASSERT_TRUE(child.waitForFinished(5 * 60 * 1000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The policy file goes only into a folder of this user's own, never through a link planted
// in the cache folder (where a run as root would otherwise write into another user's tree).
TEST(ImageLoaders, ThePolicyIsNeverWrittenThroughAPlantedLink)
{
    QTemporaryDir dir;
    // A 1 x 1 BMP, which only ImageMagick reads here.
    const QString bmp = dir.filePath(QStringLiteral("dot.bmp"));
    test::writeFile(bmp,
                    QByteArray::fromHex("424d3a000000000000003600000028000000010000000100000001"
                                        "0018000000000004000000130b0000130b000000000000000000"
                                        "00ff000000"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_TRUE(QDir().mkpath(victim));
    ASSERT_TRUE(QFile::link(victim, cache + QStringLiteral("/folivo")));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    cli.setProcessEnvironment(environment);
    cli.start(test::builtProgram(QStringLiteral("folivo-cli")),
              {QStringLiteral("--identify"), bmp});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), 0) << out.toStdString() << cli.readAllStandardError().toStdString();
    // Read through ImageMagick under Folivo's policy, written elsewhere.
    EXPECT_TRUE(out.contains(QStringLiteral("magickload"))) << out.toStdString();
    EXPECT_TRUE(QDir(victim).isEmpty());
}

TEST(ImageLoaders, MacPaintAndFaxFilesAreReadByTheirNames)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
        QPoint white;
        QPoint black;
    };
    // ImageMagick's fax pages are 2592 pixels wide; the rows here fill 1728 of them.
    const Case cases[] = {
        {"picture.pntg", macPaintPicture(), {576, 720}, {10, 10}, {10, 700}},
        {"letter.fax", faxPicture(), {2592, 32}, {100, 8}, {100, 24}},
        {"letter.g3", faxPicture(), {2592, 32}, {100, 8}, {100, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        test::writeFile(path, c.bytes);
        ImageSource source;
        ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(path)));
        EXPECT_EQ(source.readerName(), QStringLiteral("magickload"));
        EXPECT_EQ(QSize(source.pixelWidth(), source.pixelHeight()), c.size);
        const std::optional<vips::VImage> image = source.drawableImage(0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getpoint(c.white.x(), c.white.y())[0], 255.0);
        EXPECT_EQ(image->getpoint(c.black.x(), c.black.y())[0], 0.0);
    }
    // Named as MacPaint but holding a JPEG: read as the JPEG it is.
    const QString misnamed = dir.filePath(QStringLiteral("photo.pntg"));
    test::writeFile(misnamed, test::readFile(corpusImage("jpeg-grey.jpg")));
    ImageSource source;
    ASSERT_TRUE(OpenImageSource(source, QUrl::fromLocalFile(misnamed)));
    EXPECT_EQ(source.readerName(), QStringLiteral("jpegload"));
}

} // namespace
} // namespace folivo
