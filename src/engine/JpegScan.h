#pragma once

#include <QString>

namespace folivo {

// What the scan data of a JPEG file holds, as libjpeg finds it.
enum class JpegScanData {
    Complete,         // every block of the frame, without a complaint
    EndMarkerMissing, // every block of the frame, but the file stops where its end marker
                      // should be
    EndsEarly,        // the data stops (end of image, end of file) before the frame is filled
    Damaged,          // the decoder complained, but the data goes on to the end of the frame
    Unreadable        // no JPEG libjpeg can decode
};

// Reads the scan data of the JPEG at path the way a decoder does, at an eighth of its size
// (every bit of the data is still read, with little memory), and stops as soon as the data
// is found to end early. A decoder fills what is missing with grey; this tells that filler
// from damaged data that is all there, and from a file that lacks only its end marker. It
// runs on the calling thread alone, so the same file always gives the same answer: libvips
// hears of the same faults from its worker threads, and not always in time.
JpegScanData checkJpegScanData(const QString& path);

} // namespace folivo
