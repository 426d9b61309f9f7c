#include "finishing/Bookmarks.h"

namespace folivo {

// To come: the per-file choice of grouping the primary outline, merging the other
// files' outlines or adding one item per file.
void mergeOrGroupBookmarks(QPDF&, const FinishingJobOptions&, const std::map<std::string, QPDF*>&)
{}

// To come: the clean-up pass over the outline chains.
void cleanOutline(QPDF&) {}

} // namespace folivo
