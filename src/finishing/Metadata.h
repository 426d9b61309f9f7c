#pragma once

#include "finishing/FinishingJobOptions.h"
#include "finishing/FinishingRecords.h"

#include <QString>

class QPDF;

namespace folivo {

// Sets applyMetadata and fills the info slots: Title, Author, Subject and Keywords
// from the override (absent fields leave their slots unwritten), the
// producer "Velturn Folivo <version>", and no creator. Characters an XML document
// cannot hold (control characters other than tab, line feed and carriage return, lone
// surrogates, noncharacters) are dropped; texts PDFDocEncoding can hold are kept in it,
// others as UTF-8.
void fillMetadataOptions(FinishingJobOptions& options, const MetadataOverride& metadata);

// The document information entries and the XMP packet edits of one job. A packet that
// cannot be edited (not well-formed XML in UTF-8, no rdf:RDF) while the job replaces
// something in it is replaced by a new one holding the document information.
void writeMetadata(const FinishingJobOptions& options, QPDF& pdf);

} // namespace folivo
