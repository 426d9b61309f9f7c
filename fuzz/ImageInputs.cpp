/*
 * Turns raw fuzzer bytes into an image file's name extension and content, and decides whether
 * decoding a file stays within a pixel budget. The first byte indexes kExtensions modulo its 26
 * entries and the rest becomes the file; selectorFor does the reverse lookup for writing seeds.
 * smallEnoughToDecode measures sizes from headers only: through Folivo's image reader, or through
 * libwebp's feature parser for WebP files that reader refuses. Every size goes through
 * withinBudget.
 */
#include "ImageInputs.h"

#include "engine/ImageReader.h"

#include <QFile>
#include <QFileInfo>

#include <webp/decode.h>

#include <algorithm>
#include <array>

namespace folivo::fuzz {

namespace {

constexpr std::array<std::string_view, 26> kExtensions = {
    "jpg", "png",  "gif", "tif", "webp", "heic", "jp2", "exr", "bmp", "ico", "psd", "tga", "sgi",
    "xbm", "pntg", "fax", "g3",  "icns", "dng",  "cr2", "nef", "raw", "ppm", "hdr", "x3f", "img",
};

bool withinBudget(std::int64_t width, std::int64_t height, std::int64_t count)
{
    // Worked example: a 1024 by 1024 frame is exactly kMaxDecodedPixels. With count 8 it costs 8
    // 388 608, exactly the per-file limit, so it passes; a ninth frame would not. A count of zero
    // is taken as one.
    const std::int64_t pixels = width * height;
    return width > 0 && height > 0 && pixels <= kMaxDecodedPixels &&
           pixels * std::max<std::int64_t>(count, 1) <= kMaxDecodedPixelsPerFile;
}

} // namespace

std::span<const std::string_view> imageExtensions()
{
    return kExtensions;
}

std::optional<ImageInput> splitImageInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return std::nullopt;
    ImageInput input;
    // Byte 27 gives 27 % 26 = 1, "png"; bytes 0 and 26 both select "jpg". The size check above
    // makes data[0] readable, and a one-byte input gives empty content.
    const std::string_view extension = kExtensions[data[0] % kExtensions.size()];
    input.extension = QString::fromLatin1(extension.data(), qsizetype(extension.size()));
    input.content = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    return input;
}

std::optional<std::uint8_t> selectorFor(std::string_view extension)
{
    for (std::size_t i = 0; i < kExtensions.size(); ++i) {
        if (kExtensions[i] == extension)
            return std::uint8_t(i);
    }
    return std::nullopt;
}

bool smallEnoughToDecode(const QString& path, bool allRepresentations)
{
    if (const std::unique_ptr<ImageReader> reader = openImageReader(path)) {
        const int count = reader->representationCount();
        // Only entry points that visit every representation reject a file for having more than the
        // budget allows. Others simply look at the first few.
        if (allRepresentations && count > kMaxRepresentations)
            return false;
        // A representation whose facts cannot be read is not counted. Passing the full count, not
        // the visited one, keeps the per-file limit on everything a decode of one frame may touch.
        for (int i = 0; i < std::min(count, kMaxRepresentations); ++i) {
            const std::optional<ImageRepresentation> facts = reader->representation(i);
            if (facts && !withinBudget(facts->pixelWidth, facts->pixelHeight, count))
                return false;
        }
        return true;
    }
    // The suffix decides whether libwebp gets a look, matching the extension chosen from the
    // selector byte.
    if (QFileInfo(path).suffix() == QLatin1String("webp")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            std::size_t(bytes.size()), &features) == VP8_STATUS_OK)
            return withinBudget(features.width, features.height, 1);
    }
    // Nothing reads it: nothing gets decoded either.
    return true;
}

} // namespace folivo::fuzz
