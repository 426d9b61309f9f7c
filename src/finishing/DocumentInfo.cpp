/*
 * Converts text for the document information dictionary and writes single entries of that
 * dictionary into a document's trailer.
 */
#include "finishing/DocumentInfo.h"

#include "base/PDFDocEncoding.h"
#include "base/TextEncoding.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <stdexcept>

namespace folivo {

void storeInfoText(InfoField& field, const QString& text)
{
    const QString carriable = carriableText(text);
    std::string encoded = toPDFDocEncodingBytes(carriable);
    // An empty encoding marks text PDFDocEncoding cannot hold; empty text lands here too and is
    // kept as an empty UTF-8 value.
    field.isUTF8 = encoded.empty();
    field.value = field.isUTF8 ? carriable.toUtf8().toStdString() : std::move(encoded);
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
            // A failed decode still makes a string object, so the entry stays as an empty string
            // instead of being removed.
            bytes = decoded ? utf16BigEndianWithMark(*decoded) : std::string();
        }
        object = QPDFObjectHandle::newString(bytes);
    }

    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A present "/Info" that is no dictionary is refused rather than overwritten with a new
    // dictionary.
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

} // namespace folivo
