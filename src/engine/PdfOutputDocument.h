#pragma once

#include "base/Result.h"
#include "engine/AllToPDFConversionOptions.h"
#include "engine/JpegData.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>

class QPDF;

namespace folivo {

// Where a JPEG goes on its page: the page's media box (0, 0, width, height) and the
// matrix (a 0 0 d tx ty) that maps the image's unit square onto the page.
struct ImagePlacement {
    double pageWidth = 0;
    double pageHeight = 0;
    double a = 0;  // drawn width in points
    double d = 0;  // drawn height in points
    double tx = 0; // lower left corner
    double ty = 0;
};

// The PDF the engine builds: pages that each show one JPEG, an optional outline, and
// the document information. The JPEG bytes wait in an unlinked temporary file until
// the document is written, so memory does not grow with the number of pages, and
// they are written as they are (a DCTDecode image), never decoded again.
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
