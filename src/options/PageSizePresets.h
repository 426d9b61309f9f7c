#pragma once

// The user's page-size presets and what the Page Setup panel does with its six fields: the
// preset file, converting the fields between units, turning them with the orientation and
// naming a new preset. Nothing here shows anything; the panel and folivo-cli do.

#include "base/Result.h"
#include "options/OptionKeys.h"
#include "options/PageSetup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace folivo {

// The six page fields as the panel holds them: texts, in one unit.
struct PageFields {
    QString width;
    QString height;
    QString left;
    QString top;
    QString right;
    QString bottom;

    bool operator==(const PageFields&) const = default;
};

// The values of PageSetupOrientationOption.
enum class PageOrientation : int { Portrait = 0, Landscape = 1 };

// What a preset keeps: the unit of its fields (a PageSizeUnitTag) and the fields of the
// upright page. In landscape the panel shows width and height exchanged; the preset does not.
struct PageSizePresetEntry {
    int unitTag = UnitMillimetres;
    PageFields portrait;

    bool operator==(const PageSizePresetEntry&) const = default;
};

struct PageSizePreset {
    QString name;
    PageSizePresetEntry entry;
    int position = 0; // place among the presets in the page-size list, from 0

    bool operator==(const PageSizePreset&) const = default;
};

// The page-size list shows the presets after its fixed items (0 to 16): the preset at
// position p is item kFirstPresetItem + p, the value PresetIndex then holds.
inline constexpr int kFirstPresetItem = 17;

// ---------------------------------------------------------------------------------- units

// A value of the fields in another unit, exactly: value x factor(from) / factor(to), so a
// length converted there and back is the one typed. The value as it is when either tag is no
// unit.
double convertPageValue(double value, int fromUnit, int toUnit);

// The text a preset keeps for a value: a point as separator whatever the user's language, and
// six decimals at most ("8.267717", "215.9"), so a converted length keeps its size through
// the file.
QString pageValueText(double value);

// The six fields in another unit, each as convertPageValue and pageValueText make it. A
// field that holds no number is left as typed, for the panel's check to point at.
PageFields convertPageFields(const PageFields& fields, int fromUnit, int toUnit);

// The fields of the other orientation: width and height exchanged, the margins as they are.
PageFields exchangedOrientation(const PageFields& fields);

// The entry the panel saves for the fields it shows: in landscape the width field holds the
// paper's height, so the two are exchanged back.
PageSizePresetEntry presetEntryFromShownFields(int unitTag, const PageFields& shown,
                                               PageOrientation orientation);
// The fields the panel shows for a preset in an orientation.
PageFields shownFieldsOfPreset(const PageSizePresetEntry& entry, PageOrientation orientation);

// The unit's title in the preset file ("Millimeters"): the same in every language, so presets
// survive a change of language. Empty for a tag that is no unit.
QString unitStorageTitle(int unitTag);
// The unit's title in the user's language, as the unit pop-up shows it.
QString unitTitle(int unitTag);
// The unit of a title, stored or in the user's language; none for anything else.
std::optional<int> unitTagForTitle(QStringView title);

// ---------------------------------------------------------------------------------- names

// The name the panel offers for a new preset: "Page Size Preset" in the user's language when
// no title in taken has it, else that name followed by " 1", " 2", ..., the first not taken.
QString proposedPresetName(const QStringList& taken);

// Whether a preset may be saved under name: not empty or blank, no control characters or
// characters that are no text (the preset file could not keep them), and not the name of a built-in
// size in any spelling folivo-cli takes for it ("a4", "JIS-B5"), which would hide the preset there.
// The failure is the text the panel shows.
Result checkPresetName(const QString& name);

// ---------------------------------------------------------------------------------- file

// The preset file: com.velturn.folivo-PresetPref.plist in the folder of the settings file
// (the organisation's folder under $XDG_CONFIG_HOME, normally ~/.config/Velturn).
QString pageSizePresetFilePath();

// A preset file larger than this is not one the panel wrote; it is read as holding no presets.
inline constexpr qint64 kMaxPresetFileBytes = 1 << 20;

// The presets in an XML property list: one dictionary from preset name to an entry
// dictionary of strings InputType (the unit's stored title), Width, Height (of the upright
// page), Left, Top, Right, Bottom and the integer PresetIndex, the position from 0.
//
// Reading never fails: a file that is missing, too large or not such a property list holds no
// presets, and an entry that is not a dictionary, has a value of the wrong type or a unit
// nobody knows is left out. Every write gives positions 0, 1, 2, ... in list order. A write
// that would not keep everything the file holds (a damaged file, entries left out on
// reading, keys this edition does not know) first copies the old file to <file>.bak.
class PageSizePresetFile {
public:
    explicit PageSizePresetFile(QString path = pageSizePresetFilePath());

    const QString& path() const { return m_path; }
    // Where a file that a write cannot keep whole is copied first.
    QString backupPath() const;

    // The presets in the order of their PresetIndex. An entry without one compares equal to
    // every other: it keeps its place among the entries in name order, and the others are
    // sorted in the places they hold.
    QList<PageSizePreset> load() const;

    // The preset named name: exactly, or with caseSensitivity Qt::CaseInsensitive the first
    // in list order whose name differs at most in case.
    std::optional<PageSizePreset>
    find(const QString& name, Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive) const;

    // Saves a preset: one of an existing name is replaced and keeps its position, a new one
    // goes to the end. Names checkPresetName refuses, and field texts with characters
    // it refuses in names, are refused. The file and its folder are made when missing, and the file
    // is replaced only once the new one is complete.
    Result save(const QString& name, const PageSizePresetEntry& entry) const;

    // Removes the preset named name (exactly); the ones after it move up one position.
    Result remove(const QString& name) const;

private:
    Result write(const QList<PageSizePreset>& presets, bool keepDamagedCopy) const;

    QString m_path;
};

} // namespace folivo
