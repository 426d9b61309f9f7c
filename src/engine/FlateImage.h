#pragma once

#include "engine/PdfOutputDocument.h"

#include <vips/vips8>

namespace folivo {

// How the bands of an image become the samples of a PDF image and its soft mask.
struct FlateLayout {
    int colourBands = 0; // the first bands: 1 grey, 3 RGB, 4 CMYK
    bool alpha = false;  // the band after them is transparency, written as a stream of its own
    // 1 (one band of 0 or 255, packed eight pixels a byte), 8 (uchar) or 16 (ushort, as PDF
    // wants them: most significant byte first).
    int bitsPerComponent = 8;
};

// Computes the image once, from top to bottom, and spools its colour bands and its alpha band
// as two zlib streams whose rows each sit behind the PNG filter that suits them best (what a
// PDF reads with FlateDecode and predictor 15). Memory holds a few rows of each, whatever the
// image size. False when the image fails to compute (damaged, cancelled), does not have the
// bands or sample format the layout says, or the spool takes no more.
bool spoolFlateImage(const vips::VImage& image, const FlateLayout& layout,
                     PdfOutputDocument& document, SpooledData& colour, SpooledData* alpha);

} // namespace folivo
