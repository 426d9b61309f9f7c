#pragma once

#include <QByteArray>

#include <optional>

namespace folivo {

// What a PDF reader needs to know about a JPEG before it can show it.
struct JpegFacts {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 YCbCr/RGB, 4 CMYK/YCCK
    int bitsPerComponent = 8;
    // An Adobe APP14 marker: its CMYK samples are stored inverted, as Adobe's programs
    // write them.
    bool adobeMarker = false;
    // JFIF density in dots per inch; 0 when the file names none in inches.
    int horizontalDensity = 0;
    int verticalDensity = 0;
    // The start-of-frame marker: 0xc0 baseline, 0xc1 extended, 0xc2 progressive, others
    // lossless, hierarchical or arithmetic-coded.
    int frameMarker = 0;
    // Three components that a decoder takes as RGB rather than YCbCr (Adobe's marker says
    // so, or they are named R, G, B without a JFIF header), as libjpeg decides.
    bool storedAsRgb = false;
    // The ICC profile of the APP2 segments, joined in their order; empty when there is
    // none or a piece of it is missing.
    QByteArray iccProfile;
};

// Whether a PDF reader decodes the JPEG as libjpeg does, so that its bytes can go into a
// PDF as they are: 8 bits, Huffman-coded baseline or progressive, grey, YCbCr or CMYK.
bool pdfReadsJpegAsIs(const JpegFacts& facts);

// Reads the markers up to the first frame header; none when the bytes are not a JPEG
// with a usable frame.
std::optional<JpegFacts> readJpegFacts(const QByteArray& jpeg);

// The density a JFIF header can hold for a resolution: whole dots per inch from 1 to
// 65535.
int jfifDensityFor(double dpi);

// The JPEG with a JFIF header naming the density in dots per inch in front of its
// other markers (an existing JFIF header is replaced). Empty when jpeg does not start
// like a JPEG.
QByteArray withJfifDensity(const QByteArray& jpeg, int horizontalDpi, int verticalDpi);

} // namespace folivo
