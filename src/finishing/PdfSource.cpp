/*
 * Opens a PDF through the buffered file input and reads its page count and first page's size,
 * turning qpdf exceptions into a status or an empty result. open must succeed before pages() has
 * anything to read, and countPDFPages runs both in turn and folds every failure into 0.
 */
#include "finishing/PdfSource.h"

#include "base/Utf8.h"
#include "finishing/PdfFileInput.h"

#include <QFile>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <utility>

namespace folivo {

PdfSource::PdfSource(QString path) : m_path(std::move(path)) {}

PdfSource::~PdfSource() = default;

PdfSource::Status PdfSource::open(const QString& password)
{
    // Cleared first, so any failed open leaves document() null rather than holding the previous
    // document.
    m_pdf.reset();
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        const QByteArray path = QFile::encodeName(m_path);
        // Held in a named string so the pointer passed below stays valid for the whole call.
        const std::string passwordBytes = toUtf8String(password);
        pdf->processInputSource(openPdfFileInput(path.toStdString()),
                                password.isEmpty() ? nullptr : passwordBytes.c_str());
        // Assigned only after the whole input was processed without throwing.
        m_pdf = std::move(pdf);
        return Status::Opened;
    } catch (const QPDFExc& error) {
        return error.getErrorCode() == qpdf_e_password ? Status::WrongPassword : Status::Unreadable;
    } catch (...) {
        return Status::Unreadable;
    }
}

std::optional<PdfSource::Pages> PdfSource::pages() const
{
    if (!m_pdf)
        return std::nullopt;
    return pagesOf(*m_pdf);
}

std::optional<PdfSource::Pages> PdfSource::pagesOf(QPDF& pdf)
{
    try {
        Pages result;
        const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
        result.count = int(pages.size());
        if (!pages.empty()) {
            QPDFObjectHandle box = QPDFPageObjectHelper(pages.front()).getCropBox(true);
            if (box.isRectangle()) {
                const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
                // abs makes the size independent of corner order: a box [612 792 0 0] still gives
                // 612 by 792.
                const QSizeF size(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
                // A non-finite size leaves firstPageSize empty while the count is still returned.
                if (std::isfinite(size.width()) && std::isfinite(size.height()))
                    result.firstPageSize = size;
            }
        }
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

int countPDFPages(const QString& path, const QString& password)
{
    PdfSource source(path);
    if (source.open(password) != PdfSource::Status::Opened)
        return 0;
    const std::optional<PdfSource::Pages> pages = source.pages();
    return pages ? pages->count : 0;
}

} // namespace folivo
