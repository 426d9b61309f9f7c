#pragma once

#include "engine/ImageFacts.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vips/vips8>

namespace folivo {

// How an image is going to be read: once from top to bottom (checks, streaming encoders)
// or in any order (rotation, scaling).
enum class PixelAccess { Random, Sequential };

// What a decoder does with data it can read past. A JPEG decoder warns about scan data
// that ends before the picture does, or that does not fit, and fills the gap with grey:
// with Fails such a warning stops the decode, with Tolerated the filled-in picture comes
// out, but a file that stops before its end marker still fails. libvips hears of all this
// on its worker threads and, depending on timing and on where the fault lies, does not
// always stop: a JPEG's data is judged by checkJpegScanData first, and once it passes is
// decoded as Judged, whatever libvips hears. Other decoders fail on missing data either way.
enum class DataDamage { Fails, Tolerated, Judged };

// An open image file: its representations come from headers; pixels are decoded only when
// an image is asked for.
class ImageReader {
public:
    virtual ~ImageReader() = default;

    // The decoder behind this file: a libvips loader ("jpegload"), "libraw" or "libicns".
    virtual QString readerName() const = 0;
    virtual int representationCount() const = 0;
    // The header facts of representation index; none when its header cannot be read.
    virtual std::optional<ImageRepresentation> representation(int index) = 0;
    // The pixels of representation index. libvips decodes lazily, so a truncated file fails
    // while the image is being read, not here; none when it cannot be decoded at all.
    virtual std::optional<vips::VImage> image(int index, PixelAccess access = PixelAccess::Random,
                                              DataDamage damage = DataDamage::Fails) = 0;
};

// Opens the file with the decoder Folivo uses for it: libicns for icon families, libraw for
// camera raw files (recognised by name), otherwise the libvips loader that claims the
// content, when it is one of the allowed raster loaders. Null when none of them reads the
// first representation's header.
std::unique_ptr<ImageReader> openImageReader(const QString& path);

// The fail_on level of libvips' loader for damage.
VipsFailOn failOn(const std::string& loader, DataDamage damage);

// Reads every pixel of the image without keeping it, so a truncated or corrupt file shows
// up as false; memory stays bounded whatever the image size.
bool decodesCompletely(const vips::VImage& image);

// An 8-bit sRGB image of its own from pixels in memory (rows without padding), marked with
// the given resolution in dpi; none when libvips cannot make it.
std::optional<vips::VImage> imageFromPixels(const void* pixels, int width, int height, int bands,
                                            double dpi = 72.0);

// Resolution in dpi from libvips' pixels per millimetre for both axes. libvips reports 1
// pixel per millimetre when a file names no resolution; that pair, and values that cannot
// be physical (below 1 dpi), give 72.
std::pair<double, double> dpiFromPixelsPerMillimetre(double xres, double yres);

} // namespace folivo
