#pragma once

#include "base/ProgressStatus.h"
#include "base/SourceItem.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>

namespace folivo {

// Colour models of page images.
enum ColorSpaceModel : int {
    ColorModelKeep = 0, // the source's family (grey, RGB or CMYK), 8 bits per component
    ColorModelRGB = 1,
    ColorModelCMYK = 2,
    ColorModelGray = 3,
};

// Page size options of image pages.
enum ImagePageSizeOption : int {
    PageFollowsImage = 0,
    PageFromPageSetup = 1,
};

inline constexpr int kImageFormatJPEG = 4;

// What the page images hold.
enum ImageDataOption : int {
    ImageDataJPEG = 0, // every page image a JPEG at the chosen quality
    // A JPEG source the page shows unchanged keeps its own bytes; every other page image
    // is stored losslessly, with its transparency and its depth of 1 or 16 bits.
    ImageDataKeepOriginal = 1,
};

// The document information of the written PDF; an empty text writes no entry.
struct DocumentAttributes {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
};

// The page and image options of one engine call. The engine borrows all of it.
struct AllToPDFConversionOptions {
    QList<SourceItem> sourceURLs;
    QUrl destinationURL;
    // Receives progress and answers the cancel question; null for neither.
    ProgressCallbackInfo* progressCallback = nullptr;
    bool saveAsSinglePDF = false;
    bool applyTextAttributesToRichText = false;
    bool addBookmarkPerSource = false;
    // Paper in points, as the page setup holds it; orientation 1 turns it.
    double customPageWidth = 0;
    double customPageHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    std::uint64_t orientation = 0; // 1 landscape
    double jpegQuality = 0.85;     // 0 to 0.99
    std::int32_t imageFormat = kImageFormatJPEG;
    std::int32_t imageData = ImageDataJPEG;
    std::int32_t colorSpaceModel = ColorModelRGB;
    std::int32_t imagePageSizeOption = PageFollowsImage;
    std::int64_t downsampleResolution = 0; // dpi; 0 or less: no reduction
    std::int64_t scalePercent = 100;
    bool centerHorizontally = false;
    bool centerVertically = false;
    DocumentAttributes pdfDocumentAttributes;
    QVariantMap textAttributes; // for text sources; images never read it
};

} // namespace folivo
