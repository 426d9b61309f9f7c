#include "engine/PageImageEncoding.h"

#include "engine/JpegData.h"

#include <algorithm>
#include <cmath>

namespace folivo {

QByteArray EncodePageImage(const PageImageSettings& settings, const vips::VImage& canvas)
{
    const int q = std::clamp(int(std::lround(settings.quality * 100.0)), 1, 100);
    VipsBlob* blob = nullptr;
    try {
        // Stripped: the source's orientation, profile and metadata have no place on the
        // page image, which is already upright and in the page's colour model.
        blob = canvas.jpegsave_buffer(vips::VImage::option()
                                          ->set("Q", q)
                                          ->set("strip", true)
                                          ->set("optimize_coding", false)
                                          ->set("interlace", false));
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray jpeg(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    if (settings.horizontalResolution == 0 && settings.verticalResolution == 0)
        return jpeg;
    return withJfifDensity(jpeg, jfifDensityFor(settings.horizontalResolution),
                           jfifDensityFor(settings.verticalResolution));
}

} // namespace folivo
