/*
 * Checks the unit conversions and text form used for page size fields, the rules for naming
 * presets, and the plist file that keeps the presets. The file tests write through
 * PageSizePresetFile and read the result back in two ways. One is the class's own load and find.
 * The other is Python's plistlib, run as a child process, so the written file is also checked by
 * an independent reader. Each file test removes the preset file and its backup before and after it
 * runs, so no case sees what an earlier one left behind.
 */
#include "options/PageSizePresets.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// ---------------------------------------------------------------------------------- units

// Exact factors, no rounding on the way: the way back gives the length typed, and the text a
// preset keeps is close enough that its way back shows it too.
TEST(PageSizeUnits, ConversionIsExactAndSurvivesTheWayBack)
{
    // Each case converts value from one unit tag to another. "there" is the expected text of the
    // result.
    struct Case {
        double value;
        int from;
        int to;
        const char* there; // as a preset keeps it
    };
    // Example: 210 mm × (72/25.4) ÷ 72 = 8.2677165… inches. With six decimals this is kept as
    // "8.267717".
    const Case cases[] = {
        {210, UnitMillimetres, UnitInches, "8.267717"},
        {297, UnitMillimetres, UnitInches, "11.692913"},
        {8.5, UnitInches, UnitMillimetres, "215.9"},
        {11, UnitInches, UnitPoints, "792"},
        {210, UnitMillimetres, UnitCentimetres, "21"},
        {100, UnitMillimetres, UnitPoints, "283.464567"},
        {100, UnitPoints, UnitMillimetres, "35.277778"},
        {27.2, UnitMillimetres, UnitPoints, "77.102362"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.there);
        // The conversion runs both ways: first to the target unit, then back.
        const double there = convertPageValue(c.value, c.from, c.to);
        EXPECT_EQ(pageValueText(there), QLatin1String(c.there));
        // From the exact double the way back returns the typed value within 1e-9. From the
        // six-decimal text it comes back only within 1e-4.
        EXPECT_NEAR(convertPageValue(there, c.to, c.from), c.value, 1e-9);
        EXPECT_NEAR(convertPageValue(pageValueText(there).toDouble(), c.to, c.from), c.value, 1e-4);
    }
    // A tag that is no unit changes nothing.
    EXPECT_EQ(convertPageValue(12.345, UnitMillimetres, 9), 12.345);
}

TEST(PageSizeUnits, FieldsConvertTogetherAndKeepWhatIsNoNumber)
{
    // Width and height come first, then the four margins. Empty text and text that is no number
    // are passed through unchanged. " 31.7 " with spaces is still read as a number.
    const PageFields millimetres{"210", "297", "27.2", "", "not a number", " 31.7 "};
    const PageFields inches = convertPageFields(millimetres, UnitMillimetres, UnitInches);
    EXPECT_EQ(inches,
              (PageFields{"8.267717", "11.692913", "1.070866", "", "not a number", "1.248031"}));
    // Going back from six-decimal inches drifts a little. For example, 8.267717 × 25.4 =
    // 210.0000118, kept as "210.000012". Trailing zeros are dropped, as in "296.99999".
    EXPECT_EQ(
        convertPageFields(inches, UnitInches, UnitMillimetres),
        (PageFields{"210.000012", "296.99999", "27.199996", "", "not a number", "31.699987"}));
}

TEST(PageSizeUnits, LandscapeShowsWidthAndHeightExchanged)
{
    // Turning the page only swaps width and height. The margins stay in their places.
    const PageFields upright{"215.9", "279.4", "1", "2", "3", "4"};
    const PageFields turned{"279.4", "215.9", "1", "2", "3", "4"};
    EXPECT_EQ(exchangedOrientation(upright), turned);
    // Fields shown in landscape are stored upright. Portrait fields are stored as they are.
    EXPECT_EQ(presetEntryFromShownFields(UnitMillimetres, turned, PageOrientation::Landscape),
              (PageSizePresetEntry{UnitMillimetres, upright}));
    EXPECT_EQ(presetEntryFromShownFields(UnitPoints, upright, PageOrientation::Portrait),
              (PageSizePresetEntry{UnitPoints, upright}));
    const PageSizePresetEntry entry{UnitMillimetres, upright};
    EXPECT_EQ(shownFieldsOfPreset(entry, PageOrientation::Landscape), turned);
    EXPECT_EQ(shownFieldsOfPreset(entry, PageOrientation::Portrait), upright);
}

TEST(PageSizeUnits, StoredTitlesMapToTheirTags)
{
    // Storage titles are fixed words. The title shown by unitTitle also maps back to its tag.
    const std::pair<int, const char*> units[] = {{UnitInches, "Inches"},
                                                 {UnitCentimetres, "Centimeters"},
                                                 {UnitMillimetres, "Millimeters"},
                                                 {UnitPoints, "Points"}};
    for (const auto& [tag, title] : units) {
        EXPECT_EQ(unitStorageTitle(tag), QLatin1String(title));
        EXPECT_EQ(unitTagForTitle(QString::fromLatin1(title)), tag);
        EXPECT_FALSE(unitTitle(tag).isEmpty());
        EXPECT_EQ(unitTagForTitle(unitTitle(tag)), tag);
    }
    // Tag 2 is no unit, so it has no storage title.
    EXPECT_TRUE(unitStorageTitle(2).isEmpty());
    // Titles must match exactly, so lower-case "millimeters" and short forms like "mm" are
    // refused.
    for (const char* unknown : {"", "mm", "millimeters", "Pixels"})
        EXPECT_FALSE(unitTagForTitle(QString::fromLatin1(unknown))) << unknown;
}

// ---------------------------------------------------------------------------------- names

TEST(PageSizePresetNames, ProposedNameIsTheFirstNotTaken)
{
    // The proposal is the base name if it is free. Otherwise it is the base with the lowest
    // numbered suffix not taken. " 1" alone does not block the base, and a gap at " 1" is filled
    // before " 3" is used.
    const QString base = QStringLiteral("Page Size Preset");
    EXPECT_EQ(proposedPresetName(builtInPageSizeTitles()), base);
    EXPECT_EQ(proposedPresetName({base + QStringLiteral(" 1")}), base);
    EXPECT_EQ(proposedPresetName({QStringLiteral("A4"), base}), base + QStringLiteral(" 1"));
    EXPECT_EQ(proposedPresetName({base, base + QStringLiteral(" 1")}), base + QStringLiteral(" 2"));
    EXPECT_EQ(proposedPresetName({base, base + QStringLiteral(" 2")}), base + QStringLiteral(" 1"));
}

TEST(PageSizePresetNames, BuiltInEmptyAndControlCharacterNamesAreRefused)
{
    // There is one title per built-in size, and the first one is A3.
    EXPECT_EQ(builtInPageSizeTitles().size(), qsizetype(builtInPageSizes().size()));
    EXPECT_EQ(builtInPageSizeTitles().constFirst(), QStringLiteral("A3"));
    // These are refused: empty or blank names, names of built-in sizes in any spelling the size
    // lookup accepts, tab and carriage-return characters, and U+FFFF.
    for (const char* refused :
         {"", "   ", "A4", "a4", "Letter", "jis-b5", "Envelope #10", "a\tb", "a\rb", "\uffff"})
        EXPECT_FALSE(checkPresetName(QString::fromUtf8(refused))) << refused;
    // A lone high surrogate at the end of the name is refused.
    EXPECT_FALSE(checkPresetName(QStringLiteral("half ") + QChar(0xd800)));
    // The refusal message quotes the name that clashed.
    EXPECT_TRUE(checkPresetName(QStringLiteral("A4")).message().contains(QStringLiteral("A4")));
    // Markup characters and a character outside the Basic Multilingual Plane are allowed.
    for (const char* allowed : {"My A4", "Letter wide", "Fotos 10×15", "&<>\"']]>", "\U0001F4C4"})
        EXPECT_TRUE(checkPresetName(QString::fromUtf8(allowed))) << allowed;
}

// ---------------------------------------------------------------------------------- file

// The preset file as Python's plistlib reads it, as JSON; empty when it cannot be read.
QJsonObject readWithPlistlib(const QString& path)
{
    // The script reads the file path from its argument and prints the plist as JSON on standard
    // output.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, plistlib, sys\n"
                                 "with open(sys.argv[1], 'rb') as f:\n"
                                 "    print(json.dumps(plistlib.load(f)))\n"),
                  path});
    // It waits up to 30 seconds. A timeout or a nonzero exit code records a failure and returns an
    // empty object, so callers then see no presets.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "plistlib could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Maps each preset name to its stored PresetIndex. The value is -1 when the index is missing or is
// not a number.
QMap<QString, int> positionsInFile(const QString& path)
{
    QMap<QString, int> positions;
    const QJsonObject presets = readWithPlistlib(path);
    for (auto it = presets.begin(); it != presets.end(); ++it)
        positions.insert(it.key(),
                         it.value().toObject().value(QStringLiteral("PresetIndex")).toInt(-1));
    return positions;
}

QStringList namesOf(const QList<PageSizePreset>& presets)
{
    QStringList names;
    for (const PageSizePreset& preset : presets)
        names.append(preset.name);
    return names;
}

// A preset in millimetres with the given width and height and all four margins set to 10.
PageSizePresetEntry millimetres(const char* width, const char* height)
{
    return {UnitMillimetres, {width, height, "10", "10", "10", "10"}};
}

class PageSizePresetFileTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // The backup is removed too, because some tests check that no backup was made.
    void clear()
    {
        QFile::remove(file.path());
        QFile::remove(file.backupPath());
    }

    // Built without a path, so it uses the default preset file location. The first test checks
    // that location.
    const PageSizePresetFile file;
};

TEST_F(PageSizePresetFileTest, LivesBesideTheSettingsInThePrivateConfigFolder)
{
    const QFileInfo info(file.path());
    EXPECT_EQ(info.fileName(), QStringLiteral("com.velturn.folivo-PresetPref.plist"));
    // The preset file sits in the same folder as the QSettings file, under the test's private
    // config root.
    EXPECT_EQ(info.absolutePath(), QFileInfo(QSettings().fileName()).absolutePath());
    EXPECT_TRUE(file.path().startsWith(test::privateRoot() + QStringLiteral("/config/")));
    // Missing folder and file: no presets, and the first save makes both.
    QDir(info.absolutePath()).removeRecursively();
    EXPECT_TRUE(file.load().isEmpty());
    ASSERT_TRUE(file.save(QStringLiteral("First"), millimetres("100", "150")));
    EXPECT_EQ(namesOf(file.load()), QStringList{QStringLiteral("First")});
}

TEST_F(PageSizePresetFileTest, LandscapeLetterIsSavedUpright)
{
    // A letter-sized page shown in landscape, so the width is the longer side.
    const PageFields shown{"279", "216", "27.2", "25.4", "27.2", "31.7"};
    ASSERT_TRUE(
        file.save(QStringLiteral("Letter Wide"),
                  presetEntryFromShownFields(UnitMillimetres, shown, PageOrientation::Landscape)));
    const QJsonObject entry =
        readWithPlistlib(file.path()).value(QStringLiteral("Letter Wide")).toObject();
    // The file keeps the upright width and height, with every value stored as a string.
    EXPECT_EQ(entry.value(QStringLiteral("Width")).toString(), QStringLiteral("216"));
    EXPECT_EQ(entry.value(QStringLiteral("Height")).toString(), QStringLiteral("279"));
    EXPECT_EQ(entry.value(QStringLiteral("Left")).toString(), QStringLiteral("27.2"));
    EXPECT_EQ(entry.value(QStringLiteral("Bottom")).toString(), QStringLiteral("31.7"));
    EXPECT_EQ(entry.value(QStringLiteral("InputType")).toString(), QStringLiteral("Millimeters"));
    // The first preset saved gets position 0.
    EXPECT_EQ(entry.value(QStringLiteral("PresetIndex")).toInt(-1), 0);

    const std::optional<PageSizePreset> read = file.find(QStringLiteral("Letter Wide"));
    ASSERT_TRUE(read);
    // Reading the preset back and showing it in landscape gives the typed fields again.
    EXPECT_EQ(shownFieldsOfPreset(read->entry, PageOrientation::Landscape), shown);
}

TEST_F(PageSizePresetFileTest, SaveReplaceAndRemoveKeepPositionsContiguous)
{
    // New names are added in the order they are saved, not sorted by name.
    for (const char* name : {"Zeta", "Alpha", "Mid"})
        ASSERT_TRUE(file.save(QString::fromLatin1(name), millimetres("100", "200")));
    using Positions = QMap<QString, int>;
    EXPECT_EQ(positionsInFile(file.path()), (Positions{{"Zeta", 0}, {"Alpha", 1}, {"Mid", 2}}));
    EXPECT_EQ(namesOf(file.load()), (QStringList{"Zeta", "Alpha", "Mid"}));

    // Replacing keeps the place.
    ASSERT_TRUE(file.save(QStringLiteral("Alpha"), {UnitInches, {"4", "6", "0", "0", "0", "0"}}));
    EXPECT_EQ(positionsInFile(file.path()), (Positions{{"Zeta", 0}, {"Alpha", 1}, {"Mid", 2}}));
    const std::optional<PageSizePreset> alpha = file.find(QStringLiteral("Alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->entry, (PageSizePresetEntry{UnitInches, {"4", "6", "0", "0", "0", "0"}}));
    // The replaced preset keeps position 1 and takes its new unit and fields.
    EXPECT_EQ(alpha->position, 1);

    // Removing a preset renumbers the rest, so positions stay 0 to n-1 with no gap.
    ASSERT_TRUE(file.remove(QStringLiteral("Zeta")));
    EXPECT_EQ(positionsInFile(file.path()), (Positions{{"Alpha", 0}, {"Mid", 1}}));
    ASSERT_TRUE(file.save(QStringLiteral("New"), millimetres("1", "2")));
    EXPECT_EQ(positionsInFile(file.path()), (Positions{{"Alpha", 0}, {"Mid", 1}, {"New", 2}}));
    ASSERT_TRUE(file.remove(QStringLiteral("Mid")));
    EXPECT_EQ(positionsInFile(file.path()), (Positions{{"Alpha", 0}, {"New", 1}}));

    // Refusals change nothing.
    const QByteArray before = test::readFile(file.path());
    const Result missing = file.remove(QStringLiteral("Nowhere"));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("Nowhere")));
    EXPECT_FALSE(file.save(QStringLiteral("Letter"), millimetres("1", "2")));
    EXPECT_FALSE(
        file.save(QStringLiteral("Tabs"), {UnitMillimetres, {"1\t", "2", "", "", "", ""}}));
    EXPECT_FALSE(file.save(QStringLiteral("No unit"), {2, {"1", "2", "", "", "", ""}}));
    EXPECT_EQ(test::readFile(file.path()), before);
    EXPECT_FALSE(QFile::exists(file.backupPath()));
}

TEST_F(PageSizePresetFileTest, NamesAndTextsSurviveAsTyped)
{
    const QString name = QStringLiteral("Fotos 10×15 & <Grün> \"neu\" 'x'");
    // Field text is kept as typed, including a comma decimal, spaces and markup characters.
    const PageSizePresetEntry entry{UnitCentimetres, {"10,5", " 15 ", "", "a&b", "<1>", "2.5"}};
    ASSERT_TRUE(file.save(name, entry));
    const QJsonObject inFile = readWithPlistlib(file.path()).value(name).toObject();
    EXPECT_EQ(inFile.value(QStringLiteral("Top")).toString(), QStringLiteral("a&b"));
    EXPECT_EQ(inFile.value(QStringLiteral("Height")).toString(), QStringLiteral(" 15 "));
    EXPECT_EQ(file.find(name), (PageSizePreset{name, entry, 0}));
    // Find is case-sensitive unless Qt::CaseInsensitive is passed.
    EXPECT_EQ(file.find(name.toUpper(), Qt::CaseInsensitive), (PageSizePreset{name, entry, 0}));
    EXPECT_FALSE(file.find(name.toUpper()));
}

// A file written by hand: entries out of order, one without a position, and entries that are
// not presets.
TEST_F(PageSizePresetFileTest, ReadsWhatItCanOfAHandWrittenFile)
{
    // Builds one preset dictionary with the given unit title and an optional PresetIndex fragment.
    const auto entry = [](const char* unit, const char* index) {
        return QByteArray("<dict><key>InputType</key><string>") + unit +
               "</string><key>Width</key><string>100</string><key>Height</key><string>200"
               "</string><key>Left</key><string>1</string><key>Top</key><string>2</string>"
               "<key>Right</key><string>3</string><key>Bottom</key><string>4</string>" +
               index + "</dict>";
    };
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>A third</key>" +
        entry("Points", "<key>PresetIndex</key><integer>2</integer>") + "<key>Z first</key>" +
        entry("Inches", "<key>PresetIndex</key><integer>0</integer>") + "<key>Unplaced</key>" +
        entry("Millimeters", "") + "<key>Negative</key>" +
        entry("Centimeters", "<key>PresetIndex</key><integer>-1</integer>") +
        "<key>Not a dictionary</key><string>x</string>"
        "<key>Index as text</key>" +
        entry("Points", "<key>PresetIndex</key><string>1</string>") + "<key>Unknown unit</key>" +
        entry("Furlongs", "") +
        "<key>Width as number</key><dict><key>InputType</key><string>Points</string>"
        "<key>Width</key><real>1</real></dict>"
        "</dict></plist>\n";
    test::writeFile(file.path(), xml);

    // Only four entries are read. These are dropped: the one whose index is text, the one that is
    // not a dictionary, the one with an unknown unit, and the one whose width is a number. An
    // index of -1 counts as having no position, like a missing index.
    const QList<PageSizePreset> presets = file.load();
    // libplist++ lists the entries by name; those with a position are sorted in the places
    // they hold, those without one stay where they are.
    EXPECT_EQ(namesOf(presets), (QStringList{"Z first", "Negative", "Unplaced", "A third"}));
    // Positions come back renumbered 0 to 3, whatever the file held.
    for (qsizetype i = 0; i < presets.size(); ++i)
        EXPECT_EQ(presets[i].position, int(i));
    EXPECT_EQ(presets[0].entry,
              (PageSizePresetEntry{UnitInches, {"100", "200", "1", "2", "3", "4"}}));
    EXPECT_EQ(presets[1].entry.unitTag, UnitCentimetres);

    // Rewriting drops the entries that are no presets: the old file is kept first.
    ASSERT_TRUE(file.save(QStringLiteral("Added"), millimetres("5", "6")));
    EXPECT_EQ(test::readFile(file.backupPath()), xml);
    using Positions = QMap<QString, int>;
    EXPECT_EQ(positionsInFile(file.path()),
              (Positions{
                  {"Z first", 0}, {"Negative", 1}, {"Unplaced", 2}, {"A third", 3}, {"Added", 4}}));
}

TEST_F(PageSizePresetFileTest, DamagedOrOversizedFilesHoldNoPresets)
{
    ASSERT_TRUE(file.save(QStringLiteral("Good"), millimetres("100", "150")));
    const QByteArray good = test::readFile(file.path());
    QByteArray oversized = good;
    // kMaxPresetFileBytes of padding puts the file over the size limit, even though its plist is
    // valid.
    oversized.insert(good.indexOf("<plist"), QByteArray(kMaxPresetFileBytes, ' '));
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", ""},
        {"text", "these are not presets"},
        {"truncated", good.left(good.size() / 2)},
        {"array root", "<plist version=\"1.0\"><array><string>a</string></array></plist>"},
        {"binary", QByteArray("bplist00\xd1\x01\x02", 11) + QByteArray(40, '\x08')},
        {"not UTF-8", QByteArray(good).replace("Good", "G\xff\xfe")},
        {"deeply nested", "<plist><dict><key>a</key>" + QByteArray("<array>").repeated(60000) +
                              QByteArray("</array>").repeated(60000) + "</dict></plist>"},
        {"oversized", oversized},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        test::writeFile(file.path(), bytes);
        // Every damaged form gives an empty list, never a partial one.
        EXPECT_TRUE(file.load().isEmpty());
        EXPECT_FALSE(file.find(QStringLiteral("Good")));
    }

    // A save first copies the damaged file as it was.
    ASSERT_TRUE(file.save(QStringLiteral("Fresh"), millimetres("1", "2")));
    EXPECT_EQ(test::readFile(file.backupPath()), oversized);
    EXPECT_EQ(namesOf(file.load()), QStringList{QStringLiteral("Fresh")});
}

TEST_F(PageSizePresetFileTest, AFileThatCannotBeWrittenIsNamed)
{
    // A folder where the file belongs: nothing can replace it.
    QDir().mkpath(file.path());
    const Result saved = file.save(QStringLiteral("Any"), millimetres("1", "2"));
    QDir(file.path()).removeRecursively();
    ASSERT_FALSE(saved);
    // The failure message names the path that could not be written.
    EXPECT_TRUE(saved.message().contains(file.path())) << saved.message().toStdString();
}

} // namespace
} // namespace folivo
