/*
 * Works out the size in points that a viewer shows for one representation, from its stored pixels
 * and resolution, swapping the axes for quarter-turn EXIF orientations.
 */
#include "engine/ImageFacts.h"

namespace folivo {

bool orientationSwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSizeF ImageRepresentation::pointSize() const
{
    // A size or resolution of zero or less gives an empty size instead of a division by zero or a
    // negative size.
    if (pixelWidth <= 0 || pixelHeight <= 0 || horizontalResolution <= 0 || verticalResolution <= 0)
        return {};
    // There are 72 points to an inch, so 144 pixels at 144 dpi give 72 points.
    const QSizeF stored(pixelWidth * 72.0 / horizontalResolution,
                        pixelHeight * 72.0 / verticalResolution);
    return orientationSwapsAxes(orientation) ? stored.transposed() : stored;
}

} // namespace folivo
