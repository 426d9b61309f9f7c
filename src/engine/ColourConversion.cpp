/*
 * Turns libvips images into the colour family the settings ask for. It gives either 8-bit colour
 * flattened on white, or samples with optional alpha and profile for lossless storage. Each image
 * is sorted into grey, RGB or CMYK, and targetFamily picks the goal and may rewrite the caller's
 * colorModel to RGB. toFamily reaches that goal through sRGB, using an embedded profile unless it
 * acts as sRGB and libvips' colourspace formulas otherwise. profileFits and colourModelKeeps
 * answer from an ICC header or a setting alone.
 */
#include "engine/ColourConversion.h"

#include <vector>

namespace folivo {

namespace {

enum class ColourFamily { Grey, RGB, CMYK };

// A guess libvips makes from the stored interpretation, the bands and the format.
VipsInterpretation interpretationOf(const vips::VImage& image)
{
    return vips_image_guess_interpretation(image.get_image());
}

// CMYK needs at least four bands; one or two bands (grey, perhaps with alpha) count as grey
// whatever the tag, and everything else is RGB.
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

// Sixteen-bit samples are shifted down by 8 bits, so 65535 gives 255 and 32768 gives 128; other
// formats are cast directly.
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
    // Only three colour bands, alpha aside, can be tested against sRGB.
    if (image.bands() - (image.has_alpha() ? 1 : 0) != 3)
        return false;
    std::vector<unsigned char> samples;
    // The probe is one row 27 pixels wide, holding every mix of 0, 128 and 255 per channel.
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
        // The image's profile is copied onto the probe, so the embedded transform below uses it.
        vips_image_set_blob_copy(probe.get_image(), VIPS_META_ICC_NAME, profile, length);
        const vips::VImage mapped =
            probe.icc_transform("srgb", vips::VImage::option()
                                            ->set("embedded", true)
                                            ->set("intent", VIPS_INTENT_RELATIVE)
                                            ->set("depth", 8));
        // The profile acts as sRGB when no channel of any probe pixel moves by more than 2: 128
        // mapped to 130 passes, and 128 mapped to 131 fails.
        return (mapped.cast(VIPS_FORMAT_INT) - probe.cast(VIPS_FORMAT_INT)).abs().max() <= 2;
    } catch (const vips::VError&) {
        // A profile libvips cannot apply counts as not sRGB; toSRGB then tries it in full and
        // falls back if that fails too.
        vips_error_clear();
        return false;
    }
}

// 8-bit sRGB, alpha kept: through the embedded profile when the image has one that
// fits, through libvips' own profiles (CMYK) or formulas otherwise.
vips::VImage toSRGB(const vips::VImage& image)
{
    // A profile that passes the probe is skipped, and the pixels go through the formulas below as
    // if untagged.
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
    // Conversion starts from the guessed interpretation and ends at 8 bits.
    vips::VImage out =
        image.colourspace(VIPS_INTERPRETATION_sRGB,
                          vips::VImage::option()->set("source_space", interpretationOf(image)));
    return toEightBits(out);
}

vips::VImage toGrey(const vips::VImage& image)
{
    // Grey images without a profile go straight to B_W; everything else first passes through
    // toSRGB so that an embedded profile is applied.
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
    // One white 255 per colour band; max_alpha 255 matches the 8-bit images that toFamily returns.
    const std::vector<double> white(size_t(image.bands() - 1), 255.0);
    return image.flatten(vips::VImage::option()->set("background", white)->set("max_alpha", 255.0));
}

// Cuts trailing bands (alpha or extras) beyond the count and retags the interpretation without
// touching the pixels.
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
// alpha gives RGB (colorModel says so afterwards).
ColourFamily targetFamily(const vips::VImage& image, std::int32_t& colorModel)
{
    ColourFamily target = familyOf(image);
    // ColorModelKeep and any unknown value leave the source's own family.
    switch (colorModel) {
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
        colorModel = ColorModelRGB;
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
        // CMYK stays CMYK with no profile conversion; only the depth and the band count change.
        if (familyOf(image) == ColourFamily::CMYK)
            return firstBands(toEightBits(image), 4, VIPS_INTERPRETATION_CMYK);
        // Other sources lose alpha here and go through sRGB into libvips' built-in CMYK profile.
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

QByteArray embeddedProfile(const vips::VImage& image)
{
    // Empty when there is no profile; otherwise the blob's bytes are copied into the array.
    if (!hasEmbeddedProfile(image))
        return {};
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

// Samples the page can show as they are: already of the family asked for, 8 or 16 bits,
// nothing but colour and alpha.
bool keepsSamples(const vips::VImage& image, ColourFamily family)
{
    // For example, RGB with alpha needs exactly four bands of 8 or 16 bits, tagged sRGB or RGB16.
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

} // namespace

vips::VImage convertToColourModel(const vips::VImage& image, std::int32_t& colorModel)
{
    // The family conversion keeps alpha so flattenOnWhite can composite it; the bands are cut and
    // retagged only after that, so the result carries no alpha.
    const ColourFamily target = targetFamily(image, colorModel);
    return firstBands(flattenOnWhite(toFamily(image, target)), bandsOf(target),
                      eightBitInterpretation(target));
}

LosslessPixels toLosslessColourModel(const vips::VImage& image, std::int32_t& colorModel)
{
    const ColourFamily target = targetFamily(image, colorModel);
    LosslessPixels out;
    out.colourBands = bandsOf(target);
    out.alpha = image.has_alpha() && target != ColourFamily::CMYK;
    // Samples already in the target family are stored as they are, with the embedded profile only
    // when its header fits the colour band count.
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

bool profileFits(const QByteArray& profile, int components)
{
    // ICC header checks: 132 bytes cover the 128-byte header and the tag count, and the acsp
    // signature sits at offset 36.
    if (profile.size() < 132 || profile.mid(36, 4) != "acsp")
        return false;
    // Bytes 0 to 3 hold the declared size, big-endian, which must lie between 132 and the actual
    // length.
    const quint32 declared = (quint32(quint8(profile[0])) << 24) |
                             (quint32(quint8(profile[1])) << 16) |
                             (quint32(quint8(profile[2])) << 8) | quint32(quint8(profile[3]));
    // The major version comes from byte 8 and must be 2 or 4; the device class is at offset 12 and
    // the data colour space at 16.
    const int major = quint8(profile[8]);
    const QByteArray deviceClass = profile.mid(12, 4);
    const QByteArray space = profile.mid(16, 4);
    // Any component count other than 1 or 3 is compared with CMYK; RGB carries a trailing space in
    // its four-byte signature.
    const QByteArray expected = components == 1 ? "GRAY" : components == 3 ? "RGB " : "CMYK";
    return declared >= 132 && declared <= quint32(profile.size()) && (major == 2 || major == 4) &&
           (deviceClass == "mntr" || deviceClass == "scnr" || deviceClass == "prtr" ||
            deviceClass == "spac") &&
           space == expected;
}

// Keep accepts any component count, each other model only its own, and unknown models none: RGB
// with 3 is true, RGB with 4 false.
bool colourModelKeeps(std::int32_t colorModel, int components)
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

} // namespace folivo
