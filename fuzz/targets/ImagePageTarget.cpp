// The image page composer on one image file: every representation becomes a JPEG page as
// the options ask (page size from the image or the page setup, margins, centring, colour
// model, scaling, downsampling, quality, a turn), and the document is written.
//
// Input: eight option bytes, then an image input as the image_reader target takes it (one
// byte for the extension, then the file).

#include "FuzzSupport.h"
#include "ImageInputs.h"
#include "engine/ImagePageJob.h"
#include "engine/PdfOutputDocument.h"
#include "finishing/PdfSource.h"

#include <QUrl>

#include <array>

using namespace folivo;
using namespace folivo::fuzz;

namespace {

constexpr std::size_t kOptionBytes = 8;

struct Paper {
    double width;
    double height;
};

// Ordinary papers, a sliver and the largest page a PDF viewer is asked to show.
constexpr std::array<Paper, 4> kPapers = {{{595, 842}, {612, 792}, {12, 9}, {14400, 14400}}};

AllToPDFConversionOptions optionsFrom(const std::uint8_t* b)
{
    AllToPDFConversionOptions options;
    options.imagePageSizeOption = (b[0] & 1) ? PageFromPageSetup : PageFollowsImage;
    options.colorSpaceModel = (b[0] >> 1) & 3;
    options.orientation = (b[0] >> 3) & 1;
    options.centerHorizontally = (b[0] >> 4) & 1;
    options.centerVertically = (b[0] >> 5) & 1;
    options.scalePercent = 1 + b[1] % 200;
    options.downsampleResolution = std::int64_t(b[2]) * 4;
    options.jpegQuality = b[3] / 255.0 * 0.99;
    const Paper& paper = kPapers[b[4] % kPapers.size()];
    options.customPageWidth = paper.width;
    options.customPageHeight = paper.height;
    options.leftMargin = (b[5] & 15) * 8.0;
    options.rightMargin = (b[5] >> 4) * 8.0;
    options.topMargin = (b[6] & 15) * 8.0;
    options.bottomMargin = (b[6] >> 4) * 8.0;
    return options;
}

QVariant angleFrom(std::uint8_t b)
{
    if (b & 0x80)
        return {}; // no turn recorded for the item
    static constexpr int kAngles[] = {0, 90, 180, 270, -90, -180, -270, 45};
    return kAngles[b & 7];
}

} // namespace

FOLIVO_FUZZ_TARGET(image_page, 256 << 10)
{
    if (size <= kOptionBytes)
        return;
    const std::optional<ImageInput> input =
        splitImageInput(data + kOptionBytes, size - kOptionBytes);
    if (!input)
        return;
    const QString path = writeInput(QStringLiteral("page.") + input->extension, input->content);
    if (!smallEnoughToDecode(path, true))
        return;

    const AllToPDFConversionOptions options = optionsFrom(data);
    ImagePageJob job(options);
    PdfOutputDocument document;
    std::uint64_t insertionIndex = 0;
    const bool made = job.AppendImagePages(QUrl::fromLocalFile(path), angleFrom(data[7]), document,
                                           insertionIndex)
                          .ok();
    if (made != (document.pageCount() > 0) || insertionIndex != std::uint64_t(document.pageCount()))
        fail("the page count disagrees with what the job reported");
    if (!made)
        return;
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF box = document.pageCropBoxSize(i);
        if (!(box.width() > 0) || !(box.height() > 0))
            fail("a page without a size");
    }
    const QString output = outputFolder() + QStringLiteral("/pages.pdf");
    if (!document.write(output, DocumentAttributes{}))
        fail("the pages made could not be written");
    if (countPDFPages(output, QString()) != document.pageCount())
        fail("the written document does not show the pages made");
}
