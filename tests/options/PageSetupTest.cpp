/*
 * Checks how page sizes and units are turned into the lengths the Page Setup panel shows. It
 * covers the factor from each unit to points, the table of built-in sizes and the list items they
 * sit on, finding a size by name in any spelling, and how a stored list item and orientation
 * become width and height. Each test calls the functions directly over a fixed table of cases. The
 * last test uses a preset file path that does not exist, so no preset can be found.
 */
#include "options/PageSetup.h"

#include "options/PageSizePresets.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(PageSetup, UnitFactorsAreExact)
{
    // Each factor is the number of points in one unit. An inch is exactly 72 points, so a
    // centimetre is 72/2.54 ≈ 28.35 points.
    EXPECT_EQ(GetSizeTypeFactor(UnitInches), 72.0);
    EXPECT_DOUBLE_EQ(GetSizeTypeFactor(UnitCentimetres), 72 / 2.54);
    EXPECT_DOUBLE_EQ(GetSizeTypeFactor(UnitMillimetres), 72 / 25.4);
    // Between units nothing changes: 210 mm is still 8.27 inches.
    EXPECT_NEAR(210 * GetSizeTypeFactor(UnitMillimetres) / GetSizeTypeFactor(UnitInches), 8.2677,
                1e-4);
    // Points are the base unit, so their factor is exactly 1.
    EXPECT_EQ(GetSizeTypeFactor(UnitPoints), 1.0);
    // Tags that name no unit, such as 0, 2 or -1, get -1 instead of a factor.
    for (const int other : {0, 1, 2, 7, -1})
        EXPECT_EQ(GetSizeTypeFactor(other), -1.0) << other;
}

TEST(PageSetup, FourteenBuiltInSizesOnItemsTwoToFifteen)
{
    const auto& sizes = builtInPageSizes();
    // The sizes are stored in item order, starting at item 2. So entry i sits on item i+2, and the
    // fourteenth entry is item 15.
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i].item, int(i) + 2);
    // The default item is A4, with its size and margins in millimetres.
    const BuiltInPageSize a4 = *builtInPageSizeForItem(kDefaultPageSizeItem);
    EXPECT_STREQ(a4.name, "A4");
    EXPECT_EQ(a4.width, 210);
    EXPECT_EQ(a4.height, 297);
    EXPECT_EQ(a4.left, 27.2);
    EXPECT_EQ(a4.top, 25.4);
    EXPECT_EQ(a4.right, 27.2);
    EXPECT_EQ(a4.bottom, 31.7);
    const BuiltInPageSize letter = *builtInPageSizeForItem(15);
    EXPECT_STREQ(letter.name, "Letter");
    EXPECT_EQ(letter.width, 215.9);
    EXPECT_EQ(letter.height, 279.4);
    // Items 0 and 1 come before the first size, and 16 and 17 come after the last, so none of them
    // gives a size.
    for (const int notASize : {0, 1, 16, 17})
        EXPECT_FALSE(builtInPageSizeForItem(notASize)) << notASize;
}

TEST(PageSetup, NamesAreFoundWhateverTheirSpelling)
{
    // Case, spaces, hyphens and "#" make no difference here: "JIS B5", "jis-b5" and "JISB5" all
    // give item 9. Plain "b5" is a different size, item 5.
    const std::pair<const char*, int> cases[] = {
        {"A4", 3},          {"a4", 3},      {"JIS B5", 9}, {"jis-b5", 9},
        {"JISB5", 9},       {"b5", 5},      {"dl", 8},     {"Envelope #10", 6},
        {"envelope-10", 6}, {"letter", 15}, {"LEGAL", 14}, {"tabloid", 12},
    };
    for (const auto& [name, item] : cases) {
        const std::optional<BuiltInPageSize> size = findBuiltInPageSize(QString::fromUtf8(name));
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(size->item, item) << name;
    }
    // An empty name, an unknown size, a near miss and a typed dimension all find nothing.
    for (const char* unknown : {"", "A0", "A44", "210x297", "-"})
        EXPECT_FALSE(findBuiltInPageSize(QString::fromUtf8(unknown))) << unknown;
}

// The paper of the saved list item, as the Page Setup panel restores it: a built-in size, the
// preset at that place, and A4 for whatever names no size (a size typed by hand, the
// separators, a preset that is gone).
TEST(PageSetup, TheStoredItemGivesThePaperThePanelRestores)
{
    // Nothing exists at this path, so every preset item falls back to A4.
    const PageSizePresetFile presets(QStringLiteral("/nonexistent/folivo-presets.plist"));
    const struct {
        int item;
        int orientation;
        double width; // of the fields, in millimetres
        double height;
    } cases[] = {
        {4, 0, 148, 210}, {4, 1, 210, 148},  {15, 0, 215.9, 279.4},           {0, 0, 210, 297},
        {1, 1, 297, 210}, {16, 0, 210, 297}, {kFirstPresetItem, 0, 210, 297}, {-3, 0, 210, 297},
        {99, 0, 210, 297}};
    // Example: item 4 in portrait gives 148 × 210, and orientation 1 swaps this to 210 × 148. Item
    // 1 in landscape is the A4 fallback turned, 297 × 210.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ControlStateRecord controls;
        controls.setValue(u"PresetIndex", c.item);
        controls.setValue(u"PageSetupOrientationOption", c.orientation);
        // The call writes the unit and both lengths into the record. In every case here the unit
        // is millimetres.
        ASSERT_TRUE(applyStoredPageSetup(controls, {}, &presets));
        EXPECT_EQ(controls.intValue(u"PageSizeUnit"), UnitMillimetres);
        EXPECT_DOUBLE_EQ(controls.doubleValue(u"PageWidth"), c.width);
        EXPECT_DOUBLE_EQ(controls.doubleValue(u"PageHeight"), c.height);
    }
}

} // namespace
} // namespace folivo
