/*
 * Builds and tidies the outline (bookmarks) of a PDF that several input files are joined into,
 * using qpdf. BookmarkMerge::take is called per input file: the first file's outline may be
 * wrapped in one item named after the file, and each later file either gets a bare item opening
 * its first page or has its outline copied in, with named destinations turned into explicit ones,
 * placed at top level or under such an item. cleanOutline walks the output outline, drops items
 * whose target page is not in the output and relinks /First, /Last, /Prev, /Next and /Count. Every
 * walk stops at an object met twice and at kMaxOutlineDepth.
 */
#include "finishing/Bookmarks.h"

#include "finishing/Destinations.h"

#include <QString>
#include <qpdf/QPDF.hh>

#include <optional>
#include <set>
#include <vector>

namespace folivo {

namespace {

// Real outlines nest a few levels; a hostile file could nest deep enough to
// exhaust the stack. Items below this depth are left as they are.
constexpr int kMaxOutlineDepth = 256;

// Outline items are dictionaries without a type of their own. A damaged outline may lead
// into objects that say they are something else (the page tree, a page, an annotation):
// those are no items, or the outline steps would rewrite them as items (a page tree root
// given a "/Count" of outline items has lost its pages).
bool isOutlineItem(QPDFObjectHandle object)
{
    // A missing /Type, or one that is not a name, still counts as an item; a /Type of /Page or
    // /Annot does not.
    if (!object.isDictionary())
        return false;
    QPDFObjectHandle type = object.getKey("/Type");
    return !type.isName() || type.getName() == "/Outlines" || type.getName() == "/Outline";
}

// The items of an outline chain from first along "/Next". A damaged outline may
// lead back to an item already seen, or to an object that is no item, which ends the chain.
std::vector<QPDFObjectHandle> chainFrom(QPDFObjectHandle first, std::set<QPDFObjGen>& seen)
{
    std::vector<QPDFObjectHandle> items;
    // The walk ends at the first object that is no item, which includes the null that follows the
    // last /Next.
    for (QPDFObjectHandle item = first; isOutlineItem(item); item = item.getKey("/Next")) {
        // Direct objects have no object id and cannot be tracked. The set is shared by the caller,
        // so an item reached from two parents is handled only once.
        if (item.isIndirect() && !seen.insert(item.getObjGen()).second)
            break;
        items.push_back(item);
    }
    return items;
}

// A fresh set per call: separate chains are never treated as having met.
std::vector<QPDFObjectHandle> chainFrom(QPDFObjectHandle first)
{
    std::set<QPDFObjGen> seen;
    return chainFrom(first, seen);
}

// PDF text strings in UTF-16 start with the big-endian byte-order mark FE FF; QString already
// holds UTF-16 units, so surrogate pairs pass through as two units. For example, "é" becomes FE FF
// 00 E9.
QPDFObjectHandle utf16Text(const std::string& utf8)
{
    std::string bytes = "\xFE\xFF";
    for (const QChar unit : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        bytes.push_back(static_cast<char>(unit.unicode() >> 8));
        bytes.push_back(static_cast<char>(unit.unicode() & 0xFF));
    }
    return QPDFObjectHandle::newString(bytes);
}

double numberOr0(QPDFObjectHandle object)
{
    return object.isNumber() ? object.getNumericValue() : 0.0;
}

// [page /XYZ 0 height 0]: the top of the page at the viewer's zoom. None when the
// output has no page at index.
std::optional<QPDFObjectHandle> pageDestination(QPDF& pdf, int index)
{
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    if (index < 0 || static_cast<size_t>(index) >= pages.size())
        return std::nullopt;
    QPDFObjectHandle page = pages[static_cast<size_t>(index)];
    // MediaBox first, CropBox only when the page has no MediaBox array. The height is top minus
    // bottom: [0 0 612 792] gives 792. Values that are not numbers count as 0.
    QPDFObjectHandle box = page.getKey("/MediaBox");
    if (!box.isArray())
        box = page.getKey("/CropBox");
    const double height = numberOr0(itemOf(box, 3)) - numberOr0(itemOf(box, 1));
    const auto fixed = [](double value) { return QPDFObjectHandle::newReal(value, 2, false); };
    // In an /XYZ destination the left and zoom values of 0 leave the viewer's position and zoom as
    // they are; only the top is set.
    return QPDFObjectHandle::newArray(
        {page, QPDFObjectHandle::newName("/XYZ"), fixed(0), fixed(height), fixed(0)});
}

// A new outline item for a whole file. Without a page to open it has no
// destination, and the clean-up removes it unless it holds the file's items.
QPDFObjectHandle newFileItem(QPDF& pdf, const std::string& title, int firstPage)
{
    QPDFObjectHandle item = QPDFObjectHandle::newDictionary();
    item.replaceKey("/Title", utf16Text(title));
    if (const std::optional<QPDFObjectHandle> destination = pageDestination(pdf, firstPage))
        item.replaceKey("/Dest", *destination);
    // Made indirect so other items can point to it through /Parent, /Next and /Prev.
    return pdf.makeIndirectObject(item);
}

void setParent(const std::vector<QPDFObjectHandle>& items, QPDFObjectHandle parent)
{
    for (QPDFObjectHandle item : items)
        item.replaceKey("/Parent", parent);
}

// Named destinations of items copied from other into primary, as explicit ones.
void repairCopiedItems(QPDF& primary, NamedDestinations& names, QPDFObjectHandle first,
                       const CopiedPages& copiedPages, std::set<QPDFObjGen>& seen, int depth)
{
    // Deeper items keep their named destinations unchanged.
    if (depth > kMaxOutlineDepth)
        return;
    for (QPDFObjectHandle item : chainFrom(first, seen)) {
        QPDFObjectHandle destination = item.getKey("/Dest");
        QPDFObjectHandle action = item.getKey("/A");
        QPDFObjectHandle target = keyOf(action, "/D");
        // A string or name destination is looked up in the other file's names and rewritten by
        // copyDestination against the copied pages. A GoTo action's /D is handled the same way,
        // while other actions are left alone.
        if (destination.isString() || destination.isName()) {
            item.replaceKey("/Dest",
                            copyDestination(primary, names.resolve(destination), copiedPages));
        } else if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo") &&
                   (target.isString() || target.isName())) {
            action.replaceKey("/D", copyDestination(primary, names.resolve(target), copiedPages));
            item.replaceKey("/A", action);
        }
        // Children share the same seen set, so a child chain that leads back to an ancestor stops
        // there.
        repairCopiedItems(primary, names, item.getKey("/First"), copiedPages, seen, depth + 1);
    }
}

void repairCopiedItems(QPDF& primary, NamedDestinations& names, QPDFObjectHandle first,
                       const CopiedPages& copiedPages)
{
    std::set<QPDFObjGen> seen;
    repairCopiedItems(primary, names, first, copiedPages, seen, 0);
}

// Decides which outline items survive in the output. m_pages holds the object ids of the output's
// pages, m_seen every item met across the whole walk, and m_depth counts nested cleanChain calls.
class OutlineCleaner {
public:
    explicit OutlineCleaner(QPDF& pdf) : m_names(pdf)
    {
        for (const QPDFObjectHandle& page : pdf.getAllPages())
            m_pages.insert(page.getObjGen());
    }

    // The items of the chain that remain, linked to each other.
    std::vector<QPDFObjectHandle> cleanChain(QPDFObjectHandle first)
    {
        std::vector<QPDFObjectHandle> kept;
        for (QPDFObjectHandle item = first; isOutlineItem(item);) {
            if (item.isIndirect() && !m_seen.insert(item.getObjGen()).second)
                break;
            QPDFObjectHandle next = item.getKey("/Next");
            // A dropped item is skipped by linking the last kept item straight to the next kept
            // one; the walk still follows the dropped item's own /Next.
            if (keepItem(item)) {
                if (!kept.empty()) {
                    kept.back().replaceKey("/Next", item);
                    item.replaceKey("/Prev", kept.back());
                }
                kept.push_back(item);
            }
            item = next;
        }
        if (!kept.empty()) {
            // The last kept item may still point to dropped items that followed it.
            kept.back().removeKey("/Next");
            // A removed item before it must not stay reachable.
            kept.front().removeKey("/Prev");
        }
        return kept;
    }

    void markSeen(QPDFObjectHandle item)
    {
        if (item.isIndirect())
            m_seen.insert(item.getObjGen());
    }

private:
    bool keepItem(QPDFObjectHandle item)
    {
        // Beyond the depth limit, items are kept without looking at their children.
        if (m_depth > kMaxOutlineDepth)
            return true;
        QPDFObjectHandle firstChild = item.getKey("/First");
        if (!firstChild.isDictionary())
            return targetUsable(item);
        ++m_depth;
        const std::vector<QPDFObjectHandle> children = cleanChain(firstChild);
        --m_depth;
        // When every child was dropped, the item becomes a leaf and must stand on its own target;
        // a parent that keeps any child is always kept.
        if (children.empty()) {
            item.removeKey("/First");
            item.removeKey("/Last");
            item.removeKey("/Count");
            return targetUsable(item);
        }
        item.replaceKey("/First", children.front());
        item.replaceKey("/Last", children.back());
        QPDFObjectHandle count = item.getKey("/Count");
        // The sign of /Count keeps the open or closed state, and its size becomes the number of
        // direct children kept: -5 with 2 children left gives -2. A /Count that is not an integer
        // is left as it is.
        if (count.isInteger()) {
            const auto number = static_cast<long long>(children.size());
            item.replaceKey(
                "/Count", QPDFObjectHandle::newInteger(count.getIntValue() < 0 ? -number : number));
        }
        return true;
    }

    bool targetUsable(QPDFObjectHandle item)
    {
        if (item.hasKey("/Dest"))
            return destinationUsable(item.getKey("/Dest"));
        // An item with neither /Dest nor /A opens nothing and is dropped; actions other than GoTo
        // with /D, such as links, are kept.
        if (!item.hasKey("/A"))
            return false;
        QPDFObjectHandle action = item.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo") &&
            action.hasKey("/D"))
            return destinationUsable(action.getKey("/D"));
        return true;
    }

    bool destinationUsable(QPDFObjectHandle destination)
    {
        // Pages of another file that are not in the output are copied as null, so an array whose
        // page is null goes nowhere. An empty array is kept.
        if (destination.isArray())
            return destination.getArrayNItems() == 0 || !destination.getArrayItem(0).isNull();
        // A named destination counts only when it resolves to one of the output's own pages; a
        // name-type destination falls through and is kept.
        if (destination.isString()) {
            QPDFObjectHandle page = itemOf(m_names.resolve(destination), 0);
            return page.isIndirect() && m_pages.count(page.getObjGen()) > 0;
        }
        return true;
    }

    NamedDestinations m_names;
    std::set<QPDFObjGen> m_pages;
    std::set<QPDFObjGen> m_seen;
    int m_depth = 0;
};

} // namespace

// The display name, or else the last path component without its final extension:
// "/scans/Report.v2.pdf" gives "Report.v2". Backslashes are looked for only when there is no
// slash, and a path with neither separator is returned whole, extension included.
std::string bookmarkTitle(const FileBookmarkEntry& entry)
{
    if (!entry.displayName.empty())
        return entry.displayName;
    const std::string& path = entry.path;
    size_t separator = path.rfind('/');
    if (separator == std::string::npos)
        separator = path.rfind('\\');
    if (separator == std::string::npos)
        return path;
    std::string name = path.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

void groupPrimaryBookmarks(QPDF& primary, const std::string& title, int firstPage)
{
    QPDFObjectHandle root = primary.getRoot();
    QPDFObjectHandle outlines = keyOf(root, "/Outlines");
    QPDFObjectHandle first = keyOf(outlines, "/First");
    // "/First" decides: an outline whose items are all closed may have no "/Count".
    if (isOutlineItem(first)) {
        std::vector<QPDFObjectHandle> items = chainFrom(first);
        QPDFObjectHandle count = outlines.getKey("/Count");
        // The new group keeps the outline's visible count, or the number of top-level items when
        // that is 0 or missing: a /Count of 7 over 3 top items gives the group 7.
        long long visible = count.isNumber() ? static_cast<long long>(count.getNumericValue()) : 0;
        if (visible == 0)
            visible = static_cast<long long>(items.size());
        QPDFObjectHandle group = newFileItem(primary, title, firstPage);
        group.replaceKey("/First", first);
        setParent(items, group);
        // The chain is cut after the last item collected, since it may have gone on into a loop or
        // into an object that is no item.
        items.back().removeKey("/Next");
        group.replaceKey("/Last", items.back());
        group.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
        group.replaceKey("/Parent", outlines);
        // The outline now holds only the group, so its own count is 1.
        outlines.replaceKey("/First", group);
        outlines.replaceKey("/Last", group);
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        return;
    }
    // Without an outline, a new one is made holding just the file's item.
    QPDFObjectHandle item = newFileItem(primary, title, firstPage);
    QPDFObjectHandle newOutlines = primary.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Parent", newOutlines);
    newOutlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    newOutlines.replaceKey("/First", item);
    newOutlines.replaceKey("/Last", item);
    newOutlines.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
    root.replaceKey("/Outlines", newOutlines);
}

// Appends one item for the file at the end of the top level; it does nothing when the output has
// no outline. /Count becomes the number of top-level items plus one, so 3 existing items give 4.
void addFileBookmark(QPDF& primary, const std::string& title, int firstPage)
{
    QPDFObjectHandle outlines = keyOf(primary.getRoot(), "/Outlines");
    if (!outlines.isDictionary())
        return;
    QPDFObjectHandle item = newFileItem(primary, title, firstPage);
    std::vector<QPDFObjectHandle> items = chainFrom(outlines.getKey("/First"));
    item.replaceKey("/Parent", outlines);
    if (items.empty()) {
        outlines.replaceKey("/First", item);
    } else {
        items.back().replaceKey("/Next", item);
        item.replaceKey("/Prev", items.back());
    }
    outlines.replaceKey("/Last", item);
    outlines.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(static_cast<long long>(items.size()) + 1));
}

// Copies other's outline into primary. The copied chain is either placed as it is at the end of
// the top level or put under one item named after the file.
void mergeFileBookmarks(QPDF& primary, QPDF& other, NamedDestinations& otherNames,
                        const std::string& title, bool group, int firstPage,
                        const CopiedPages& copiedPages)
{
    // Merging a document into itself would link its outline to itself.
    if (&primary == &other)
        return;
    QPDFObjectHandle primaryRoot = primary.getRoot();
    QPDFObjectHandle otherRoot = other.getRoot();
    if (!primaryRoot.isDictionary() || !otherRoot.isDictionary())
        return;
    QPDFObjectHandle otherOutlines = otherRoot.getKey("/Outlines");
    QPDFObjectHandle outlines = primaryRoot.getKey("/Outlines");

    // A file without an outline gets an item of its own only when grouping is asked for.
    if (!otherOutlines.isDictionary()) {
        if (group)
            addFileBookmark(primary, title, firstPage);
        return;
    }

    if (!outlines.isDictionary()) {
        // copyForeignObject takes an indirect object, so a direct outline dictionary is first made
        // indirect in other.
        if (!otherOutlines.isIndirect()) {
            otherOutlines = other.makeIndirectObject(otherOutlines);
            otherRoot.replaceKey("/Outlines", otherOutlines);
        }
        QPDFObjectHandle copy = primary.copyForeignObject(otherOutlines);
        repairCopiedItems(primary, otherNames, copy.getKey("/First"), copiedPages);
        // In this case the copied outline becomes primary's as it is, without a group item,
        // whatever group says.
        primaryRoot.replaceKey("/Outlines", copy);
        return;
    }

    QPDFObjectHandle otherFirst = otherOutlines.getKey("/First");
    QPDFObjectHandle otherLast = otherOutlines.getKey("/Last");
    // Both ends must be indirect objects and the first must be an item; otherwise the file is
    // treated as having no outline.
    if (!otherFirst.isIndirect() || !otherLast.isIndirect() || !isOutlineItem(otherFirst)) {
        if (group)
            addFileBookmark(primary, title, firstPage);
        return;
    }
    // Pages of other that are in the output become their copies, others null.
    QPDFObjectHandle first = primary.copyForeignObject(otherFirst);
    if (!isOutlineItem(first))
        return;
    repairCopiedItems(primary, otherNames, first, copiedPages);

    std::vector<QPDFObjectHandle> copied = chainFrom(first);
    // The copied chain is cut at its last item so that it cannot run on past what was collected.
    copied.back().removeKey("/Next");
    std::vector<QPDFObjectHandle> topLevel = chainFrom(outlines.getKey("/First"));
    // The object that joins primary's top-level chain: the first copied item, or the group item
    // that holds them all.
    QPDFObjectHandle appended = first;
    long long count = static_cast<long long>(topLevel.size());
    if (group) {
        QPDFObjectHandle item = newFileItem(primary, title, firstPage);
        item.replaceKey("/First", first);
        item.replaceKey("/Last", copied.back());
        item.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(static_cast<long long>(copied.size())));
        setParent(copied, item);
        item.replaceKey("/Parent", outlines);
        outlines.replaceKey("/Last", item);
        appended = item;
        count += 1;
    } else {
        setParent(copied, outlines);
        outlines.replaceKey("/Last", copied.back());
        count += static_cast<long long>(copied.size());
    }
    // Drops a /Prev brought along from the other file's own chain.
    appended.removeKey("/Prev");
    if (topLevel.empty()) {
        outlines.replaceKey("/First", appended);
    } else {
        topLevel.back().replaceKey("/Next", appended);
        appended.replaceKey("/Prev", topLevel.back());
        // /First is reset to the front of the chain as walked, which also replaces a /First that
        // pointed elsewhere.
        outlines.replaceKey("/First", topLevel.front());
    }
    // Top-level items plus what was appended: 3 items with a group give 4, and 3 items with 5
    // copied items and no group give 8.
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
}

// The primary is counted as merged from the start, so it is never merged into itself.
BookmarkMerge::BookmarkMerge(QPDF& primary, const FinishingJobOptions& options)
    : m_primary(primary), m_options(options), m_merged{&primary}
{}

// Options decide the path: with neither merging nor grouping nothing happens; index 0 may only
// group the primary's own outline; without merging, each later file gets a bare item; with
// merging, a document taken a second time is skipped, and a missing page map counts as no pages
// copied.
void BookmarkMerge::take(size_t index, QPDF* document, NamedDestinations* names,
                         const CopiedPages* copiedPages)
{
    if (!m_options.mergeBookmarks && !m_options.groupBookmarksUnderFileName)
        return;
    const bool group = m_options.groupBookmarksUnderFileName;
    const FileBookmarkEntry& entry = m_options.fileBookmarks.at(index);
    const std::string title = bookmarkTitle(entry);
    if (index == 0) {
        if (group)
            groupPrimaryBookmarks(m_primary, title, entry.firstPage);
        return;
    }
    if (!m_options.mergeBookmarks) {
        addFileBookmark(m_primary, title, entry.firstPage);
        return;
    }
    if (!document || !names || !m_merged.insert(document).second)
        return;
    const CopiedPages noPages;
    mergeFileBookmarks(m_primary, *document, *names, title, group, entry.firstPage,
                       copiedPages ? *copiedPages : noPages);
}

// Removes items that open no page of the output. When none remain, the whole outline is removed
// from the catalog.
void cleanOutline(QPDF& primary)
{
    QPDFObjectHandle root = primary.getRoot();
    QPDFObjectHandle outlines = keyOf(root, "/Outlines");
    if (!outlines.isDictionary())
        return;
    OutlineCleaner cleaner(primary);
    // A damaged file may list its outline dictionary among its own items: the chain stops there
    // as at any item met twice, or the written outline would reach it from inside.
    cleaner.markSeen(outlines);
    std::vector<QPDFObjectHandle> kept = cleaner.cleanChain(outlines.getKey("/First"));
    if (kept.empty()) {
        root.removeKey("/Outlines");
        return;
    }
    outlines.replaceKey("/First", kept.front());
    outlines.replaceKey("/Last", kept.back());
}

} // namespace folivo
