/*
 * Backs ImageSource with an ImageReader. The open functions pick the reader and store the first
 * representation; the accessors answer from that stored representation or fall back to fixed
 * defaults; pixels and the JPEG scan check are fetched on request. OpenImageSource always closes
 * first, so a source can be reused. openSource tries the file's own decoder and, for the exact
 * suffix webp, a temporary TIFF conversion. CloseImageSource undoes all of it.
 */
#include "engine/ImageSource.h"

#include "engine/VipsRuntime.h"
#include "engine/WebPFallback.h"

#include <QFile>
#include <QFileInfo>

namespace folivo {

ImageSource::ImageSource() = default;

ImageSource::~ImageSource()
{
    CloseImageSource(*this);
}

const ImageRepresentation* ImageSource::current() const
{
    // Points into m_current, so the pointer holds only until the current representation changes or
    // the source closes.
    return m_current ? &*m_current : nullptr;
}

int ImageSource::pixelWidth() const
{
    return current() ? current()->pixelWidth : 0;
}

int ImageSource::pixelHeight() const
{
    return current() ? current()->pixelHeight : 0;
}

QSizeF ImageSource::pointSize() const
{
    return current() ? current()->pointSize() : QSizeF(0, 0);
}

double ImageSource::horizontalResolution() const
{
    return current() ? current()->horizontalResolution : 72.0;
}

double ImageSource::verticalResolution() const
{
    return current() ? current()->verticalResolution : 72.0;
}

int ImageSource::orientation() const
{
    return current() ? current()->orientation : 1;
}

int ImageSource::bitsPerSample() const
{
    return current() ? current()->bitsPerSample : 0;
}

int ImageSource::representationCount() const
{
    return m_reader ? m_reader->representationCount() : 0;
}

int ImageSource::currentRepresentationIndex() const
{
    return m_currentIndex;
}

void ImageSource::makeRepresentationCurrent(int index)
{
    // Index 0 is made current only by opening. A negative index, one past the end, or any index
    // while no reader is open (count 0) is ignored.
    if (index <= 0 || index >= representationCount())
        return;
    m_currentIndex = index;
    // An entry whose header cannot be read is still the current one, with no size: the
    // composer then finds no drawable image for it and goes on with the next.
    m_current = m_reader->representation(index);
}

std::optional<ImageRepresentation> ImageSource::representation(int index) const
{
    if (!m_reader)
        return std::nullopt;
    return m_reader->representation(index);
}

std::optional<vips::VImage> ImageSource::drawableImage(int index, PixelAccess access,
                                                       DataDamage damage)
{
    if (!m_reader)
        return std::nullopt;
    return m_reader->image(index, access, damage);
}

std::optional<JpegScanData> ImageSource::checkJpegScanData(int index) const
{
    // Only the first representation of a file read by jpegload qualifies, and never the temporary
    // TIFF of a WebP fallback.
    if (index != 0 || readerName() != QLatin1String("jpegload") || m_deleteOnClose)
        return std::nullopt;
    // The file is scanned on the first call only; later calls return the stored result until
    // CloseImageSource resets it.
    if (!m_jpegScan)
        m_jpegScan = folivo::checkJpegScanData(m_fileURL.toLocalFile());
    return m_jpegScan;
}

QString ImageSource::readerName() const
{
    return m_reader ? m_reader->readerName() : QString();
}

bool openSource(ImageSource& source, const QUrl& fileURL);

bool OpenImageSource(ImageSource& source, const QUrl& fileURL)
{
    CloseImageSource(source);
    // Discards a refusal left over from an earlier open, so the one taken afterwards belongs to
    // this open alone.
    takeSizeRefusal();
    const bool opened = openSource(source, fileURL);
    source.m_tooLarge = !opened && takeSizeRefusal();
    return opened;
}

bool openSource(ImageSource& source, const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return false;
    const QString path = fileURL.toLocalFile();
    source.m_fileURL = fileURL;
    source.m_reader = openImageReader(path);
    // The assignment both stores representation 0 and tests it: a reader whose first header cannot
    // be read counts as a failure.
    if (source.m_reader && (source.m_current = source.m_reader->representation(0))) {
        source.m_currentIndex = 0;
        return true;
    }
    source.m_reader.reset();

    // Exactly "webp": the fallback is for files named as WebP, in that spelling.
    if (QFileInfo(path).suffix() != QLatin1String("webp"))
        return false;
    const WebPConversion conversion = ConvertWebPToTemporaryTIFF(path);
    if (!conversion.featuresRead)
        return false;
    // Set before written is checked, so a partly written temporary file is still removed when the
    // caller closes the source.
    source.m_fileURL = QUrl::fromLocalFile(conversion.temporaryPath);
    source.m_deleteOnClose = true;
    if (!conversion.written)
        return false;
    source.m_reader = openImageReader(conversion.temporaryPath);
    if (source.m_reader && (source.m_current = source.m_reader->representation(0))) {
        source.m_currentIndex = 0;
        return true;
    }
    source.m_reader.reset();
    return false;
}

void CloseImageSource(ImageSource& source)
{
    // The reader goes first: it may still hold the temporary file open.
    source.m_reader.reset();
    source.m_current.reset();
    // -1 marks that no representation is current, as before the first open.
    source.m_currentIndex = -1;
    source.m_encodedPageImage.clear();
    source.m_jpegScan.reset();
    if (source.m_deleteOnClose)
        QFile::remove(source.m_fileURL.toLocalFile());
    source.m_deleteOnClose = false;
    source.m_fileURL.clear();
}

} // namespace folivo
