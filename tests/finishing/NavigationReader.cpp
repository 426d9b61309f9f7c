/*
 * Reads a finished PDF's outline, links, page labels, annotations and keys by independent means,
 * so tests can compare them with what they expect. Outline, labels, annotations and keys come from
 * running the qpdf tool with --json and walking the JSON, where references appear as "N G R"
 * strings that objectsOf and resolved turn back into object values; a second outline reader parses
 * pdftohtml's XML. Links are read through the qpdf library instead: LinkResolver indexes the pages
 * and the flattened /Names /Dests tree once, then resolves each link's destination to a page
 * index. shifted and PrintTo adjust and print the results for gtest comparisons.
 */
#include "finishing/NavigationReader.h"

#include "finishing/PdfTools.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace folivo::test {

namespace {

// qpdf resolves names to the value stored under them; a dictionary's /D is the
// destination.
int pageOfDestination(const QJsonValue& destination, const QHash<QString, int>& pages)
{
    // A bare array is the destination itself, while an object stands for a dictionary value. The
    // array's first item is the page reference as qpdf writes it, such as "12 0 R", looked up
    // among the pages; anything else, including a missing or null dest, gives -1.
    QJsonValue array = destination;
    if (destination.isObject())
        array = destination.toObject().value("/D");
    const QString page = array.toArray().first().toString();
    return pages.value(page, -1);
}

void readOutline(const QJsonArray& items, int depth, const QHash<QString, int>& pages,
                 std::vector<OutlineLine>& lines)
{
    // Depth-first pre-order: each item is pushed before its kids at depth + 1, so a child always
    // directly follows its parent or an earlier sibling's subtree.
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        lines.push_back({depth, item.value("title").toString().toStdString(),
                         pageOfDestination(item.value("dest"), pages),
                         item.value("open").toBool()});
        readOutline(item.value("kids").toArray(), depth + 1, pages, lines);
    }
}

// Lets lookups chain through missing levels: any non-dictionary, such as the null returned for an
// absent /Names, yields null, so keyOf(keyOf(root, "/Names"), "/Dests") needs no checks between
// steps.
QPDFObjectHandle keyOf(QPDFObjectHandle dictionary, const char* key)
{
    return dictionary.isDictionary() ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}

class LinkResolver {
public:
    // Page object and generation numbers map to their 0-based position, and the name tree is
    // flattened once here so each pageOf call is a map lookup.
    explicit LinkResolver(QPDF& pdf) : m_pdf(pdf)
    {
        int index = 0;
        for (const QPDFObjectHandle& page : pdf.getAllPages())
            m_pages.emplace(page.getObjGen(), index++);
        std::set<QPDFObjGen> seen;
        collectNames(keyOf(keyOf(pdf.getRoot(), "/Names"), "/Dests"), seen);
    }

    int pageOf(QPDFObjectHandle destination)
    {
        // A name object goes through the catalog's /Dests dictionary, a string through the
        // flattened name tree, and an array is used as is; either lookup may yield a dictionary,
        // whose /D is then the array.
        if (destination.isName()) {
            destination = keyOf(keyOf(m_pdf.getRoot(), "/Dests"), destination.getName().c_str());
        } else if (destination.isString()) {
            const auto found = m_names.find(destination.getStringValue());
            destination = found == m_names.end() ? QPDFObjectHandle::newNull() : found->second;
        }
        if (destination.isDictionary())
            destination = destination.getKey("/D");
        if (!destination.isArray() || destination.getArrayNItems() == 0)
            return -1;
        // Only an indirect reference to one of the document's pages yields an index; a page number
        // or a direct dictionary in the first slot gives -1.
        QPDFObjectHandle page = destination.getArrayItem(0);
        if (!page.isIndirect())
            return -1;
        const auto found = m_pages.find(page.getObjGen());
        return found == m_pages.end() ? -1 : found->second;
    }

private:
    void collectNames(QPDFObjectHandle node, std::set<QPDFObjGen>& seen)
    {
        // The seen set stops at an indirect node reached a second time, so a tree whose /Kids loop
        // back still ends.
        if (!node.isDictionary() || (node.isIndirect() && !seen.insert(node.getObjGen()).second))
            return;
        QPDFObjectHandle names = node.getKey("/Names");
        if (names.isArray()) {
            // Key and value pairs: i + 1 < size drops an unpaired last key, and non-string keys
            // are skipped. emplace keeps the first value when a name repeats across leaves.
            for (int i = 0; i + 1 < names.getArrayNItems(); i += 2) {
                if (names.getArrayItem(i).isString())
                    m_names.emplace(names.getArrayItem(i).getStringValue(),
                                    names.getArrayItem(i + 1));
            }
        }
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (kids.isArray()) {
            for (int i = 0; i < kids.getArrayNItems(); ++i)
                collectNames(kids.getArrayItem(i), seen);
        }
    }

    QPDF& m_pdf;
    std::map<QPDFObjGen, int> m_pages;
    std::map<std::string, QPDFObjectHandle> m_names;
};

// Asks qpdf for only the listed top-level JSON keys. qpdf exits with 3 when it finished with
// warnings, so that passes as well as 0; a failing run still returns whatever JSON parsed, an
// empty object if none did.
QJsonObject qpdfJson(const QString& path, const QStringList& keys)
{
    QStringList arguments{"--json"};
    for (const QString& key : keys)
        arguments << "--json-key=" + key;
    const ProcessRun result = runTool("qpdf", arguments << path);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 3) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}

// Every object of qpdf's "qpdf" section by its reference "N G R": a dictionary's value,
// or a stream's dictionary.
QHash<QString, QJsonValue> objectsOf(const QJsonObject& json)
{
    QHash<QString, QJsonValue> objects;
    // Element 1 of the "qpdf" array holds the objects keyed "obj:N G R"; mid(4) drops "obj:" so
    // the keys match the reference strings used elsewhere, and entries without that prefix are
    // skipped.
    const QJsonObject all = json.value("qpdf").toArray().at(1).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().startsWith("obj:"))
            continue;
        const QJsonObject object = it.value().toObject();
        objects.insert(it.key().mid(4), object.contains("stream")
                                            ? object.value("stream").toObject().value("dict")
                                            : object.value("value"));
    }
    return objects;
}

QJsonValue resolved(const QJsonValue& value, const QHash<QString, QJsonValue>& objects)
{
    // Only strings ending in " R" count as references; an unknown reference gives an undefined
    // value, which later reads as empty.
    if (value.isString() && value.toString().endsWith(" R"))
        return objects.value(value.toString());
    return value;
}

QString romanNumeral(int number)
{
    // Greedy from the largest value, with the subtractive pairs listed as digits of their own: 14
    // takes x, then iv, giving "xiv". Zero or a negative number gives an empty string.
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value)
            text += QLatin1String(letters);
    }
    return text;
}

// A, B, ..., Z, AA, BB, ...: the letter repeated once per round through the alphabet.
QString letters(int number)
{
    // 27 gives (26)/26 + 1 = 2 copies of 'a' + 0, so "aa"; 28 gives "bb". The result is lowercase,
    // and the /A style upper-cases it.
    return QString((number - 1) / 26 + 1, QChar('a' + (number - 1) % 26));
}

std::string labelText(const QJsonObject& label)
{
    // qpdf writes strings as "u:TEXT".
    QString text = label.value("/P").toString().mid(2);
    // The number shown is /St itself, 1 when absent, with no offset for the page's place in its
    // range. A missing or unknown /S leaves only the prefix, which is how a range without
    // numbering reads.
    const int start = label.contains("/St") ? label.value("/St").toInt() : 1;
    const QString style = label.value("/S").toString();
    if (style == "/D")
        text += QString::number(start);
    else if (style == "/r")
        text += romanNumeral(start);
    else if (style == "/R")
        text += romanNumeral(start).toUpper();
    else if (style == "/a")
        text += letters(start);
    else if (style == "/A")
        text += letters(start).toUpper();
    return text.toStdString();
}

void collectKeys(const QJsonValue& value, const QStringList& keys, QStringList& found)
{
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectKeys(item, keys, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Keys are recorded in the order first met in a depth-first walk, each once, and the
            // walk goes on into every value, so nested dictionaries and arrays are searched too.
            if (keys.contains(it.key()) && !found.contains(it.key()))
                found.append(it.key());
            collectKeys(it.value(), keys, found);
        }
    }
}

} // namespace

std::vector<std::string> pageLabels(const QString& path)
{
    const QJsonObject json = qpdfJson(path, {"pagelabels", "pages"});
    std::vector<std::string> labels;
    // Without a /PageLabels tree the result is empty rather than a default label per page, so a
    // test can tell missing labels from labels that happen to read 1, 2, 3.
    if (json.value("pagelabels").toArray().isEmpty())
        return labels;
    for (const QJsonValue& page : json.value("pages").toArray())
        labels.push_back(labelText(page.toObject().value("label").toObject()));
    return labels;
}

std::vector<std::vector<QJsonObject>> pageAnnotations(const QString& path)
{
    const QJsonObject json = qpdfJson(path, {"pages", "qpdf"});
    const QHash<QString, QJsonValue> objects = objectsOf(json);
    std::vector<std::vector<QJsonObject>> pages;
    // Each page entry names its page object by reference; the dictionary comes from the object
    // table, and both the /Annots array and each of its entries may be references, so both go
    // through resolved.
    for (const QJsonValue& page : json.value("pages").toArray()) {
        const QJsonObject dictionary =
            objects.value(page.toObject().value("object").toString()).toObject();
        std::vector<QJsonObject> annotations;
        for (const QJsonValue& annotation :
             resolved(dictionary.value("/Annots"), objects).toArray())
            annotations.push_back(resolved(annotation, objects).toObject());
        pages.push_back(std::move(annotations));
    }
    return pages;
}

QStringList keysInFile(const QString& path, const QStringList& keys)
{
    const QJsonObject json = qpdfJson(path, {"qpdf"});
    QStringList found;
    // Only the objects element is searched, so keys in qpdf's own header element are not reported.
    collectKeys(json.value("qpdf").toArray().at(1), keys, found);
    return found;
}

std::vector<OutlineLine> qpdfOutline(const QString& path, const QString& password)
{
    QStringList arguments{"--json", "--json-key=outlines", "--json-key=pages"};
    if (!password.isEmpty())
        arguments << "--password=" + password;
    const ProcessRun result = runTool("qpdf", arguments << path);
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 3) << result.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(result.out).object();
    QHash<QString, int> pages;
    for (const QJsonValue& page : json.value("pages").toArray())
        pages.insert(page.toObject().value("object").toString(), static_cast<int>(pages.size()));
    std::vector<OutlineLine> lines;
    readOutline(json.value("outlines").toArray(), 0, pages, lines);
    return lines;
}

std::vector<OutlineLine> popplerOutline(const QString& path)
{
    const ProcessRun result = runTool("pdftohtml", {"-xml", "-i", "-q", "-stdout", path});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    std::vector<OutlineLine> lines;
    QXmlStreamReader xml(result.outText());
    // Starts at -1 so the outermost <outline> element puts top-level items at depth 0; each nested
    // <outline> adds a level and its end tag removes it.
    int depth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("outline")) {
            ++depth;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("outline")) {
            --depth;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("item")) {
            const QString page = xml.attributes().value("page").toString();
            // pdftohtml numbers pages from 1; an item with no page attribute leads nowhere and
            // reads -1. readElementText consumes the item's text up to its end tag.
            const int index = page.isEmpty() ? -1 : page.toInt() - 1;
            lines.push_back({depth, xml.readElementText().toStdString(), index, true});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return lines;
}

std::vector<OutlineLine> allOpen(std::vector<OutlineLine> lines)
{
    for (OutlineLine& line : lines)
        line.open = true;
    return lines;
}

std::vector<LinkLine> internalLinks(const QString& path, const std::string& password)
{
    auto pdf = openPdf(path, password);
    LinkResolver resolver(*pdf);
    std::vector<LinkLine> links;
    int index = 0;
    for (QPDFObjectHandle page : pdf->getAllPages()) {
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
            QPDFObjectHandle annotation = annotations.getArrayItem(i);
            if (!annotation.isDictionary() ||
                !annotation.getKey("/Subtype").isNameAndEquals("/Link"))
                continue;
            QPDFObjectHandle action = annotation.getKey("/A");
            // /Dest wins over /A when both are present; other actions such as /URI, and
            // annotations of other subtypes, add no line.
            if (annotation.hasKey("/Dest"))
                links.push_back({index, resolver.pageOf(annotation.getKey("/Dest"))});
            else if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
                links.push_back({index, resolver.pageOf(action.getKey("/D"))});
        }
        // Counts every page, including those without annotations, so fromPage stays the page's
        // 0-based index.
        ++index;
    }
    return links;
}

std::vector<OutlineLine> shifted(std::vector<OutlineLine> lines, int pages, int levels)
{
    for (OutlineLine& line : lines) {
        line.depth += levels;
        // -1 means nowhere and is kept, so a dead target stays dead after the shift.
        if (line.page >= 0)
            line.page += pages;
    }
    return lines;
}

std::vector<LinkLine> shifted(std::vector<LinkLine> links, int pages)
{
    for (LinkLine& link : links) {
        // The page holding a link always moves by the full count.
        link.fromPage += pages;
        if (link.toPage >= 0)
            link.toPage += pages;
    }
    return links;
}

void PrintTo(const OutlineLine& line, std::ostream* out)
{
    *out << std::string(static_cast<size_t>(line.depth) * 2, ' ') << '"' << line.title << "\" -> "
         << line.page << (line.open ? "" : " (closed)");
}

void PrintTo(const LinkLine& link, std::ostream* out)
{
    *out << link.fromPage << " -> " << link.toPage;
}

} // namespace folivo::test
