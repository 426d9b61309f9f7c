/*
 * Rewrites a PDF's XMP metadata stream so that chosen document properties match the job, changing
 * only the bytes of the forms it replaces. writeXmpPacket reads the catalog's /Metadata stream and
 * hands it to editXmpPacket. When that gives none, it edits a minimal packet filled from the
 * trailer's /Info dictionary by informationOf instead. editXmpPacket turns the options into a
 * Replacement with replacementFor and scans the packet into elements with byte spans. It then
 * collects Edits that cut out old forms and insert newDescription's output after the rdf:RDF start
 * tag, applies them from the end of the packet backwards, and checks the result again with
 * isPlainXml.
 */
#include "finishing/XmpPacket.h"

#include "base/PDFDocEncoding.h"
#include "base/TextEncoding.h"
#include "finishing/XmlScanner.h"

#include <QString>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <string_view>
#include <vector>

namespace folivo {

namespace {

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kPdfNamespace = "http://ns.adobe.com/pdf/1.3/";
constexpr std::string_view kXmpNamespace = "http://ns.adobe.com/xap/1.0/";

// What a packet that cannot be edited is replaced with, before the job's properties go in.
constexpr std::string_view kEmptyPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"></rdf:RDF>"
    "</x:xmpmeta>\n<?xpacket end=\"w\"?>";

// text as XML character data.
std::string escapedXml(const QString& text)
{
    // Works byte by byte on the UTF-8 form: every byte of a multibyte sequence has the high bit
    // set, so none can match the ASCII cases and all pass through unchanged. Example: "a<b & c"
    // becomes "a&lt;b &amp; c". Quotes are left as they are, which holds because the text is only
    // ever placed between tags, never inside an attribute value.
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
    // A UTF-8 value that does not decode leaves text empty, so the property is still listed as
    // replaced but gets no new form.
    if (field.isUTF8) {
        // Only what the information dictionary can hold goes into the packet too.
        if (const auto decoded = decodeUtf8(field.value))
            text = QString::fromUcs4(decoded->data(), static_cast<qsizetype>(decoded->size()));
    } else {
        text = fromPDFDocEncodingBytes(field.value);
    }
    return escapedXml(text);
}

// Names a property by namespace URI and local name only, so a match ignores whatever prefix the
// packet uses for it.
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
    // Every property whose old forms are cut out, including those whose new form came out empty.
    std::vector<PropertyName> replaced;
    std::string dublinCore; // dc: properties, in that namespace's Description
    // pdf: and xmp: properties, each group written into its own Description with its prefix
    // declared there.
    std::string adobePdf;
    std::string xmpBasic;
    bool addFormat = false; // a dc:format goes in when the packet has none
};

// The title, author, subject, keywords and the dc:format addition depend on applyMetadata; the
// producer and creator go in whenever their slot is present, whatever applyMetadata says. A
// present slot with empty text still removes the old forms, because replace records the name even
// when the form it appends is empty.
Replacement replacementFor(const FinishingJobOptions& options)
{
    const auto& fields = options.infoFields;
    Replacement r;
    const auto replace = [&r](PropertyName name, std::string& into, const std::string& form) {
        r.replaced.push_back(name);
        into += form;
    };
    const auto text = [&fields](InfoSlot slot) { return xmlText(fields[slot]); };
    // Example: the title "Report" gives <dc:title><rdf:Alt><rdf:li
    // xml:lang="x-default">Report</rdf:li></rdf:Alt></dc:title>. The dc and rdf prefixes are
    // declared by newDescription; the xml prefix is bound by XML itself.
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
    // Example: a producer "Tool 2" with prefix "pdf" gives <pdf:Producer>Tool 2</pdf:Producer>.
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

// A byte span [start, end) of the packet to be replaced by text: empty text deletes the span, and
// start equal to end inserts at that offset.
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
    // New Descriptions become children of rdf:RDF and inherit its scope, so xmlns:rdf is written
    // on them only when the rdf prefix is not already bound to the RDF namespace there, whether it
    // is unbound or bound to some other URI.
    const auto rdf = root.scope.find("rdf");
    const bool rdfBound = rdf != root.scope.end() && rdf->second == kRdfNamespace;
    std::string about = "rdf:about=\"\"";
    if (firstNode >= 0) {
        // rawValue is copied with its original quote character, so any entity or other quote kind
        // inside it stays valid without escaping again. With several rdf:about attributes on the
        // node the last one wins; without a node the empty rdf:about="" is used.
        for (const XmlAttribute& attribute : elements[size_t(firstNode)].attributes) {
            if (attribute.namespaceUri == kRdfNamespace && attribute.localName == "about")
                about = "rdf:about=" + std::string(1, attribute.quote) + attribute.rawValue +
                        std::string(1, attribute.quote);
        }
    }
    // One Description per schema, skipped when its properties are empty, each declaring its own
    // prefix so the inserted text does not depend on the packet's own declarations.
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
    // Output order is pdf, then dc, then xmp.
    return description("pdf", kPdfNamespace, r.adobePdf) +
           description("dc", kDcNamespace, r.dublinCore) +
           description("xmp", kXmpNamespace, r.xmpBasic);
}

// The job's information as the whole packet: for a packet that is not XMP the job can
// edit, so that no old value survives beside the new ones.
FinishingJobOptions informationOf(QPDF& pdf)
{
    // applyMetadata is set so that all six slots read from /Info take part in replacementFor.
    FinishingJobOptions information;
    information.applyMetadata = true;
    const std::pair<InfoSlot, const char*> keys[] = {
        {InfoTitle, "/Title"},       {InfoSubject, "/Subject"},   {InfoAuthor, "/Author"},
        {InfoKeywords, "/Keywords"}, {InfoProducer, "/Producer"}, {InfoCreator, "/Creator"}};
    // A missing /Info, or one that is not a dictionary, leaves every slot absent; a key whose
    // value is not a string is absent too, so the rebuilt packet gets no form for it.
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    for (const auto& [slot, key] : keys) {
        InfoField& field = information.infoFields[slot];
        QPDFObjectHandle value =
            info.isDictionary() ? info.getKey(key) : QPDFObjectHandle::newNull();
        field.present = value.isString();
        if (field.present) {
            // getUTF8Value converts the PDF string to UTF-8, so the slot is marked UTF-8 whatever
            // encoding the dictionary used.
            field.isUTF8 = true;
            field.value =
                carriableText(QString::fromStdString(value.getUTF8Value())).toUtf8().toStdString();
        }
    }
    return information;
}

} // namespace

void writeXmpPacket(const FinishingJobOptions& options, QPDF& pdf)
{
    // Returns without touching the document when there is no catalog dictionary, no /Metadata
    // stream with a dictionary, or an empty stream.
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isDictionary())
        return;
    QPDFObjectHandle metadata = root.getKey("/Metadata");
    if (!metadata.isStream() || !metadata.getDict().isDictionary())
        return;
    // getStreamData decodes the stream's filters, so packet holds the plain XML bytes.
    const std::shared_ptr<Buffer> data = metadata.getStreamData();
    std::string packet(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    if (packet.empty())
        return;
    std::optional<std::string> edited = editXmpPacket(std::move(packet), options);
    // Fallback: the job's own values are dropped and the packet is rebuilt from the information
    // dictionary as written by then; if even that edit gives none, the stream is left as it was.
    if (!edited)
        edited = editXmpPacket(std::string(kEmptyPacket), informationOf(pdf));
    // The null filter and decode parameters mean the new bytes are stored as given, unfiltered.
    if (edited)
        metadata.replaceStreamData(*edited, QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull());
}

std::optional<std::string> editXmpPacket(std::string packet, const FinishingJobOptions& options)
{
    // With nothing to replace or add, the packet comes back unchanged, even when it is not XML the
    // scanner could read.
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
    // A node is any element whose parent is an rdf:RDF, not only the first rdf:RDF found.
    const auto isNode = [&elements](const XmlElement& element) {
        return element.parent >= 0 && isRdf(elements[size_t(element.parent)], "RDF");
    };

    // Every form of a replaced property goes: an element or an attribute of any
    // Description (or other node) directly below rdf:RDF, whatever its prefix.
    std::vector<Edit> edits;
    int root = -1;
    int firstNode = -1;
    bool hasFormat = false;
    // root is the first rdf:RDF in the list; an rdf:RDF element is never treated as a node or a
    // property, even when nested.
    for (size_t i = 0; i < elements.size(); ++i) {
        const XmlElement& element = elements[i];
        if (isRdf(element, "RDF")) {
            if (root < 0)
                root = int(i);
        } else if (isNode(element)) {
            // firstNode must be a child of the chosen root, because its rdf:about is the one the
            // new Descriptions copy.
            if (firstNode < 0 && element.parent == root)
                firstNode = int(i);
            for (const XmlAttribute& attribute : element.attributes) {
                // rdf:about and other rdf attributes, xml:lang and namespace declarations are not
                // properties and are never removed.
                if (attribute.namespaceUri == kRdfNamespace ||
                    attribute.namespaceUri == kXmlNamespace ||
                    attribute.namespaceUri == kXmlnsNamespace)
                    continue;
                hasFormat = hasFormat || kFormat.names(attribute.namespaceUri, attribute.localName);
                // An attribute's span runs from the white space before its name to its closing
                // quote, so cutting it leaves the rest of the start tag well formed.
                if (isReplaced(attribute.namespaceUri, attribute.localName))
                    edits.push_back({attribute.start, attribute.end, {}});
            }
        } else if (element.parent >= 0 && isNode(elements[size_t(element.parent)])) {
            // A property element is a child of a node; its span covers the whole element with its
            // content, so a nested rdf:Alt or rdf:Seq goes with it.
            hasFormat = hasFormat || kFormat.names(element.namespaceUri, element.localName);
            if (isReplaced(element.namespaceUri, element.localName))
                edits.push_back({element.start, element.end, {}});
        }
    }
    // A packet without rdf:RDF gives none, which makes writeXmpPacket rebuild it.
    if (root < 0)
        return std::nullopt;

    // An existing dc:format, as element or attribute, is kept and no second one is added;
    // dc:format is never in the replaced list.
    if (r.addFormat && !hasFormat)
        r.dublinCore += "<dc:format>application/pdf</dc:format>";
    const XmlElement& rdf = elements[size_t(root)];
    const std::string added = newDescription(r, rdf, elements, firstNode);
    if (!added.empty()) {
        // A self-closing rdf:RDF has to be reopened: the start tag without its final "/>", then
        // ">", the new text and an end tag. Example: for <rdf:RDF a="b"/> at offset 0, startTagEnd
        // is 16, so the substring of length 14 is <rdf:RDF a="b". XML allows no white space
        // between "/" and ">", so dropping exactly two bytes is right.
        if (rdf.empty) {
            std::string opening = packet.substr(rdf.start, rdf.startTagEnd - 2 - rdf.start);
            edits.push_back(
                {rdf.start, rdf.end, opening + ">" + added + "</" + rdf.qualifiedName + ">"});
        } else {
            // Inserting right after the start tag puts the new Descriptions before every existing
            // node.
            edits.push_back({rdf.startTagEnd, rdf.startTagEnd, added});
        }
    }
    // Applying edits from the highest start downwards keeps the offsets of every edit still to
    // come valid; stable_sort keeps push order for equal starts.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& edit : edits)
        packet.replace(edit.start, edit.end - edit.start, edit.text);
    // The edited packet must still be well formed; otherwise none, and the caller falls back to
    // rebuilding.
    if (!isPlainXml(packet))
        return std::nullopt;
    return packet;
}

} // namespace folivo
