#pragma once

#include "engine/ImageReader.h"
#include "engine/JpegScan.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace folivo {

// One image file opened for reading: its representations (pages, frames or sizes) with
// their pixel sizes, point sizes and resolutions, and their pixels on demand. A WebP file
// the reader refuses is decoded into a temporary TIFF that lives exactly as long as the
// source is open. Closed by CloseImageSource or the destructor, whichever comes first.
class ImageSource {
public:
    ImageSource();
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Of the current representation; 0 when there is none. Stored sizes, not turned by
    // the orientation.
    int pixelWidth() const;
    int pixelHeight() const;
    // Of the current representation as a viewer shows it (turned a quarter for EXIF
    // orientations 5 to 8); (0, 0) when there is none.
    QSizeF pointSize() const;
    // Dots per inch along the stored rows and columns of the current representation: the
    // file's own resolution, 72 where it names none, 72 when there is no representation.
    double horizontalResolution() const;
    double verticalResolution() const;
    // EXIF orientation of the current representation (1 when upright or unknown).
    int orientation() const;
    // Bits of each stored sample of the current representation; 0 when unknown.
    int bitsPerSample() const;

    int representationCount() const;
    int currentRepresentationIndex() const;
    // For index > 0 only, as the page composer walks a file: entry index becomes current
    // when it exists; otherwise nothing changes.
    void makeRepresentationCurrent(int index);
    // Header facts of one representation; none when out of range or unreadable.
    std::optional<ImageRepresentation> representation(int index) const;
    // The pixels of representation index, ready for drawing (decoded lazily: a damaged
    // file can still fail while the image is read); none when it has no drawable image.
    std::optional<vips::VImage> drawableImage(int index, PixelAccess access = PixelAccess::Random,
                                              DataDamage damage = DataDamage::Fails);
    // For a JPEG read by libvips: whether its scan data is all there (perhaps without its
    // end marker), ends early (there is no picture to make) or is damaged but all there (it
    // decodes with the damage tolerated). Read once per open source. None for other files
    // and representations.
    std::optional<JpegScanData> checkJpegScanData(int index) const;

    // The file actually read: the opened file, or the temporary TIFF of a WebP fallback.
    QUrl fileURL() const { return m_fileURL; }
    bool deletesOnClose() const { return m_deleteOnClose; }
    // After a failed open: the picture is larger than Folivo decodes (kMaxImagePixels), rather
    // than unreadable.
    bool tooLarge() const { return m_tooLarge; }
    // The decoder in use ("jpegload", "libraw", ...), empty when not open.
    QString readerName() const;

    // The last page image encoded from this source; kept until the source closes.
    const QByteArray& encodedPageImage() const { return m_encodedPageImage; }
    void setEncodedPageImage(QByteArray data) { m_encodedPageImage = std::move(data); }

private:
    friend bool OpenImageSource(ImageSource& source, const QUrl& fileURL);
    friend bool openSource(ImageSource& source, const QUrl& fileURL);
    friend void CloseImageSource(ImageSource& source);

    const ImageRepresentation* current() const;

    std::unique_ptr<ImageReader> m_reader;
    std::optional<ImageRepresentation> m_current;
    int m_currentIndex = -1;
    QUrl m_fileURL;
    bool m_deleteOnClose = false;
    bool m_tooLarge = false;
    QByteArray m_encodedPageImage;
    mutable std::optional<JpegScanData> m_jpegScan;
};

// Fills the source from the file at the URL (a local file); true when the file has a
// readable first representation. The caller closes the source whatever the result: a failed
// WebP conversion can leave a temporary file that only closing removes.
bool OpenImageSource(ImageSource& source, const QUrl& fileURL);

// Releases everything the source holds and removes its temporary file, if any. Safe to call
// more than once.
void CloseImageSource(ImageSource& source);

} // namespace folivo
