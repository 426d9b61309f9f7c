#include "finishing/Metadata.h"

#include "base/PDFDocEncoding.h"
#include "base/VLTUtil.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace folivo {

namespace {

constexpr std::string_view kRdfRoot =
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
constexpr std::string_view kFormatAnchor = "<dc:format>application/pdf</dc:format>";
constexpr std::string_view kDublinCoreContainer =
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
    "<dc:format>application/pdf</dc:format>  </rdf:Description>";
constexpr std::string_view kAdobePdfOpening =
    "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">";
constexpr std::string_view kXmpBasicOpening =
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">";
constexpr std::string_view kDescriptionEnd = "</rdf:Description>";

bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The code points of value up to its first NUL, or none when that part is not
// well-formed UTF-8 or holds a surrogate or a noncharacter.
std::optional<std::u32string> decodeUtf8(std::string_view value)
{
    std::u32string out;
    size_t i = 0;
    const auto byteAt = [&](size_t at) -> unsigned {
        return at < value.size() ? static_cast<unsigned char>(value[at]) : 0u;
    };
    while (i < value.size()) {
        const unsigned lead = byteAt(i);
        if (lead == 0)
            break;
        char32_t c;
        size_t length;
        char32_t minimum;
        if (lead < 0x80) {
            c = lead;
            length = 1;
            minimum = 0;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            c = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            c = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned next = byteAt(i + k);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isNoncharacter(c))
            return std::nullopt;
        out.push_back(c);
        i += length;
    }
    return out;
}

std::string utf16BigEndianWithMark(const std::u32string& text)
{
    std::string bytes = "\xFE\xFF";
    const auto putUnit = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(unit & 0xFF));
    };
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            putUnit(0xD800 + ((c - 0x10000) >> 10));
            putUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            putUnit(c);
        }
    }
    return bytes;
}

void storeText(InfoField& field, const QString& text)
{
    std::string encoded = toPDFDocEncodingBytes(text);
    field.isUTF8 = encoded.empty();
    field.value = field.isUTF8 ? text.toUtf8().toStdString() : std::move(encoded);
}

// The slot's value as XML character data.
std::string xmlText(const InfoField& field)
{
    std::string utf8;
    if (field.isUTF8) {
        // Only what the information dictionary can hold goes into the packet too.
        if (const auto decoded = decodeUtf8(field.value))
            utf8 = QString::fromUcs4(decoded->data(), static_cast<qsizetype>(decoded->size()))
                       .toUtf8()
                       .toStdString();
    } else {
        utf8 = fromPDFDocEncodingBytes(field.value).toUtf8().toStdString();
    }
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char ch : utf8) {
        switch (ch) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped.push_back(ch);
        }
    }
    return escaped;
}

struct Span {
    size_t start = std::string::npos;
    size_t end = std::string::npos; // one past the closing text
    bool found() const { return start != std::string::npos; }
};

// The first element from opening through closing text. The closing text is
// looked for after the opening one, so a stray closing text before it never
// makes an inverted span.
Span findElement(const std::string& packet, std::string_view opening, std::string_view closing)
{
    const size_t start = packet.find(opening);
    if (start == std::string::npos)
        return {};
    const size_t close = packet.find(closing, start + opening.size());
    if (close == std::string::npos)
        return {};
    return {start, close + closing.size()};
}

void removeElement(std::string& packet, std::string_view opening, std::string_view closing)
{
    const Span span = findElement(packet, opening, closing);
    if (span.found())
        packet.erase(span.start, span.end - span.start);
}

std::string elementText(const std::string& packet, std::string_view opening,
                        std::string_view closing)
{
    const Span span = findElement(packet, opening, closing);
    return span.found() ? packet.substr(span.start, span.end - span.start) : std::string();
}

bool insertAfter(std::string& packet, std::string_view anchor, std::string_view text)
{
    const size_t at = packet.find(anchor);
    if (at == std::string::npos)
        return false;
    packet.insert(at + anchor.size(), text);
    return true;
}

void editDublinCore(std::string& packet, const FinishingJobOptions& options)
{
    const auto& fields = options.infoFields;
    std::string collection;
    if (fields[InfoTitle].present) {
        removeElement(packet, "<dc:title>", "</dc:title>");
        collection += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                      xmlText(fields[InfoTitle]) + "</rdf:li></rdf:Alt></dc:title>";
    }
    if (fields[InfoAuthor].present) {
        removeElement(packet, "<dc:creator>", "</dc:creator>");
        collection += "<dc:creator><rdf:Seq><rdf:li>" + xmlText(fields[InfoAuthor]) +
                      "</rdf:li></rdf:Seq></dc:creator>";
    }
    if (fields[InfoSubject].present) {
        removeElement(packet, "<dc:description>", "</dc:description>");
        collection += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                      xmlText(fields[InfoSubject]) + "</rdf:li></rdf:Alt></dc:description>";
    }
    // Keywords belong to the Adobe PDF schema; a dc:subject would contradict them.
    if (fields[InfoKeywords].present)
        removeElement(packet, "<dc:subject>", "</dc:subject>");

    if (packet.find(kFormatAnchor) == std::string::npos)
        insertAfter(packet, kRdfRoot, kDublinCoreContainer);
    insertAfter(packet, kFormatAnchor, collection);
}

void editAdobePdf(std::string& packet, const FinishingJobOptions& options)
{
    const auto& fields = options.infoFields;
    std::string collection;
    if (options.applyMetadata && fields[InfoKeywords].present)
        collection = "<pdf:Keywords>" + xmlText(fields[InfoKeywords]) + "</pdf:Keywords>";
    else
        collection = elementText(packet, "<pdf:Keywords>", "</pdf:Keywords>");
    removeElement(packet, "<pdf:Keywords>", "</pdf:Keywords>");

    if (fields[InfoProducer].present)
        collection += "<pdf:Producer>" + xmlText(fields[InfoProducer]) + "</pdf:Producer>";
    else
        collection += elementText(packet, "<pdf:Producer>", "</pdf:Producer>");
    removeElement(packet, "<pdf:Producer>", "</pdf:Producer>");

    insertAfter(packet, kRdfRoot,
                std::string(kAdobePdfOpening) + collection + std::string(kDescriptionEnd));
}

void editXmpBasic(std::string& packet, const FinishingJobOptions& options)
{
    const std::string element =
        "<xmp:CreatorTool>" + xmlText(options.infoFields[InfoCreator]) + "</xmp:CreatorTool>";
    const Span span = findElement(packet, "<xmp:CreatorTool>", "</xmp:CreatorTool>");
    if (span.found())
        packet.replace(span.start, span.end - span.start, element);
    else
        insertAfter(packet, kRdfRoot,
                    std::string(kXmpBasicOpening) + element + std::string(kDescriptionEnd));
}

void writeXmpPacket(const FinishingJobOptions& options, QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isDictionary())
        return;
    QPDFObjectHandle metadata = root.getKey("/Metadata");
    if (!metadata.isStream() || !metadata.getDict().isDictionary())
        return;
    const std::shared_ptr<Buffer> data = metadata.getStreamData();
    std::string packet(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    if (packet.empty())
        return;
    metadata.replaceStreamData(editXmpPacket(std::move(packet), options),
                               QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

} // namespace

void fillMetadataOptions(FinishingJobOptions& options, const MetadataOverride& metadata)
{
    options.applyMetadata = true;
    const std::pair<InfoSlot, const std::optional<QString>*> overridable[] = {
        {InfoTitle, &metadata.title},
        {InfoAuthor, &metadata.author},
        {InfoSubject, &metadata.subject},
        {InfoKeywords, &metadata.keywords}};
    for (const auto& [slot, text] : overridable) {
        InfoField& field = options.infoFields[slot];
        if (*text)
            storeText(field, **text);
        else
            field.present = false;
    }
    storeText(options.infoFields[InfoProducer],
              QStringLiteral("Velturn Folivo %1").arg(GetApplicationVersion()));
    options.infoFields[InfoCreator].present = false;
}

void setInfoEntry(QPDF& pdf, const std::string& key, const std::string& value, bool isUTF8)
{
    if (key.empty())
        return;
    QPDFObjectHandle object = QPDFObjectHandle::newNull();
    if (!value.empty()) {
        std::string bytes = value;
        if (isUTF8) {
            const auto decoded = decodeUtf8(value);
            bytes = decoded ? utf16BigEndianWithMark(*decoded) : std::string();
        }
        object = QPDFObjectHandle::newString(bytes);
    }

    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!trailer.hasKey("/Info")) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    } else if (!info.isDictionary()) {
        throw std::runtime_error("the document information entry is not a dictionary");
    }
    if (object.isNull())
        info.removeKey(key);
    else
        info.replaceKey(key, object);
}

void writeMetadata(const FinishingJobOptions& options, QPDF& pdf)
{
    const auto& fields = options.infoFields;
    if (options.applyMetadata) {
        const struct {
            InfoSlot slot;
            const char* key;
        } overridable[] = {{InfoTitle, "/Title"},
                           {InfoAuthor, "/Author"},
                           {InfoSubject, "/Subject"},
                           {InfoKeywords, "/Keywords"}};
        for (const auto& [slot, key] : overridable) {
            if (fields[slot].present)
                setInfoEntry(pdf, key, fields[slot].value, fields[slot].isUTF8);
        }
    }
    if (fields[InfoProducer].present)
        setInfoEntry(pdf, "/Producer", fields[InfoProducer].value, fields[InfoProducer].isUTF8);
    if (fields[InfoCreator].present)
        setInfoEntry(pdf, "/Creator", fields[InfoCreator].value, fields[InfoCreator].isUTF8);

    // The information dictionary is written by now; a packet the library cannot
    // decode or rewrite is left as it was rather than failing the document.
    try {
        writeXmpPacket(options, pdf);
    } catch (const std::exception&) {
    }
}

std::string editXmpPacket(std::string packet, const FinishingJobOptions& options)
{
    const auto& fields = options.infoFields;
    if (options.applyMetadata)
        editDublinCore(packet, options);
    if ((options.applyMetadata && fields[InfoKeywords].present) || fields[InfoProducer].present)
        editAdobePdf(packet, options);
    if (fields[InfoCreator].present)
        editXmpBasic(packet, options);
    return packet;
}

} // namespace folivo
