#pragma once

#include "base/Result.h"
#include "engine/AllToPDFConversionOptions.h"
#include "engine/JpegData.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPDF;

namespace folivo {

// Where an image goes on its page: the page's media box (0, 0, width, height) and the
// matrix (a b c d tx ty) that maps the image's unit square onto the page. b and c are
// other than 0 only where the matrix turns or mirrors the image itself.
struct ImagePlacement {
    double pageWidth = 0;
    double pageHeight = 0;
    double a = 0; // drawn width in points, when b and c are 0
    double b = 0;
    double c = 0;
    double d = 0;  // drawn height in points, when b and c are 0
    double tx = 0; // lower left corner, when b and c are 0
    double ty = 0;
};

// Bytes of one stream, kept in the document's spool: where they lie, in order. Pieces of
// two streams made at the same time (an image and its mask) may take turns in the spool.
struct SpooledData {
    struct Piece {
        qint64 offset = 0;
        qint64 length = 0;
    };
    std::vector<Piece> pieces;
    qint64 size() const;
};

// One image of a page, its data already spooled.
struct PageImage {
    enum class Encoding {
        Jpeg,     // the bytes of a JPEG (DCTDecode)
        FlatePng, // zlib data of rows behind PNG filters (FlateDecode, predictor 15)
    };
    Encoding encoding = Encoding::Jpeg;
    SpooledData data;
    int width = 0;
    int height = 0;
    int components = 0;       // 1 grey, 3 RGB, 4 CMYK
    int bitsPerComponent = 8; // 8 for a JPEG; 1, 8 or 16 for zlib data
    // A CMYK JPEG with Adobe's marker, whose samples are stored inverted.
    bool invertedCmyk = false;
    // An ICC profile for the components (ICCBased); empty: the device colour space.
    QByteArray iccProfile;
    // Transparency: one grey component per pixel (0 transparent), same size, as zlib data
    // with PNG filters at maskBitsPerComponent (8 or 16).
    std::optional<SpooledData> softMask;
    int maskBitsPerComponent = 8;
};

// The PDF the engine builds: pages that each show one image, an optional outline, and
// the document information. The image bytes wait in an unlinked temporary file until
// the document is written, so memory does not grow with the number of pages, and
// they are written as they are (a DCTDecode or FlateDecode image), never decoded again.
class PdfOutputDocument {
public:
    PdfOutputDocument();
    ~PdfOutputDocument();
    PdfOutputDocument(const PdfOutputDocument&) = delete;
    PdfOutputDocument& operator=(const PdfOutputDocument&) = delete;

    int pageCount() const;

    // Makes a page showing the JPEG as placed and inserts it before page index (at the
    // end when index is the page count). False, and no page, when the bytes are not a
    // JPEG a PDF can hold or cannot be kept for writing.
    bool insertImagePage(int index, const QByteArray& jpeg, const JpegFacts& facts,
                         const ImagePlacement& placement);

    // Appends bytes to data in the spool, for an image made piece by piece; false when the
    // spool cannot take them (a full disk, say).
    bool spool(const char* bytes, qint64 length, SpooledData& data);

    // Makes a page showing the spooled image as placed, as insertImagePage does for a JPEG.
    // False, and no page, for an image a PDF cannot hold as described.
    bool insertPage(int index, const PageImage& image, const ImagePlacement& placement);

    // The crop box of a page (its media box here); empty for a page that does not exist.
    QSizeF pageCropBoxSize(int index) const;

    // Appends an outline entry whose destination is the top-left corner of page index.
    void addOutlineEntry(const QString& title, int pageIndex);
    int outlineEntryCount() const;

    // Writes the document to path, a new file readable by its owner only. The attributes
    // become the document information, each entry only when its text is not empty. A failure
    // says why (a full disk, say); a partly written file is then left for the caller to
    // remove.
    Result write(const QString& path, const DocumentAttributes& documentAttributes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace folivo
