// The image job's way for a JPEG file that its page shows unchanged: the file's own data
// goes into the PDF, turned and mirrored by the page's matrix.

#include "engine/ColourConversion.h"
#include "engine/ImagePageJob.h"
#include "engine/ImageSource.h"
#include "engine/JpegData.h"
#include "engine/PageGeometry.h"
#include "engine/PdfOutputDocument.h"

#include <QFile>

#include <algorithm>

namespace folivo {

namespace {

// Enough for the markers in front of a photograph's frame (EXIF with its thumbnail, XMP,
// a profile); a file that needs more before its frame is stored without loss instead.
constexpr qint64 kJpegHeadBytes = 1 << 20;

} // namespace

bool ImagePageJob::ComposeOriginalJpeg(ImageSource& source, const PageImageSettings& settings)
{
    if (!m_document || source.readerName() != QLatin1String("jpegload") ||
        source.deletesOnClose() || source.currentRepresentationIndex() != 0)
        return false;
    QFile file(source.fileURL().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kJpegHeadBytes);
    const std::optional<JpegFacts> facts = readJpegFacts(head);
    // The JPEG page image would be reduced to what a JPEG holds, and the page with it.
    if (!facts || !pdfReadsJpegAsIs(*facts) || facts->width != source.pixelWidth() ||
        facts->height != source.pixelHeight() || !colourModelKeeps(colorModel, facts->components) ||
        std::max(facts->width, facts->height) > kMaxJpegSide)
        return false;
    // A reader may refuse damaged data that libjpeg gets through: such files take the way
    // of every other image. Data that lacks only its end marker is given one.
    const std::optional<JpegScanData> scan = source.checkJpegScanData(0);
    if (scan != JpegScanData::Complete && scan != JpegScanData::EndMarkerMissing)
        return false;

    PageImage image;
    image.encoding = PageImage::Encoding::Jpeg;
    image.width = facts->width;
    image.height = facts->height;
    image.components = facts->components;
    image.invertedCmyk = facts->components == 4 && facts->adobeMarker;
    if (profileFits(facts->iccProfile, facts->components))
        image.iccProfile = facts->iccProfile;
    if (!m_document->spool(head.constData(), head.size(), image.data))
        return false;
    for (QByteArray chunk; !(chunk = file.read(kJpegHeadBytes)).isEmpty();) {
        if (!m_document->spool(chunk.constData(), chunk.size(), image.data))
            return false;
    }
    if (file.error() != QFileDevice::NoError)
        return false;
    static constexpr char kEndOfImage[] = {'\xff', '\xd9'};
    if (scan == JpegScanData::EndMarkerMissing &&
        !m_document->spool(kEndOfImage, sizeof kEndOfImage, image.data))
        return false;

    // The size and resolution the JPEG page image would have had, turned as it would be.
    const UprightFacts upright = uprightFacts(source);
    const bool swapsAxes = quarterTurnIsOdd(settings.rotation);
    double xd = swapsAxes ? settings.verticalResolution : settings.horizontalResolution;
    double yd = swapsAxes ? settings.horizontalResolution : settings.verticalResolution;
    if (settings.forcedResolution > 0)
        xd = yd = settings.forcedResolution;
    const int width = swapsAxes ? upright.pixelHeight : upright.pixelWidth;
    const int height = swapsAxes ? upright.pixelWidth : upright.pixelHeight;
    ImagePlacement placement = placementFor(width, height, xd, yd);
    // The same rectangle, with the stored picture turned and mirrored onto it.
    const UnitMap map =
        composeMaps(turnMap(settings.rotation), orientationMap(source.orientation()));
    const double w = placement.a;
    const double h = placement.d;
    placement.a = w * map[0];
    placement.c = w * map[1];
    placement.tx += w * map[2];
    placement.b = h * map[3];
    placement.d = h * map[4];
    placement.ty += h * map[5];
    return insertPage(image, placement);
}

} // namespace folivo
