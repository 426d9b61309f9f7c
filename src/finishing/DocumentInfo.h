#pragma once

#include "finishing/FinishingJobOptions.h"

#include <QString>

#include <string>

class QPDF;

namespace folivo {

// Fills an information slot with text: kept in PDFDocEncoding when it can hold it, else
// as UTF-8, without the characters neither the dictionary nor an XMP packet can carry.
void storeInfoText(InfoField& field, const QString& text);

// Writes one entry of the document information dictionary, making the dictionary
// when the trailer has none. An empty value removes the entry. UTF-8 values are
// stored as UTF-16BE with a byte order mark, up to the first NUL; a value that is
// not well-formed UTF-8 (noncharacters included) is stored as an empty string.
// An empty key does nothing. Throws when the trailer's "/Info" is no dictionary.
void setInfoEntry(QPDF& pdf, const std::string& key, const std::string& value, bool isUTF8);

} // namespace folivo
