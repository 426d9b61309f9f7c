#pragma once

#include <QSizeF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

// A document opened once and handed to the one job that reads it: taking it leaves nothing
// behind, so the job is its only owner and can let it go as soon as it is done with it
// (a merge then holds one source's objects at a time, not every source's to the end).
class DocumentHandOff {
public:
    explicit DocumentHandOff(std::shared_ptr<QPDF> document) : m_document(std::move(document)) {}
    std::shared_ptr<QPDF> take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_document, nullptr);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<QPDF> m_document;
};

// The page count of the PDF at path, opened with password when it needs one; 0 when it
// cannot be opened.
int countPDFPages(const QString& path, const QString& password);

} // namespace folivo
