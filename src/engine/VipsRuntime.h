#pragma once

#include "engine/ImageFacts.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace folivo {

// True when width x height is a size Folivo is willing to decode.
bool isAcceptableImageSize(qint64 width, qint64 height);

// True, once, when isAcceptableImageSize refused a size on this thread since the last call.
bool takeSizeRefusal();

// Starts libvips once per process with Folivo's settings: a small operation cache, the
// loader allow-list, Folivo's ImageMagick policy and quiet logging. Safe to call from any
// thread; false when libvips could not start.
bool startImageRuntime();

// What went wrong when the runtime started (libvips failing, a loader turned off), each a
// sentence for the user; empty when all is well.
QStringList imageRuntimeProblems();

// The nickname of the libvips loader that claims the file (the same search libvips makes,
// without its option parsing of file names), when that loader may decode images for
// Folivo; empty when no loader claims the file or the claimant is not an image loader
// (PDF, SVG, CSV, matrix and other document or data loaders never are).
std::string findAllowedImageLoader(const QByteArray& encodedPath);

bool isAllowedImageLoader(std::string_view nickname);

// ImageMagick coders (the "magick-format" libvips reports) whose images Folivo accepts.
bool isAllowedMagickFormat(std::string_view format);

// True when ImageMagick runs under Folivo's policy, checked once by asking it to read a
// format the policy denies; otherwise the ImageMagick loader is blocked.
bool imageMagickPolicyInstalled();

} // namespace folivo
