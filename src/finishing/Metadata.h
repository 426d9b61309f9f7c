#pragma once

#include "finishing/FinishingJobOptions.h"
#include "finishing/FinishingRecords.h"

#include <QString>

#include <optional>
#include <string>

class QPDF;

namespace folivo {

// Sets applyMetadata and fills the info slots: Title, Author, Subject and Keywords
// from the override (absent fields leave their slots unwritten), the
// producer "Velturn Folivo <version>", and no creator. Characters an XML document
// cannot hold (control characters other than tab, line feed and carriage return, lone
// surrogates, noncharacters) are dropped; texts PDFDocEncoding can hold are kept in it,
// others as UTF-8.
void fillMetadataOptions(FinishingJobOptions& options, const MetadataOverride& metadata);

// Writes one entry of the document information dictionary, making the dictionary
// when the trailer has none. An empty value removes the entry. UTF-8 values are
// stored as UTF-16BE with a byte order mark, up to the first NUL; a value that is
// not well-formed UTF-8 (noncharacters included) is stored as an empty string.
// An empty key does nothing. Throws when the trailer's "/Info" is no dictionary.
void setInfoEntry(QPDF& pdf, const std::string& key, const std::string& value, bool isUTF8);

// The document information entries and the XMP packet edits of one job. A packet that
// cannot be edited (not well-formed XML in UTF-8, no rdf:RDF) while the job replaces
// something in it is replaced by a new one holding the document information.
void writeMetadata(const FinishingJobOptions& options, QPDF& pdf);

// The edits writeMetadata makes to an XMP packet. Each property the job replaces (Title
// dc:title, Author dc:creator, Subject dc:description, Keywords pdf:Keywords, which also
// removes dc:subject, the producer pdf:Producer, the creator xmp:CreatorTool) loses every
// form it has below rdf:RDF, as an element or as an attribute of any Description, and gets
// one new form in a Description of its own, none for an empty value. Every other byte of
// the packet stays as it was. None when the packet cannot be edited.
std::optional<std::string> editXmpPacket(std::string packet, const FinishingJobOptions& options);

} // namespace folivo
