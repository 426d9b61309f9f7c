#pragma once

#include "base/Result.h"
#include "engine/AllToPDFConversionOptions.h"
#include "engine/ImageSupport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstdint>
#include <vips/vips8>

namespace folivo {

class ImageSource;
class PdfOutputDocument;
struct ImagePlacement;
struct PageImage;

// How one representation of a source becomes its page image. The job keeps one set
// for the source it is converting: the forced resolution, once set by a reduced
// representation, holds for the rest of that source.
struct PageImageSettings {
    double quality = 0.85;
    std::int32_t format = kImageFormatJPEG;
    std::int32_t colorModel = ColorModelRGB;
    // Written into the JPEG; dots per inch along the page image's rows and columns.
    double horizontalResolution = 72;
    double verticalResolution = 72;
    // Greater than 0: replaces both resolutions (the downsampling resolution).
    double forcedResolution = 0;
    double printableWidth = 0; // points, on page-setup pages only
    double printableHeight = 0;
    // Counter-clockwise degrees: the negated turn of the source.
    std::int64_t rotation = 0;
};

// Largest side, in pixels, that a JPEG encoder accepts.
inline constexpr int kMaxJpegSide = 65500;

// Turns every representation of one image file (each page of a TIFF, each frame of an
// animation, the one picture of an ordinary file) into a page that shows it as a JPEG:
// a page of the image's own size, or a page-setup page with margins, fitting and
// centring. A file's own orientation (EXIF) is applied first, so the page shows what
// viewers show; the source's turn comes on top of it. With the image data option set to
// keep the original, a JPEG file that the page shows unchanged goes in as it is (its turns
// done by the page's matrix) and every other page image is stored without loss; pages
// and placement are the same as with JPEG page images. Its page layout and placement are
// defined in PageGeometry.cpp, its pages of original JPEG data in OriginalJpegPage.cpp.
class ImagePageJob {
public:
    ImagePageJob() = default;
    // The page and image fields of the record.
    explicit ImagePageJob(const AllToPDFConversionOptions& options);

    // Points, as exact as the paper: a whole-point page is too small for a viewer or printer
    // to recognise A4 or Letter.
    double pageWidth = 0;
    double pageHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    std::uint64_t orientation = 0; // 1 landscape
    bool centerHorizontally = false;
    bool centerVertically = false;
    double quality = 0.85;
    std::int32_t format = kImageFormatJPEG;
    std::int32_t imageData = ImageDataJPEG;
    std::int32_t colorModel = ColorModelRGB;
    std::int32_t pageSizeOption = PageFollowsImage;
    std::int64_t downsampleResolution = 0;
    std::int64_t scalePercent = 100;
    // Clockwise degrees, a multiple of 90 from -270 to 270; anything else counts as 0.
    std::int64_t rotation = 0;
    // Asked between pages and while a page image is computed; null: never cancelled.
    ProgressCallbackInfo* progress = nullptr;

    // The page as laid out: turned for landscape; (0, 0) when pages follow their images.
    double layoutWidth() const;
    double layoutHeight() const;
    double printableWidth() const { return layoutWidth() - leftMargin - rightMargin; }
    double printableHeight() const { return layoutHeight() - topMargin - bottomMargin; }

    // Appends one page per representation of the file at insertionIndex, turned by angle
    // (clockwise degrees, may be null), and advances the index past them. Succeeds when at
    // least one page was made and the file's data did not end early, with a warning when the
    // pages may not show the file as it is (its data is damaged, pages were left out) and a
    // notice when they do although the file has a fault (its JPEG data lacks the end
    // marker). Otherwise an Unreadable failure whose reason, naming the file, is empty where
    // Folivo cannot tell why (it can when the image data ends early).
    Expected<ImagePageNotes> AppendImagePages(const QUrl& fileURL, const QVariant& angle,
                                              PdfOutputDocument& document,
                                              std::uint64_t& insertionIndex);

    // The scale in percent for the source's current representation, with settings filled
    // for it (the forced resolution is only ever set here, never cleared).
    double DerivePageImageSettings(const ImageSource& source, PageImageSettings& settings) const;

    // Makes the page image of one representation, width x height pixels before the turn,
    // and hands it to ComposeImagePage. False when no page came of it.
    bool RenderRepresentation(ImageSource& source, PageImageSettings& settings,
                              const vips::VImage& image, int width, int height);

    // Puts the JPEG on a new page at the insertion index. False, and no page, when the
    // data is not a JPEG or the page cannot be made.
    bool ComposeImagePage(const QByteArray& jpeg);

    // The page and the matrix for a page image of width x height pixels at the given
    // resolutions, as the page size option, margins and centring say.
    ImagePlacement placementFor(double width, double height, double horizontalDpi,
                                double verticalDpi) const;

    bool cancelled() const { return progress && progress->isConversionCancelled(); }

private:
    // The source's JPEG on a page as it is, when the page image would be that JPEG without
    // a change of its pixels; false, and no page, otherwise.
    bool ComposeOriginalJpeg(ImageSource& source, const PageImageSettings& settings);
    // The page image stored without loss, its transparency as a soft mask.
    bool RenderLossless(ImageSource& source, PageImageSettings& settings,
                        const vips::VImage& upright, int width, int height);
    bool insertPage(const PageImage& image, const ImagePlacement& placement);

    PdfOutputDocument* m_document = nullptr;
    // The resolution the page image was made at, exact: its JPEG can only name whole dots
    // per inch, so page sizes are measured with this one.
    double m_imageHorizontalDpi = 0;
    double m_imageVerticalDpi = 0;
    std::uint64_t m_insertionIndex = 0;
    bool m_pageProduced = false;
    QString m_failure;
    ImagePageNotes m_notes;
};

} // namespace folivo
