#pragma once

// Fixtures and independent checks for the tests of written PDFs: images made with
// libvips, PDFs read back with qpdf, pages rendered with poppler's pdftoppm.

#include "engine/VipsRuntime.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <sstream>
#include <string>
#include <vector>
#include <vips/vips8>

namespace folivo::enginetest {

// A flat image, 72 dpi: every pixel has the given band values.
inline vips::VImage flatImage(int width, int height, const std::vector<double>& bands,
                              VipsInterpretation interpretation = VIPS_INTERPRETATION_sRGB)
{
    startImageRuntime();
    vips::VImage image = vips::VImage::black(width, height)
                             .new_from_image(bands)
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy(vips::VImage::option()
                                       ->set("interpretation", interpretation)
                                       ->set("xres", 72.0 / 25.4)
                                       ->set("yres", 72.0 / 25.4));
    return image;
}

// The image marked with a dpi resolution (as xres/yres in pixels per millimetre).
inline vips::VImage withResolution(const vips::VImage& image, double horizontalDpi,
                                   double verticalDpi)
{
    return image.copy(
        vips::VImage::option()->set("xres", horizontalDpi / 25.4)->set("yres", verticalDpi / 25.4));
}

// White picture with a red square in the top-left corner, to tell how a page turned it.
inline vips::VImage markedImage(int width, int height)
{
    vips::VImage white = flatImage(width, height, {255, 255, 255});
    vips::VImage red = flatImage(width / 4, height / 4, {255, 0, 0});
    return white.insert(red, 0, 0);
}

// Saves through libvips' saver for the suffix ("x.jpg[Q=95]" style options allowed).
inline QString saveImage(const vips::VImage& image, const QString& path)
{
    QDir().mkpath(path.section('/', 0, -2));
    image.write_to_file(QFile::encodeName(path).constData());
    return path;
}

// A baseline JPEG of colour noise (nothing a decoder could guess), 72 dpi; with
// restartInterval, a restart marker after every that many MCUs; progressive in several
// scans when asked.
inline QByteArray noiseJpeg(int width, int height, int restartInterval = 0,
                            bool progressive = false)
{
    startImageRuntime();
    const auto band = [&](int seed) {
        return vips::VImage::gaussnoise(width, height,
                                        vips::VImage::option()->set("sigma", 60)->set("seed", seed))
            .cast(VIPS_FORMAT_UCHAR);
    };
    const vips::VImage noise =
        vips::VImage::bandjoin({band(1), band(2), band(3)})
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    VipsBlob* blob = noise.jpegsave_buffer(vips::VImage::option()
                                               ->set("Q", 90)
                                               ->set("restart_interval", restartInterval)
                                               ->set("interlace", progressive));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray jpeg(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return jpeg;
}

// The JPEG with its frame header claiming width x height and its scan data as it was: the
// data ends, at the end-of-image marker, long before the frame does.
inline QByteArray withClaimedSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    if (frame < 0)
        return {};
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

// The JPEG with count bytes of scan data taken out just before its markerIndex-th restart
// marker (from 1): that interval is damaged, the data after it is all there.
inline QByteArray withDamagedInterval(const QByteArray& jpeg, int markerIndex, int count)
{
    int seen = 0;
    for (qsizetype i = jpeg.indexOf("\xff\xda"); i >= 0 && i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xff && (uchar(jpeg[i + 1]) & 0xf8) == 0xd0 && ++seen == markerIndex)
            return jpeg.left(i - count) + jpeg.mid(i);
    }
    return {};
}

// Where the scan data of the JPEG's first scan starts, past its header; -1 when there is
// none.
inline qsizetype scanDataStart(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf("\xff\xda");
    if (scan < 0 || scan + 4 > jpeg.size())
        return -1;
    return scan + 2 + ((uchar(jpeg[scan + 2]) << 8) | uchar(jpeg[scan + 3]));
}

// The JPEG with removed bytes of its scan data taken out and inserted put in their place,
// at the given fraction of the way from the start of the data to the end of the file.
inline QByteArray withScanDataSpliced(const QByteArray& jpeg, double at, qsizetype removed,
                                      const QByteArray& inserted = {})
{
    const qsizetype start = scanDataStart(jpeg);
    if (start < 0)
        return {};
    const qsizetype splice = start + qsizetype((jpeg.size() - start) * at);
    return jpeg.left(splice) + inserted + jpeg.mid(splice + removed);
}

using ProcessResult = test::ProcessRun;
using test::runTool;

// What qpdf reads from one page of a PDF the engine wrote.
struct PageFacts {
    double mediaWidth = 0;
    double mediaHeight = 0;
    std::vector<double> matrix; // operands of the content stream's cm
    int imageWidth = 0;
    int imageHeight = 0;
    std::string colourSpace; // the family's name for an array (/ICCBased)
    std::string filter;
    std::vector<double> decode;
};

inline std::vector<PageFacts> readPages(const QString& path)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    std::vector<PageFacts> pages;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        PageFacts facts;
        const QPDFObjectHandle::Rectangle box = page.getKey("/MediaBox").getArrayAsRectangle();
        facts.mediaWidth = box.urx - box.llx;
        facts.mediaHeight = box.ury - box.lly;
        const std::shared_ptr<Buffer> data =
            page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
        std::istringstream tokens(
            std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
        std::vector<std::string> seen;
        for (std::string token; tokens >> token;) {
            if (token == "cm" && seen.size() >= 6) {
                for (size_t i = seen.size() - 6; i < seen.size(); ++i)
                    facts.matrix.push_back(std::stod(seen[i]));
            }
            seen.push_back(token);
        }
        for (auto& [name, image] : QPDFPageObjectHelper(page).getImages()) {
            QPDFObjectHandle dict = image.getDict();
            facts.imageWidth = int(dict.getKey("/Width").getIntValue());
            facts.imageHeight = int(dict.getKey("/Height").getIntValue());
            QPDFObjectHandle space = dict.getKey("/ColorSpace");
            facts.colourSpace = space.isArray() ? space.getArrayItem(0).getName() : space.getName();
            facts.filter = dict.getKey("/Filter").getName();
            if (dict.hasKey("/Decode")) {
                for (QPDFObjectHandle v : dict.getKey("/Decode").getArrayAsVector())
                    facts.decode.push_back(v.getNumericValue());
            }
        }
        pages.push_back(facts);
    }
    return pages;
}

// The document information entry as text (PDFDocEncoding or UTF-16 decoded); empty when
// absent.
inline QString infoEntry(const QString& path, const char* key)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary() || !info.hasKey(key))
        return {};
    return QString::fromStdString(info.getKey(key).getUTF8Value());
}

// Page pageNumber (from 1) rendered by poppler at dpi; a null image when it failed.
inline QImage renderPage(const QString& pdfPath, int pageNumber, int dpi)
{
    const QString prefix = pdfPath + QStringLiteral("-render");
    const ProcessResult result =
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                 QString::number(pageNumber), QStringLiteral("-l"), QString::number(pageNumber),
                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath, prefix});
    if (result.exitCode != 0)
        return {};
    QImage image(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

inline bool isReddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

inline bool isWhitish(QRgb c)
{
    return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
}

// The output of qpdf --check, and whether it found nothing wrong.
inline bool qpdfChecksClean(const QString& path, QByteArray* output = nullptr)
{
    const ProcessResult result = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (output)
        *output = result.out + result.err;
    return result.exitCode == 0;
}

// What pikepdf reads from the images of each page (tests/engine/page_images.py): one array
// per page, one object per image; empty when the script failed.
inline QJsonArray pikepdfImages(const QString& pdfPath)
{
    const ProcessResult result =
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(FOLIVO_SOURCE_DIR "/tests/engine/page_images.py"), pdfPath});
    if (result.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(result.out).array();
}

inline QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Bands [first, first + count) of the image as the samples of a PDF image: rows from the
// top, bands interleaved, 16 bits most significant byte first, 1 bit a sample eight to the
// byte (1 for 255) with each row starting a new byte.
inline QByteArray pdfSamples(const vips::VImage& image, int first, int count, int bits)
{
    const vips::VImage bands = image.extract_band(first, vips::VImage::option()->set("n", count));
    const vips::VImage copy = bands.copy_memory();
    const auto* bytes = static_cast<const unsigned char*>(vips_image_get_data(copy.get_image()));
    QByteArray samples;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        if (bits == 1) {
            QByteArray row((width + 7) / 8, '\0');
            for (int x = 0; x < width; ++x) {
                if (bytes[size_t(y) * size_t(width) + size_t(x)] == 255)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            }
            samples += row;
        } else if (bits == 16) {
            const auto* words =
                reinterpret_cast<const quint16*>(bytes) + size_t(y) * size_t(width) * size_t(count);
            for (int i = 0; i < width * count; ++i) {
                samples.append(char(words[i] >> 8));
                samples.append(char(words[i] & 0xff));
            }
        } else {
            samples.append(reinterpret_cast<const char*>(bytes) +
                               size_t(y) * size_t(width) * size_t(count),
                           qsizetype(width) * count);
        }
    }
    return samples;
}

} // namespace folivo::enginetest
