#include "finishing/Destinations.h"

#include <qpdf/QPDF.hh>

#include <set>

namespace folivo {

namespace {

struct Limits {
    std::string first;
    std::string last;
};

std::optional<Limits> limitsOf(QPDFObjectHandle node)
{
    QPDFObjectHandle limits = keyOf(node, "/Limits");
    QPDFObjectHandle first = itemOf(limits, 0);
    QPDFObjectHandle last = itemOf(limits, 1);
    if (!first.isString() || !last.isString())
        return std::nullopt;
    return Limits{first.getStringValue(), last.getStringValue()};
}

// Name trees are balanced and shallow; a hostile file could nest deep enough to
// exhaust the stack.
constexpr int kMaxTreeDepth = 256;

QPDFObjectHandle lookupInNode(QPDFObjectHandle node, const std::string& name,
                              std::set<QPDFObjGen>& visited, int depth)
{
    if (!node.isDictionary() || depth > kMaxTreeDepth)
        return QPDFObjectHandle::newNull();
    if (node.isIndirect() && !visited.insert(node.getObjGen()).second)
        return QPDFObjectHandle::newNull();

    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray()) {
        int low = 0;
        int high = kids.getArrayNItems() - 1;
        bool guided = true;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            QPDFObjectHandle kid = kids.getArrayItem(middle);
            const std::optional<Limits> limits = limitsOf(kid);
            if (!limits) {
                guided = false;
                break;
            }
            if (name < limits->first)
                high = middle - 1;
            else if (name <= limits->last)
                return lookupInNode(kid, name, visited, depth + 1);
            else
                low = middle + 1;
        }
        if (!guided) {
            for (int i = 0; i < kids.getArrayNItems(); ++i) {
                QPDFObjectHandle kid = kids.getArrayItem(i);
                const std::optional<Limits> limits = limitsOf(kid);
                if (limits && (name < limits->first || limits->last < name))
                    continue;
                QPDFObjectHandle found = lookupInNode(kid, name, visited, depth + 1);
                if (!found.isNull())
                    return found;
            }
        }
    }

    QPDFObjectHandle names = node.getKey("/Names");
    if (!names.isArray())
        return QPDFObjectHandle::newNull();
    const int pairs = names.getArrayNItems() / 2;
    int low = 0;
    int high = pairs - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        QPDFObjectHandle key = names.getArrayItem(2 * middle);
        if (!key.isString())
            break;
        const std::string text = key.getStringValue();
        if (name < text)
            high = middle - 1;
        else if (text < name)
            low = middle + 1;
        else
            return names.getArrayItem(2 * middle + 1);
    }
    // Producers do not always keep the pairs sorted.
    for (int i = 0; i < pairs; ++i) {
        QPDFObjectHandle key = names.getArrayItem(2 * i);
        if (key.isString() && key.getStringValue() == name)
            return names.getArrayItem(2 * i + 1);
    }
    return QPDFObjectHandle::newNull();
}

// A direct copy of an item of another document's destination array, or none for
// a direct container, which an explicit destination never holds.
std::optional<QPDFObjectHandle> copyItem(QPDF& output, QPDFObjectHandle item)
{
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

QPDFObjectHandle lookupNameTree(QPDFObjectHandle tree, const std::string& name)
{
    std::set<QPDFObjGen> visited;
    return lookupInNode(tree, name, visited, 0);
}

QPDFObjectHandle resolveNamedDestination(QPDF& pdf, QPDFObjectHandle name)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle value;
    if (name.isString())
        value = lookupNameTree(keyOf(keyOf(root, "/Names"), "/Dests"), name.getStringValue());
    else if (name.isName())
        value = keyOf(keyOf(root, "/Dests"), name.getName());
    else
        return QPDFObjectHandle::newNull();
    if (value.isDictionary())
        value = value.getKey("/D");
    return value.isArray() ? value : QPDFObjectHandle::newNull();
}

QPDFObjectHandle copyDestination(QPDF& output, QPDFObjectHandle destination,
                                 const CopiedPages& copiedPages)
{
    QPDFObjectHandle page = itemOf(destination, 0);
    auto copied = copiedPages.end();
    if (page.isIndirect() && page.isDictionary())
        copied = copiedPages.find(page.getObjGen());
    const bool found = copied != copiedPages.end();
    QPDFObjectHandle target = found ? copied->second : QPDFObjectHandle::newNull();
    // The library maps the page to its copy itself, as the page is copied already.
    if (found && destination.isIndirect())
        return output.copyForeignObject(destination);
    QPDFObjectHandle result = QPDFObjectHandle::newArray();
    result.appendItem(target);
    const int count = destination.isArray() ? destination.getArrayNItems() : 0;
    for (int i = 1; i < count; ++i) {
        const std::optional<QPDFObjectHandle> item = copyItem(output, destination.getArrayItem(i));
        if (!item)
            return QPDFObjectHandle::newArray({target, QPDFObjectHandle::newName("/Fit")});
        result.appendItem(*item);
    }
    if (result.getArrayNItems() == 1)
        result.appendItem(QPDFObjectHandle::newName("/Fit"));
    return result;
}

} // namespace folivo
