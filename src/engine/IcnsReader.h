#pragma once

#include "engine/ImageReader.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace folivo {

// True when the bytes start an Apple icon family ("icns").
bool hasIcnsSignature(const QByteArray& head);

// Reads an Apple icon family: one representation per icon size, in file order. The classic
// run-length icons (16 to 128 pixels, with their masks) are decoded by libicns, the PNG and
// JPEG 2000 icons (up to 1024 pixels) by libvips' raster loaders. Retina icons (ic10 to
// ic14) have twice the pixels for the same point size, so they report 144 dpi; where one
// size comes at several depths only the deepest is kept. Null when the family holds no icon
// Folivo can read.
std::unique_ptr<ImageReader> openIcnsImageReader(const QString& path);

} // namespace folivo
