#pragma once

#include <QSizeF>
#include <QtGlobal>

namespace folivo {

// Largest image, in pixels, that Folivo decodes (2^28, about 268 megapixels: the largest
// possible WebP, a 100-megapixel camera frame with room to spare, an A2 page scanned at
// 600 dpi). Some loaders allocate a whole frame before they find out that the data is
// missing, so a header is checked against this before anything is decoded.
inline constexpr qint64 kMaxImagePixels = qint64(1) << 28;

// What the header of one image of a file says: one page of a TIFF, one frame of an
// animation, one size of an icon, or the one picture of an ordinary file.
struct ImageRepresentation {
    // Pixel size as stored, before the orientation is applied.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Dots per inch along the stored rows and columns; 72 when the file names none.
    double horizontalResolution = 72.0;
    double verticalResolution = 72.0;
    // EXIF orientation, 1 to 8; 1 when the file gives none.
    int orientation = 1;
    // Bits of each stored sample where the header tells (PNG other than palette images,
    // TIFF); 0 when unknown. Decoders widen 1-bit samples to 8 bits (0 or 255).
    int bitsPerSample = 0;

    // Size in points as a viewer shows it: turned a quarter when the orientation is 5 to 8.
    QSizeF pointSize() const;
};

// True for the EXIF orientations that turn the picture a quarter (5 to 8).
bool orientationSwapsAxes(int orientation);

} // namespace folivo
