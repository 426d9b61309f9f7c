#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
#include <string>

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

// The value stored under name in a name tree, or null. Names compare as byte
// strings; kids whose "/Limits" do not exclude the name are searched in order
// when the limits cannot guide the search. Loops, and nesting far deeper than any
// real tree, end the search.
QPDFObjectHandle lookupNameTree(QPDFObjectHandle tree, const std::string& name);

// The explicit destination a named destination of pdf stands for: a string is
// looked up in the catalog's "/Names" "/Dests" tree, a name in the catalog's
// "/Dests" dictionary. The value found counts when it is an array, or a dictionary
// with an array under "/D" (different producers write either). Null otherwise.
QPDFObjectHandle resolveNamedDestination(QPDF& pdf, QPDFObjectHandle name);

// A destination of another document, for the output: its page becomes that
// page's copy. When it leads to no page that the merge copied, the result leads
// nowhere ([null ...]), as the library leaves explicit destinations to pages it did
// not copy: a name of the other document could mean something else in the output.
QPDFObjectHandle copyDestination(QPDF& output, QPDFObjectHandle destination,
                                 const CopiedPages& copiedPages);

} // namespace folivo
