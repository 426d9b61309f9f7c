#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

class QPDF;

namespace folivo {

// The pages of one document that a merge took into the output: each original page
// object and its first copy in the output.
using CopiedPages = std::map<QPDFObjGen, QPDFObjectHandle>;

// A dictionary's entry, an array's item: null for a missing key, an index out of
// range or an object of another type. The library throws on type mismatches for
// objects that belong to no file, and damaged files hold every kind of mismatch.
QPDFObjectHandle keyOf(QPDFObjectHandle dictionary, const std::string& key);
QPDFObjectHandle itemOf(QPDFObjectHandle array, int index);

// Every name of a name tree with its value, read once, so that looking names up costs no
// more than the tree's size however many there are. Names compare as byte strings; a name
// listed twice keeps its first value in the tree's order (kids before a node's own names,
// each in order), whether or not the producer kept the tree sorted and its "/Limits" true.
// Loops, and nesting far deeper than any real tree, end the reading there.
using NameIndex = std::unordered_map<std::string, QPDFObjectHandle>;
NameIndex readNameTree(QPDFObjectHandle tree);

// The value stored under name in a name tree, or null: one look-up, for callers with one.
QPDFObjectHandle lookupNameTree(QPDFObjectHandle tree, const std::string& name);

// The explicit destinations named destinations of pdf stand for: a string is looked up in
// the catalog's "/Names" "/Dests" tree (read on the first look-up, so keep one of these for
// all of a document's look-ups), a name in the catalog's "/Dests" dictionary. The value
// found counts when it is an array, or a dictionary with an array under "/D" (different
// producers write either). Null otherwise.
class NamedDestinations {
public:
    explicit NamedDestinations(QPDF& pdf) : m_pdf(pdf) {}
    QPDFObjectHandle resolve(QPDFObjectHandle name);

private:
    QPDF& m_pdf;
    std::optional<NameIndex> m_tree;
};

// A destination of another document, for the output: its page becomes that
// page's copy. When it leads to no page that the merge copied, the result leads
// nowhere ([null ...]), as the library leaves explicit destinations to pages it did
// not copy: a name of the other document could mean something else in the output.
QPDFObjectHandle copyDestination(QPDF& output, QPDFObjectHandle destination,
                                 const CopiedPages& copiedPages);

} // namespace folivo
