#pragma once

#include "engine/ImageReader.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace folivo {

// Whether Folivo's image reader can decode a file at all, for input type recognition: the
// reader, its first image and that image's orientation, released together.
struct ImageProbe {
    ImageProbe();
    ~ImageProbe();
    ImageProbe(const ImageProbe&) = delete;
    ImageProbe& operator=(const ImageProbe&) = delete;

    std::unique_ptr<ImageReader> reader;
    // The first image, read through once; libvips keeps no pixels of it.
    std::optional<vips::VImage> image;
    // The file's orientation value (EXIF orientation, or the TIFF tag); 0 when it has none.
    int orientation = 0;
};

// True when the first image of the file could be decoded from start to end. No WebP
// fallback here: that belongs to opening an image source.
bool ProbeImage(ImageProbe& probe, const QUrl& fileURL);

void ReleaseImageProbe(ImageProbe& probe);

} // namespace folivo
