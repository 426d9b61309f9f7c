#pragma once

// Page image pixels in the colour model the job asks for, and the ICC profiles a PDF can
// take with them.

#include "engine/AllToPDFConversionOptions.h"

#include <QByteArray>

#include <cstdint>
#include <vips/vips8>

namespace folivo {

// The pixels in colorModel, 8 bits per component, transparency painted on white paper.
// colorModel becomes RGB when CMYK cannot carry the image's transparency.
vips::VImage convertToColourModel(const vips::VImage& image, std::int32_t& colorModel);

// Page image pixels to be stored without loss: colour bands, then alpha if there is any.
struct LosslessPixels {
    vips::VImage image;
    int colourBands = 0;
    bool alpha = false;
    bool asStored = false; // the samples are the source's own
    QByteArray iccProfile; // the source's, for samples as stored
};

// The pixels in colorModel, transparency kept. Samples already in
// that model stay as they are, at their own depth, with their own profile where it fits:
// the page's reader then does the colour conversion that the JPEG page images get here.
LosslessPixels toLosslessColourModel(const vips::VImage& image, std::int32_t& colorModel);

// An ICC profile a PDF can take for samples of that many components: a complete profile of
// version 2 or 4 for a device or a colour space of the components' kind.
bool profileFits(const QByteArray& profile, int components);

// Whether colorModel leaves samples of that many components as they are.
bool colourModelKeeps(std::int32_t colorModel, int components);

} // namespace folivo
