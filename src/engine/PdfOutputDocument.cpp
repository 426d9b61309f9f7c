/*
 * Builds a PDF with qpdf in which each page shows one image, and writes it without decoding the
 * image data again. Image bytes are first appended to an unnamed temporary file (ImageSpool), and
 * each stream remembers where its bytes lie as SpooledData pieces. insertPage makes the image, an
 * optional shared ICC profile, an optional soft mask and a one-line content stream, then links the
 * page into the page tree. The stream providers read from the spool only when write runs, so the
 * spool must outlive the QPDF object that holds them. Outline entries keep bare page indices, and
 * write resolves them against the pages as they stand then.
 */
#include "engine/PdfOutputDocument.h"

#include "base/PDFDocEncoding.h"
#include "base/PdfFileOutput.h"
#include "engine/AllToPDFConversionOptions.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace folivo {

namespace {

// Encoded page images in a temporary file that has no name: nothing is left behind
// whatever way the process ends.
class ImageSpool {
public:
    // Closing the descriptor frees the file's storage, because open unlinked the file as soon as
    // it was created.
    ~ImageSpool()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // Writes the bytes at the end of the spool and records their place in spooled. The spool is
    // opened lazily on the first non-empty data. On failure spooled is untouched and m_size is not
    // advanced, so the next append writes over any partial bytes.
    bool append(const char* data, qint64 length, SpooledData& spooled)
    {
        // An empty or negative length counts as success and records no piece.
        if (length <= 0)
            return true;
        if (m_fd < 0 && !open())
            return false;
        // start is kept apart from at so the piece can be recorded once the loop is done.
        const off_t start = m_size;
        off_t at = m_size;
        size_t left = size_t(length);
        while (left > 0) {
            // pwrite takes an explicit offset, so the descriptor's file position never matters;
            // the loop carries on after short writes.
            const ssize_t n = ::pwrite(m_fd, data, left, at);
            // A signal arrived before anything was written, so the same write is tried again.
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 is treated as failure, which stops the loop from spinning without
            // progress.
            if (n <= 0)
                return false;
            data += n;
            left -= size_t(n);
            at += n;
        }
        // For example, an image appending 100 and then 50 bytes from offset 0 keeps one piece of
        // 150. If its mask wrote 30 bytes in between, the second write starts at 130 and becomes a
        // new piece.
        m_size = at;
        // Data written in many small pieces stays one piece as long as nothing came between.
        if (!spooled.pieces.empty() &&
            spooled.pieces.back().offset + spooled.pieces.back().length == start)
            spooled.pieces.back().length += length;
        else
            spooled.pieces.push_back({start, length});
        return true;
    }

    // Each piece goes to the writer in one call, straight from the page cache: qpdf keeps a
    // stream's data in a buffer that is copied whenever a call makes it grow, and every copy
    // of a photograph's worth of memory is paid for in page faults.
    bool pipe(const SpooledData& spooled, Pipeline* pipeline) const
    {
        // mmap needs an offset that is a multiple of the page size, so each view starts at the
        // page holding the piece.
        static const qint64 pageSize = qint64(::sysconf(_SC_PAGESIZE));
        for (const SpooledData::Piece& piece : spooled.pieces) {
            // For example, with 4096-byte pages, a piece at offset 10000 of length 500 maps from
            // 8192 for 2308 bytes, and its data starts 1808 bytes into the view.
            const off_t start = off_t(piece.offset - piece.offset % pageSize);
            const size_t length = size_t(piece.offset - start + piece.length);
            // MAP_POPULATE faults the pages in up front. When mapping fails, the piece is read
            // through a buffer instead.
            void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, m_fd, start);
            if (view == MAP_FAILED) {
                if (!copy(piece, pipeline))
                    return false;
                continue;
            }
            // The deleter unmaps the view after the write, even when the pipeline throws.
            const std::unique_ptr<void, std::function<void(void*)>> unmap(
                view, [length](void* v) { ::munmap(v, length); });
            pipeline->write(static_cast<const unsigned char*>(view) + (piece.offset - start),
                            size_t(piece.length));
        }
        // finish is called once, after every piece. A failed copy returns false without it.
        pipeline->finish();
        return true;
    }

private:
    bool copy(const SpooledData::Piece& piece, Pipeline* pipeline) const
    {
        // The buffer holds at most 1 MiB (1 << 20), or the whole piece when it is smaller. Pieces
        // are never empty, because append records only positive lengths.
        std::vector<unsigned char> buffer(size_t(std::min<qint64>(piece.length, 1 << 20)));
        qint64 left = piece.length;
        off_t at = off_t(piece.offset);
        while (left > 0) {
            // pread at an explicit offset, retried on EINTR like the writes in append.
            const ssize_t n = ::pread(m_fd, buffer.data(),
                                      size_t(std::min<qint64>(left, qint64(buffer.size()))), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            pipeline->write(buffer.data(), size_t(n));
            left -= n;
            at += n;
        }
        return true;
    }

    bool open()
    {
        // mkstemp replaces the trailing XXXXXX and creates the file exclusively, in place inside
        // pattern.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/folivo-XXXXXX"));
        m_fd = ::mkstemp(pattern.data());
        if (m_fd < 0)
            return false;
        ::unlink(pattern.constData());
        return true;
    }

    // -1 until the first non-empty append opens the file.
    int m_fd = -1;
    // The end of the written data, and the offset of the next append.
    off_t m_size = 0;
};

// Numbers for content streams and boxes: plain decimals, no exponent, no trailing zeros.
std::string pdfNumber(double value)
{
    // NaN and infinities are written as 0.
    if (!std::isfinite(value))
        value = 0;
    // Four decimals with trailing zeros cut: 12.5 gives "12.5000", then "12.5"; 3.0 gives
    // "3.0000", then "3".
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.00001 rounds to "-0.0000", which the trimming leaves as
    // "-0".
    if (text == "-0")
        text = "0";
    return text.toStdString();
}

// A PDF text string: PDFDocEncoding when it holds the text, else UTF-16BE with a byte
// order mark.
std::string pdfTextString(const QString& text)
{
    std::string bytes = toPDFDocEncodingBytes(text);
    // An empty result for non-empty text is taken to mean that PDFDocEncoding cannot hold it.
    if (!bytes.empty() || text.isEmpty())
        return bytes;
    bytes = "\xfe\xff";
    bytes.reserve(2 + size_t(text.size()) * 2);
    // QChar values are UTF-16 code units, so characters outside the BMP pass through as their
    // surrogate pairs.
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
        // Whole numbers below 1e9 in magnitude become integers, so 595 stays 595. Others become
        // reals through pdfNumber, so 841.89 becomes "841.89".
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
    std::shared_ptr<ImageSpool> spool = std::make_shared<ImageSpool>();
    // Holds every page, the image streams and the providers that capture the spool.
    QPDF pdf;
    struct OutlineEntry {
        QString title;
        // Not checked when added; write skips indices that match no page.
        int pageIndex;
    };
    std::vector<OutlineEntry> outline;
    // One stream per distinct profile: the photographs of one camera share theirs.
    QHash<QByteArray, QPDFObjectHandle> profiles;
    // Set by insertPage when an image or its mask has 16-bit samples; write then asks for PDF 1.5
    // or later.
    bool sixteenBitSamples = false;
};

qint64 SpooledData::size() const
{
    // The byte count of a stream: the sum of its pieces, wherever they lie in the spool.
    qint64 total = 0;
    for (const Piece& piece : pieces)
        total += piece.length;
    return total;
}

PdfOutputDocument::PdfOutputDocument() : m_state(std::make_unique<State>())
{
    m_state->pdf.setSuppressWarnings(true);
    // Starts from an empty document, so pages can be inserted at once.
    m_state->pdf.emptyPDF();
}

PdfOutputDocument::~PdfOutputDocument() = default;

int PdfOutputDocument::pageCount() const
{
    try {
        // A qpdf error while reading the page tree is reported as zero pages.
        return int(m_state->pdf.getAllPages().size());
    } catch (const std::exception&) {
        return 0;
    }
}

bool PdfOutputDocument::insertImagePage(int index, const QByteArray& jpeg, const JpegFacts& facts,
                                        const ImagePlacement& placement)
{
    // Only 8-bit JPEG samples are accepted, matching the check in insertPage.
    if (facts.width <= 0 || facts.height <= 0 || facts.bitsPerComponent != 8)
        return false;
    PageImage image;
    image.encoding = PageImage::Encoding::Jpeg;
    image.width = facts.width;
    image.height = facts.height;
    image.components = facts.components;
    // A four-component JPEG with the Adobe marker becomes a /Decode array in insertPage.
    image.invertedCmyk = facts.components == 4 && facts.adobeMarker;
    // If spooling fails, no page is made.
    if (!spool(jpeg.constData(), jpeg.size(), image.data))
        return false;
    return insertPage(index, image, placement);
}

bool PdfOutputDocument::spool(const char* bytes, qint64 length, SpooledData& data)
{
    return m_state->spool->append(bytes, length, data);
}

namespace {

// Maps the component count to a device colour space. Any other count gives nullptr, which
// insertPage rejects.
const char* deviceSpace(int components)
{
    switch (components) {
    case 1:
        return "/DeviceGray";
    case 3:
        return "/DeviceRGB";
    case 4:
        return "/DeviceCMYK";
    default:
        return nullptr;
    }
}

bool isSampleDepth(int bits)
{
    // The sample depths a PDF image may have.
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Predictor 15 means PNG rows, each with its own filter byte; Columns is the image width in
// pixels.
QPDFObjectHandle pngPredictor(int colours, int bits, int columns)
{
    QPDFObjectHandle parameters = QPDFObjectHandle::newDictionary();
    parameters.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
    parameters.replaceKey("/Colors", QPDFObjectHandle::newInteger(colours));
    parameters.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bits));
    parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(columns));
    return parameters;
}

} // namespace

bool PdfOutputDocument::insertPage(int index, const PageImage& image,
                                   const ImagePlacement& placement)
{
    const char* colourSpace = deviceSpace(image.components);
    const bool jpeg = image.encoding == PageImage::Encoding::Jpeg;
    // Everything is checked before any qpdf object is made.
    if (!colourSpace || image.width <= 0 || image.height <= 0 || placement.pageWidth <= 0 ||
        placement.pageHeight <= 0 || image.data.pieces.empty())
        return false;
    // A JPEG must have 8-bit samples; zlib data may use any PDF sample depth.
    if (jpeg ? image.bitsPerComponent != 8 : !isSampleDepth(image.bitsPerComponent))
        return false;
    // A soft mask is allowed only with zlib data.
    if (image.softMask && (jpeg || !isSampleDepth(image.maskBitsPerComponent)))
        return false;

    try {
        QPDF& pdf = m_state->pdf;
        // Each provider holds a copy of this pointer, so the spool lives as long as any stream
        // that reads from it.
        const std::shared_ptr<ImageSpool> spool = m_state->spool;
        const auto imageStream = [&](int width, int height) {
            QPDFObjectHandle stream = pdf.newStream();
            QPDFObjectHandle dict = stream.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
            return stream;
        };
        const auto provide = [&](QPDFObjectHandle& stream, const SpooledData& data,
                                 QPDFObjectHandle filter, QPDFObjectHandle parameters) {
            // data is captured by value, so the PageImage may be gone before write runs the
            // provider and reads the pieces back.
            stream.replaceStreamData([spool, data](Pipeline* pipeline, bool,
                                                   bool) { return spool->pipe(data, pipeline); },
                                     filter, parameters);
            // The data is final as spooled. Left to itself the writer would first try to filter
            // it, find that it cannot, and ask for every byte a second time.
            stream.setFilterOnWrite(false);
        };

        QPDFObjectHandle xobject = imageStream(image.width, image.height);
        QPDFObjectHandle dict = xobject.getDict();
        if (image.iccProfile.isEmpty()) {
            dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
        } else {
            // operator[] inserts an empty handle on the first lookup of a profile. isInitialized
            // then decides whether its stream must still be made, so identical profile bytes share
            // one stream.
            QPDFObjectHandle& profile = m_state->profiles[image.iccProfile];
            if (!profile.isInitialized()) {
                profile = pdf.newStream(image.iccProfile.toStdString());
                profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(image.components));
                profile.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(colourSpace));
            }
            QPDFObjectHandle space = QPDFObjectHandle::newArray();
            space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
            space.appendItem(profile);
            dict.replaceKey("/ColorSpace", space);
        }
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(image.bitsPerComponent));
        // The [1 0] pairs invert each of the four components as it is read.
        if (image.components == 4 && image.invertedCmyk)
            dict.replaceKey("/Decode", realArray({1, 0, 1, 0, 1, 0, 1, 0}));
        if (jpeg) {
            provide(xobject, image.data, QPDFObjectHandle::newName("/DCTDecode"),
                    QPDFObjectHandle::newNull());
        } else {
            provide(xobject, image.data, QPDFObjectHandle::newName("/FlateDecode"),
                    pngPredictor(image.components, image.bitsPerComponent, image.width));
        }
        if (image.softMask) {
            // The mask takes the image's width and height.
            QPDFObjectHandle mask = imageStream(image.width, image.height);
            mask.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
            mask.getDict().replaceKey("/BitsPerComponent",
                                      QPDFObjectHandle::newInteger(image.maskBitsPerComponent));
            provide(mask, *image.softMask, QPDFObjectHandle::newName("/FlateDecode"),
                    pngPredictor(1, image.maskBitsPerComponent, image.width));
            dict.replaceKey("/SMask", mask);
        }
        if (image.bitsPerComponent == 16 || (image.softMask && image.maskBitsPerComponent == 16))
            m_state->sixteenBitSamples = true;

        // For example, a 500 x 300 point image with its lower left corner at (47.5, 270) gives "q
        // 500 0 0 300 47.5 270 cm /Im0 Do Q". cm maps the image's unit square onto that rectangle.
        const std::string content = "q " + pdfNumber(placement.a) + " " + pdfNumber(placement.b) +
                                    " " + pdfNumber(placement.c) + " " + pdfNumber(placement.d) +
                                    " " + pdfNumber(placement.tx) + " " + pdfNumber(placement.ty) +
                                    " cm /Im0 Do Q\n";
        QPDFObjectHandle contents = pdf.newStream(content);

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", xobject);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", realArray({0, 0, placement.pageWidth, placement.pageHeight}));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", contents);
        // The page is made indirect before it goes into the page tree.
        page = pdf.makeIndirectObject(page);

        // The document's own page list, which qpdf keeps: a list of page helpers made
        // afresh for every page would make a file of n pages cost n * n.
        QPDFPageDocumentHelper pages(pdf);
        const std::vector<QPDFObjectHandle>& all = pdf.getAllPages();
        // An index of an existing page inserts before it. Any other index, negative or past the
        // end, appends.
        if (index >= 0 && size_t(index) < all.size())
            pages.addPageAt(QPDFPageObjectHelper(page), true,
                            QPDFPageObjectHelper(all[size_t(index)]));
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
        // For example, a box of 0 0 595 842 gives 595 x 842.
        return QSizeF(box.urx - box.llx, box.ury - box.lly);
    } catch (const std::exception&) {
        return {};
    }
}

void PdfOutputDocument::addOutlineEntry(const QString& title, int pageIndex)
{
    // The page index is kept as given and checked only in write.
    m_state->outline.push_back({title, pageIndex});
}

int PdfOutputDocument::outlineEntryCount() const
{
    return int(m_state->outline.size());
}

Result PdfOutputDocument::write(const QString& path, const DocumentAttributes& documentAttributes)
{
    try {
        QPDF& pdf = m_state->pdf;
        QPDFObjectHandle root = pdf.getRoot();
        // The outline is built at write time, so an entry points at whatever page holds its index
        // after all insertions.
        if (!m_state->outline.empty()) {
            const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
            QPDFObjectHandle outlines =
                pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
            std::vector<QPDFObjectHandle> items;
            for (const State::OutlineEntry& entry : m_state->outline) {
                // Entries whose page does not exist are dropped and leave no gap in the chain.
                if (entry.pageIndex < 0 || size_t(entry.pageIndex) >= pages.size())
                    continue;
                const QSizeF crop = pageCropBoxSize(entry.pageIndex);
                QPDFObjectHandle destination = QPDFObjectHandle::newArray();
                destination.appendItem(pages[size_t(entry.pageIndex)]);
                destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
                destination.appendItem(QPDFObjectHandle::newInteger(0));
                // /XYZ with left 0, top at the crop box height and a null zoom opens the page at
                // its top-left corner and keeps the reader's zoom.
                destination.appendItem(QPDFObjectHandle::newReal(pdfNumber(crop.height())));
                destination.appendItem(QPDFObjectHandle::newNull());
                QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
                item.replaceKey("/Title", QPDFObjectHandle::newString(pdfTextString(entry.title)));
                item.replaceKey("/Parent", outlines);
                item.replaceKey("/Dest", destination);
                items.push_back(pdf.makeIndirectObject(item));
            }
            // Each item links to its neighbours, so the first has no /Prev and the last has no
            // /Next.
            for (size_t i = 0; i < items.size(); ++i) {
                if (i > 0)
                    items[i].replaceKey("/Prev", items[i - 1]);
                if (i + 1 < items.size())
                    items[i].replaceKey("/Next", items[i + 1]);
            }
            // When every entry was dropped, the catalog gets no /Outlines.
            if (!items.empty()) {
                outlines.replaceKey("/First", items.front());
                outlines.replaceKey("/Last", items.back());
                // A positive count of the top-level items.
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
            // Empty attributes are left out of the information dictionary.
            if (!text->isEmpty())
                info.replaceKey(name, QPDFObjectHandle::newString(pdfTextString(*text)));
        }
        // With no attributes at all, the trailer is left without /Info.
        if (info.getKeys().empty())
            pdf.getTrailer().removeKey("/Info");
        else
            pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

        PdfFileOutput file(QFile::encodeName(path).toStdString());
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&file);
        writer.setObjectStreamMode(qpdf_o_generate);
        // Compresses the streams that are not yet compressed, such as the content streams and the
        // ICC profiles.
        writer.setCompressStreams(true);
        // The image streams are written as they were spooled: decoding the zlib data to
        // compress it again would cost time and lose its PNG filters.
        writer.setDecodeLevel(qpdf_dl_none);
        // Samples of 16 bits came with PDF 1.5.
        if (m_state->sixteenBitSamples)
            writer.setMinimumPDFVersion("1.5");
        // The image providers run here, reading the spool piece by piece.
        writer.write();
        file.close();
        return Result::success();
    } catch (const QPDFSystemError& e) {
        // System errors are described by the errno message, and other qpdf errors by their own
        // text.
        return Result::failure(QString::fromLocal8Bit(std::strerror(e.getErrno())));
    } catch (const std::exception& e) {
        return Result::failure(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace folivo
