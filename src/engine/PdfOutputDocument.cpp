#include "engine/PdfOutputDocument.h"

#include "base/PDFDocEncoding.h"
#include "engine/AllToPDFConversionOptions.h"

#include <QDir>
#include <QFile>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

namespace folivo {

namespace {

// Encoded page images in a temporary file that has no name: nothing is left behind
// whatever way the process ends.
class JpegSpool {
public:
    struct Extent {
        off_t offset = 0;
        size_t length = 0;
    };

    ~JpegSpool()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool append(const QByteArray& bytes, Extent& extent)
    {
        if (m_fd < 0 && !open())
            return false;
        const char* data = bytes.constData();
        size_t left = size_t(bytes.size());
        off_t at = m_size;
        while (left > 0) {
            const ssize_t n = ::pwrite(m_fd, data, left, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            left -= size_t(n);
            at += n;
        }
        extent = {m_size, size_t(bytes.size())};
        m_size = at;
        return true;
    }

    bool pipe(const Extent& extent, Pipeline* pipeline) const
    {
        std::vector<unsigned char> buffer(std::min<size_t>(extent.length, 1 << 20));
        size_t left = extent.length;
        off_t at = extent.offset;
        while (left > 0) {
            const ssize_t n = ::pread(m_fd, buffer.data(), std::min(left, buffer.size()), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            pipeline->write(buffer.data(), size_t(n));
            left -= size_t(n);
            at += n;
        }
        pipeline->finish();
        return true;
    }

private:
    bool open()
    {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/folivo-XXXXXX"));
        m_fd = ::mkstemp(pattern.data());
        if (m_fd < 0)
            return false;
        ::unlink(pattern.constData());
        return true;
    }

    int m_fd = -1;
    off_t m_size = 0;
};

// Numbers for content streams and boxes: plain decimals, no exponent, no trailing zeros.
std::string pdfNumber(double value)
{
    if (!std::isfinite(value))
        value = 0;
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (text == "-0")
        text = "0";
    return text.toStdString();
}

// A PDF text string: PDFDocEncoding when it holds the text, else UTF-16BE with a byte
// order mark.
std::string pdfTextString(const QString& text)
{
    std::string bytes = toPDFDocEncodingBytes(text);
    if (!bytes.empty() || text.isEmpty())
        return bytes;
    bytes = "\xfe\xff";
    bytes.reserve(2 + size_t(text.size()) * 2);
    for (const QChar c : text) {
        bytes.push_back(char(c.unicode() >> 8));
        bytes.push_back(char(c.unicode() & 0xff));
    }
    return bytes;
}

QPDFObjectHandle realArray(std::initializer_list<double> values)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double v : values) {
        if (v == std::floor(v) && std::abs(v) < 1e9)
            array.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(v)));
        else
            array.appendItem(QPDFObjectHandle::newReal(pdfNumber(v)));
    }
    return array;
}

} // namespace

struct PdfOutputDocument::State {
    // The document refers to the spool through its stream providers, so the spool
    // must outlive it.
    std::shared_ptr<JpegSpool> spool = std::make_shared<JpegSpool>();
    QPDF pdf;
    struct OutlineEntry {
        QString title;
        int pageIndex;
    };
    std::vector<OutlineEntry> outline;
};

PdfOutputDocument::PdfOutputDocument() : m_state(std::make_unique<State>())
{
    m_state->pdf.setSuppressWarnings(true);
    m_state->pdf.emptyPDF();
}

PdfOutputDocument::~PdfOutputDocument() = default;

int PdfOutputDocument::pageCount() const
{
    try {
        return int(m_state->pdf.getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

bool PdfOutputDocument::insertImagePage(int index, const QByteArray& jpeg, const JpegFacts& facts,
                                        const ImagePlacement& placement)
{
    if (facts.width <= 0 || facts.height <= 0 || facts.bitsPerComponent != 8 ||
        placement.pageWidth <= 0 || placement.pageHeight <= 0)
        return false;
    const char* colourSpace = nullptr;
    switch (facts.components) {
    case 1:
        colourSpace = "/DeviceGray";
        break;
    case 3:
        colourSpace = "/DeviceRGB";
        break;
    case 4:
        colourSpace = "/DeviceCMYK";
        break;
    default:
        return false;
    }
    JpegSpool::Extent extent;
    if (!m_state->spool->append(jpeg, extent))
        return false;

    try {
        QPDF& pdf = m_state->pdf;
        QPDFObjectHandle image = pdf.newStream();
        QPDFObjectHandle imageDict = image.getDict();
        imageDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        imageDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        imageDict.replaceKey("/Width", QPDFObjectHandle::newInteger(facts.width));
        imageDict.replaceKey("/Height", QPDFObjectHandle::newInteger(facts.height));
        imageDict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
        imageDict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        if (facts.components == 4 && facts.adobeMarker)
            imageDict.replaceKey("/Decode", realArray({1, 0, 1, 0, 1, 0, 1, 0}));
        std::shared_ptr<JpegSpool> spool = m_state->spool;
        image.replaceStreamData([spool, extent](Pipeline* pipeline, bool,
                                                bool) { return spool->pipe(extent, pipeline); },
                                QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());

        const std::string content = "q " + pdfNumber(placement.a) + " 0 0 " +
                                    pdfNumber(placement.d) + " " + pdfNumber(placement.tx) + " " +
                                    pdfNumber(placement.ty) + " cm /Im0 Do Q\n";
        QPDFObjectHandle contents = pdf.newStream(content);

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", realArray({0, 0, placement.pageWidth, placement.pageHeight}));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", contents);
        page = pdf.makeIndirectObject(page);

        QPDFPageDocumentHelper pages(pdf);
        const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        if (index >= 0 && size_t(index) < all.size())
            pages.addPageAt(QPDFPageObjectHelper(page), true, all[size_t(index)]);
        else
            pages.addPage(QPDFPageObjectHelper(page), false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QSizeF PdfOutputDocument::pageCropBoxSize(int index) const
{
    try {
        const std::vector<QPDFObjectHandle>& pages = m_state->pdf.getAllPages();
        if (index < 0 || size_t(index) >= pages.size())
            return {};
        QPDFObjectHandle page = pages[size_t(index)];
        const QPDFObjectHandle::Rectangle box =
            QPDFPageObjectHelper(page).getCropBox(false, false).getArrayAsRectangle();
        return QSizeF(box.urx - box.llx, box.ury - box.lly);
    } catch (const std::exception&) {
        return {};
    }
}

void PdfOutputDocument::addOutlineEntry(const QString& title, int pageIndex)
{
    m_state->outline.push_back({title, pageIndex});
}

int PdfOutputDocument::outlineEntryCount() const
{
    return int(m_state->outline.size());
}

bool PdfOutputDocument::write(const QString& path, const DocumentAttributes& documentAttributes)
{
    try {
        QPDF& pdf = m_state->pdf;
        QPDFObjectHandle root = pdf.getRoot();
        if (!m_state->outline.empty()) {
            const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
            QPDFObjectHandle outlines =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
            std::vector<QPDFObjectHandle> items;
            for (const State::OutlineEntry& entry : m_state->outline) {
                if (entry.pageIndex < 0 || size_t(entry.pageIndex) >= pages.size())
                    continue;
                const QSizeF crop = pageCropBoxSize(entry.pageIndex);
                QPDFObjectHandle destination = QPDFObjectHandle::newArray();
                destination.appendItem(pages[size_t(entry.pageIndex)]);
                destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
                destination.appendItem(QPDFObjectHandle::newInteger(0));
                destination.appendItem(QPDFObjectHandle::newReal(pdfNumber(crop.height())));
                destination.appendItem(QPDFObjectHandle::newNull());
                QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
                item.replaceKey("/Title", QPDFObjectHandle::newString(pdfTextString(entry.title)));
                item.replaceKey("/Parent", outlines);
                item.replaceKey("/Dest", destination);
                items.push_back(pdf.makeIndirectObject(item));
            }
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    items[i].replaceKey("/Prev", items[i - 1]);
                if (i + 1 < items.size())
                    items[i].replaceKey("/Next", items[i + 1]);
            }
            if (!items.empty()) {
                outlines.replaceKey("/First", items.front());
                outlines.replaceKey("/Last", items.back());
                outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(qint64(items.size())));
                root.replaceKey("/Outlines", outlines);
            }
        }

        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        const std::pair<const QString*, const char*> fields[] = {
            {&documentAttributes.title, "/Title"},     {&documentAttributes.author, "/Author"},
            {&documentAttributes.subject, "/Subject"}, {&documentAttributes.keywords, "/Keywords"},
            {&documentAttributes.creator, "/Creator"},
        };
        for (const auto& [text, name] : fields) {
            if (!text->isEmpty())
                info.replaceKey(name, QPDFObjectHandle::newString(pdfTextString(*text)));
        }
        if (info.getKeys().empty())
            pdf.getTrailer().removeKey("/Info");
        else
            pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

        // The writer keeps the name and reads it again when it makes the document's ID.
        const QByteArray fileName = QFile::encodeName(path);
        QPDFWriter writer(pdf, fileName.constData());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.write();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace folivo
