#include "engine/ImagePageJob.h"

#include "engine/FlateImage.h"
#include "engine/ImageSource.h"
#include "engine/JpegData.h"
#include "engine/PdfOutputDocument.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace folivo {

namespace {

enum class ColourFamily { Grey, RGB, CMYK };

VipsInterpretation interpretationOf(const vips::VImage& image)
{
    return vips_image_guess_interpretation(image.get_image());
}

ColourFamily familyOf(const vips::VImage& image)
{
    const VipsInterpretation interpretation = interpretationOf(image);
    if (interpretation == VIPS_INTERPRETATION_CMYK && image.bands() >= 4)
        return ColourFamily::CMYK;
    if (interpretation == VIPS_INTERPRETATION_B_W || interpretation == VIPS_INTERPRETATION_GREY16 ||
        image.bands() <= 2)
        return ColourFamily::Grey;
    return ColourFamily::RGB;
}

bool hasEmbeddedProfile(const vips::VImage& image)
{
    return image.get_typeof(VIPS_META_ICC_NAME) != 0;
}

// The turn and mirror that shows an image stored with an EXIF orientation upright.
vips::VImage applyOrientation(const vips::VImage& image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.flip(VIPS_DIRECTION_HORIZONTAL);
    case 3:
        return image.rot(VIPS_ANGLE_D180);
    case 4:
        return image.flip(VIPS_DIRECTION_VERTICAL);
    case 5: // transposed
        return image.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
    case 6:
        return image.rot(VIPS_ANGLE_D90);
    case 7: // transversed
        return image.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
    case 8:
        return image.rot(VIPS_ANGLE_D270);
    default:
        return image;
    }
}

vips::VImage toEightBits(const vips::VImage& image)
{
    if (image.format() == VIPS_FORMAT_UCHAR)
        return image;
    if (image.format() == VIPS_FORMAT_USHORT)
        return image.cast(VIPS_FORMAT_UCHAR, vips::VImage::option()->set("shift", true));
    return image.cast(VIPS_FORMAT_UCHAR);
}

// True when the image's embedded profile maps colours onto sRGB as they are (an sRGB
// profile, whatever its name or version): most photographs carry one, and converting
// through it would cost as much as decoding the photograph.
bool profileActsAsSRGB(const vips::VImage& image)
{
    if (image.bands() - (image.has_alpha() ? 1 : 0) != 3)
        return false;
    std::vector<unsigned char> samples;
    for (const int r : {0, 128, 255}) {
        for (const int g : {0, 128, 255}) {
            for (const int b : {0, 128, 255})
                samples.insert(samples.end(),
                               {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(b)});
        }
    }
    const int count = int(samples.size() / 3);
    try {
        vips::VImage probe =
            vips::VImage::new_from_memory(samples.data(), samples.size(), count, 1, 3,
                                          VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        size_t length = 0;
        const void* profile = image.get_blob(VIPS_META_ICC_NAME, &length);
        vips_image_set_blob_copy(probe.get_image(), VIPS_META_ICC_NAME, profile, length);
        const vips::VImage mapped =
            probe.icc_transform("srgb", vips::VImage::option()
                                            ->set("embedded", true)
                                            ->set("intent", VIPS_INTENT_RELATIVE)
                                            ->set("depth", 8));
        return (mapped.cast(VIPS_FORMAT_INT) - probe.cast(VIPS_FORMAT_INT)).abs().max() <= 2;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

// 8-bit sRGB, alpha kept: through the embedded profile when the image has one that
// fits, through libvips' own profiles (CMYK) or formulas otherwise.
vips::VImage toSRGB(const vips::VImage& image)
{
    if (hasEmbeddedProfile(image) && !profileActsAsSRGB(image)) {
        try {
            return image.icc_transform("srgb", vips::VImage::option()
                                                   ->set("embedded", true)
                                                   ->set("intent", VIPS_INTENT_RELATIVE)
                                                   ->set("depth", 8));
        } catch (const vips::VError&) {
            // A profile that does not fit the pixels (a grey profile on colour data,
            // a damaged one): the pixels are taken as sRGB.
            vips_error_clear();
        }
    }
    vips::VImage out =
        image.colourspace(VIPS_INTERPRETATION_sRGB,
                          vips::VImage::option()->set("source_space", interpretationOf(image)));
    return toEightBits(out);
}

vips::VImage toGrey(const vips::VImage& image)
{
    const vips::VImage source =
        familyOf(image) == ColourFamily::Grey && !hasEmbeddedProfile(image) ? image : toSRGB(image);
    return toEightBits(
        source.colourspace(VIPS_INTERPRETATION_B_W,
                           vips::VImage::option()->set("source_space", interpretationOf(source))));
}

vips::VImage flattenOnWhite(const vips::VImage& image)
{
    if (!image.has_alpha())
        return image;
    const std::vector<double> white(size_t(image.bands() - 1), 255.0);
    return image.flatten(vips::VImage::option()->set("background", white)->set("max_alpha", 255.0));
}

vips::VImage firstBands(const vips::VImage& image, int bands, VipsInterpretation interpretation)
{
    vips::VImage out = image;
    if (out.bands() > bands)
        out = out.extract_band(0, vips::VImage::option()->set("n", bands));
    if (out.interpretation() != interpretation)
        out = out.copy(vips::VImage::option()->set("interpretation", interpretation));
    return out;
}

int bandsOf(ColourFamily family)
{
    return family == ColourFamily::Grey ? 1 : family == ColourFamily::RGB ? 3 : 4;
}

VipsInterpretation eightBitInterpretation(ColourFamily family)
{
    return family == ColourFamily::Grey  ? VIPS_INTERPRETATION_B_W
           : family == ColourFamily::RGB ? VIPS_INTERPRETATION_sRGB
                                         : VIPS_INTERPRETATION_CMYK;
}

// The family the settings ask for. Asking for CMYK, or keeping CMYK, for an image with
// alpha gives RGB (the model in the settings says so afterwards).
ColourFamily targetFamily(const vips::VImage& image, PageImageSettings& settings)
{
    ColourFamily target = familyOf(image);
    switch (settings.colorModel) {
    case ColorModelRGB:
        target = ColourFamily::RGB;
        break;
    case ColorModelCMYK:
        target = ColourFamily::CMYK;
        break;
    case ColorModelGray:
        target = ColourFamily::Grey;
        break;
    default:
        break;
    }
    if (target == ColourFamily::CMYK && image.has_alpha()) {
        target = ColourFamily::RGB;
        settings.colorModel = ColorModelRGB;
    }
    return target;
}

// The pixels in the target family, 8 bits per component; alpha, where the image has it,
// stays behind the colour bands.
vips::VImage toFamily(const vips::VImage& image, ColourFamily target)
{
    switch (target) {
    case ColourFamily::Grey:
        return toGrey(image);
    case ColourFamily::CMYK: {
        if (familyOf(image) == ColourFamily::CMYK)
            return firstBands(toEightBits(image), 4, VIPS_INTERPRETATION_CMYK);
        const vips::VImage rgb = firstBands(toSRGB(image), 3, VIPS_INTERPRETATION_sRGB);
        return rgb.icc_transform("cmyk", vips::VImage::option()
                                             ->set("input_profile", "srgb")
                                             ->set("embedded", false)
                                             ->set("intent", VIPS_INTENT_RELATIVE)
                                             ->set("depth", 8));
    }
    case ColourFamily::RGB:
        break;
    }
    return toSRGB(image);
}

// The pixels in the colour model of the settings, 8 bits per component, transparency
// painted on white paper.
vips::VImage convertToColourModel(const vips::VImage& image, PageImageSettings& settings)
{
    const ColourFamily target = targetFamily(image, settings);
    return firstBands(flattenOnWhite(toFamily(image, target)), bandsOf(target),
                      eightBitInterpretation(target));
}

// An ICC profile a PDF can take for samples of that many components: a complete profile of
// version 2 or 4 for a device or a colour space of the components' kind.
bool profileFits(const QByteArray& profile, int components)
{
    if (profile.size() < 132 || profile.mid(36, 4) != "acsp")
        return false;
    const quint32 declared = (quint32(quint8(profile[0])) << 24) |
                             (quint32(quint8(profile[1])) << 16) |
                             (quint32(quint8(profile[2])) << 8) | quint32(quint8(profile[3]));
    const int major = quint8(profile[8]);
    const QByteArray deviceClass = profile.mid(12, 4);
    const QByteArray space = profile.mid(16, 4);
    const QByteArray expected = components == 1 ? "GRAY" : components == 3 ? "RGB " : "CMYK";
    return declared >= 132 && declared <= quint32(profile.size()) && (major == 2 || major == 4) &&
           (deviceClass == "mntr" || deviceClass == "scnr" || deviceClass == "prtr" ||
            deviceClass == "spac") &&
           space == expected;
}

QByteArray embeddedProfile(const vips::VImage& image)
{
    if (!hasEmbeddedProfile(image))
        return {};
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

// Page image pixels to be stored without loss: colour bands, then alpha if there is any.
struct LosslessPixels {
    vips::VImage image;
    int colourBands = 0;
    bool alpha = false;
    bool asStored = false; // the samples are the source's own
    QByteArray iccProfile; // the source's, for samples as stored
};

// Samples the page can show as they are: already of the family asked for, 8 or 16 bits,
// nothing but colour and alpha.
bool keepsSamples(const vips::VImage& image, ColourFamily family)
{
    if (image.format() != VIPS_FORMAT_UCHAR && image.format() != VIPS_FORMAT_USHORT)
        return false;
    if (image.bands() != bandsOf(family) + (image.has_alpha() ? 1 : 0))
        return false;
    const VipsInterpretation interpretation = interpretationOf(image);
    switch (family) {
    case ColourFamily::Grey:
        return interpretation == VIPS_INTERPRETATION_B_W ||
               interpretation == VIPS_INTERPRETATION_GREY16;
    case ColourFamily::RGB:
        return interpretation == VIPS_INTERPRETATION_sRGB ||
               interpretation == VIPS_INTERPRETATION_RGB16;
    case ColourFamily::CMYK:
        return interpretation == VIPS_INTERPRETATION_CMYK;
    }
    return false;
}

// The pixels in the colour model of the settings, transparency kept. Samples already in
// that model stay as they are, at their own depth, with their own profile where it fits:
// the page's reader then does the colour conversion that the JPEG page images get here.
LosslessPixels toLosslessColourModel(const vips::VImage& image, PageImageSettings& settings)
{
    const ColourFamily target = targetFamily(image, settings);
    LosslessPixels out;
    out.colourBands = bandsOf(target);
    out.alpha = image.has_alpha() && target != ColourFamily::CMYK;
    if (familyOf(image) == target && keepsSamples(image, target)) {
        out.image = image;
        out.asStored = true;
        const QByteArray profile = embeddedProfile(image);
        if (profileFits(profile, out.colourBands))
            out.iccProfile = profile;
        return out;
    }
    vips::VImage colour =
        firstBands(toFamily(image, target), out.colourBands, eightBitInterpretation(target));
    // Alpha as the source has it, at the colour's depth: the conversions above pass it on
    // in their own ways.
    if (out.alpha)
        colour = colour.bandjoin(toEightBits(image.extract_band(image.bands() - 1)));
    out.image = colour;
    return out;
}

vips::VImage resizeTo(const vips::VImage& image, int width, int height)
{
    if (image.width() == width && image.height() == height)
        return image;
    vips::VImage out =
        image.resize(double(width) / image.width(),
                     vips::VImage::option()->set("vscale", double(height) / image.height()));
    if (out.width() != width || out.height() != height) {
        // libvips rounds its output size itself; a pixel more or less is made up here.
        out =
            out.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return out;
}

// Counter-clockwise degrees as the settings hold them.
vips::VImage turn(const vips::VImage& image, std::int64_t rotation)
{
    switch (rotation) {
    case -90:
    case 270:
        return image.rot(VIPS_ANGLE_D90); // a quarter clockwise
    case 90:
    case -270:
        return image.rot(VIPS_ANGLE_D270);
    case 180:
    case -180:
        return image.rot(VIPS_ANGLE_D180);
    default:
        return image;
    }
}

bool quarterTurnIsOdd(std::int64_t rotation)
{
    return (rotation / 90) % 2 != 0;
}

std::int64_t rotationFromAngle(const QVariant& angle)
{
    if (!angle.isValid() || angle.isNull())
        return 0;
    bool ok = false;
    const qlonglong degrees = angle.toLongLong(&ok);
    if (!ok || degrees < -270 || degrees > 270 || degrees % 90 != 0)
        return 0;
    return degrees;
}

int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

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

// An affine map of the unit square onto itself: U = m[0] u + m[1] v + m[2] and
// V = m[3] u + m[4] v + m[5], with v running up as in PDF.
using UnitMap = std::array<double, 6>;

// Where the stored picture's unit square lands in the upright one: the turns and mirrors
// of applyOrientation, done by a matrix instead of by the pixels.
UnitMap orientationMap(int orientation)
{
    switch (orientation) {
    case 2: // mirrored
        return {-1, 0, 1, 0, 1, 0};
    case 3:
        return {-1, 0, 1, 0, -1, 1};
    case 4: // upside down, mirrored
        return {1, 0, 0, 0, -1, 1};
    case 5: // transposed
        return {0, -1, 1, -1, 0, 1};
    case 6: // a quarter clockwise
        return {0, 1, 0, -1, 0, 1};
    case 7: // transversed
        return {0, 1, 0, 1, 0, 0};
    case 8: // a quarter anticlockwise
        return {0, -1, 1, 1, 0, 0};
    default:
        return {1, 0, 0, 0, 1, 0};
    }
}

// The turn of turn(), counter-clockwise degrees as the settings hold them.
UnitMap turnMap(std::int64_t rotation)
{
    switch (rotation) {
    case -90:
    case 270:
        return orientationMap(6);
    case 90:
    case -270:
        return orientationMap(8);
    case 180:
    case -180:
        return orientationMap(3);
    default:
        return orientationMap(1);
    }
}

// outer after inner.
UnitMap compose(const UnitMap& outer, const UnitMap& inner)
{
    return {outer[0] * inner[0] + outer[1] * inner[3],
            outer[0] * inner[1] + outer[1] * inner[4],
            outer[0] * inner[2] + outer[1] * inner[5] + outer[2],
            outer[3] * inner[0] + outer[4] * inner[3],
            outer[3] * inner[1] + outer[4] * inner[4],
            outer[3] * inner[2] + outer[4] * inner[5] + outer[5]};
}

// Whether the colour model of the settings leaves samples of that many components as
// they are.
bool modelKeeps(std::int32_t colorModel, int components)
{
    switch (colorModel) {
    case ColorModelKeep:
        return true;
    case ColorModelRGB:
        return components == 3;
    case ColorModelCMYK:
        return components == 4;
    case ColorModelGray:
        return components == 1;
    default:
        return false;
    }
}

// Enough for the markers in front of a photograph's frame (EXIF with its thumbnail, XMP,
// a profile); a file that needs more before its frame is stored without loss instead.
constexpr qint64 kJpegHeadBytes = 1 << 20;

} // namespace

UprightFacts uprightFacts(const ImageSource& source)
{
    UprightFacts facts{source.pixelWidth(), source.pixelHeight(), source.horizontalResolution(),
                       source.verticalResolution()};
    if (orientationSwapsAxes(source.orientation())) {
        std::swap(facts.pixelWidth, facts.pixelHeight);
        std::swap(facts.horizontalResolution, facts.verticalResolution);
    }
    return facts;
}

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

double ImagePageJob::layoutWidth() const
{
    if (pageSizeOption == PageFollowsImage)
        return 0;
    return orientation == 1 ? pageHeight : pageWidth;
}

double ImagePageJob::layoutHeight() const
{
    if (pageSizeOption == PageFollowsImage)
        return 0;
    return orientation == 1 ? pageWidth : pageHeight;
}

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

namespace {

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

bool ImagePageJob::AppendImagePages(const QUrl& fileURL, const QVariant& angle,
                                    PdfOutputDocument& document, std::uint64_t& insertionIndex)
{
    rotation = rotationFromAngle(angle);
    m_document = &document;
    m_insertionIndex = insertionIndex;
    m_pageProduced = false;
    m_failure.clear();
    m_warning.clear();
    m_notice.clear();
    // Margins that leave nothing to print on would put every picture at zero size.
    if (pageSizeOption != PageFollowsImage && (printableWidth() <= 0 || printableHeight() <= 0))
        return false;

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
                m_warning = qtTrId("WarningImageDataDamaged").arg(fileURL.toLocalFile());
            else if (scan == JpegScanData::EndMarkerMissing)
                m_notice = qtTrId("NoticeImageDataEndMarkerMissing").arg(fileURL.toLocalFile());
        }
        if (pagesLeftOut && m_pageProduced && m_warning.isEmpty() && !cancelled())
            m_warning = qtTrId("WarningPagesLeftOut").arg(fileURL.toLocalFile());
    }
    CloseImageSource(source);
    insertionIndex = m_insertionIndex;
    m_document = nullptr;
    return m_pageProduced && m_failure.isEmpty();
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
        canvas = convertToColourModel(canvas, settings);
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
        return ComposeImagePage(jpeg, source);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

QByteArray EncodePageImage(const PageImageSettings& settings, const vips::VImage& canvas)
{
    const int q = std::clamp(int(std::lround(settings.quality * 100.0)), 1, 100);
    VipsBlob* blob = nullptr;
    try {
        // Stripped: the source's orientation, profile and metadata have no place on the
        // page image, which is already upright and in the page's colour model.
        blob = canvas.jpegsave_buffer(vips::VImage::option()
                                          ->set("Q", q)
                                          ->set("strip", true)
                                          ->set("optimize_coding", false)
                                          ->set("interlace", false));
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray jpeg(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    if (settings.horizontalResolution == 0 && settings.verticalResolution == 0)
        return jpeg;
    return withJfifDensity(jpeg, jfifDensityFor(settings.horizontalResolution),
                           jfifDensityFor(settings.verticalResolution));
}

bool ImagePageJob::ComposeImagePage(const QByteArray& jpeg, const ImageSource& source)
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

ImagePlacement ImagePageJob::placementFor(double width, double height, double horizontalDpi,
                                          double verticalDpi) const
{
    // The picture's physical size, in points.
    const double physicalWidth = width * 72.0 / horizontalDpi;
    const double physicalHeight = height * 72.0 / verticalDpi;
    ImagePlacement placement;
    if (pageSizeOption == PageFollowsImage) {
        placement.pageWidth = physicalWidth;
        placement.pageHeight = physicalHeight;
        placement.a = placement.pageWidth;
        placement.d = placement.pageHeight;
    } else {
        const double pw = layoutWidth();
        const double ph = layoutHeight();
        const double printW = printableWidth();
        const double printH = printableHeight();
        // A picture larger than the printable area is fitted into it; a smaller one keeps its
        // real size. Both measured in points: pixels alone say nothing of a picture's size.
        double a = physicalWidth;
        double d = physicalHeight;
        if (physicalWidth > printW || physicalHeight > printH) {
            const double fit = 1.0 / std::max(physicalWidth / printW, physicalHeight / printH);
            a = physicalWidth * fit;
            d = physicalHeight * fit;
        }
        placement.pageWidth = pw;
        placement.pageHeight = ph;
        placement.a = a;
        placement.d = d;
        placement.tx = centerHorizontally ? (pw - a) / 2.0 : leftMargin;
        placement.ty = centerVertically ? (ph - d) / 2.0 : ph - topMargin - d;
    }
    return placement;
}

bool ImagePageJob::insertPage(const PageImage& image, const ImagePlacement& placement)
{
    if (!m_document || !m_document->insertPage(int(m_insertionIndex), image, placement))
        return false;
    ++m_insertionIndex;
    m_pageProduced = true;
    return true;
}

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
        facts->height != source.pixelHeight() || !modelKeeps(colorModel, facts->components) ||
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
    const UnitMap map = compose(turnMap(settings.rotation), orientationMap(source.orientation()));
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

bool ImagePageJob::RenderLossless(ImageSource& source, PageImageSettings& settings,
                                  const vips::VImage& upright, int width, int height)
{
    if (!m_document)
        return false;
    const UprightFacts facts = uprightFacts(source);
    const bool fullSize = width == facts.pixelWidth && height == facts.pixelHeight;
    const LosslessPixels pixels = toLosslessColourModel(upright, settings);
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

} // namespace folivo
