#include "engine/ImageReader.h"

#include "engine/IcnsReader.h"
#include "engine/PageViews.h"
#include "engine/RawDecoder.h"
#include "engine/VipsRuntime.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace folivo {
namespace {

// Loaders whose files hold several independent images of their own sizes.
bool loaderHasPages(const std::string& loader)
{
    return loader == "tiffload" || loader == "heifload";
}

// Loaders that give every frame of an animation on the same canvas.
bool loaderHasFrames(const std::string& loader)
{
    return loader == "gifload" || loader == "webpload";
}

// libnsgif and libvips each hold a whole frame, four bytes a pixel, filled before any of it
// is decoded: a GIF of a few bytes could otherwise commit gigabytes. 2^25 pixels (about
// 5800 x 5800) is far beyond the GIFs that occur.
constexpr qint64 kMaxGifFramePixels = qint64(1) << 25;

QByteArray readHead(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

// Windows icon and cursor files: every size is a page of ImageMagick's reading.
bool hasIconDirectory(const QByteArray& head)
{
    return head.size() >= 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) &&
           head[3] == 0;
}

// The pHYs chunk of a PNG, in dpi. libvips reports about 72 dpi for a file without one,
// which cannot be told from a file that states it, so the chunk is read here.
std::optional<std::pair<double, double>> readPngDensity(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return std::nullopt;
    // Chunks that must come before the image data; a PNG has only a few of them.
    for (int chunk = 0; chunk < 1000; ++chunk) {
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "pHYs") {
            const QByteArray data = file.read(9);
            if (length != 9 || data.size() != 9 || data[8] != 1)
                return std::nullopt;
            const quint32 x = qFromBigEndian<quint32>(data.constData());
            const quint32 y = qFromBigEndian<quint32>(data.constData() + 4);
            if (x == 0 || y == 0)
                return std::nullopt;
            return std::make_pair(x * 0.0254, y * 0.0254);
        }
        if (!file.seek(file.pos() + qint64(length) + 4))
            return std::nullopt;
    }
    return std::nullopt;
}

// Densities a file may state. Below 1 dpi a page would be miles wide; above 100,000 dpi,
// far finer than any scanner or camera, a small picture's page would be too small to write
// (a side under a ten-thousandth of a point reads as 0). Either counts as no density.
constexpr double kMinDpi = 1.0;
constexpr double kMaxDpi = 100000.0;

bool usableDpi(double dpi)
{
    return std::isfinite(dpi) && dpi >= kMinDpi && dpi <= kMaxDpi;
}

// The bit depth in the IHDR chunk of a PNG that is not a palette image; 0 otherwise.
int readPngBitDepth(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(26);
    if (head.size() != 26 || !head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)) ||
        head.mid(12, 4) != "IHDR")
        return 0;
    constexpr int kPalette = 3;
    return head[25] == kPalette ? 0 : quint8(head[24]);
}

double roundedDpi(double dpi)
{
    // A density per metre or per millimetre cannot hold a whole number of dots per inch: 72 dpi
    // is stored as 2835 per metre, 72.009 dpi. Within the step of such a density (0.0254 dpi)
    // the whole number was meant; a density given per centimetre (28, 71.12 dpi) is kept as
    // it is, so a page is exactly as large as the file says.
    const double whole = std::round(dpi);
    if (std::abs(dpi - whole) < 0.0127)
        return whole;
    return std::round(dpi * 10000.0) / 10000.0;
}

class VipsImageReader final : public ImageReader {
public:
    enum class Layout { Single, Pages, Frames };

    // magickFormat: a format ImageMagick may read for this file beyond its usual list.
    VipsImageReader(std::string loader, QByteArray filename, Layout layout,
                    std::string magickFormat = {})
        : m_loader(std::move(loader)), m_filename(std::move(filename)), m_layout(layout),
          m_magickFormat(std::move(magickFormat))
    {}

    // Reads the first header and the number of representations.
    bool start(const QString& path)
    {
        if (m_loader == "pngload") {
            m_pngDensity = readPngDensity(path);
            m_pngBitDepth = readPngBitDepth(path);
        }
        if (m_layout == Layout::Pages && (m_loader == "tiffload" || m_loader == "magickload")) {
            // Each page read on its own from the one open file: reading page i through
            // the loaders walks every page before it, and libtiff counts all of them on
            // every opening, which made a file of n pages cost n * n.
            m_file = SharedFile::open(path);
            if (m_file && m_loader == "tiffload")
                m_tiff = readTiffLayout(*m_file);
            else if (m_file)
                m_icons = readIconDirectory(*m_file);
        }
        std::optional<vips::VImage> first = load(0, PixelAccess::Random, 1);
        if (!first && (m_tiff || m_icons)) {
            // A file the page views do not serve is read as before.
            m_tiff.reset();
            m_icons.reset();
            first = load(0, PixelAccess::Random, 1);
        }
        if (!first)
            return false;
        int count = 1;
        if (m_tiff)
            count = int(std::min<size_t>(m_tiff->directories.size(), size_t(INT_MAX)));
        else if (m_icons)
            count = int(m_icons->size());
        else if (m_layout != Layout::Single && first->get_typeof("n-pages") == G_TYPE_INT)
            count = std::max(1, first->get_int("n-pages"));
        m_representations.assign(count, std::nullopt);
        m_headerRead.assign(count, false);
        m_representations[0] = representationFrom(*first, 0);
        m_headerRead[0] = true;
        return m_representations[0].has_value();
    }

    QString readerName() const override { return QString::fromStdString(m_loader); }

    int representationCount() const override { return int(m_representations.size()); }

    std::optional<ImageRepresentation> representation(int index) override
    {
        if (index < 0 || index >= representationCount())
            return std::nullopt;
        if (!m_headerRead[index]) {
            m_headerRead[index] = true;
            if (m_layout == Layout::Frames) {
                m_representations[index] = m_representations[0];
            } else if (const std::optional<vips::VImage> header =
                           load(index, PixelAccess::Random, 1)) {
                m_representations[index] = representationFrom(*header, index);
            }
        }
        return m_representations[index];
    }

    std::optional<vips::VImage> image(int index, PixelAccess access, DataDamage damage) override
    {
        const std::optional<ImageRepresentation> facts = representation(index);
        if (!facts)
            return std::nullopt;
        std::optional<vips::VImage> pixels;
        if (m_layout == Layout::Frames && representationCount() > 1)
            pixels = frameOfAnimation(index, *facts);
        if (!pixels)
            pixels = load(index, access, 1, damage);
        if (!pixels || pixels->width() != facts->pixelWidth ||
            pixels->height() != facts->pixelHeight)
            return std::nullopt;
        return pixels;
    }

private:
    std::optional<vips::VImage> load(int page, PixelAccess access, int pages,
                                     DataDamage damage = DataDamage::Tolerated) const
    {
        VipsBlob* icon = nullptr;
        try {
            vips::VImage out;
            vips::VOption* options =
                vips::VImage::option()
                    ->set("fail_on", failOn(m_loader, damage))
                    ->set("access", access == PixelAccess::Sequential ? VIPS_ACCESS_SEQUENTIAL
                                                                      : VIPS_ACCESS_RANDOM);
            if (m_tiff && pages == 1) {
                out = vips::VImage::tiffload_source(tiffPageSource(m_file, *m_tiff, page), options);
            } else if (m_icons && pages == 1) {
                const QByteArray single = singleIconFile(*m_file, m_icons->at(size_t(page)));
                if (single.isEmpty()) {
                    delete options;
                    return std::nullopt;
                }
                icon = vips_blob_copy(single.constData(), size_t(single.size()));
                out = vips::VImage::magickload_buffer(icon, options);
                vips_area_unref(VIPS_AREA(icon));
                icon = nullptr;
            } else {
                options->set("filename", m_filename.constData());
                if (m_layout != Layout::Single || m_loader == "magickload")
                    options->set("page", page)->set("n", pages);
                options->set("out", &out);
                vips::VImage::call(m_loader.c_str(), options);
            }
            if (pages == 1 && !isAcceptableImageSize(out.width(), out.height()))
                return std::nullopt;
            if (m_loader == "magickload" && !isReadableMagickFormat(out))
                return std::nullopt;
            return out;
        } catch (const vips::VError&) {
            if (icon)
                vips_area_unref(VIPS_AREA(icon));
            vips_error_clear();
            return std::nullopt;
        }
    }

    // Decoding frame i of an animation on its own replays every frame before it; one image
    // of all frames, cut into frames, decodes each frame once however they are visited.
    std::optional<vips::VImage> frameOfAnimation(int index, const ImageRepresentation& facts)
    {
        if (!m_allFrames && !m_allFramesFailed) {
            m_allFrames = load(0, PixelAccess::Random, -1);
            if (!m_allFrames ||
                m_allFrames->height() != qint64(facts.pixelHeight) * representationCount() ||
                m_allFrames->width() != facts.pixelWidth) {
                m_allFrames.reset();
                m_allFramesFailed = true;
            }
        }
        if (!m_allFrames)
            return std::nullopt;
        try {
            return m_allFrames->extract_area(0, index * facts.pixelHeight, facts.pixelWidth,
                                             facts.pixelHeight);
        } catch (const vips::VError&) {
            vips_error_clear();
            return std::nullopt;
        }
    }

    std::optional<ImageRepresentation> representationFrom(const vips::VImage& header,
                                                          int index) const
    {
        ImageRepresentation r;
        r.pixelWidth = header.width();
        r.pixelHeight = header.height();
        if (!isAcceptableImageSize(r.pixelWidth, r.pixelHeight))
            return std::nullopt;
        if (m_loader == "gifload" && qint64(r.pixelWidth) * r.pixelHeight > kMaxGifFramePixels)
            return std::nullopt;
        if (m_loader == "pngload") {
            if (m_pngDensity && usableDpi(m_pngDensity->first) && usableDpi(m_pngDensity->second)) {
                r.horizontalResolution = roundedDpi(m_pngDensity->first);
                r.verticalResolution = roundedDpi(m_pngDensity->second);
            }
        } else {
            const auto [h, v] = dpiFromPixelsPerMillimetre(header.xres(), header.yres());
            r.horizontalResolution = h;
            r.verticalResolution = v;
        }
        if (header.get_typeof(VIPS_META_ORIENTATION) == G_TYPE_INT) {
            const int orientation = header.get_int(VIPS_META_ORIENTATION);
            r.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
        }
        if (m_loader == "pngload") {
            r.bitsPerSample = m_pngBitDepth;
        } else if (m_tiff) {
            constexpr quint16 kBitsPerSample = 258;
            r.bitsPerSample =
                int(directoryValue(*m_file, *m_tiff, size_t(index), kBitsPerSample).value_or(0));
        }
        return r;
    }

    bool isReadableMagickFormat(const vips::VImage& image) const
    {
        if (image.get_typeof("magick-format") == 0)
            return false;
        const std::string format = image.get_string("magick-format");
        return isAllowedMagickFormat(format) ||
               (!m_magickFormat.empty() && format == m_magickFormat);
    }

    std::string m_loader;
    QByteArray m_filename;
    Layout m_layout;
    std::string m_magickFormat;
    std::optional<std::pair<double, double>> m_pngDensity;
    int m_pngBitDepth = 0;
    std::shared_ptr<const SharedFile> m_file;
    std::optional<TiffLayout> m_tiff;
    std::optional<std::vector<IconEntry>> m_icons;
    std::vector<std::optional<ImageRepresentation>> m_representations;
    std::vector<bool> m_headerRead;
    std::optional<vips::VImage> m_allFrames;
    bool m_allFramesFailed = false;
};

// Formats without a signature that ImageMagick reads only when told the format; the name is
// all there is to go by.
QByteArray magickCoderForSuffix(const QString& suffix)
{
    if (suffix == QLatin1String("pntg"))
        return "MAC";
    if (suffix == QLatin1String("fax"))
        return "FAX";
    if (suffix == QLatin1String("g3"))
        return "G3";
    return {};
}

// The most a part's lines may take at once, in bytes: OpenEXR allocates about twice that for
// the lines a compressor works on together. A 65,535-pixel-wide row of four 32-bit channels
// under the compression with the most lines at once (256) is 268 MB.
constexpr qint64 kMaxExrLineBuffer = qint64(512) << 20;

// How many scan lines OpenEXR compresses together under a compression; 0 for one it does not know.
int exrLinesPerBlock(int compression)
{
    switch (compression) {
    case 0: // none
    case 1: // RLE
    case 2: // ZIPS
        return 1;
    case 3: // ZIP
    case 5: // PXR24
        return 16;
    case 4: // PIZ
    case 6: // B44
    case 7: // B44A
    case 8: // DWAA
        return 32;
    case 9: // DWAB
        return 256;
    default:
        return 0;
    }
}

// How many bytes OpenEXR 3.1 reads for an attribute of a type it knows, whatever size the file
// declares for it; nullopt for a type it reads by its declared size (strings and the types it
// does not know, which it keeps as they are) or by its own count (the vectors). The channel list
// and the preview image are measured from the file (-1 here).
std::optional<qint64> exrFixedAttributeSize(const QByteArray& type)
{
    static const std::map<QByteArray, qint64> sizes = {{"box2i", 16},
                                                       {"box2f", 16},
                                                       {"chromaticities", 32},
                                                       {"compression", 1},
                                                       {"deepImageState", 1},
                                                       {"double", 8},
                                                       {"envmap", 1},
                                                       {"float", 4},
                                                       {"int", 4},
                                                       {"keycode", 28},
                                                       {"lineOrder", 1},
                                                       {"m33f", 36},
                                                       {"m33d", 72},
                                                       {"m44f", 64},
                                                       {"m44d", 128},
                                                       {"rational", 8},
                                                       {"tiledesc", 9},
                                                       {"timecode", 8},
                                                       {"v2i", 8},
                                                       {"v2f", 8},
                                                       {"v2d", 16},
                                                       {"v3i", 12},
                                                       {"v3f", 12},
                                                       {"v3d", 24},
                                                       {"chlist", -1},
                                                       {"preview", -1}};
    const auto found = sizes.find(type);
    if (found == sizes.end())
        return std::nullopt;
    return found->second;
}

// Whether every attribute of an OpenEXR file's headers lies inside the file, read the way
// OpenEXR 3.1 reads them. It allocates each attribute of a type it does not know at the size
// the file declares before reading it, and a preview image at its stated width and height, so
// a few bytes claiming gigabytes cost that much memory up front. It reads the types it knows
// by their own layout and goes on from where that ends, not from the declared size: a channel
// list that ends early makes the rest of its declared bytes the next attribute.
// It also sizes the buffers a part is read through from its header alone, before any pixel:
// a data window beyond what Folivo decodes, or rows so wide that the lines the compression
// works on at once take more than kMaxExrLineBuffer, is refused (617 bytes claiming a
// 16-million-pixel-wide window had it allocate over 2 GiB).
bool exrHeadersFitTheFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray start = file.read(8);
    if (start.size() != 8)
        return false;
    const quint32 flags = qFromLittleEndian<quint32>(start.constData() + 4);
    const bool multipart = flags & 0x1000;
    // A null-terminated name of at most 255 bytes.
    const auto readName = [&file]() -> std::optional<QByteArray> {
        QByteArray name;
        char c = 0;
        while (file.getChar(&c)) {
            if (c == '\0')
                return name;
            if (name.size() >= 255)
                return std::nullopt;
            name.append(c);
        }
        return std::nullopt;
    };
    const auto skip = [&](qint64 bytes) {
        return bytes >= 0 && bytes <= size - file.pos() && file.seek(file.pos() + bytes);
    };
    // Headers of a multi-part file follow each other up to an empty one.
    constexpr int kMaxAttributes = 100000;
    int attributes = 0;
    for (;;) {
        bool empty = true;
        qint64 pixelBytes = 0;
        int linesPerBlock = 1;
        std::optional<std::pair<qint64, qint64>> window;
        for (;;) {
            const std::optional<QByteArray> name = readName();
            if (!name)
                return false;
            if (name->isEmpty())
                break;
            empty = false;
            const std::optional<QByteArray> type = readName();
            const QByteArray length = file.read(4);
            if (!type || length.size() != 4 || ++attributes > kMaxAttributes)
                return false;
            const qint32 bytes = qFromLittleEndian<qint32>(length.constData());
            if (bytes < 0)
                return false;
            const std::optional<qint64> known = exrFixedAttributeSize(*type);
            if (*type == "floatvector") {
                // As many whole floats as the size holds.
                if (!skip(bytes / 4 * 4))
                    return false;
            } else if (*type == "stringvector") {
                // Strings, each after its length, until the size is reached or passed.
                for (qint64 read = 0; read < bytes;) {
                    const QByteArray stringLength = file.read(4);
                    if (stringLength.size() != 4)
                        return false;
                    const qint32 length = qFromLittleEndian<qint32>(stringLength.constData());
                    if (length < 0 || !skip(length))
                        return false;
                    read += 4 + qint64(length);
                }
            } else if (!known) {
                if (!skip(bytes))
                    return false;
            } else if (*type == "chlist") {
                // Channels up to an empty name, each followed by 16 bytes of layout.
                for (int channels = 0;; ++channels) {
                    const std::optional<QByteArray> channel = readName();
                    if (!channel || channels > kMaxAttributes)
                        return false;
                    if (channel->isEmpty())
                        break;
                    // The sample type comes first: 32-bit unsigned, 16-bit or 32-bit float.
                    const QByteArray layout = file.read(16);
                    if (layout.size() != 16)
                        return false;
                    pixelBytes += qFromLittleEndian<qint32>(layout.constData()) == 1 ? 2 : 4;
                }
            } else if (*type == "preview") {
                const QByteArray dimensions = file.read(8);
                if (dimensions.size() != 8)
                    return false;
                const qint64 pixels =
                    qint64(qFromLittleEndian<quint32>(dimensions.constData())) *
                    qint64(qFromLittleEndian<quint32>(dimensions.constData() + 4));
                if (pixels > (size - file.pos()) / 4 || !skip(pixels * 4))
                    return false;
            } else if (*type == "compression") {
                char compression = 0;
                if (!file.getChar(&compression))
                    return false;
                linesPerBlock = std::max(1, exrLinesPerBlock(quint8(compression)));
            } else if (*type == "box2i" && *name == "dataWindow") {
                const QByteArray box = file.read(16);
                if (box.size() != 16)
                    return false;
                const auto at = [&box](int i) {
                    return qint64(qFromLittleEndian<qint32>(box.constData() + 4 * i));
                };
                window = std::pair(at(2) - at(0) + 1, at(3) - at(1) + 1);
            } else if (!skip(*known)) {
                return false;
            }
        }
        if (window) {
            const auto [width, height] = *window;
            if (!isAcceptableImageSize(width, height) ||
                width * pixelBytes * linesPerBlock > kMaxExrLineBuffer)
                return false;
        }
        if (!multipart || empty)
            return true;
    }
}

bool hasWideSamples(const QString& path)
{
    const std::shared_ptr<const SharedFile> file = SharedFile::open(path);
    const std::optional<TiffLayout> layout = file ? readTiffLayout(*file) : std::nullopt;
    constexpr quint16 kBitsPerSample = 258;
    const std::optional<quint64> bits =
        layout ? firstDirectoryValue(*file, *layout, kBitsPerSample) : std::nullopt;
    return bits == 64u;
}

std::unique_ptr<ImageReader> openWithVips(const QString& path, const std::string& loader,
                                          const QByteArray& filename, const QByteArray& head,
                                          const std::string& magickFormat = {})
{
    VipsImageReader::Layout layout = VipsImageReader::Layout::Single;
    if (loaderHasPages(loader) || magickFormat == "TIFF" ||
        (loader == "magickload" && hasIconDirectory(head)))
        layout = VipsImageReader::Layout::Pages;
    else if (loaderHasFrames(loader))
        layout = VipsImageReader::Layout::Frames;
    auto reader = std::make_unique<VipsImageReader>(loader, filename, layout, magickFormat);
    if (!reader->start(path))
        return nullptr;
    return reader;
}

} // namespace

std::pair<double, double> dpiFromPixelsPerMillimetre(double xres, double yres)
{
    const auto isDefault = [](double v) { return std::abs(v - 1.0) < 1e-9; };
    if (isDefault(xres) && isDefault(yres))
        return {72.0, 72.0};
    const auto dpi = [](double v) {
        const double d = v * 25.4;
        return usableDpi(d) ? roundedDpi(d) : 72.0;
    };
    return {dpi(xres), dpi(yres)};
}

std::unique_ptr<ImageReader> openImageReader(const QString& path)
{
    if (!startImageRuntime())
        return nullptr;
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const QByteArray head = readHead(path, 16);
    if (head.isEmpty())
        return nullptr;
    if (hasIcnsSignature(head))
        return openIcnsImageReader(path);
    if (isCameraRawFileName(path))
        return openRawImageReader(path);

    const QByteArray filename = QFile::encodeName(info.absoluteFilePath());
    const QByteArray coder = magickCoderForSuffix(info.suffix().toLower());
    if (!coder.isEmpty() && imageMagickPolicyInstalled()) {
        if (auto reader = openWithVips(path, "magickload", coder + ':' + filename, head))
            return reader;
    }
    const std::string loader = findAllowedImageLoader(filename);
    if (loader.empty() || (loader == "openexrload" && !exrHeadersFitTheFile(path)))
        return nullptr;
    if (auto reader = openWithVips(path, loader, filename, head))
        return reader;
    // libvips reads TIFF samples of at most 32 bits; ImageMagick also reads 64-bit floats,
    // and is asked only for those, so it never sees the TIFFs libvips refuses for damage.
    if (loader == "tiffload" && hasWideSamples(path) && imageMagickPolicyInstalled())
        return openWithVips(path, "magickload", "TIFF:" + filename, head, "TIFF");
    return nullptr;
}

std::optional<vips::VImage> imageFromPixels(const void* pixels, int width, int height, int bands,
                                            double dpi)
{
    const size_t size = size_t(width) * size_t(height) * size_t(bands);
    VipsImage* copy =
        vips_image_new_from_memory_copy(pixels, size, width, height, bands, VIPS_FORMAT_UCHAR);
    if (!copy) {
        vips_error_clear();
        return std::nullopt;
    }
    copy->Type = VIPS_INTERPRETATION_sRGB;
    copy->Xres = dpi / 25.4;
    copy->Yres = dpi / 25.4;
    return vips::VImage(copy);
}

VipsFailOn failOn(const std::string& loader, DataDamage damage)
{
    if (loader != "jpegload")
        return VIPS_FAIL_ON_TRUNCATED;
    switch (damage) {
    case DataDamage::Fails:
        // libjpeg only warns where scan data is missing; that warning is the decoder's
        // sole sign of it, so it has to stop the decode.
        return VIPS_FAIL_ON_WARNING;
    case DataDamage::Tolerated:
        return VIPS_FAIL_ON_TRUNCATED;
    case DataDamage::Judged:
        break;
    }
    return VIPS_FAIL_ON_NONE;
}

bool decodesCompletely(const vips::VImage& image)
{
    try {
        (void)image.avg();
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

} // namespace folivo
