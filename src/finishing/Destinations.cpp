/*
 * Reads name trees into a flat index, resolves a document's named destinations to explicit arrays,
 * and rewrites another document's explicit destinations for the output document. readNode walks a
 * tree depth-first, reading kids before a node's own pairs, and feeds readNameTree, which serves
 * both lookupNameTree and NamedDestinations. NamedDestinations builds the index of the "/Dests"
 * tree on its first string look-up and keeps it. copyDestination maps a destination's page through
 * copiedPages and copies the remaining items, falling back to a "/Fit" view when an item cannot be
 * carried over.
 */
#include "finishing/Destinations.h"

#include <qpdf/QPDF.hh>

#include <set>

namespace folivo {

namespace {

// Name trees are balanced and shallow; a hostile file could nest deep enough to
// exhaust the stack.
constexpr int kMaxTreeDepth = 256;

// The root is at depth 0, so nodes down to depth 256 are read and anything deeper is skipped. Only
// indirect nodes go into visited, as only a reference can lead back to a node already read.
void readNode(QPDFObjectHandle node, NameIndex& index, std::set<QPDFObjGen>& visited, int depth)
{
    if (!node.isDictionary() || depth > kMaxTreeDepth)
        return;
    if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
        return;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray()) {
        for (int i = 0; i < kids.getArrayNItems(); ++i)
            readNode(kids.getArrayItem(i), index, visited, depth + 1);
    }
    QPDFObjectHandle names = node.getKey("/Names");
    if (!names.isArray())
        return;
    // A trailing key without a value is dropped: five items give two pairs.
    const int pairs = names.getArrayNItems() / 2;
    for (int i = 0; i < pairs; ++i) {
        QPDFObjectHandle key = names.getArrayItem(2 * i);
        // Keys that are not strings are skipped, and their values with them.
        if (key.isString())
            index.try_emplace(key.getStringValue(), names.getArrayItem(2 * i + 1));
    }
}

QPDFObjectHandle valueOf(const NameIndex& index, const std::string& name)
{
    const auto found = index.find(name);
    return found == index.end() ? QPDFObjectHandle::newNull() : found->second;
}

// A direct copy of an item of another document's destination array, or none for
// a direct container, which an explicit destination never holds.
std::optional<QPDFObjectHandle> copyItem(QPDF& output, QPDFObjectHandle item)
{
    // Indirect items, such as page references, go through the library's copy so that each refers
    // to an object of the output.
    if (item.isIndirect())
        return output.copyForeignObject(item);
    if (item.isArray() || item.isDictionary() || item.isStream())
        return std::nullopt;
    // A fresh object, so that the output holds nothing that belongs to the other file.
    return QPDFObjectHandle::parse(item.unparse());
}

} // namespace

QPDFObjectHandle keyOf(QPDFObjectHandle dictionary, const std::string& key)
{
    return dictionary.isDictionary() ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}

QPDFObjectHandle itemOf(QPDFObjectHandle array, int index)
{
    if (!array.isArray() || index < 0 || index >= array.getArrayNItems())
        return QPDFObjectHandle::newNull();
    return array.getArrayItem(index);
}

NameIndex readNameTree(QPDFObjectHandle tree)
{
    NameIndex index;
    std::set<QPDFObjGen> visited;
    readNode(tree, index, visited, 0);
    return index;
}

QPDFObjectHandle lookupNameTree(QPDFObjectHandle tree, const std::string& name)
{
    return valueOf(readNameTree(tree), name);
}

QPDFObjectHandle NamedDestinations::resolve(QPDFObjectHandle name)
{
    QPDFObjectHandle root = m_pdf.getRoot();
    QPDFObjectHandle value;
    // Strings name entries of the name tree; PDF names name keys of the older catalog dictionary.
    if (name.isString()) {
        if (!m_tree)
            m_tree = readNameTree(keyOf(keyOf(root, "/Names"), "/Dests"));
        value = valueOf(*m_tree, name.getStringValue());
    } else if (name.isName()) {
        value = keyOf(keyOf(root, "/Dests"), name.getName());
    } else {
        return QPDFObjectHandle::newNull();
    }
    if (value.isDictionary())
        value = value.getKey("/D");
    return value.isArray() ? value : QPDFObjectHandle::newNull();
}

QPDFObjectHandle copyDestination(QPDF& output, QPDFObjectHandle destination,
                                 const CopiedPages& copiedPages)
{
    // Only an indirect page dictionary can match a copied page; any other first item leaves target
    // null.
    QPDFObjectHandle page = itemOf(destination, 0);
    auto copied = copiedPages.end();
    if (page.isIndirect() && page.isDictionary())
        copied = copiedPages.find(page.getObjGen());
    const bool found = copied != copiedPages.end();
    QPDFObjectHandle target = found ? copied->second : QPDFObjectHandle::newNull();
    // The library maps the page to its copy itself, as the page is copied already.
    if (found && destination.isIndirect())
        return output.copyForeignObject(destination);
    // A direct destination is rebuilt item by item, with the page replaced by its copy or by null.
    QPDFObjectHandle result = QPDFObjectHandle::newArray();
    result.appendItem(target);
    const int count = destination.isArray() ? destination.getArrayNItems() : 0;
    for (int i = 1; i < count; ++i) {
        const std::optional<QPDFObjectHandle> item = copyItem(output, destination.getArrayItem(i));
        // A nested container, as in [page /XYZ [0 0] 0], discards the whole view and keeps only
        // [target /Fit].
        if (!item)
            return QPDFObjectHandle::newArray({target, QPDFObjectHandle::newName("/Fit")});
        result.appendItem(*item);
    }
    // A destination that held only a page, or was no array at all, still gets a view type: [target
    // /Fit].
    if (result.getArrayNItems() == 1)
        result.appendItem(QPDFObjectHandle::newName("/Fit"));
    return result;
}

} // namespace folivo
