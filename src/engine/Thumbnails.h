#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace folivo {

class ImageSource;

// The longest side of a list icon, in pixels.
inline constexpr int kThumbnailSize = 42;

// The first image of an open source (the largest of an icon family), upright (its EXIF orientation
// applied) and scaled down to fit kThumbnailSize x kThumbnailSize; never enlarged. None when that
// image cannot be decoded. JPEG and WebP are decoded at a reduced size, so a large photograph costs
// little.
std::optional<QImage> imageThumbnail(ImageSource& source);

// The first page of a PDF or Illustrator document as a viewer shows it (its crop box, turned
// by its /Rotate), fitted into kThumbnailSize x kThumbnailSize. password opens a locked
// document. None when the document cannot be opened or has no page.
std::optional<QImage> pdfThumbnail(const QUrl& fileURL, const QString& password);

} // namespace folivo
