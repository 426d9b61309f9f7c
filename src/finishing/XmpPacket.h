#pragma once

#include "finishing/FinishingJobOptions.h"

#include <optional>
#include <string>

class QPDF;

namespace folivo {

// The edits writeXmpPacket makes to an XMP packet. Each property the job replaces (Title
// dc:title, Author dc:creator, Subject dc:description, Keywords pdf:Keywords, which also
// removes dc:subject, the producer pdf:Producer, the creator xmp:CreatorTool) loses every
// form it has below rdf:RDF, as an element or as an attribute of any Description, and gets
// one new form in a Description of its own, none for an empty value. Every other byte of
// the packet stays as it was. None when the packet cannot be edited.
std::optional<std::string> editXmpPacket(std::string packet, const FinishingJobOptions& options);

// Edits the document's XMP packet, if it has one. A packet that cannot be edited (not
// well-formed XML in UTF-8, no rdf:RDF) while the job replaces something in it is replaced
// by a new one holding the document information as written by then. Throws what qpdf
// throws on a stream it cannot read or rewrite.
void writeXmpPacket(const FinishingJobOptions& options, QPDF& pdf);

} // namespace folivo
