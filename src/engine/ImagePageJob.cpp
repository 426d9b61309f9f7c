#include "engine/ImagePageJob.h"

#include "engine/ColourConversion.h"
#include "engine/FlateImage.h"
#include "engine/ImageSource.h"
#include "engine/JpegData.h"
#include "engine/PageGeometry.h"
#include "engine/PageImageEncoding.h"
#include "engine/PdfOutputDocument.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace folivo {

namespace {

// A JPEG to be reduced to scale or less decodes at a half, a quarter or an eighth of its
// size for a fraction of the work; at least a factor of two is left to the resampling,
// which keeps the result as smooth as reducing the whole picture would. None when the
// source is no plain JPEG or is not reduced that much.
std::optional<vips::VImage> reducedJpeg(const ImageSource& source, int index, double scale,
                                        PixelAccess access, DataDamage damage)
{
    if (source.readerName() != QLatin1String("jpegload") || source.deletesOnClose() || index != 0 ||
        scale <= 0)
        return std::nullopt;
    const double reduction = 1.0 / scale;
    const int shrink = reduction >= 16 ? 8 : reduction >= 8 ? 4 : reduction >= 4 ? 2 : 1;
    if (shrink == 1)
        return std::nullopt;
    try {
        const QByteArray path = QFile::encodeName(source.fileURL().toLocalFile());
        return vips::VImage::jpegload(path.constData(),
                                      vips::VImage::option()
                                          ->set("shrink", shrink)
                                          ->set("fail_on", failOn("jpegload", damage))
                                          ->set("access", access == PixelAccess::Sequential
                                                              ? VIPS_ACCESS_SEQUENTIAL
                                                              : VIPS_ACCESS_RANDOM));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// Asks the progress callback while libvips computes an image and stops the computation when
// the job is cancelled.
class CancelWatch {
public:
    CancelWatch(const vips::VImage& image, ProgressCallbackInfo* progress)
        : m_image(image.get_image()), m_progress(progress)
    {
        if (!m_progress)
            return;
        vips_image_set_progress(m_image, TRUE);
        m_handler = g_signal_connect(m_image, "eval", G_CALLBACK(&CancelWatch::onEval), this);
    }
    ~CancelWatch()
    {
        if (m_handler)
            g_signal_handler_disconnect(m_image, m_handler);
    }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

    bool stopped() const { return m_stopped; }

private:
    static void onEval(VipsImage* image, VipsProgress*, CancelWatch* self)
    {
        if (!self->m_stopped && self->m_progress->isConversionCancelled()) {
            self->m_stopped = true;
            vips_image_set_kill(image, TRUE);
        }
    }

    VipsImage* m_image;
    ProgressCallbackInfo* m_progress;
    gulong m_handler = 0;
    bool m_stopped = false;
};

} // namespace

ImagePageJob::ImagePageJob(const AllToPDFConversionOptions& options)
    : pageWidth(options.customPageWidth > 0 ? options.customPageWidth : 0),
      pageHeight(options.customPageHeight > 0 ? options.customPageHeight : 0),
      leftMargin(options.leftMargin), rightMargin(options.rightMargin),
      topMargin(options.topMargin), bottomMargin(options.bottomMargin),
      orientation(options.orientation), centerHorizontally(options.centerHorizontally),
      centerVertically(options.centerVertically), quality(options.jpegQuality),
      format(options.imageFormat), imageData(options.imageData),
      colorModel(options.colorSpaceModel), pageSizeOption(options.imagePageSizeOption),
      downsampleResolution(options.downsampleResolution), scalePercent(options.scalePercent),
      progress(options.progressCallback)
{}

double ImagePageJob::DerivePageImageSettings(const ImageSource& source,
                                             PageImageSettings& settings) const
{
    settings.quality = quality;
    settings.format = format;
    settings.colorModel = colorModel;
    double percent = double(scalePercent);
    if (downsampleResolution > 0) {
        const double d = double(downsampleResolution);
        const UprightFacts facts = uprightFacts(source);
        double eH = facts.horizontalResolution;
        double eV = facts.verticalResolution;
        if (pageSizeOption != PageFollowsImage) {
            eH = facts.pixelWidth / printableWidth() * 72.0;
            eV = facts.pixelHeight / printableHeight() * 72.0;
        }
        if (eH > d || eV > d) {
            percent = d * 100.0 / std::max(eH, eV);
            settings.forcedResolution = d;
        }
    }
    if (pageSizeOption != PageFollowsImage) {
        settings.printableWidth = printableWidth();
        settings.printableHeight = printableHeight();
    }
    settings.rotation = -rotation;
    return percent;
}

Expected<ImagePageNotes> ImagePageJob::AppendImagePages(const QUrl& fileURL, const QVariant& angle,
                                                        PdfOutputDocument& document,
                                                        std::uint64_t& insertionIndex)
{
    rotation = rotationFromAngle(angle);
    m_document = &document;
    m_insertionIndex = insertionIndex;
    m_pageProduced = false;
    m_failure.clear();
    m_notes = {};
    // Margins that leave nothing to print on would put every picture at zero size.
    if (pageSizeOption != PageFollowsImage && (printableWidth() <= 0 || printableHeight() <= 0))
        return Failure{FailureKind::Unreadable, QString()};

    ImageSource source;
    if (OpenImageSource(source, fileURL)) {
        PageImageSettings settings;
        const int count = source.representationCount();
        // Pages of the file that give no page of the output: the others still do, and the
        // run must say that some are missing.
        bool pagesLeftOut = false;
        for (int i = 0; i < count && !cancelled(); ++i) {
            if (i > 0) {
                source.makeRepresentationCurrent(i);
                if (source.currentRepresentationIndex() != i) {
                    pagesLeftOut = true;
                    continue;
                }
            }
            const UprightFacts facts = uprightFacts(source);
            if (facts.pixelWidth <= 0 || facts.pixelHeight <= 0) {
                pagesLeftOut = true;
                continue;
            }
            settings.horizontalResolution = facts.horizontalResolution;
            settings.verticalResolution = facts.verticalResolution;
            const double percent = DerivePageImageSettings(source, settings);

            const double s = percent / 100.0;
            int w = roundHalfEven(facts.pixelWidth * s);
            int h = roundHalfEven(facts.pixelHeight * s);
            if (w > facts.pixelWidth || h > facts.pixelHeight) {
                w = facts.pixelWidth;
                h = facts.pixelHeight;
            }

            // Turning needs the whole picture at hand. A picture that is reduced first
            // streams through the reduction and is turned at its new size (see
            // RenderRepresentation); transparency is put on paper before any reduction.
            const bool turns = source.orientation() != 1 || settings.rotation != 0;
            const bool reduces = w < facts.pixelWidth || h < facts.pixelHeight;
            // libvips hears of missing or damaged JPEG data from its worker threads, and not
            // always before the page is made: Folivo's own reading of the data decides, before
            // any pixel is decoded. Data that ends early gives no page (it would show the grey
            // a decoder puts where data is missing); damaged data that is all there still
            // makes its page, and so does data that lacks only its end marker.
            const std::optional<JpegScanData> scan = source.checkJpegScanData(i);
            if (scan == JpegScanData::EndsEarly) {
                m_failure = qtTrId("ErrorImageDataEndsEarly").arg(fileURL.toLocalFile());
                break;
            }
            const DataDamage damage =
                scan && scan != JpegScanData::Unreadable ? DataDamage::Judged : DataDamage::Fails;
            const auto load = [&](PixelAccess access) {
                std::optional<vips::VImage> loaded = reducedJpeg(source, i, s, access, damage);
                return loaded ? loaded : source.drawableImage(i, access, damage);
            };
            const auto render = [&] {
                std::optional<vips::VImage> image =
                    load(turns && !reduces ? PixelAccess::Random : PixelAccess::Sequential);
                if (image && turns && reduces && image->has_alpha())
                    image = load(PixelAccess::Random);
                // A sliver reduced below half a pixel still gets a page.
                return image && RenderRepresentation(source, settings, *image, std::max(1, w),
                                                     std::max(1, h));
            };
            const bool keepsOriginal = imageData == ImageDataKeepOriginal &&
                                       w == facts.pixelWidth && h == facts.pixelHeight;
            if (!(keepsOriginal && ComposeOriginalJpeg(source, settings)) && !render()) {
                if (!cancelled())
                    pagesLeftOut = true;
                continue;
            }
            if (scan == JpegScanData::Damaged)
                m_notes.warning = qtTrId("WarningImageDataDamaged").arg(fileURL.toLocalFile());
            else if (scan == JpegScanData::EndMarkerMissing)
                m_notes.notice =
                    qtTrId("NoticeImageDataEndMarkerMissing").arg(fileURL.toLocalFile());
        }
        if (pagesLeftOut && m_pageProduced && m_notes.warning.isEmpty() && !cancelled())
            m_notes.warning = qtTrId("WarningPagesLeftOut").arg(fileURL.toLocalFile());
    }
    CloseImageSource(source);
    insertionIndex = m_insertionIndex;
    m_document = nullptr;
    if (!m_pageProduced || !m_failure.isEmpty())
        return Failure{FailureKind::Unreadable, m_failure};
    return m_notes;
}

bool ImagePageJob::RenderRepresentation(ImageSource& source, PageImageSettings& settings,
                                        const vips::VImage& image, int width, int height)
{
    try {
        const bool swapsAxes = quarterTurnIsOdd(settings.rotation);
        if (swapsAxes)
            std::swap(settings.horizontalResolution, settings.verticalResolution);
        if (settings.forcedResolution > 0) {
            settings.horizontalResolution = settings.forcedResolution;
            settings.verticalResolution = settings.forcedResolution;
        }
        // A JPEG holds at most kMaxJpegSide pixels a side: a larger page image is reduced
        // to fit and its resolution lowered alike, so the page keeps its physical size.
        const int canvasWidth = swapsAxes ? height : width;
        const int canvasHeight = swapsAxes ? width : height;
        const bool lossless = imageData == ImageDataKeepOriginal;
        if (!lossless && std::max(canvasWidth, canvasHeight) > kMaxJpegSide) {
            const double k = double(kMaxJpegSide) / std::max(canvasWidth, canvasHeight);
            const auto fit = [k](int side, double& dpi) {
                // The JPEG names whole dots per inch, so the side follows a whole
                // resolution: the page size computed from the file is then exact.
                const double wholeDpi = std::floor(dpi * k);
                const double axis = wholeDpi >= 1 ? wholeDpi / dpi : k;
                dpi *= axis;
                return std::clamp(roundHalfEven(side * axis), 1, kMaxJpegSide);
            };
            const int fittedWidth = fit(canvasWidth, settings.horizontalResolution);
            const int fittedHeight = fit(canvasHeight, settings.verticalResolution);
            width = swapsAxes ? fittedHeight : fittedWidth;
            height = swapsAxes ? fittedWidth : fittedHeight;
        }

        // Reduced first, so colours are converted and pixels turned for the page image's
        // size only; with transparency the picture is first put on paper, so that the
        // resampling does not pull colour out of transparent pixels.
        vips::VImage canvas = image;
        if (!canvas.has_alpha()) {
            const bool stored = orientationSwapsAxes(source.orientation());
            const int storedWidth = stored ? height : width;
            const int storedHeight = stored ? width : height;
            if (canvas.width() != storedWidth || canvas.height() != storedHeight) {
                canvas = resizeTo(canvas, storedWidth, storedHeight);
                // The turns below read the reduced picture in any order.
                if (source.orientation() != 1 || settings.rotation != 0)
                    canvas = canvas.copy_memory();
            }
        }
        canvas = applyOrientation(canvas, source.orientation());
        if (lossless)
            return RenderLossless(source, settings, canvas, width, height);
        canvas = convertToColourModel(canvas, settings.colorModel);
        canvas = resizeTo(canvas, width, height);
        canvas = turn(canvas, settings.rotation);

        // A single huge page can take a long time to compute; a cancel stops it midway.
        const CancelWatch watch(canvas, progress);
        const QByteArray jpeg = EncodePageImage(settings, canvas);
        if (watch.stopped())
            return false;
        m_imageHorizontalDpi = settings.horizontalResolution;
        m_imageVerticalDpi = settings.verticalResolution;
        source.setEncodedPageImage(jpeg);
        return ComposeImagePage(jpeg);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

bool ImagePageJob::RenderLossless(ImageSource& source, PageImageSettings& settings,
                                  const vips::VImage& upright, int width, int height)
{
    if (!m_document)
        return false;
    const UprightFacts facts = uprightFacts(source);
    const bool fullSize = width == facts.pixelWidth && height == facts.pixelHeight;
    const LosslessPixels pixels = toLosslessColourModel(upright, settings.colorModel);
    vips::VImage canvas = pixels.image;
    if (canvas.width() != width || canvas.height() != height) {
        if (pixels.alpha) {
            // Resampled with each colour weighted by its alpha: transparent pixels would
            // otherwise lend their hidden colour to the edges of what shows.
            const VipsBandFormat format = canvas.format();
            const double maxAlpha = format == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
            canvas =
                resizeTo(canvas.premultiply(vips::VImage::option()->set("max_alpha", maxAlpha)),
                         width, height)
                    .unpremultiply(vips::VImage::option()->set("max_alpha", maxAlpha))
                    .cast(format);
        } else {
            canvas = resizeTo(canvas, width, height);
        }
    }
    canvas = turn(canvas, settings.rotation);

    FlateLayout layout;
    layout.colourBands = pixels.colourBands;
    layout.alpha = pixels.alpha;
    layout.bitsPerComponent = canvas.format() == VIPS_FORMAT_USHORT ? 16 : 8;
    // Decoders widen 1-bit samples to 0 and 255; stored as they came, they are 1 bit again.
    if (pixels.asStored && fullSize && layout.colourBands == 1 && !layout.alpha &&
        source.bitsPerSample() == 1 && canvas.format() == VIPS_FORMAT_UCHAR)
        layout.bitsPerComponent = 1;

    PageImage image;
    image.encoding = PageImage::Encoding::FlatePng;
    image.width = canvas.width();
    image.height = canvas.height();
    image.components = layout.colourBands;
    image.bitsPerComponent = layout.bitsPerComponent;
    image.iccProfile = pixels.iccProfile;
    SpooledData mask;
    // A single huge page can take a long time to compute; a cancel stops it midway.
    const CancelWatch watch(canvas, progress);
    const bool spooled =
        spoolFlateImage(canvas, layout, *m_document, image.data, layout.alpha ? &mask : nullptr);
    if (watch.stopped() || !spooled)
        return false;
    if (layout.alpha) {
        image.softMask = std::move(mask);
        image.maskBitsPerComponent = layout.bitsPerComponent;
    }
    m_imageHorizontalDpi = settings.horizontalResolution;
    m_imageVerticalDpi = settings.verticalResolution;
    return insertPage(image, placementFor(image.width, image.height, settings.horizontalResolution,
                                          settings.verticalResolution));
}

bool ImagePageJob::ComposeImagePage(const QByteArray& jpeg)
{
    if (!m_document)
        return false;
    const std::optional<JpegFacts> facts = readJpegFacts(jpeg);
    if (!facts)
        return false;
    // The page image's own resolution, exact where it is known; what its JPEG names otherwise.
    const double xd = m_imageHorizontalDpi > 0       ? m_imageHorizontalDpi
                      : facts->horizontalDensity > 0 ? facts->horizontalDensity
                                                     : 72.0;
    const double yd = m_imageVerticalDpi > 0       ? m_imageVerticalDpi
                      : facts->verticalDensity > 0 ? facts->verticalDensity
                                                   : 72.0;
    if (!m_document->insertImagePage(int(m_insertionIndex), jpeg, *facts,
                                     placementFor(facts->width, facts->height, xd, yd)))
        return false;
    ++m_insertionIndex;
    m_pageProduced = true;
    return true;
}

bool ImagePageJob::insertPage(const PageImage& image, const ImagePlacement& placement)
{
    if (!m_document || !m_document->insertPage(int(m_insertionIndex), image, placement))
        return false;
    ++m_insertionIndex;
    m_pageProduced = true;
    return true;
}

} // namespace folivo
