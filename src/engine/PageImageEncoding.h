#pragma once

#include "engine/ImagePageJob.h"

#include <QByteArray>

#include <vips/vips8>

namespace folivo {

// The JPEG of a canvas at the settings' quality, naming the settings' resolutions as its
// density, without any metadata of the source. Empty when encoding failed.
QByteArray EncodePageImage(const PageImageSettings& settings, const vips::VImage& canvas);

} // namespace folivo
