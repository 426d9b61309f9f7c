#pragma once

#include "engine/ImageReader.h"

#include <QString>

#include <memory>
#include <optional>
#include <vips/vips8>

namespace folivo {

// True when the file's name marks it as a camera raw file: one of the raw extensions Folivo
// lists, or a name whose MIME type is a kind of camera raw image.
bool isCameraRawFileName(const QString& path);

// Reads a camera raw file with libraw: the header at once, the demosaicked RGB picture (8
// bits per sample, camera white balance, sRGB) only when its image is asked for. The
// picture is not turned; the camera's orientation is reported as an EXIF orientation.
// Null when libraw does not recognise the file.
std::unique_ptr<ImageReader> openRawImageReader(const QString& path);

// The preview a camera raw file carries, fitted into boxSize x boxSize, not turned; none
// when the file has no preview libraw can give. Decoding the sensor data instead would take
// about a second.
std::optional<vips::VImage> loadRawPreview(const QString& path, int boxSize);

} // namespace folivo
