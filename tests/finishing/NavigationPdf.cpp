/*
 * Builds small in-memory PDFs for tests through qpdf: the constructor makes a number of
 * distinguishable pages, and the other methods add named destinations, old-style /Dests, outlines,
 * link annotations, page labels and a structure tree. A Target made by toPage or toName says where
 * an outline item or link points, and applyTarget turns it into a /Dest or an /A action on the
 * holder. addName only collects pairs in m_names; write turns them into the catalog's /Names
 * /Dests tree before saving. tagStructure reads each page's /Annots, so links must be added before
 * it is called.
 */
#include "finishing/NavigationPdf.h"

#include <QFile>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>

namespace folivo::test {

namespace {

QPDFObjectHandle name(const char* text)
{
    return QPDFObjectHandle::newName(text);
}

QPDFObjectHandle integer(long long value)
{
    return QPDFObjectHandle::newInteger(value);
}

} // namespace

// Page index target; the name part stays empty.
Target toPage(int page)
{
    return {Target::Page, page, {}};
}

// Name target; the page number 0 is not used for names.
Target toName(const std::string& text)
{
    return {Target::Name, 0, text};
}

// Page i draws a filled rectangle 10 wide and 10*(i+1) tall inside a MediaBox 500+i high, so page
// 0 holds a 10-high box and page 2 a 30-high one, and pages can be told apart after reordering.
NavigationPdf::NavigationPdf(int pages)
{
    m_pdf.emptyPDF();
    for (int i = 0; i < pages; ++i) {
        QPDFObjectHandle contents = QPDFObjectHandle::newStream(
            &m_pdf, "q 0 0 10 " + std::to_string(10 * (i + 1)) + " re f Q\n");
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", name("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                         {integer(0), integer(0), integer(400), integer(500 + i)}));
        page.replaceKey("/Contents", contents);
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        // The page dictionary is made indirect before addPage; false appends it after the existing
        // pages.
        m_pdf.addPage(m_pdf.makeIndirectObject(page), false);
    }
}

QPDFObjectHandle NavigationPdf::page(int index) const
{
    // getAllPages is not const, so the const method casts; at() throws std::out_of_range for an
    // index outside the pages.
    return const_cast<QPDF&>(m_pdf).getAllPages().at(static_cast<size_t>(index));
}

// The destination is /XYZ at left 0 and top 500+pageIndex, the top edge of that page's MediaBox,
// with null zoom. It is stored as a dictionary with /D, as a direct array or as an indirect array.
// Pairs are kept in call order and duplicates are kept.
void NavigationPdf::addName(const std::string& text, int pageIndex, NameValue value)
{
    QPDFObjectHandle destination =
        QPDFObjectHandle::newArray({page(pageIndex), name("/XYZ"), integer(0),
                                    integer(500 + pageIndex), QPDFObjectHandle::newNull()});
    QPDFObjectHandle stored;
    switch (value) {
    case NameValue::Dictionary:
        stored = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        stored.replaceKey("/D", destination);
        break;
    case NameValue::Array:
        stored = destination;
        break;
    case NameValue::IndirectArray:
        stored = m_pdf.makeIndirectObject(destination);
        break;
    }
    m_names.emplace_back(text, stored);
}

// Writes the catalog /Dests dictionary keyed by name objects, creating it as an indirect object
// when absent; a repeated name replaces the earlier entry.
void NavigationPdf::addOldStyleName(const std::string& text, int pageIndex)
{
    QPDFObjectHandle root = m_pdf.getRoot();
    if (!root.getKey("/Dests").isDictionary())
        root.replaceKey("/Dests", m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
    root.getKey("/Dests").replaceKey("/" + text,
                                     QPDFObjectHandle::newArray({page(pageIndex), name("/Fit")}));
}

// Page kinds give an explicit [page /Fit] array, Name kinds a string looked up in the name tree,
// OldName a name object looked up in /Dests; any other kind gives null.
QPDFObjectHandle NavigationPdf::destination(const Target& target)
{
    switch (target.kind) {
    case Target::Page:
    case Target::ActionPage:
        return QPDFObjectHandle::newArray({page(target.page), name("/Fit")});
    case Target::Name:
    case Target::ActionName:
        return QPDFObjectHandle::newString(target.name);
    case Target::OldName:
        return QPDFObjectHandle::newName("/" + target.name);
    default:
        return QPDFObjectHandle::newNull();
    }
}

// None leaves the holder untouched; plain kinds set /Dest, Action kinds wrap the same destination
// in a /GoTo action, and UriAction sets a fixed /URI action.
void NavigationPdf::applyTarget(QPDFObjectHandle holder, const Target& target)
{
    switch (target.kind) {
    case Target::None:
        break;
    case Target::Page:
    case Target::Name:
    case Target::OldName:
        holder.replaceKey("/Dest", destination(target));
        break;
    case Target::ActionPage:
    case Target::ActionName: {
        QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", name("/GoTo"));
        action.replaceKey("/D", destination(target));
        holder.replaceKey("/A", action);
        break;
    }
    case Target::UriAction: {
        QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", name("/URI"));
        action.replaceKey("/URI", QPDFObjectHandle::newString("https://example.org/"));
        holder.replaceKey("/A", action);
        break;
    }
    }
}

// Builds one sibling chain under parent and returns its first item, an uninitialized handle for an
// empty list. visible is increased by each item plus, for open items only, the items visible below
// it.
QPDFObjectHandle NavigationPdf::makeItems(const std::vector<OutlineItem>& items,
                                          QPDFObjectHandle parent, int& visible)
{
    QPDFObjectHandle first;
    QPDFObjectHandle previous;
    for (const OutlineItem& wanted : items) {
        QPDFObjectHandle item = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newString(wanted.title));
        item.replaceKey("/Parent", parent);
        applyTarget(item, wanted.target);
        ++visible;
        if (!wanted.kids.empty()) {
            int below = 0;
            QPDFObjectHandle kids = makeItems(wanted.kids, item, below);
            item.replaceKey("/First", kids);
            QPDFObjectHandle last = kids;
            while (last.hasKey("/Next"))
                last = last.getKey("/Next");
            item.replaceKey("/Last", last);
            // An open item's /Count is the number of visible descendants; a closed one's is minus
            // its direct children. Example: two open children with one kid each give below = 4 and
            // /Count 4, but closed the item gets -2 and adds nothing below to visible.
            item.replaceKey(
                "/Count",
                integer(wanted.closed ? -static_cast<long long>(wanted.kids.size()) : below));
            if (!wanted.closed)
                visible += below;
        }
        // Links siblings both ways through /Next and /Prev as they are created; the first item is
        // remembered for the caller's /First.
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            first = item;
        }
        previous = item;
    }
    return first;
}

// The root /Count holds all visible items across every level and is written only when rootCount is
// true, so tests can also build an outline without it.
void NavigationPdf::setOutline(const std::vector<OutlineItem>& items, bool rootCount)
{
    QPDFObjectHandle outlines = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", name("/Outlines"));
    int visible = 0;
    QPDFObjectHandle first = makeItems(items, outlines, visible);
    QPDFObjectHandle last = first;
    while (last.hasKey("/Next"))
        last = last.getKey("/Next");
    outlines.replaceKey("/First", first);
    outlines.replaceKey("/Last", last);
    if (rootCount)
        outlines.replaceKey("/Count", integer(visible));
    m_pdf.getRoot().replaceKey("/Outlines", outlines);
}

// The link rectangle is fixed at 10,10 to 60,30 with no border. The annotation is made indirect so
// that tagStructure can point to it from an /OBJR and give it a /StructParent.
void NavigationPdf::addLink(int onPage, const Target& target)
{
    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", name("/Annot"));
    annotation.replaceKey("/Subtype", name("/Link"));
    annotation.replaceKey(
        "/Rect", QPDFObjectHandle::newArray({integer(10), integer(10), integer(60), integer(30)}));
    annotation.replaceKey("/Border",
                          QPDFObjectHandle::newArray({integer(0), integer(0), integer(0)}));
    applyTarget(annotation, target);
    QPDFObjectHandle holder = page(onPage);
    if (!holder.getKey("/Annots").isArray())
        holder.replaceKey("/Annots", QPDFObjectHandle::newArray());
    holder.getKey("/Annots").appendItem(m_pdf.makeIndirectObject(annotation));
}

// /S is written only when style is set, /P only for a non-empty prefix, /St only when start
// differs from 1. Entries go in in the given order, and number trees need ascending keys, so
// labels must be passed sorted by index.
void NavigationPdf::setPageLabels(const std::vector<PageLabel>& labels)
{
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (const PageLabel& label : labels) {
        QPDFObjectHandle entry = QPDFObjectHandle::newDictionary();
        if (label.style)
            entry.replaceKey("/S", QPDFObjectHandle::newName(std::string("/") + label.style));
        if (!label.prefix.empty())
            entry.replaceKey("/P", QPDFObjectHandle::newString(label.prefix));
        if (label.start != 1)
            entry.replaceKey("/St", integer(label.start));
        nums.appendItem(integer(label.index));
        nums.appendItem(entry);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Nums", nums);
    m_pdf.getRoot().replaceKey("/PageLabels", m_pdf.makeIndirectObject(tree));
}

// Builds one Document element with a /P element per page, marked-content id 0, and a /Link element
// per annotation. Parent-tree keys run in page order: a page with one link uses key 0 for the
// page's array and key 1 for the link, the next page starts at 2, and /ParentTreeNextKey ends one
// past the last key.
void NavigationPdf::tagStructure()
{
    QPDFObjectHandle treeRoot = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    treeRoot.replaceKey("/Type", name("/StructTreeRoot"));
    QPDFObjectHandle document = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    document.replaceKey("/Type", name("/StructElem"));
    document.replaceKey("/S", name("/Document"));
    document.replaceKey("/P", treeRoot);
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    long long key = 0;
    // Each new element is appended to the Document's kids in creation order, with the page it sits
    // on as /Pg.
    const auto element = [&](const char* type, QPDFObjectHandle page) {
        QPDFObjectHandle e = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        e.replaceKey("/Type", name("/StructElem"));
        e.replaceKey("/S", name(type));
        e.replaceKey("/P", document);
        e.replaceKey("/Pg", page);
        kids.appendItem(e);
        return e;
    };
    for (QPDFObjectHandle page : m_pdf.getAllPages()) {
        QPDFObjectHandle paragraph = element("/P", page);
        paragraph.replaceKey("/K", integer(0));
        page.replaceKey("/StructParents", integer(key));
        nums.appendItem(integer(key++));
        nums.appendItem(QPDFObjectHandle::newArray({paragraph}));
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            QPDFObjectHandle link = element("/Link", page);
            QPDFObjectHandle reference = QPDFObjectHandle::newDictionary();
            reference.replaceKey("/Type", name("/OBJR"));
            reference.replaceKey("/Obj", annotation);
            link.replaceKey("/K", reference);
            annotation.replaceKey("/StructParent", integer(key));
            nums.appendItem(integer(key++));
            nums.appendItem(link);
        }
    }
    document.replaceKey("/K", kids);
    QPDFObjectHandle parentTree = QPDFObjectHandle::newDictionary();
    parentTree.replaceKey("/Nums", nums);
    treeRoot.replaceKey("/K", QPDFObjectHandle::newArray({document}));
    treeRoot.replaceKey("/ParentTree", m_pdf.makeIndirectObject(parentTree));
    treeRoot.replaceKey("/ParentTreeNextKey", integer(key));
    QPDFObjectHandle root = m_pdf.getRoot();
    root.replaceKey("/StructTreeRoot", treeRoot);
    QPDFObjectHandle markInfo = QPDFObjectHandle::newDictionary();
    markInfo.replaceKey("/Marked", QPDFObjectHandle::newBool(true));
    root.replaceKey("/MarkInfo", markInfo);
}

// Works on a copy sorted by byte order of the names; the stable sort keeps duplicates in insertion
// order. Does nothing when no names were added, and otherwise replaces the catalog's whole /Names
// dictionary.
void NavigationPdf::writeNameTree()
{
    if (m_names.empty())
        return;
    auto names = m_names;
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto leaf = [](auto begin, auto end) {
        QPDFObjectHandle pairs = QPDFObjectHandle::newArray();
        for (auto it = begin; it != end; ++it) {
            pairs.appendItem(QPDFObjectHandle::newString(it->first));
            pairs.appendItem(it->second);
        }
        QPDFObjectHandle node = QPDFObjectHandle::newDictionary();
        node.replaceKey("/Names", pairs);
        return node;
    };
    QPDFObjectHandle tree;
    // A non-positive m_namesPerLeaf puts every name into one leaf.
    const size_t perLeaf = m_namesPerLeaf > 0 ? static_cast<size_t>(m_namesPerLeaf) : names.size();
    if (names.size() <= perLeaf) {
        tree = m_pdf.makeIndirectObject(leaf(names.begin(), names.end()));
    } else {
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        // Example: 5 names with 2 per leaf give leaves [0,2), [2,4) and [4,5), each with /Limits
        // holding its first and last name, under a root that has only /Kids.
        for (size_t start = 0; start < names.size(); start += perLeaf) {
            const size_t end = std::min(names.size(), start + perLeaf);
            QPDFObjectHandle node = leaf(names.begin() + static_cast<long>(start),
                                         names.begin() + static_cast<long>(end));
            node.replaceKey("/Limits", QPDFObjectHandle::newArray(
                                           {QPDFObjectHandle::newString(names[start].first),
                                            QPDFObjectHandle::newString(names[end - 1].first)}));
            kids.appendItem(m_pdf.makeIndirectObject(node));
        }
        tree = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        tree.replaceKey("/Kids", kids);
    }
    QPDFObjectHandle namesDictionary = QPDFObjectHandle::newDictionary();
    namesDictionary.replaceKey("/Dests", tree);
    m_pdf.getRoot().replaceKey("/Names", namesDictionary);
}

// The name tree is rebuilt from m_names on every write, so names added between two writes appear
// in the second file.
void NavigationPdf::write(const QString& path)
{
    writeNameTree();
    // The writer keeps the name until it has written (it goes into the document's ID).
    const QByteArray fileName = QFile::encodeName(path);
    QPDFWriter writer(m_pdf, fileName.constData());
    writer.write();
}

} // namespace folivo::test
