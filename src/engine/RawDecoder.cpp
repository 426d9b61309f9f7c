#include "engine/RawDecoder.h"

#include "engine/VipsRuntime.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QtEndian>

#include <libraw/libraw.h>

namespace folivo {
namespace {

const QSet<QString>& cameraRawSuffixes()
{
    static const QSet<QString> suffixes = {
        QStringLiteral("dng"), QStringLiteral("crw"), QStringLiteral("cr2"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("orf"), QStringLiteral("raf"), QStringLiteral("srf"),
        QStringLiteral("sr2"), QStringLiteral("arw"), QStringLiteral("mdc"), QStringLiteral("mrw"),
        QStringLiteral("dcs"), QStringLiteral("dcr"), QStringLiteral("drf"), QStringLiteral("k25"),
        QStringLiteral("kdc"), QStringLiteral("raw"), QStringLiteral("rw2"), QStringLiteral("pef"),
        QStringLiteral("ptx"), QStringLiteral("mos"), QStringLiteral("rwl"), QStringLiteral("fff"),
        QStringLiteral("3fr"), QStringLiteral("ari"), QStringLiteral("bay"), QStringLiteral("erf"),
        QStringLiteral("mef"), QStringLiteral("pxn"), QStringLiteral("rwz"), QStringLiteral("srw"),
        QStringLiteral("x3f"),
    };
    return suffixes;
}

// libraw's orientation code (bit 0 mirror x, bit 1 mirror y, bit 2 transpose) as EXIF
// orientation; the same table libraw uses when it writes a TIFF.
int exifOrientationFromFlip(int flip)
{
    static constexpr int table[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < 8 ? table[flip] : 1;
}

// libraw reports data it cannot read (a short or damaged file) through this callback and
// then carries on with whatever it has; Folivo takes that as a failed decode.
void noteDataError(void* failed, const char*, const int)
{
    *static_cast<bool*>(failed) = true;
}

void ignoreMemoryError(void*, const char*, const char*) {}

std::unique_ptr<LibRaw> makeProcessor(bool* dataFailed)
{
    auto processor = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    processor->set_dataerror_handler(noteDataError, dataFailed);
    processor->set_memerror_handler(ignoreMemoryError, nullptr);
    processor->imgdata.params.user_flip = 0;
    processor->imgdata.params.output_bps = 8;
    processor->imgdata.params.use_camera_wb = 1;
    return processor;
}

// Before a lossy DNG is decoded LibRaw walks the opcode list at its metadata offset, one
// entry after another for as many as the list's count says, reading on past the end of the
// file: a count of 1.5 billion in a 28 KB file kept it busy for hours. Every entry takes at
// least 16 bytes, so a count the rest of the file cannot hold is a damaged file.
bool opcodeListFitsTheFile(LibRaw& processor, const QString& path)
{
    const qint64 offset = processor.get_internal_data_pointer()->unpacker_data.meta_offset;
    if (offset <= 0)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || offset > file.size() - 4 || !file.seek(offset))
        return false;
    const QByteArray count = file.read(4);
    if (count.size() != 4)
        return false;
    const quint64 entries = qFromBigEndian<quint32>(count.constData());
    constexpr quint64 kLeastBytesPerEntry = 16;
    return entries * kLeastBytesPerEntry <= quint64(file.size() - offset - 4);
}

class RawImageReader final : public ImageReader {
public:
    RawImageReader(QByteArray filename, ImageRepresentation facts)
        : m_filename(std::move(filename)), m_facts(facts)
    {}

    QString readerName() const override { return QStringLiteral("libraw"); }
    int representationCount() const override { return 1; }

    std::optional<ImageRepresentation> representation(int index) override
    {
        if (index != 0)
            return std::nullopt;
        return m_facts;
    }

    std::optional<vips::VImage> image(int index, PixelAccess, DataDamage) override
    {
        if (index != 0)
            return std::nullopt;
        if (!m_decoded && !m_failed) {
            m_decoded = decode();
            m_failed = !m_decoded;
        }
        return m_decoded;
    }

private:
    std::optional<vips::VImage> decode() const
    {
        bool dataFailed = false;
        // The processor is large and its buffers are the whole sensor: on the heap, and
        // gone as soon as the picture is copied out.
        std::unique_ptr<LibRaw> processor = makeProcessor(&dataFailed);
        if (processor->open_file(m_filename.constData()) != LIBRAW_SUCCESS)
            return std::nullopt;
        const libraw_image_sizes_t& sizes = processor->imgdata.sizes;
        if (!isAcceptableImageSize(sizes.raw_width, sizes.raw_height) ||
            !opcodeListFitsTheFile(*processor, QFile::decodeName(m_filename)))
            return std::nullopt;
        if (processor->unpack() != LIBRAW_SUCCESS || dataFailed)
            return std::nullopt;
        if (processor->dcraw_process() != LIBRAW_SUCCESS || dataFailed)
            return std::nullopt;
        int error = 0;
        libraw_processed_image_t* picture = processor->dcraw_make_mem_image(&error);
        if (!picture)
            return std::nullopt;
        std::optional<vips::VImage> result;
        if (picture->type == LIBRAW_IMAGE_BITMAP && picture->colors == 3 && picture->bits == 8 &&
            picture->width == m_facts.pixelWidth && picture->height == m_facts.pixelHeight &&
            picture->data_size >= quint64(picture->width) * picture->height * 3) {
            result = imageFromPixels(picture->data, picture->width, picture->height, 3,
                                     m_facts.horizontalResolution);
        }
        LibRaw::dcraw_clear_mem(picture);
        return result;
    }

    QByteArray m_filename;
    ImageRepresentation m_facts;
    std::optional<vips::VImage> m_decoded;
    bool m_failed = false;
};

} // namespace

bool isCameraRawFileName(const QString& path)
{
    const QFileInfo info(path);
    if (cameraRawSuffixes().contains(info.suffix().toLower()))
        return true;
    static const QMimeDatabase database;
    return database.mimeTypeForFile(info, QMimeDatabase::MatchExtension)
        .inherits(QStringLiteral("image/x-dcraw"));
}

std::unique_ptr<ImageReader> openRawImageReader(const QString& path)
{
    if (!startImageRuntime())
        return nullptr;
    const QByteArray filename = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    bool dataFailed = false;
    std::unique_ptr<LibRaw> processor = makeProcessor(&dataFailed);
    // The header pass keeps the camera's orientation to report it.
    processor->imgdata.params.user_flip = -1;
    if (processor->open_file(filename.constData()) != LIBRAW_SUCCESS)
        return nullptr;
    libraw_image_sizes_t& sizes = processor->imgdata.sizes;
    if (!isAcceptableImageSize(sizes.raw_width, sizes.raw_height))
        return nullptr;
    ImageRepresentation facts;
    facts.orientation = exifOrientationFromFlip(sizes.flip);
    processor->imgdata.params.user_flip = 0;
    if (processor->adjust_sizes_info_only() != LIBRAW_SUCCESS)
        return nullptr;
    facts.pixelWidth = sizes.iwidth;
    facts.pixelHeight = sizes.iheight;
    if (!isAcceptableImageSize(facts.pixelWidth, facts.pixelHeight))
        return nullptr;
    return std::make_unique<RawImageReader>(filename, facts);
}

std::optional<vips::VImage> loadRawPreview(const QString& path, int boxSize)
{
    const QByteArray filename = QFile::encodeName(path);
    bool dataFailed = false;
    std::unique_ptr<LibRaw> processor = makeProcessor(&dataFailed);
    if (processor->open_file(filename.constData()) != LIBRAW_SUCCESS ||
        processor->unpack_thumb() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = 0;
    libraw_processed_image_t* preview = processor->dcraw_make_mem_thumb(&error);
    if (!preview)
        return std::nullopt;
    std::optional<vips::VImage> result;
    VipsBlob* blob = nullptr;
    try {
        if (preview->type == LIBRAW_IMAGE_JPEG) {
            blob = vips_blob_copy(preview->data, preview->data_size);
            // The raw file's orientation is applied later, like any reader's; the preview's
            // own tags may disagree with it.
            result = vips::VImage::thumbnail_buffer(blob, boxSize,
                                                    vips::VImage::option()
                                                        ->set("height", boxSize)
                                                        ->set("size", VIPS_SIZE_DOWN)
                                                        ->set("no_rotate", true))
                         .copy_memory();
        } else if (preview->type == LIBRAW_IMAGE_BITMAP && preview->colors == 3 &&
                   preview->bits == 8 && isAcceptableImageSize(preview->width, preview->height) &&
                   // 64 bits: two 16-bit sides times three overflow 32.
                   preview->data_size >= quint64(preview->width) * preview->height * 3) {
            result = imageFromPixels(preview->data, preview->width, preview->height, 3);
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        result.reset();
    }
    if (blob)
        vips_area_unref(VIPS_AREA(blob));
    LibRaw::dcraw_clear_mem(preview);
    return result;
}

} // namespace folivo
