#pragma once

// What the finishing targets share: the options that turn every step on, and the checks of
// a finished document against what the entry points promise.

#include "finishing/FinishingRecords.h"

#include <QString>

namespace folivo::fuzz {

// Every initial view, window, viewer and metadata option set, with texts that need UTF-16
// as well as texts PDFDocEncoding holds and characters XML must escape.
ExtraConversionOptions everyFinishingStep();

// The page count of the PDF at path as qpdf reads it; -1 when it does not open.
int pageCountOf(const QString& path);

// Fails unless the PDF at path opens, has the given number of pages, and its outline is a
// tree: no item reached twice along "/First" and "/Next" (as deep as the outline clean-up
// promises to look).
void checkFinishedDocument(const QString& path, int expectedPages);

// Fails unless the folder holds exactly the named file (or nothing, for an empty name).
void checkFolderHoldsOnly(const QString& folder, const QString& name);

} // namespace folivo::fuzz
