#pragma once

#include "finishing/FinishingJobOptions.h"

#include <map>
#include <string>

class QPDF;

namespace folivo {

// Merges, groups or lists the outlines of the merged files as mergeBookmarks and
// groupBookmarksUnderFileName ask; openedDocuments maps each page source's path to
// its opened document.
void mergeOrGroupBookmarks(QPDF& primary, const FinishingJobOptions& options,
                           const std::map<std::string, QPDF*>& openedDocuments);

// Removes the outline items whose targets are no longer in the output.
void cleanOutline(QPDF& primary);

} // namespace folivo
