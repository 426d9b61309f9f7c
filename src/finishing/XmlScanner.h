#pragma once

// Reads the element structure of a small XML document, such as an XMP packet, with the
// byte spans of its tags and attributes, so that an edit can leave every other byte as
// it was.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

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

// True when the packet is a well-formed XML document in UTF-8 without a document type
// declaration, the only kind scanElements is written for.
bool isPlainXml(const std::string& packet);

// Every element of a well-formed packet (see isPlainXml) with the byte spans of its tags
// and attributes, so that edits leave every other byte as it was. None when the text is
// not what the scanner expects.
std::optional<std::vector<XmlElement>> scanElements(const std::string& xml);

} // namespace folivo
