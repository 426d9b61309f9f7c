/*
 * Checks and scans small XML packets without building a tree. isPlainXml accepts a packet only
 * when it is well-formed UTF-8 XML with a root element and no DTD or unresolved entity reference.
 * scanElements then walks the text by byte offset, recording each element's tag span, attributes,
 * parent and the namespace bindings in scope, so the original text can be located by those
 * offsets. Any construct it does not handle yields nullopt rather than a partial list.
 */
#include "finishing/XmlScanner.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace folivo {

namespace {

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
        // Only an ampersand with a later semicolon starts a reference; any other character is
        // copied as it is.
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
        // A predefined name gives its character; any other name not starting with "#" is dropped,
        // with nothing appended.
        if (const auto found = predefined.find(name); found != predefined.end()) {
            text.append(found->second);
        } else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Hexadecimal after "#x", decimal after "#": "&#x41;" and "&#65;" both give "A"; an
            // unparsable number gives U+FFFD.
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                                   : name.mid(1).toUInt(&ok, 10);
            const char32_t character = ok ? char32_t(code) : U'\uFFFD';
            text.append(QString::fromUcs4(&character, 1));
        }
        i = semicolon;
    }
    return text.toUtf8().toStdString();
}

bool resolve(const std::map<std::string, std::string>& scope, const std::string& qualifiedName,
             bool isAttribute, std::string& namespaceUri, std::string& localName)
{
    const size_t colon = qualifiedName.find(':');
    const std::string prefix = colon == std::string::npos ? "" : qualifiedName.substr(0, colon);
    localName = colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    namespaceUri.clear();
    // Unprefixed attributes belong to no namespace, unlike unprefixed elements, which take the
    // default namespace when one is bound.
    if (prefix.empty() && isAttribute)
        return true;
    const auto bound = scope.find(prefix);
    if (bound != scope.end())
        namespaceUri = bound->second;
    // Fails only for a prefix with no binding in scope; an unbound empty prefix gives an empty
    // namespace.
    return prefix.empty() || bound != scope.end();
}

} // namespace

bool isPlainXml(const std::string& packet)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(packet.data(), qsizetype(packet.size())));
    // Bytes that are not valid UTF-8 are rejected before the XML reader sees them.
    if (decoder.hasError())
        return false;
    QXmlStreamReader reader(QByteArray::fromStdString(packet));
    bool hasRoot = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return false;
        // A declared encoding other than UTF-8 is rejected; a packet with no declaration passes.
        if (token == QXmlStreamReader::StartDocument && !reader.documentEncoding().isEmpty() &&
            reader.documentEncoding().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
            return false;
        hasRoot = hasRoot || token == QXmlStreamReader::StartElement;
    }
    // Text with no element, such as only a comment, fails here even when it parses.
    return !reader.hasError() && hasRoot;
}

std::optional<std::vector<XmlElement>> scanElements(const std::string& xml)
{
    std::vector<XmlElement> elements;
    std::vector<int> open;
    // Only the "xml" prefix is bound before any declaration.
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
            // Any other "<!" markup, such as a DOCTYPE, is not handled, so the scan gives up.
            return std::nullopt;
        } else if (startsAt(at, "</")) {
            at = skipTo(at + 2, ">");
            // The closing tag ends the innermost open element, whose end becomes the offset just
            // past ">".
            if (open.empty() || at == std::string::npos)
                return std::nullopt;
            elements[size_t(open.back())].end = at;
            open.pop_back();
        } else {
            XmlElement element;
            element.start = at;
            element.parent = open.empty() ? -1 : open.back();
            // The parent's bindings are copied, so declarations on this element affect only it and
            // its descendants.
            element.scope = open.empty() ? documentScope : elements[size_t(open.back())].scope;
            size_t p = nameEnd(at + 1);
            element.qualifiedName = xml.substr(at + 1, p - at - 1);
            std::vector<std::string> attributeNames;
            while (true) {
                // An attribute's span starts at the whitespace before it, so [start, end) covers
                // the attribute with its separator. For `<a b="c">` the attribute spans 2 to 8 and
                // startTagEnd is 9.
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
                // Declarations are collected while reading, before any name is resolved, so a
                // prefix declared later in the same tag still applies to earlier attributes and to
                // the element itself.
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
                    // Namespace declarations get the xmlns namespace and keep their whole name as
                    // the local name.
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
            // An empty element ends where its tag ends and is never pushed onto open.
            if (element.empty)
                element.end = element.startTagEnd;
            elements.push_back(std::move(element));
            if (!elements.back().empty)
                open.push_back(int(elements.size() - 1));
            continue;
        }
        // An unterminated comment, CDATA section or processing instruction leaves at as npos and
        // fails the scan.
        if (at == std::string::npos)
            return std::nullopt;
    }
    // An element still open at the end of the text fails the whole scan.
    if (!open.empty())
        return std::nullopt;
    return elements;
}

} // namespace folivo
