/*
 * Decodes a WebP file with libwebp into straight RGB or RGBA bytes and saves them through libvips
 * as a deflate-compressed TIFF under a fresh name in the temporary folder. The steps run in a
 * fixed order: start the image runtime, map the file, read the header, check the size, decode,
 * check the row layout, create the file privately, then write it. featuresRead and temporaryPath
 * are set as soon as the header parses, so from the size check on the caller owns the path even
 * when nothing was written there.
 */
#include "engine/WebPFallback.h"

#include "engine/VipsRuntime.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>
#include <webp/decode.h>

#include <vips/vips8>

namespace folivo {

WebPConversion ConvertWebPToTemporaryTIFF(const QString& webpPath)
{
    WebPConversion result;
    if (!startImageRuntime())
        return result;
    QFile file(webpPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return result;
    // Mapped rather than read: a large file costs address space, not memory.
    const uchar* data = file.map(0, file.size());
    if (!data)
        return result;
    const size_t size = size_t(file.size());

    const QString temporaryPath = QDir::tempPath() + QLatin1Char('/') +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                  QStringLiteral(".tif");
    // Initialising the config also zeroes the output buffer that WebPFreeDecBuffer later releases
    // on each failing path.
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return result;
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK)
        return result;
    result.featuresRead = true;
    result.temporaryPath = temporaryPath;
    // A refused size also marks this thread's size refusal, so the caller can tell an oversized
    // picture from an unreadable file through takeSizeRefusal.
    if (!isAcceptableImageSize(config.input.width, config.input.height))
        return result;

    // Straight rather than premultiplied alpha: the TIFF below marks its alpha as
    // unassociated, which is what every reader then assumes.
    const bool alpha = config.input.has_alpha != 0;
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    if (WebPDecode(data, size, &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        return result;
    }
    const WebPRGBABuffer& decoded = config.output.u.RGBA;
    const int bands = alpha ? 4 : 3;
    // libvips reads the buffer as tightly packed rows, so padded rows are refused; for example a
    // 100-pixel-wide RGBA picture must have a stride of 400 bytes.
    if (decoded.stride != config.output.width * bands) {
        WebPFreeDecBuffer(&config.output);
        return result;
    }
    // Made first, private and exclusively: the TIFF holds the picture in the clear, and a
    // name someone else placed there is never written through.
    const int fd = ::open(QFile::encodeName(temporaryPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        WebPFreeDecBuffer(&config.output);
        return result;
    }
    ::close(fd);
    try {
        // The image reads its pixels from the decoder's buffer, which is why WebPFreeDecBuffer
        // runs only after tiffsave has finished.
        vips::VImage picture =
            vips::VImage::new_from_memory(decoded.rgba, decoded.size, config.output.width,
                                          config.output.height, bands, VIPS_FORMAT_UCHAR);
        // libvips gives resolution in pixels per millimetre: 72 / 25.4 is about 2.83, which is 72
        // dots per inch.
        picture = picture.copy(vips::VImage::option()
                                   ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                                   ->set("xres", 72.0 / 25.4)
                                   ->set("yres", 72.0 / 25.4));
        picture.tiffsave(QFile::encodeName(temporaryPath).constData(),
                         vips::VImage::option()
                             ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE)
                             ->set("predictor", VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL)
                             ->set("strip", true));
        result.written = true;
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    WebPFreeDecBuffer(&config.output);
    return result;
}

} // namespace folivo
