#include "engine/ImagePageJob.h"
#include "engine/ImageProbe.h"
#include "engine/ImageSource.h"
#include "engine/ImageSupport.h"
#include "engine/Thumbnails.h"
#include "engine/VipsRuntime.h"

namespace folivo {

namespace {

// Every entry starts the runtime first: its loader allow-list and ImageMagick policy must
// hold for any file, whichever entry reads it first.
QStringList start()
{
    startImageRuntime();
    return imageRuntimeProblems();
}

bool probe(const QUrl& fileURL)
{
    startImageRuntime();
    ImageProbe probe;
    return ProbeImage(probe, fileURL);
}

// Opens the file for an entry whose report tells whether it opened, and if not whether it was
// too large.
template <typename Report> bool open(ImageSource& source, const QUrl& fileURL, Report& report)
{
    startImageRuntime();
    report.opened = OpenImageSource(source, fileURL);
    if (!report.opened)
        report.tooLarge = source.tooLarge();
    return report.opened;
}

ImageItemFacts describe(const QUrl& fileURL, bool withThumbnail)
{
    ImageItemFacts facts;
    ImageSource source;
    if (!open(source, fileURL, facts))
        return facts;
    facts.pointSize = source.pointSize();
    if (withThumbnail) {
        if (std::optional<QImage> icon = imageThumbnail(source))
            facts.thumbnail = *icon;
    }
    return facts;
}

QVariant pdfIcon(const QUrl& fileURL, const QString& password)
{
    startImageRuntime();
    if (std::optional<QImage> icon = pdfThumbnail(fileURL, password))
        return *icon;
    return {};
}

ImageIdentity identify(const QUrl& fileURL)
{
    ImageIdentity identity;
    ImageSource source;
    if (!open(source, fileURL, identity))
        return identity;
    identity.readerName = source.readerName();
    identity.webPFallback = source.deletesOnClose();
    for (int i = 0; i < source.representationCount(); ++i) {
        ImageIdentity::Representation r;
        r.facts = source.representation(i);
        if (r.facts) {
            // As the conversion reads it: JPEG data that ends early fails, data that is all
            // there is read with any damage it has.
            const std::optional<JpegScanData> scan = source.checkJpegScanData(i);
            r.dataEndsEarly = scan == JpegScanData::EndsEarly;
            if (!r.dataEndsEarly) {
                const std::optional<vips::VImage> image = source.drawableImage(
                    i, PixelAccess::Sequential,
                    scan && scan != JpegScanData::Unreadable ? DataDamage::Judged
                                                             : DataDamage::Fails);
                r.decodes = image && decodesCompletely(*image);
            }
        }
        identity.representations.push_back(r);
    }
    return identity;
}

Expected<ImagePageNotes> appendPages(const AllToPDFConversionOptions& options, const QUrl& fileURL,
                                     const QVariant& angle, PdfOutputDocument& document,
                                     std::uint64_t& insertionIndex)
{
    startImageRuntime();
    ImagePageJob job(options);
    return job.AppendImagePages(fileURL, angle, document, insertionIndex);
}

constexpr ImageSupport kTable{start, probe, describe, pdfIcon, identify, appendPages};

} // namespace

} // namespace folivo

extern "C" __attribute__((visibility("default"))) const folivo::ImageSupport* folivo_image_support()
{
    return &folivo::kTable;
}
