#pragma once

#include <QString>

namespace folivo {

// Outcome of turning a WebP file that the image reader refused into a lossless temporary
// TIFF with libwebp's simple decoder (which decodes no animations).
struct WebPConversion {
    // The WebP header was read: from here on the temporary path belongs to the caller,
    // who removes it, even when nothing was written there.
    bool featuresRead = false;
    // A unique name in the temporary folder (a UUID with the extension "tif").
    QString temporaryPath;
    // The decoded picture was written to the temporary path.
    bool written = false;
};

WebPConversion ConvertWebPToTemporaryTIFF(const QString& webpPath);

} // namespace folivo
