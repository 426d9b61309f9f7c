/*
 * Turns, mirrors and resizes libvips images, either on the pixels or as 2×3 unit-square matrices
 * that a PDF placement can carry instead, and works out where a page image lands on its page. The
 * map functions follow the same case tables as turn and applyOrientation, and composeMaps joins a
 * rotation and an orientation into one matrix. placementFor turns pixel sizes and resolutions into
 * points, then either sizes the page to the picture or fits the picture into the job's printable
 * area.
 */
#include "engine/PageGeometry.h"

#include "engine/ImageFacts.h"
#include "engine/ImagePageJob.h"
#include "engine/ImageSource.h"
#include "engine/PdfOutputDocument.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace folivo {

vips::VImage applyOrientation(const vips::VImage& image, int orientation)
{
    // Orientation 1 and any value outside 2 to 8 return the image untouched; the transposing cases
    // 5 and 7 turn first and mirror after, in that order.
    switch (orientation) {
    case 2:
        return image.flip(VIPS_DIRECTION_HORIZONTAL);
    case 3:
        return image.rot(VIPS_ANGLE_D180);
    case 4:
        return image.flip(VIPS_DIRECTION_VERTICAL);
    case 5: // transposed
        return image.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
    case 6:
        return image.rot(VIPS_ANGLE_D90);
    case 7: // transversed
        return image.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
    case 8:
        return image.rot(VIPS_ANGLE_D270);
    default:
        return image;
    }
}

vips::VImage resizeTo(const vips::VImage& image, int width, int height)
{
    // Equal sizes return the input itself, so no resampling pass is added.
    if (image.width() == width && image.height() == height)
        return image;
    // Each axis gets its own scale: 1000×500 to 500×500 gives a horizontal scale of 0.5 and a
    // vscale of 1.
    vips::VImage out =
        image.resize(double(width) / image.width(),
                     vips::VImage::option()->set("vscale", double(height) / image.height()));
    if (out.width() != width || out.height() != height) {
        // libvips rounds its output size itself; a pixel more or less is made up here.
        out =
            out.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return out;
}

vips::VImage turn(const vips::VImage& image, std::int64_t rotation)
{
    // Only the listed multiples of 90 turn the image, and 0 or any other value leaves it as it is.
    // A counter-clockwise 270 is the same quarter turn as a clockwise 90.
    switch (rotation) {
    case -90:
    case 270:
        return image.rot(VIPS_ANGLE_D90); // a quarter clockwise
    case 90:
    case -270:
        return image.rot(VIPS_ANGLE_D270);
    case 180:
    case -180:
        return image.rot(VIPS_ANGLE_D180);
    default:
        return image;
    }
}

bool quarterTurnIsOdd(std::int64_t rotation)
{
    // Integer division truncates toward zero, so 90, -90, 270 and -270 give an odd quotient, while
    // 0, 180 and -180 give an even one. A value such as 45 counts as no turn.
    return (rotation / 90) % 2 != 0;
}

std::int64_t rotationFromAngle(const QVariant& angle)
{
    if (!angle.isValid() || angle.isNull())
        return 0;
    bool ok = false;
    const qlonglong degrees = angle.toLongLong(&ok);
    // Text that is not a whole number, values past three quarters either way, and angles off the
    // 90-degree grid all fall back to 0 rather than being rounded.
    if (!ok || degrees < -270 || degrees > 270 || degrees % 90 != 0)
        return 0;
    return degrees;
}

int roundHalfEven(double value)
{
    // std::nearbyint follows the current floating-point rounding mode, which by default sends
    // halves to even: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

UnitMap orientationMap(int orientation)
{
    // Each array gives the entry's (U, V) from (u, v), and the translation terms keep the square
    // on itself. Orientation 1 and unknown values give the identity.
    switch (orientation) {
    case 2: // mirrored
        return {-1, 0, 1, 0, 1, 0};
    case 3:
        return {-1, 0, 1, 0, -1, 1};
    case 4: // upside down, mirrored
        return {1, 0, 0, 0, -1, 1};
    case 5: // transposed
        return {0, -1, 1, -1, 0, 1};
    case 6: // a quarter clockwise
        return {0, 1, 0, -1, 0, 1};
    case 7: // transversed
        return {0, 1, 0, 1, 0, 0};
    case 8: // a quarter anticlockwise
        return {0, -1, 1, 1, 0, 0};
    default:
        return {1, 0, 0, 0, 1, 0};
    }
}

UnitMap turnMap(std::int64_t rotation)
{
    // Rotations reuse the orientation maps: 270 and -90 take the quarter turn of orientation 6, 90
    // and -270 that of 8, and the half turns that of 3.
    switch (rotation) {
    case -90:
    case 270:
        return orientationMap(6);
    case 90:
    case -270:
        return orientationMap(8);
    case 180:
    case -180:
        return orientationMap(3);
    default:
        return orientationMap(1);
    }
}

UnitMap composeMaps(const UnitMap& outer, const UnitMap& inner)
{
    // The 2×3 matrices multiplied as 3×3 affine matrices with an implied last row 0 0 1. Two half
    // turns {-1,0,1,0,-1,1} compose to {1,0,0,0,1,0}, the identity.
    return {outer[0] * inner[0] + outer[1] * inner[3],
            outer[0] * inner[1] + outer[1] * inner[4],
            outer[0] * inner[2] + outer[1] * inner[5] + outer[2],
            outer[3] * inner[0] + outer[4] * inner[3],
            outer[3] * inner[1] + outer[4] * inner[4],
            outer[3] * inner[2] + outer[4] * inner[5] + outer[5]};
}

UprightFacts uprightFacts(const ImageSource& source)
{
    UprightFacts facts{source.pixelWidth(), source.pixelHeight(), source.horizontalResolution(),
                       source.verticalResolution()};
    // Width, height and both resolutions swap together: a 4000×3000 picture whose orientation
    // swaps axes is reported as 3000×4000, with its resolutions exchanged.
    if (orientationSwapsAxes(source.orientation())) {
        std::swap(facts.pixelWidth, facts.pixelHeight);
        std::swap(facts.horizontalResolution, facts.verticalResolution);
    }
    return facts;
}

// The job's page as laid out, and a page image's place on it.

double ImagePageJob::layoutWidth() const
{
    // Zero marks a page that takes the picture's own size. With orientation 1 the job's height and
    // width trade places.
    if (pageSizeOption == PageFollowsImage)
        return 0;
    return orientation == 1 ? pageHeight : pageWidth;
}

double ImagePageJob::layoutHeight() const
{
    if (pageSizeOption == PageFollowsImage)
        return 0;
    return orientation == 1 ? pageWidth : pageHeight;
}

ImagePlacement ImagePageJob::placementFor(double width, double height, double horizontalDpi,
                                          double verticalDpi) const
{
    // The picture's physical size, in points.
    const double physicalWidth = width * 72.0 / horizontalDpi;
    const double physicalHeight = height * 72.0 / verticalDpi;
    ImagePlacement placement;
    // 600×300 pixels at 300 dpi is 144×72 points. When the page follows the image, the page and
    // the picture are both that size.
    if (pageSizeOption == PageFollowsImage) {
        placement.pageWidth = physicalWidth;
        placement.pageHeight = physicalHeight;
        placement.a = placement.pageWidth;
        placement.d = placement.pageHeight;
    } else {
        const double pw = layoutWidth();
        const double ph = layoutHeight();
        const double printW = printableWidth();
        const double printH = printableHeight();
        // A picture larger than the printable area is fitted into it; a smaller one keeps its
        // real size. Both measured in points: pixels alone say nothing of a picture's size.
        double a = physicalWidth;
        double d = physicalHeight;
        // The larger overflow ratio sets one scale for both axes, which keeps the aspect. For
        // example, 1000×500 points into a 500×700 area gives ratios 2 and about 0.71, so fit is
        // 0.5 and the picture becomes 500×250.
        if (physicalWidth > printW || physicalHeight > printH) {
            const double fit = 1.0 / std::max(physicalWidth / printW, physicalHeight / printH);
            a = physicalWidth * fit;
            d = physicalHeight * fit;
        }
        placement.pageWidth = pw;
        placement.pageHeight = ph;
        placement.a = a;
        placement.d = d;
        placement.tx = centerHorizontally ? (pw - a) / 2.0 : leftMargin;
        // PDF's y axis runs up, so an uncentred picture's bottom edge sits at the page height less
        // the top margin and the picture's own height.
        placement.ty = centerVertically ? (ph - d) / 2.0 : ph - topMargin - d;
    }
    return placement;
}

} // namespace folivo
