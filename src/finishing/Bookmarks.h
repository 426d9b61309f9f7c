#pragma once

#include "finishing/Destinations.h"
#include "finishing/FinishingJobOptions.h"

#include <set>
#include <string>
#include <vector>

class QPDF;

namespace folivo {

// The title of a file's outline item: its display name, or else the last
// component of its path ("/" or, without one, "\" separated) without extension; a
// path without separators stays whole.
std::string bookmarkTitle(const FileBookmarkEntry& entry);

// Puts the primary document's outline under one item titled after the file that
// opens page firstPage of the output, or makes an outline of that item alone when
// the document has no outline items.
void groupPrimaryBookmarks(QPDF& primary, const std::string& title, int firstPage);

// Appends the outline of other (a document whose pages were copied into primary,
// copiedPages telling which) to primary's outline: as it is, or under one item
// titled after the file when group is set. Named destinations of the copied items
// become explicit ones (looked up in otherNames, other's), as the output does not carry
// other's names.
void mergeFileBookmarks(QPDF& primary, QPDF& other, NamedDestinations& otherNames,
                        const std::string& title, bool group, int firstPage,
                        const CopiedPages& copiedPages);

// Appends one item titled after a file that opens page firstPage of the output to
// the top level of primary's outline, when primary has one.
void addFileBookmark(QPDF& primary, const std::string& title, int firstPage);

// Merges, groups or lists the outlines of the merged files as mergeBookmarks and
// groupBookmarksUnderFileName ask, one entry of options.fileBookmarks at a time, so that a
// merge can let each document go as soon as its entry is taken.
class BookmarkMerge {
public:
    BookmarkMerge(QPDF& primary, const FinishingJobOptions& options);

    // Takes entry index of options.fileBookmarks; entries must come in their order, each once
    // every page it may point to is in primary. document is the one the entry's pages came
    // from (null: the file gave none to the output), names its named destinations, shared
    // with whatever else reads them so its name tree is read once; copiedPages, for a
    // document other than the primary, the pages copied from it.
    void take(size_t index, QPDF* document, NamedDestinations* names,
              const CopiedPages* copiedPages);

private:
    QPDF& m_primary;
    const FinishingJobOptions& m_options;
    // Copying a document's outline a second time would give back the first copy and link it
    // into the outline twice. The documents merged are all open while entries are taken.
    std::set<const QPDF*> m_merged;
};

// Removes the outline items whose targets are no longer in the output and that
// keep no children; a parent's "/Count" becomes the number of its remaining
// children with its former sign. An outline left empty is removed.
void cleanOutline(QPDF& primary);

} // namespace folivo
