// Classification and reading of one image file, as adding it to the list and converting it
// do: the input kinds (extension, MIME type, decoding probe), the reader Folivo picks
// (libvips' allowed loaders, libicns, libraw, the WebP fallback), the image source walking
// its representations, and the camera raw preview of the list's thumbnails.

#include "FuzzSupport.h"
#include "ImageInputs.h"
#include "engine/ImageProbe.h"
#include "engine/ImageSource.h"
#include "engine/RawDecoder.h"
#include "shell/InputKinds.h"

#include <QUrl>

#include <algorithm>

using namespace folivo;
using namespace folivo::fuzz;

FOLIVO_FUZZ_TARGET(image_reader, 1 << 20)
{
    const std::optional<ImageInput> input = splitImageInput(data, size);
    if (!input)
        return;
    const QString path = writeInput(QStringLiteral("input.") + input->extension, input->content);
    const QUrl url = QUrl::fromLocalFile(path);
    const bool decode = smallEnoughToDecode(path);

    if (decode) {
        const Expected<InputKind> kind = classifyInputFile(url);
        if (kind && kind->code != InputKindImage && kind->code != InputKindPDF)
            fail("an accepted file without a kind code");
        if (!kind && kind.message().isEmpty())
            fail("a refused file without a reason");

        ImageProbe probe;
        if (ProbeImage(probe, url) && !probe.image)
            fail("a successful probe kept no image");
        ReleaseImageProbe(probe);
    }

    ImageSource source;
    if (OpenImageSource(source, url)) {
        if (source.representationCount() < 1 || source.currentRepresentationIndex() != 0)
            fail("an open source has no current representation");
        if (source.pixelWidth() <= 0 || source.pixelHeight() <= 0)
            fail("an open source reports no size");
        const int count = std::min(source.representationCount(), kMaxRepresentations);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                source.makeRepresentationCurrent(i);
            const std::optional<ImageRepresentation> facts = source.representation(i);
            if (!facts || !decode)
                continue;
            // The first representation was read by the probe already, unless the WebP
            // fallback made a file of its own.
            if (i == 0 && !source.deletesOnClose())
                continue;
            if (const std::optional<vips::VImage> image =
                    source.drawableImage(i, PixelAccess::Sequential)) {
                if (image->width() != facts->pixelWidth || image->height() != facts->pixelHeight)
                    fail("an image differs in size from its representation");
                (void)decodesCompletely(*image);
            }
        }
    }
    CloseImageSource(source);

    if (isCameraRawFileName(path))
        (void)loadRawPreview(path, 128);
}
