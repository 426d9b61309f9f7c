#include "engine/ImageProbe.h"

namespace folivo {

ImageProbe::ImageProbe() = default;

ImageProbe::~ImageProbe()
{
    ReleaseImageProbe(*this);
}

bool ProbeImage(ImageProbe& probe, const QUrl& fileURL)
{
    ReleaseImageProbe(probe);
    if (!fileURL.isLocalFile())
        return false;
    probe.reader = openImageReader(fileURL.toLocalFile());
    if (!probe.reader)
        return false;
    // Whether the file is an image at all: a JPEG whose data is damaged still is one, and
    // the conversion tells what is wrong with it.
    std::optional<vips::VImage> image =
        probe.reader->image(0, PixelAccess::Sequential, DataDamage::Tolerated);
    if (!image)
        return false;
    if (image->get_typeof(VIPS_META_ORIENTATION) == G_TYPE_INT)
        probe.orientation = image->get_int(VIPS_META_ORIENTATION);
    else if (const std::optional<ImageRepresentation> facts = probe.reader->representation(0);
             facts && facts->orientation != 1)
        probe.orientation = facts->orientation;
    if (!decodesCompletely(*image))
        return false;
    probe.image = std::move(image);
    return true;
}

void ReleaseImageProbe(ImageProbe& probe)
{
    probe.image.reset();
    probe.reader.reset();
    probe.orientation = 0;
}

} // namespace folivo
