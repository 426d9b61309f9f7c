#pragma once

#include "finishing/Destinations.h"
#include "finishing/FinishingJobOptions.h"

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
// become explicit ones, as the output does not carry other's names.
void mergeFileBookmarks(QPDF& primary, QPDF& other, const std::string& title, bool group,
                        int firstPage, const CopiedPages& copiedPages);

// Appends one item titled after a file that opens page firstPage of the output to
// the top level of primary's outline, when primary has one.
void addFileBookmark(QPDF& primary, const std::string& title, int firstPage);

// One merged file as the outline steps see it: the document its pages came from, and
// for a document other than the primary the pages copied from it.
struct MergedFile {
    QPDF* document = nullptr; // null: the file gave no pages to the output
    const CopiedPages* copiedPages = nullptr;
};

// Merges, groups or lists the outlines of the merged files as mergeBookmarks and
// groupBookmarksUnderFileName ask. files holds one entry per entry of
// options.fileBookmarks.
void mergeOrGroupBookmarks(QPDF& primary, const FinishingJobOptions& options,
                           const std::vector<MergedFile>& files);

// Removes the outline items whose targets are no longer in the output and that
// keep no children; a parent's "/Count" becomes the number of its remaining
// children with its former sign. An outline left empty is removed.
void cleanOutline(QPDF& primary);

} // namespace folivo
