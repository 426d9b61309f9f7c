#pragma once

// Small PDFs with outlines, named destinations, links, page labels and structure
// trees, made by the tests with qpdf in the forms real producers write.

#include <QString>
#include <qpdf/QPDF.hh>

#include <string>
#include <utility>
#include <vector>

namespace folivo::test {

// Where an outline item or a link leads.
struct Target {
    enum Kind {
        None,       // neither /Dest nor /A
        Page,       // /Dest [page /Fit]
        Name,       // /Dest (name), through the /Names /Dests tree
        OldName,    // /Dest /name, through the catalog's /Dests dictionary
        ActionPage, // /A << /S /GoTo /D [page /Fit] >>
        ActionName, // /A << /S /GoTo /D (name) >>
        UriAction,  // /A << /S /URI >>
    };
    Kind kind = None;
    int page = 0; // 0-based
    std::string name;
};

Target toPage(int page);
Target toName(const std::string& name);

struct OutlineItem {
    OutlineItem(std::string title, Target target, std::vector<OutlineItem> kids = {},
                bool closed = false)
        : title(std::move(title)), target(std::move(target)), kids(std::move(kids)), closed(closed)
    {}
    std::string title;
    Target target;
    std::vector<OutlineItem> kids;
    bool closed = false;
};

// How the value of a named destination is stored.
enum class NameValue {
    Dictionary,    // << /D [page /XYZ ...] >>, as pdfTeX writes it
    Array,         // the destination array itself
    IndirectArray, // the same, as an object of its own
};

// One range of page labels: from page index on, prefix followed by the page's
// number in style ('D', 'r', 'R', 'a', 'A'; 0 for no number), counting from start.
struct PageLabel {
    int index = 0;
    char style = 'D';
    std::string prefix;
    int start = 1;
};

class NavigationPdf {
public:
    // Pages of 400 x (500 + index) points, each showing a bar 10 points high per
    // page number, so that pages tell apart.
    explicit NavigationPdf(int pages);

    QPDF& pdf() { return m_pdf; }
    QPDFObjectHandle page(int index) const;

    void addName(const std::string& name, int page, NameValue value = NameValue::Dictionary);
    void addOldStyleName(const std::string& name, int page);
    // Splits the /Names /Dests tree into leaves of at most this many names.
    void setNamesPerLeaf(int names) { m_namesPerLeaf = names; }

    // The outline root gets /Count only when rootCount is set (the PDF standard
    // leaves it out when no item is open).
    void setOutline(const std::vector<OutlineItem>& items, bool rootCount = true);

    void addLink(int onPage, const Target& target);

    void setPageLabels(const std::vector<PageLabel>& labels);

    // Tags the document as a tagging producer does: a structure tree with one element per
    // page and per link, its parent tree, /MarkInfo, the pages' /StructParents and the
    // links' /StructParent. Call after adding the links.
    void tagStructure();

    void write(const QString& path);

private:
    QPDFObjectHandle destination(const Target& target);
    void applyTarget(QPDFObjectHandle holder, const Target& target);
    QPDFObjectHandle makeItems(const std::vector<OutlineItem>& items, QPDFObjectHandle parent,
                               int& visible);
    void writeNameTree();

    QPDF m_pdf;
    std::vector<std::pair<std::string, QPDFObjectHandle>> m_names;
    int m_namesPerLeaf = 0;
};

} // namespace folivo::test
