/*
 * Reads the icon images of an ICNS file for the image pipeline. start maps the whole file and
 * checks its signature and declared length. It then walks the element headers within that length,
 * describes each element, and keeps one icon per pixel size and resolution. representation reports
 * those facts, and image decodes one icon on demand. PNG and JPEG 2000 payloads go to libvips
 * loaders from a copied buffer. Classic bitmaps go to libicns through a small family rebuilt from
 * the icon and its mask. The mapping stays open for the reader's life because elements are read
 * from it at each decode.
 */
#include "engine/IcnsReader.h"

#include "engine/VipsRuntime.h"

#include <QFile>
#include <QtEndian>

// libicns declares its functions without C linkage for C++ callers.
extern "C" {
#include <icns.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace folivo {
namespace {

// This packs four characters big-endian, as element types are stored in the file. Being constexpr
// lets the codes serve as case labels below.
constexpr quint32 fourCC(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 |
           quint32(quint8(code[2])) << 8 | quint32(quint8(code[3]));
}

// Icons whose pixels are twice the point size.
bool isRetinaType(quint32 type)
{
    // describe gives these types 144 dpi instead of 72, so chooseIcons keeps such an icon apart
    // from a plain one of equal pixel size.
    return type == fourCC("ic10") || type == fourCC("ic11") || type == fourCC("ic12") ||
           type == fourCC("ic13") || type == fourCC("ic14");
}

// The classic icon types libicns decodes, with their bit depth.
int classicDepth(quint32 type)
{
    // 0 marks a type that is not decoded as a classic icon; describe drops it unless its payload
    // is PNG or JPEG 2000.
    switch (type) {
    case fourCC("is32"):
    case fourCC("il32"):
    case fourCC("ih32"):
    case fourCC("it32"):
        return 32;
    case fourCC("ics8"):
    case fourCC("icl8"):
    case fourCC("ich8"):
    case fourCC("icm8"):
        return 8;
    case fourCC("ics4"):
    case fourCC("icl4"):
    case fourCC("ich4"):
    case fourCC("icm4"):
        return 4;
    case fourCC("ics#"):
    case fourCC("ICN#"):
    case fourCC("ich#"):
    case fourCC("icm#"):
    case fourCC("ICON"):
        return 1;
    default:
        return 0;
    }
}

// libicns copies a classic icon or mask of its type's size out of the element without
// looking at the element's length, so a short element would be read past its end. The
// run-length encoded 32-bit icons have no fixed size; libicns checks those as it decodes.
bool classicPayloadComplete(quint32 type, qint64 size)
{
    const icns_icon_info_t info = icns_get_image_info_for_type(type);
    if (info.iconBitDepth == 32)
        return true;
    // The 1-bit types hold the icon and its mask one after the other.
    const qint64 needed = qint64(info.iconRawDataSize) * (info.isImage && info.isMask ? 2 : 1);
    // A needed size of 0, for a type with no known raw size, is refused as well.
    return needed > 0 && size >= needed;
}

enum class Payload { Classic, Png, Jpeg2000 };

struct Element {
    quint32 type = 0;
    qint64 offset = 0; // of the element header
    qint64 length = 0; // including the 8-byte header
};

struct Icon {
    Element element;
    Payload payload = Payload::Classic;
    int depth = 0; // classic icons only
    ImageRepresentation facts;
};

bool startsWith(const uchar* data, qint64 size, const char* signature, qint64 length)
{
    // The length is checked first, so memcmp never reads past a short payload.
    return size >= length && std::memcmp(data, signature, size_t(length)) == 0;
}

bool isPng(const uchar* data, qint64 size)
{
    return startsWith(data, size, "\x89PNG\r\n\x1a\n", 8);
}

bool isJpeg2000(const uchar* data, qint64 size)
{
    // Either of two JPEG 2000 starts is accepted.
    return startsWith(data, size, "\0\0\0\x0cjP  \r\n\x87\n", 12) ||
           startsWith(data, size, "\xff\x4f\xff\x51", 4);
}

std::optional<vips::VImage> loadFromBuffer(const char* loader, const uchar* data, qint64 size)
{
    // The blob holds a copy of the payload. This function's reference to it is released on both
    // the success path and the error path.
    VipsBlob* blob = vips_blob_copy(data, size_t(size));
    try {
        vips::VImage out;
        // Setting fail_on to truncated makes a cut-off payload fail to load instead of giving a
        // partial image.
        vips::VImage::call(loader, vips::VImage::option()
                                       ->set("buffer", blob)
                                       ->set("fail_on", VIPS_FAIL_ON_TRUNCATED)
                                       ->set("out", &out));
        vips_area_unref(VIPS_AREA(blob));
        return out;
    } catch (const vips::VError&) {
        vips_area_unref(VIPS_AREA(blob));
        vips_error_clear();
        return std::nullopt;
    }
}

class IcnsImageReader final : public ImageReader {
public:
    bool start(const QString& path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        const qint64 fileSize = m_file.size();
        // Fewer than 8 bytes cannot hold the signature and the length after it.
        if (fileSize < 8)
            return false;
        m_data = m_file.map(0, fileSize);
        if (!m_data)
            return false;
        if (!hasIcnsSignature(QByteArray::fromRawData(reinterpret_cast<const char*>(m_data), 4)))
            return false;
        // The declared length bounds the element walk. A value below 8 or beyond the file size
        // rejects the file, while bytes past a smaller declared length are ignored.
        const qint64 declared = qFromBigEndian<quint32>(m_data + 4);
        if (declared < 8 || declared > fileSize)
            return false;
        m_elements = readElements(declared);
        chooseIcons();
        // A file with no usable icon is refused, so openIcnsImageReader returns null for it.
        return !m_icons.empty();
    }

    QString readerName() const override { return QStringLiteral("libicns"); }
    int representationCount() const override { return int(m_icons.size()); }

    std::optional<ImageRepresentation> representation(int index) override
    {
        if (index < 0 || index >= representationCount())
            return std::nullopt;
        return m_icons[index].facts;
    }

    // This decodes again on every call, with nothing cached; the access and damage arguments are
    // ignored.
    std::optional<vips::VImage> image(int index, PixelAccess, DataDamage) override
    {
        if (index < 0 || index >= representationCount())
            return std::nullopt;
        const Icon& icon = m_icons[index];
        std::optional<vips::VImage> pixels;
        if (icon.payload == Payload::Classic)
            pixels = decodeClassic(icon);
        else
            pixels =
                loadFromBuffer(icon.payload == Payload::Png ? "pngload_buffer" : "jp2kload_buffer",
                               payload(icon.element), payloadSize(icon.element));
        // A decoded size that differs from what representation reported is refused, so callers can
        // rely on those facts.
        if (!pixels || pixels->width() != icon.facts.pixelWidth ||
            pixels->height() != icon.facts.pixelHeight)
            return std::nullopt;
        return pixels;
    }

private:
    // The payload follows the 8-byte element header.
    const uchar* payload(const Element& e) const { return m_data + e.offset + 8; }
    qint64 payloadSize(const Element& e) const { return e.length - 8; }

    // A family whose element lengths run past its end is read up to the damage.
    std::vector<Element> readElements(qint64 end) const
    {
        std::vector<Element> elements;
        qint64 offset = 8;
        // For example, with end 100, an element at offset 92 declaring length 16 stops the walk,
        // and the elements before it are kept.
        while (offset + 8 <= end) {
            Element e;
            e.type = qFromBigEndian<quint32>(m_data + offset);
            e.offset = offset;
            e.length = qFromBigEndian<quint32>(m_data + offset + 4);
            if (e.length < 8 || e.length > end - offset)
                break;
            elements.push_back(e);
            offset += e.length;
        }
        return elements;
    }

    // When a type repeats, the first element in file order is returned.
    const Element* findElement(quint32 type) const
    {
        for (const Element& e : m_elements) {
            if (e.type == type)
                return &e;
        }
        return nullptr;
    }

    std::optional<Icon> describe(const Element& e) const
    {
        Icon icon;
        icon.element = e;
        const uchar* data = payload(e);
        const qint64 size = payloadSize(e);
        const double dpi = isRetinaType(e.type) ? 144.0 : 72.0;
        icon.facts.horizontalResolution = dpi;
        icon.facts.verticalResolution = dpi;
        if (isPng(data, size)) {
            // 24 bytes reach past the width at offset 16 and the height at offset 20, which follow
            // the 8-byte signature, the chunk length and the chunk type.
            if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
                return std::nullopt;
            icon.payload = Payload::Png;
            icon.facts.pixelWidth = int(qFromBigEndian<quint32>(data + 16));
            icon.facts.pixelHeight = int(qFromBigEndian<quint32>(data + 20));
        } else if (isJpeg2000(data, size)) {
            // Nothing here parses the JPEG 2000 header, so libvips opens the payload just to learn
            // its size; image loads it again.
            const std::optional<vips::VImage> header =
                loadFromBuffer("jp2kload_buffer", data, size);
            if (!header)
                return std::nullopt;
            icon.payload = Payload::Jpeg2000;
            icon.facts.pixelWidth = header->width();
            icon.facts.pixelHeight = header->height();
        } else if (const int depth = classicDepth(e.type)) {
            // A short classic payload is dropped here, before libicns could read past it.
            if (!classicPayloadComplete(e.type, size))
                return std::nullopt;
            const icns_icon_info_t info = icns_get_image_info_for_type(e.type);
            icon.depth = depth;
            icon.facts.pixelWidth = int(info.iconWidth);
            icon.facts.pixelHeight = int(info.iconHeight);
        } else {
            return std::nullopt;
        }
        if (!isAcceptableImageSize(icon.facts.pixelWidth, icon.facts.pixelHeight))
            return std::nullopt;
        return icon;
    }

    // One icon per size: PNG or JPEG 2000 over the classic encodings, and among those the
    // deepest, so a family with 1-, 4-, 8- and 32-bit versions of one size gives one picture.
    void chooseIcons()
    {
        // Resolution separates 144-dpi from 72-dpi icons of one pixel size; vertical always equals
        // horizontal here.
        const auto sameSize = [](const Icon& a, const Icon& b) {
            return a.facts.pixelWidth == b.facts.pixelWidth &&
                   a.facts.pixelHeight == b.facts.pixelHeight &&
                   a.facts.horizontalResolution == b.facts.horizontalResolution;
        };
        const auto rank = [](const Icon& icon) {
            // PNG and JPEG 2000 rank 64, above the deepest classic depth of 32, so they replace
            // any classic icon of that size. Replacement needs a strictly higher rank, so among
            // equals the first in file order stays.
            return icon.payload == Payload::Classic ? icon.depth : 64;
        };
        for (const Element& e : m_elements) {
            std::optional<Icon> icon = describe(e);
            if (!icon)
                continue;
            const auto existing = std::find_if(m_icons.begin(), m_icons.end(),
                                               [&](const Icon& i) { return sameSize(i, *icon); });
            if (existing == m_icons.end())
                m_icons.push_back(*icon);
            else if (rank(*icon) > rank(*existing))
                *existing = *icon;
        }
    }

    // libicns decodes from a family of its own: the icon and its mask, copied out of the
    // file, so nothing else in the file reaches it.
    std::optional<vips::VImage> decodeClassic(const Icon& icon) const
    {
        // This is a minimal family header; its length is filled in once the elements are appended.
        QByteArray family("icns\0\0\0\0", 8);
        const auto append = [&](const Element& e) {
            family.append(reinterpret_cast<const char*>(m_data + e.offset), e.length);
        };
        append(icon.element);
        const icns_type_t maskType = icns_get_mask_type_for_icon_type(icon.element.type);
        // A mask type equal to the icon's own type is not appended a second time.
        if (maskType != ICNS_NULL_TYPE && maskType != icon.element.type) {
            // A short mask is left out, as a missing one is.
            const Element* mask = findElement(maskType);
            if (mask && classicPayloadComplete(maskType, payloadSize(*mask)))
                append(*mask);
        }
        // The final family length goes into bytes 4 to 7, big-endian, as in a file.
        qToBigEndian<quint32>(quint32(family.size()), family.data() + 4);

        icns_family_t* parsed = nullptr;
        if (icns_import_family_data(icns_size_t(family.size()),
                                    reinterpret_cast<icns_byte_t*>(family.data()),
                                    &parsed) != ICNS_STATUS_OK ||
            !parsed)
            return std::nullopt;
        icns_image_t rgba;
        std::memset(&rgba, 0, sizeof rgba);
        const int status = icns_get_image32_with_mask_from_family(parsed, icon.element.type, &rgba);
        // rgba is used after this free and is released on its own by icns_free_image below.
        std::free(parsed);
        std::optional<vips::VImage> result;
        const int width = icon.facts.pixelWidth;
        const int height = icon.facts.pixelHeight;
        // Pixels are taken only if they are 8-bit RGBA of exactly the described size with at least
        // width × height × 4 bytes. For example, 512 × 512 needs 1,048,576 bytes.
        if (status == ICNS_STATUS_OK && rgba.imageData && int(rgba.imageWidth) == width &&
            int(rgba.imageHeight) == height && rgba.imageChannels == 4 &&
            rgba.imagePixelDepth == 8 && rgba.imageDataSize >= quint64(width) * height * 4) {
            result = imageFromPixels(rgba.imageData, width, height, 4);
        }
        icns_free_image(&rgba);
        return result;
    }

    QFile m_file;
    // This points into m_file's mapping, which stays valid while m_file is open, that is, for the
    // reader's life.
    const uchar* m_data = nullptr;
    std::vector<Element> m_elements;
    std::vector<Icon> m_icons;
};

} // namespace

bool hasIcnsSignature(const QByteArray& head)
{
    // Only the first four bytes are checked; start also checks the declared length.
    return head.startsWith("icns");
}

std::unique_ptr<ImageReader> openIcnsImageReader(const QString& path)
{
    // The libvips loaders used for PNG and JPEG 2000 need the runtime, so a failed start returns
    // null.
    if (!startImageRuntime())
        return nullptr;
    static std::once_flag quiet;
    // libicns error printing is switched off once per process, even when readers open on several
    // threads.
    std::call_once(quiet, [] { icns_set_print_errors(0); });
    auto reader = std::make_unique<IcnsImageReader>();
    // When start fails, the reader and its open file are destroyed and null is returned.
    if (!reader->start(path))
        return nullptr;
    return reader;
}

} // namespace folivo
