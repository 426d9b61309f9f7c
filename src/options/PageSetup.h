#pragma once

#include "base/Result.h"
#include "options/OptionKeys.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace folivo {

class PageSizePresetFile;

// Units of the page fields, by the tags of the unit list.
enum PageSizeUnitTag : int {
    UnitInches = 3,
    UnitCentimetres = 4,
    UnitMillimetres = 5,
    UnitPoints = 6,
};

// Points per unit of a unit tag, -1 for a tag that is no unit: 72 per inch, 72 / 2.54 per
// centimetre, 72 / 25.4 per millimetre, so that paper of a standard size comes out as
// exactly that size and viewers and printers recognise it.
double GetSizeTypeFactor(int unitTag);

// A paper size the page-size list offers, in millimetres, with the margins it
// brings along.
struct BuiltInPageSize {
    int item;              // position in the page-size list
    const char* name;      // shown to the user, and accepted by folivo-cli
    const char* detailKey; // string key of what the name stands for, for lists and help texts
    double width;
    double height;
    double left;
    double top;
    double right;
    double bottom;
};

// The fourteen built-in sizes, items 2 to 15 of the page-size list, in list order.
const std::array<BuiltInPageSize, 14>& builtInPageSizes();

// The titles of the built-in sizes in list order, as the page-size list shows them.
QStringList builtInPageSizeTitles();

// The built-in size of a list item; none for items that are not one (0, 1, 16 and
// the user presets).
std::optional<BuiltInPageSize> builtInPageSizeForItem(int item);

// The built-in size called name, ignoring case, spaces, hyphens, underscores and '#'
// ("jis-b5" and "JIS B5" are one size); none when no size has that name.
std::optional<BuiltInPageSize> findBuiltInPageSize(QStringView name);

// The size the page setup starts with, and falls back to (A4).
inline constexpr int kDefaultPageSizeItem = 3;

// Puts a paper and margins typed as text into the page setup fields, as the Page Setup panel
// holds them, in the unit of its PageSizeUnit: paper is a built-in size's name (empty: A4),
// else the name of a preset in presets (exactly, else ignoring case), else "WIDTHxHEIGHT";
// margins are "L,T,R,B" or one number for all four (empty: those of the named paper or
// preset, A4's for a typed size). A preset brings its own unit, as when the panel picks it:
// the fields end up in that unit, typed margins converted to it. In landscape the fields show
// the turned paper. A failure says what is wrong with the text.
Result applyPageSetupTexts(ControlStateRecord& controls, const QString& paper,
                           const QString& margins, const PageSizePresetFile* presets = nullptr);

// Puts the paper the stored settings chose into the page setup fields, as the Page Setup panel
// restores it: PresetIndex names a built-in size (in millimetres) or a preset of presets (in
// its own unit); an item that names neither (the size typed by hand, a preset gone since) gives
// A4. Margins typed as text replace the paper's own, as with applyPageSetupTexts, and in
// landscape the fields show the turned paper. A failure names a preset whose values are no
// numbers.
Result applyStoredPageSetup(ControlStateRecord& controls, const QString& margins,
                            const PageSizePresetFile* presets = nullptr);

} // namespace folivo
