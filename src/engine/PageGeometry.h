#pragma once

// The turns, mirrors and sizes of page images, and where they go on their pages.

#include <QVariant>

#include <array>
#include <cstdint>
#include <vips/vips8>

namespace folivo {

class ImageSource;

// The turn and mirror that shows an image stored with an EXIF orientation upright.
vips::VImage applyOrientation(const vips::VImage& image, int orientation);

vips::VImage resizeTo(const vips::VImage& image, int width, int height);

// Counter-clockwise degrees as the settings hold them.
vips::VImage turn(const vips::VImage& image, std::int64_t rotation);

// Whether the turn swaps width and height.
bool quarterTurnIsOdd(std::int64_t rotation);

// Clockwise degrees of an angle, a multiple of 90 from -270 to 270; 0 for anything else.
std::int64_t rotationFromAngle(const QVariant& angle);

// Halves go to the even neighbour.
int roundHalfEven(double value);

// An affine map of the unit square onto itself: U = m[0] u + m[1] v + m[2] and
// V = m[3] u + m[4] v + m[5], with v running up as in PDF.
using UnitMap = std::array<double, 6>;

// Where the stored picture's unit square lands in the upright one: the turns and mirrors
// of applyOrientation, done by a matrix instead of by the pixels.
UnitMap orientationMap(int orientation);

// The turn of turn(), counter-clockwise degrees as the settings hold them.
UnitMap turnMap(std::int64_t rotation);

// outer after inner.
UnitMap composeMaps(const UnitMap& outer, const UnitMap& inner);

// Size and resolution of the current representation as viewers show it: turned a
// quarter for the EXIF orientations that say so.
struct UprightFacts {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double horizontalResolution = 72;
    double verticalResolution = 72;
};
UprightFacts uprightFacts(const ImageSource& source);

} // namespace folivo
