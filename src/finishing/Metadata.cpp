#include "finishing/Metadata.h"

#include "base/ApplicationInfo.h"
#include "base/PDFDocEncoding.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace folivo {

namespace {

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kPdfNamespace = "http://ns.adobe.com/pdf/1.3/";
constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/";

// What a packet that cannot be edited is replaced with, before the job's properties go in.
constexpr std::string_view kEmptyPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"></rdf:RDF>"
    "</x:xmpmeta>\n<?xpacket end=\"w\"?>";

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

// Characters an XML 1.0 document can hold, less the noncharacters, which the document
// information dictionary refuses (see setInfoEntry).
bool isCarriable(char32_t c)
{
    const bool xml = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                     (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return xml && !isNoncharacter(c);
}

// text without the characters neither the packet nor the information dictionary can carry:
// control characters other than tab, line feed and carriage return, lone surrogates and
// noncharacters.
QString carriableText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(i + 1);
            ++i;
            if (isCarriable(QChar::surrogateToUcs4(unit, low))) {
                out.append(unit);
                out.append(low);
            }
        } else if (!unit.isSurrogate() && isCarriable(unit.unicode())) {
            out.append(unit);
        }
    }
    return out;
}

void storeText(InfoField& field, const QString& text)
{
    const QString carriable = carriableText(text);
    std::string encoded = toPDFDocEncodingBytes(carriable);
    field.isUTF8 = encoded.empty();
    field.value = field.isUTF8 ? carriable.toUtf8().toStdString() : std::move(encoded);
}

// text as XML character data.
std::string escapedXml(const QString& text)
{
    const std::string utf8 = carriableText(text).toUtf8().toStdString();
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
        case '\r':
            // A parser reads a bare carriage return as a line feed.
            escaped += "&#xD;";
            break;
        default:
            escaped.push_back(ch);
        }
    }
    return escaped;
}

// The slot's text as XML character data; empty when the slot holds none.
std::string xmlText(const InfoField& field)
{
    QString text;
    if (field.isUTF8) {
        // Only what the information dictionary can hold goes into the packet too.
        if (const auto decoded = decodeUtf8(field.value))
            text = QString::fromUcs4(decoded->data(), static_cast<qsizetype>(decoded->size()));
    } else {
        text = fromPDFDocEncodingBytes(field.value);
    }
    return escapedXml(text);
}

// ---- Reading the packet's structure.

struct XmlAttribute {
    std::string namespaceUri; // empty for an attribute without a prefix
    std::string localName;
    std::string rawValue; // between the quotes, as written
    char quote = '"';
    size_t start = 0; // the white space before the name
    size_t end = 0;   // one past the closing quote
};

struct XmlElement {
    std::string qualifiedName;
    std::string namespaceUri;
    std::string localName;
    size_t start = 0;       // the '<' of the start tag
    size_t startTagEnd = 0; // one past the '>' of the start tag
    size_t end = 0;         // one past the '>' of the end tag (the start tag when empty)
    bool empty = false;
    int parent = -1;
    std::vector<XmlAttribute> attributes;
    std::map<std::string, std::string> scope; // prefix to namespace, "" the default
};

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The character references and the five predefined entities of an attribute value
// resolved; a namespace name may be written with them.
std::string unescapedXml(std::string_view raw)
{
    QString text;
    const QString source = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    for (qsizetype i = 0; i < source.size(); ++i) {
        const qsizetype semicolon =
            source.at(i) == QLatin1Char('&') ? source.indexOf(QLatin1Char(';'), i) : -1;
        if (semicolon < 0) {
            text.append(source.at(i));
            continue;
        }
        const QString name = source.mid(i + 1, semicolon - i - 1);
        static const std::map<QString, QChar> predefined = {
            {QStringLiteral("amp"), QLatin1Char('&')},
            {QStringLiteral("lt"), QLatin1Char('<')},
            {QStringLiteral("gt"), QLatin1Char('>')},
            {QStringLiteral("quot"), QLatin1Char('"')},
            {QStringLiteral("apos"), QLatin1Char('\'')}};
        if (const auto found = predefined.find(name); found != predefined.end()) {
            text.append(found->second);
        } else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                                   : name.mid(1).toUInt(&ok, 10);
            const char32_t character = ok ? char32_t(code) : U'\uFFFD';
            text.append(QString::fromUcs4(&character, 1));
        }
        i = semicolon;
    }
    return text.toUtf8().toStdString();
}

// True when the packet is a well-formed XML document in UTF-8 without a document type
// declaration, the only kind the scanner below is written for.
bool isPlainXml(const std::string& packet)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(packet.data(), qsizetype(packet.size())));
    if (decoder.hasError())
        return false;
    QXmlStreamReader reader(QByteArray::fromStdString(packet));
    bool hasRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return false;
        if (token == QXmlStreamReader::StartDocument && !reader.documentEncoding().isEmpty() &&
            reader.documentEncoding().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
            return false;
        hasRoot = hasRoot || token == QXmlStreamReader::StartElement;
    }
    return !reader.hasError() && hasRoot;
}

bool resolve(const std::map<std::string, std::string>& scope, const std::string& qualifiedName,
             bool isAttribute, std::string& namespaceUri, std::string& localName)
{
    const size_t colon = qualifiedName.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qualifiedName.substr(0, colon);
    localName = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    namespaceUri.clear();
    if (prefix.empty() && isAttribute)
        return true;
    const auto bound = scope.find(prefix);
    if (bound != scope.end())
        namespaceUri = bound->second;
    return prefix.empty() || bound != scope.end();
}

// Every element of a well-formed packet (see isPlainXml) with the byte spans of its tags
// and attributes, so that edits leave every other byte as it was. None when the text is
// not what the scanner expects.
std::optional<std::vector<XmlElement>> scanElements(const std::string& xml)
{
    std::vector<XmlElement> elements;
    std::vector<int> open;
    const std::map<std::string, std::string> documentScope = {{"xml", std::string(kXmlNamespace)}};
    const auto startsAt = [&xml](size_t at, std::string_view text) {
        return xml.compare(at, text.size(), text) == 0;
    };
    const auto skipTo = [&xml](size_t from, std::string_view text) {
        const size_t at = xml.find(text, from);
        return at == std::string::npos ? at : at + text.size();
    };
    const auto nameEnd = [&xml](size_t at) {
        while (at < xml.size() && !isXmlSpace(xml[at]) && xml[at] != '/' && xml[at] != '>' &&
               xml[at] != '=')
            ++at;
        return at;
    };
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        if (startsAt(at, "<!--")) {
            at = skipTo(at + 4, "-->");
        } else if (startsAt(at, "<![CDATA[")) {
            at = skipTo(at + 9, "]]>");
        } else if (startsAt(at, "<?")) {
            at = skipTo(at + 2, "?>");
        } else if (startsAt(at, "<!")) {
            return std::nullopt;
        } else if (startsAt(at, "</")) {
            at = skipTo(at + 2, ">");
            if (open.empty() || at == std::string::npos)
                return std::nullopt;
            elements[size_t(open.back())].end = at;
            open.pop_back();
        } else {
            XmlElement element;
            element.start = at;
            element.parent = open.empty() ? -1 : open.back();
            element.scope = open.empty() ? documentScope : elements[size_t(open.back())].scope;
            size_t p = nameEnd(at + 1);
            element.qualifiedName = xml.substr(at + 1, p - at - 1);
            std::vector<std::string> attributeNames;
            while (true) {
                const size_t spaceStart = p;
                while (p < xml.size() && isXmlSpace(xml[p]))
                    ++p;
                if (p >= xml.size())
                    return std::nullopt;
                if (xml[p] == '>' || startsAt(p, "/>")) {
                    element.empty = xml[p] == '/';
                    element.startTagEnd = p + (element.empty ? 2 : 1);
                    break;
                }
                const size_t nameStart = p;
                p = nameEnd(p);
                const std::string name = xml.substr(nameStart, p - nameStart);
                while (p < xml.size() && isXmlSpace(xml[p]))
                    ++p;
                if (p >= xml.size() || xml[p] != '=')
                    return std::nullopt;
                ++p;
                while (p < xml.size() && isXmlSpace(xml[p]))
                    ++p;
                if (p >= xml.size() || (xml[p] != '"' && xml[p] != '\''))
                    return std::nullopt;
                const char quote = xml[p];
                const size_t close = xml.find(quote, p + 1);
                if (close == std::string::npos)
                    return std::nullopt;
                XmlAttribute attribute;
                attribute.rawValue = xml.substr(p + 1, close - p - 1);
                attribute.quote = quote;
                attribute.start = spaceStart;
                attribute.end = close + 1;
                p = close + 1;
                if (name == "xmlns")
                    element.scope[""] = unescapedXml(attribute.rawValue);
                else if (name.rfind("xmlns:", 0) == 0)
                    element.scope[name.substr(6)] = unescapedXml(attribute.rawValue);
                attributeNames.push_back(name);
                element.attributes.push_back(std::move(attribute));
            }
            for (size_t i = 0; i < element.attributes.size(); ++i) {
                XmlAttribute& attribute = element.attributes[i];
                const std::string& name = attributeNames[i];
                if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) {
                    attribute.namespaceUri = kXmlnsNamespace;
                    attribute.localName = name;
                } else if (!resolve(element.scope, name, true, attribute.namespaceUri,
                                    attribute.localName)) {
                    return std::nullopt;
                }
            }
            if (!resolve(element.scope, element.qualifiedName, false, element.namespaceUri,
                         element.localName))
                return std::nullopt;
            at = element.startTagEnd;
            if (element.empty)
                element.end = element.startTagEnd;
            elements.push_back(std::move(element));
            if (!elements.back().empty)
                open.push_back(int(elements.size() - 1));
            continue;
        }
        if (at == std::string::npos)
            return std::nullopt;
    }
    if (!open.empty())
        return std::nullopt;
    return elements;
}

// ---- Editing the packet.

struct PropertyName {
    std::string_view namespaceUri;
    std::string_view localName;

    bool names(std::string_view uri, std::string_view local) const
    {
        return uri == namespaceUri && local == localName;
    }
};

constexpr PropertyName kTitle{kDcNamespace, "title"};
constexpr PropertyName kCreator{kDcNamespace, "creator"};
constexpr PropertyName kDescription{kDcNamespace, "description"};
constexpr PropertyName kSubject{kDcNamespace, "subject"};
constexpr PropertyName kFormat{kDcNamespace, "format"};
constexpr PropertyName kKeywords{kPdfNamespace, "Keywords"};
constexpr PropertyName kProducer{kPdfNamespace, "Producer"};
constexpr PropertyName kCreatorTool{kXmpNamespace, "CreatorTool"};

// The properties a job replaces, and the one new form of each that has a value.
struct Replacement {
    std::vector<PropertyName> replaced;
    std::string dublinCore; // dc: properties, in that namespace's Description
    std::string adobePdf;
    std::string xmpBasic;
    bool addFormat = false; // a dc:format goes in when the packet has none
};

Replacement replacementFor(const FinishingJobOptions& options)
{
    const auto& fields = options.infoFields;
    Replacement r;
    const auto replace = [&r](PropertyName name, std::string& into, const std::string& form) {
        r.replaced.push_back(name);
        into += form;
    };
    const auto text = [&fields](InfoSlot slot) { return xmlText(fields[slot]); };
    const auto wrapped = [](std::string_view element, std::string_view container,
                            std::string_view item, const std::string& value) {
        // An empty value removes the entry from the information dictionary, so it is
        // written nowhere here either.
        if (value.empty())
            return std::string();
        std::string form = "<dc:" + std::string(element) + ">";
        if (!container.empty())
            form += "<rdf:" + std::string(container) + "><rdf:li" + std::string(item) + ">" +
                    value + "</rdf:li></rdf:" + std::string(container) + ">";
        return form + "</dc:" + std::string(element) + ">";
    };
    const auto simple = [](std::string_view prefix, PropertyName name, const std::string& value) {
        if (value.empty())
            return std::string();
        const std::string qualified = std::string(prefix) + ":" + std::string(name.localName);
        return "<" + qualified + ">" + value + "</" + qualified + ">";
    };
    if (options.applyMetadata) {
        r.addFormat = true;
        if (fields[InfoTitle].present)
            replace(kTitle, r.dublinCore,
                    wrapped("title", "Alt", " xml:lang=\"x-default\"", text(InfoTitle)));
        if (fields[InfoAuthor].present)
            replace(kCreator, r.dublinCore, wrapped("creator", "Seq", "", text(InfoAuthor)));
        if (fields[InfoSubject].present)
            replace(kDescription, r.dublinCore,
                    wrapped("description", "Alt", " xml:lang=\"x-default\"", text(InfoSubject)));
        if (fields[InfoKeywords].present) {
            // Keywords belong to the Adobe PDF schema; a dc:subject would contradict them.
            r.replaced.push_back(kSubject);
            replace(kKeywords, r.adobePdf, simple("pdf", kKeywords, text(InfoKeywords)));
        }
    }
    if (fields[InfoProducer].present)
        replace(kProducer, r.adobePdf, simple("pdf", kProducer, text(InfoProducer)));
    if (fields[InfoCreator].present)
        replace(kCreatorTool, r.xmpBasic, simple("xmp", kCreatorTool, text(InfoCreator)));
    return r;
}

struct Edit {
    size_t start = 0;
    size_t end = 0;
    std::string text;
};

bool isRdf(const XmlElement& element, std::string_view localName)
{
    return element.namespaceUri == kRdfNamespace && element.localName == localName;
}

// The Description that holds the new forms: namespaces declared on it, rdf:about as the
// packet's other Descriptions have it (XMP wants every one to name the same resource).
std::string newDescription(const Replacement& r, const XmlElement& root,
                           const std::vector<XmlElement>& elements, int firstNode)
{
    const auto rdf = root.scope.find("rdf");
    const bool rdfBound = rdf != root.scope.end() && rdf->second == kRdfNamespace;
    std::string about = "rdf:about=\"\"";
    if (firstNode >= 0) {
        for (const XmlAttribute& attribute : elements[size_t(firstNode)].attributes) {
            if (attribute.namespaceUri == kRdfNamespace && attribute.localName == "about")
                about = "rdf:about=" + std::string(1, attribute.quote) + attribute.rawValue +
                        std::string(1, attribute.quote);
        }
    }
    const auto description = [&](std::string_view prefix, std::string_view uri,
                                 const std::string& properties) {
        if (properties.empty())
            return std::string();
        std::string opening = "<rdf:Description ";
        if (!rdfBound)
            opening += "xmlns:rdf=\"" + std::string(kRdfNamespace) + "\" ";
        return opening + about + " xmlns:" + std::string(prefix) + "=\"" + std::string(uri) +
               "\">" + properties + "</rdf:Description>";
    };
    return description("pdf", kPdfNamespace, r.adobePdf) +
           description("dc", kDcNamespace, r.dublinCore) +
           description("xmp", kXmpNamespace, r.xmpBasic);
}

// The job's information as the whole packet: for a packet that is not XMP the job can
// edit, so that no old value survives beside the new ones.
FinishingJobOptions informationOf(QPDF& pdf)
{
    FinishingJobOptions information;
    information.applyMetadata = true;
    const std::pair<InfoSlot, const char*> keys[] = {
        {InfoTitle, "/Title"},       {InfoSubject, "/Subject"},   {InfoAuthor, "/Author"},
        {InfoKeywords, "/Keywords"}, {InfoProducer, "/Producer"}, {InfoCreator, "/Creator"}};
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    for (const auto& [slot, key] : keys) {
        InfoField& field = information.infoFields[slot];
        QPDFObjectHandle value =
            info.isDictionary() ? info.getKey(key) : QPDFObjectHandle::newNull();
        field.present = value.isString();
        if (field.present) {
            field.isUTF8 = true;
            field.value =
                carriableText(QString::fromStdString(value.getUTF8Value())).toUtf8().toStdString();
        }
    }
    return information;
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
    std::optional<std::string> edited = editXmpPacket(std::move(packet), options);
    if (!edited)
        edited = editXmpPacket(std::string(kEmptyPacket), informationOf(pdf));
    if (edited)
        metadata.replaceStreamData(*edited, QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull());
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
              QStringLiteral("Velturn Folivo %1").arg(applicationVersion()));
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

std::optional<std::string> editXmpPacket(std::string packet, const FinishingJobOptions& options)
{
    Replacement r = replacementFor(options);
    if (r.replaced.empty() && !r.addFormat)
        return packet;
    if (!isPlainXml(packet))
        return std::nullopt;
    const std::optional<std::vector<XmlElement>> scanned = scanElements(packet);
    if (!scanned)
        return std::nullopt;
    const std::vector<XmlElement>& elements = *scanned;
    const auto isReplaced = [&r](std::string_view uri, std::string_view local) {
        return std::any_of(r.replaced.begin(), r.replaced.end(),
                           [&](const PropertyName& name) { return name.names(uri, local); });
    };
    const auto isNode = [&elements](const XmlElement& element) {
        return element.parent >= 0 && isRdf(elements[size_t(element.parent)], "RDF");
    };

    // Every form of a replaced property goes: an element or an attribute of any
    // Description (or other node) directly below rdf:RDF, whatever its prefix.
    std::vector<Edit> edits;
    int root = -1;
    int firstNode = -1;
    bool hasFormat = false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const XmlElement& element = elements[i];
        if (isRdf(element, "RDF")) {
            if (root < 0)
                root = int(i);
        } else if (isNode(element)) {
            if (firstNode < 0 && element.parent == root)
                firstNode = int(i);
            for (const XmlAttribute& attribute : element.attributes) {
                if (attribute.namespaceUri == kRdfNamespace ||
                    attribute.namespaceUri == kXmlNamespace ||
                    attribute.namespaceUri == kXmlnsNamespace)
                    continue;
                hasFormat = hasFormat || kFormat.names(attribute.namespaceUri, attribute.localName);
                if (isReplaced(attribute.namespaceUri, attribute.localName))
                    edits.push_back({attribute.start, attribute.end, {}});
            }
        } else if (element.parent >= 0 && isNode(elements[size_t(element.parent)])) {
            hasFormat = hasFormat || kFormat.names(element.namespaceUri, element.localName);
            if (isReplaced(element.namespaceUri, element.localName))
                edits.push_back({element.start, element.end, {}});
        }
    }
    if (root < 0)
        return std::nullopt;

    if (r.addFormat && !hasFormat)
        r.dublinCore += "<dc:format>application/pdf</dc:format>";
    const XmlElement& rdf = elements[size_t(root)];
    const std::string added = newDescription(r, rdf, elements, firstNode);
    if (!added.empty()) {
        if (rdf.empty) {
            std::string opening = packet.substr(rdf.start, rdf.startTagEnd - 2 - rdf.start);
            edits.push_back(
                {rdf.start, rdf.end, opening + ">" + added + "</" + rdf.qualifiedName + ">"});
        } else {
            edits.push_back({rdf.startTagEnd, rdf.startTagEnd, added});
        }
    }
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& edit : edits)
        packet.replace(edit.start, edit.end - edit.start, edit.text);
    if (!isPlainXml(packet))
        return std::nullopt;
    return packet;
}

} // namespace folivo
