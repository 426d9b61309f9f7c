// --paper with the name of a page-size preset saved in the window.

#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "engine/PdfChecks.h"
#include "options/PageSizePresets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace folivo::cli {
namespace {

using test::key;

// Saves five presets before each test and deletes the preset file and its backup afterwards.
// "mine" and "MINE" differ only in case, "Not numbers" has an unreadable height and "Flat" has a
// zero height. Each entry is a unit followed by width, height, left, top, right and bottom.
class PaperPresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing first means a file left by an earlier run cannot mix with the fresh presets.
        clear();
        for (const auto& [name, entry] :
             std::initializer_list<std::pair<const char*, PageSizePresetEntry>>{
                 {"Photo 4x6", {UnitInches, {"4", "6", "0.25", "0.25", "0.25", "0.5"}}},
                 {"mine", {UnitMillimetres, {"100", "150", "5", "6", "7", "8"}}},
                 {"MINE", {UnitPoints, {"300", "400", "10", "10", "10", "10"}}},
                 {"Not numbers", {UnitMillimetres, {"100", "1S0", "5", "5", "5", "5"}}},
                 {"Flat", {UnitMillimetres, {"100", "0", "5", "5", "5", "5"}}},
             })
            ASSERT_TRUE(presets.save(QString::fromUtf8(name), entry));
    }
    void TearDown() override { clear(); }
    // Both the file and its backup are removed, so no test can find presets through the backup.
    void clear()
    {
        QFile::remove(presets.path());
        QFile::remove(presets.backupPath());
    }

    // Parsing is expected to fail; the message is returned so callers can check what it names.
    static QString parseError(const QStringList& arguments)
    {
        CliJob job;
        const Result parsed = parseCommandLine(arguments, job);
        EXPECT_FALSE(parsed);
        return parsed.message();
    }

    // Gives the preset file's path and backup path, and saves entries to that file.
    const PageSizePresetFile presets;
};

TEST_F(PaperPresets, FillUnitAndFieldsAsThePanelDoes)
{
    struct Case {
        QStringList arguments;
        int unit;
        int item;
        double width, height, left, top, right, bottom;
    };
    // Preset items count from kFirstPresetItem in save order. "Mine" has no exact match, so the
    // first case-insensitive match in list order, "mine" at +1, wins. 25.4 typed in the default
    // millimetres becomes 1 inch in the inch preset.
    const Case cases[] = {
        {{"--paper", "Photo 4x6"}, UnitInches, kFirstPresetItem, 4, 6, 0.25, 0.25, 0.25, 0.5},
        // The preset's unit replaces --unit, wherever it stands.
        {{"--paper", "Photo 4x6", "--unit", "pt"},
         UnitInches,
         kFirstPresetItem,
         4,
         6,
         0.25,
         0.25,
         0.25,
         0.5},
        // The exact name first, then the first in list order that differs only in case.
        {{"--paper", "MINE"}, UnitPoints, kFirstPresetItem + 2, 300, 400, 10, 10, 10, 10},
        {{"--paper", "Mine"}, UnitMillimetres, kFirstPresetItem + 1, 100, 150, 5, 6, 7, 8},
        {{"--paper", "photo 4X6"}, UnitInches, kFirstPresetItem, 4, 6, 0.25, 0.25, 0.25, 0.5},
        // Turned like a built-in paper; the margins stay where they are.
        {{"--landscape", "--paper", "mine"},
         UnitMillimetres,
         kFirstPresetItem + 1,
         150,
         100,
         5,
         6,
         7,
         8},
        // Margins typed in --unit, converted into the preset's unit.
        {{"--unit", "cm", "--paper", "mine", "--margins", "1,2,0.5,0"},
         UnitMillimetres,
         kFirstPresetItem + 1,
         100,
         150,
         10,
         20,
         5,
         0},
        {{"--paper", "Photo 4x6", "--margins", "25.4"},
         UnitInches,
         kFirstPresetItem,
         4,
         6,
         1,
         1,
         1,
         1},
        // A built-in name is never looked for among the presets.
        {{"--paper", "a5"}, UnitMillimetres, 4, 148, 210, 27.2, 25.4, 27.2, 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        CliJob job;
        const Result parsed = parseCommandLine(c.arguments, job);
        ASSERT_TRUE(parsed) << parsed.message().toStdString();
        const ControlStateRecord& controls = job.controls;
        EXPECT_EQ(controls.intValue(key(keys::PageSizeUnit)), c.unit);
        // The chosen item is checked as well as the values, so a preset is not confused with a
        // built-in paper of the same size.
        EXPECT_EQ(controls.intValue(key(keys::PresetIndex)), c.item);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::PageWidth)), c.width);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::PageHeight)), c.height);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::LeftMargin)), c.left);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::TopMargin)), c.top);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::RightMargin)), c.right);
        EXPECT_DOUBLE_EQ(controls.doubleValue(key(keys::BottomMargin)), c.bottom);
    }
}

TEST_F(PaperPresets, UnusableNamesAndPresetsAreUsageErrors)
{
    // An unknown name is quoted and the message mentions presets.
    const QString unknown = parseError({"--paper", "Nothing like it"});
    EXPECT_TRUE(unknown.contains(QStringLiteral("'Nothing like it'"))) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains(QStringLiteral("preset"))) << unknown.toStdString();

    // The message names the preset, the file it came from and the offending text.
    const QString notNumbers = parseError({"--paper", "Not numbers"});
    for (const QString& named :
         {QStringLiteral("Not numbers"), presets.path(), QStringLiteral("1S0")})
        EXPECT_TRUE(notNumbers.contains(named)) << notNumbers.toStdString();

    // "flat" reaches "Flat" by the case-insensitive match, and its zero height is then rejected.
    const QString flat = parseError({"--paper", "flat"});
    EXPECT_TRUE(flat.contains(QStringLiteral("height value \"0\""))) << flat.toStdString();

    // Without a preset file the names are simply unknown.
    clear();
    // After clear() no preset file exists, so even a saved name is reported as an unknown paper.
    EXPECT_TRUE(parseError({"--paper", "mine"}).contains(QStringLiteral("unknown paper")));
}

TEST_F(PaperPresets, ProgramMakesPagesOfThePresetsSize)
{
    // Runs the built program as a separate process, so the presets are read from the file exactly
    // as they would be by a user's run.
    const QString folder = test::privateRoot() + QStringLiteral("/paper-presets");
    const QString picture = enginetest::saveImage(enginetest::flatImage(60, 40, {20, 120, 200}),
                                                  folder + QStringLiteral("/picture.png"));
    // Expected media sizes in points: 100 mm is 100 * 72 / 25.4 = 283.46 pt and 150 mm is 425.20
    // pt; the landscape photo preset is 6 * 72 = 432 by 4 * 72 = 288.
    const std::pair<QStringList, std::pair<double, double>> cases[] = {
        {{"--paper", "mine"}, {100 * 72 / 25.4, 150 * 72 / 25.4}},
        {{"--paper", "Photo 4x6", "--landscape"}, {6 * 72, 4 * 72}},
    };
    for (const auto& [arguments, size] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString output = folder + QStringLiteral("/out.pdf");
        const enginetest::ProcessResult run =
            enginetest::runTool(test::builtProgram(QStringLiteral("folivo-cli")),
                                QStringList{"-o", output, "--page", "setup", picture} + arguments);
        // The program must report that every output was written before the page sizes are checked.
        ASSERT_EQ(run.exitCode, ExitAllWritten) << run.err.toStdString();
        const std::vector<enginetest::PageFacts> pages = enginetest::readPages(output);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NEAR(pages[0].mediaWidth, size.first, 1e-3);
        EXPECT_NEAR(pages[0].mediaHeight, size.second, 1e-3);
    }
}

TEST_F(PaperPresets, HelpSaysWhereThePresetsAreKept)
{
    // The help must print the preset file's actual path.
    EXPECT_TRUE(helpText().contains(presets.path()));
}

} // namespace
} // namespace folivo::cli
