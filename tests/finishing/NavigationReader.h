#pragma once

// Where a finished PDF's bookmarks and links lead, read without the code under
// test: the outline as qpdf's command-line tool resolves it, and the link
// annotations resolved by a plain reading of the destination rules (explicit
// arrays, the /Names /Dests tree flattened, the old catalog /Dests dictionary,
// go-to actions).

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

namespace folivo::test {

struct OutlineLine {
    int depth = 0;
    std::string title; // UTF-8
    int page = -1;     // 0-based page of the output; -1 when it leads nowhere
    bool open = true;  // as qpdf reads the item's /Count
    bool operator==(const OutlineLine&) const = default;
};

// The outline in reading order, as `qpdf --json` reports it.
std::vector<OutlineLine> qpdfOutline(const QString& path, const QString& password = {});

// The same as poppler's pdftohtml reads it, which tells no open state: every
// line reads as open.
std::vector<OutlineLine> popplerOutline(const QString& path);

// lines with every item open, to compare with popplerOutline.
std::vector<OutlineLine> allOpen(std::vector<OutlineLine> lines);

struct LinkLine {
    int fromPage = 0; // 0-based page that holds the link
    int toPage = -1;  // 0-based target page; -1 when the link leads nowhere in the file
    bool operator==(const LinkLine&) const = default;
};

// Every link annotation that goes to a destination (by /Dest or a /GoTo action),
// page by page in annotation order.
std::vector<LinkLine> internalLinks(const QString& path, const std::string& password = {});

// The label a viewer shows for each page, as `qpdf --json` reports the page's label
// dictionary; empty when the file has no /PageLabels.
std::vector<std::string> pageLabels(const QString& path);

// The annotation dictionaries of each page, as `qpdf --json` writes them (references
// as "N G R" strings).
std::vector<std::vector<QJsonObject>> pageAnnotations(const QString& path);

// The keys among keys that any object of the file holds, as `qpdf --json` lists them
// (stream dictionaries included); each key once.
QStringList keysInFile(const QString& path, const QStringList& keys);

// The same outline or links moved by a number of pages and indented by levels, as
// another file shows them after a merge.
std::vector<OutlineLine> shifted(std::vector<OutlineLine> lines, int pages, int levels = 0);
std::vector<LinkLine> shifted(std::vector<LinkLine> links, int pages);

void PrintTo(const OutlineLine& line, std::ostream* out);
void PrintTo(const LinkLine& link, std::ostream* out);

} // namespace folivo::test
