#pragma once

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPDF;

namespace folivo {

// A PDF or Illustrator document as qpdf reads it, for the list and the finishing job: the
// one place that decides whether a file opens, with which password, and what its pages are.
class PdfSource {
public:
    enum class Status { Opened, WrongPassword, Unreadable };

    explicit PdfSource(QString path);
    ~PdfSource();
    PdfSource(const PdfSource&) = delete;
    PdfSource& operator=(const PdfSource&) = delete;

    // Opens the file (again) with password, warnings suppressed; an empty password tries
    // the document without one. A password that opens the document but leaves it
    // unreadable counts as Unreadable, so nobody is asked again in vain.
    Status open(const QString& password);

    // The document of the last successful open, shared so a job can keep it instead of
    // reading the file a second time; null after a failed open.
    const std::shared_ptr<QPDF>& document() const { return m_pdf; }

    // The page count, and the first page's crop box as a viewer shows it unturned; none when
    // the page tree cannot be read.
    struct Pages {
        int count = 0;
        std::optional<QSizeF> firstPageSize;
    };
    std::optional<Pages> pages() const;
    static std::optional<Pages> pagesOf(QPDF& pdf);

private:
    QString m_path;
    std::shared_ptr<QPDF> m_pdf;
};

// The page count of the PDF at path, opened with password when it needs one; 0 when it
// cannot be opened.
int countPDFPages(const QString& path, const QString& password);

} // namespace folivo
