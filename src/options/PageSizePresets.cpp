#include "options/PageSizePresets.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <plist/Dictionary.h>
#include <plist/Integer.h>
#include <plist/String.h>
#include <plist/plist.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace folivo {

namespace {

std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct UnitTitles {
    int tag;
    const char* stored;
    const char* key;
};

constexpr UnitTitles kUnitTitles[] = {
    {UnitInches, "Inches", "PageSizeUnitInches"},
    {UnitCentimetres, "Centimeters", "PageSizeUnitCentimeters"},
    {UnitMillimetres, "Millimeters", "PageSizeUnitMillimeters"},
    {UnitPoints, "Points", "PageSizeUnitPoints"},
};

const char* const kInputType = "InputType";
const char* const kPresetIndex = "PresetIndex";
// The field keys of an entry, in the order of PageFields.
const char* const kFieldKeys[] = {"Width", "Height", "Left", "Top", "Right", "Bottom"};

template <typename Fields> auto& fieldOf(Fields& fields, int index)
{
    switch (index) {
    case 0:
        return fields.width;
    case 1:
        return fields.height;
    case 2:
        return fields.left;
    case 3:
        return fields.top;
    case 4:
        return fields.right;
    default:
        return fields.bottom;
    }
}

// Whether a text can go into the preset file and come back as it was: XML holds no control
// characters but tab and line ends, which a reader may change (a carriage return comes back
// as a line feed), none of U+FFFE, U+FFFF or a surrogate without its pair. A name or field
// needs none of them, so every control character is refused.
bool storable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control || c.unicode() == 0xfffe || c.unicode() == 0xffff)
            return false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

// libplist 2.2 parses, wraps, copies and frees nested elements recursively with no depth
// limit, so deep nesting can overflow the stack, and its XML parser has had memory faults on
// malformed input. Qt's reader walks the file first, without recursion;
// bytes that are not UTF-8, not well-formed XML or nested deeper than a preset file ever is
// never reach libplist.
bool safeForPropertyListParser(const QByteArray& bytes)
{
    constexpr int kMaxDepth = 8; // plist, dictionary, entry, value: 4
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        return false;
    QXmlStreamReader xml(decoded);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !xml.hasError();
}

// What a file holds, and whether a rewrite would carry all of it over.
struct FileContents {
    QList<PageSizePreset> presets;
    bool incomplete = false; // damaged, or holding what a rewrite leaves out
};

// The items of a property-list dictionary by key, a later duplicate replacing an earlier one.
// Read through libplist's C interface: its C++ wrappers leak the nodes of an array inside a
// dictionary, which any file may hold. The values belong to the dictionary.
std::map<std::string, plist_t> dictionaryItems(plist_t dict)
{
    std::map<std::string, plist_t> items;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    if (!iter)
        return items;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iter, &key, &value);
        if (!key)
            break;
        items[std::string(key)] = value;
        free(key);
    }
    free(iter);
    return items;
}

struct PlistFree {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};

std::optional<PageSizePreset> presetFromEntry(const QString& name, plist_t node,
                                              std::optional<int>& index, bool& leftOut)
{
    if (plist_get_node_type(node) != PLIST_DICT)
        return std::nullopt;
    PageSizePreset preset;
    preset.name = name;
    std::optional<int> unit;
    for (const auto& item : dictionaryItems(node)) {
        const std::string& key = item.first;
        const plist_t value = item.second;
        if (key == kPresetIndex) {
            if (plist_get_node_type(value) != PLIST_UINT)
                return std::nullopt;
            // libplist keeps negative integers as their unsigned 64-bit pattern; a position
            // outside 0..INT_MAX counts as none.
            uint64_t raw = 0;
            plist_get_uint_val(value, &raw);
            if (raw <= uint64_t(INT_MAX))
                index = int(raw);
            continue;
        }
        const bool isField =
            key == kInputType ||
            std::find_if(std::begin(kFieldKeys), std::end(kFieldKeys),
                         [&](const char* field) { return key == field; }) != std::end(kFieldKeys);
        if (!isField) {
            // A key of a later edition, which a rewrite would not keep.
            leftOut = true;
            continue;
        }
        if (plist_get_node_type(value) != PLIST_STRING)
            return std::nullopt;
        uint64_t length = 0;
        const char* utf8Text = plist_get_string_ptr(value, &length);
        const QString text = QString::fromUtf8(utf8Text, qsizetype(length));
        if (key == kInputType) {
            unit = unitTagForTitle(text);
            if (!unit)
                return std::nullopt;
            continue;
        }
        for (int i = 0; i < 6; ++i) {
            if (key == kFieldKeys[i])
                fieldOf(preset.entry.portrait, i) = text;
        }
    }
    if (!unit)
        return std::nullopt;
    preset.entry.unitTag = *unit;
    return preset;
}

FileContents readContents(const QString& path)
{
    FileContents contents;
    QFile file(path);
    if (!file.exists())
        return contents;
    contents.incomplete = true;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPresetFileBytes)
        return contents;
    const QByteArray bytes = file.read(kMaxPresetFileBytes + 1);
    if (bytes.size() > kMaxPresetFileBytes || !safeForPropertyListParser(bytes))
        return contents;
    plist_t parsed = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const std::unique_ptr<void, PlistFree> root(parsed);
    if (!root || plist_get_node_type(parsed) != PLIST_DICT)
        return contents;

    contents.incomplete = false;
    struct Read {
        PageSizePreset preset;
        std::optional<int> index;
    };
    QList<Read> read;
    for (const auto& [key, value] : dictionaryItems(parsed)) {
        std::optional<int> index;
        std::optional<PageSizePreset> preset =
            presetFromEntry(QString::fromStdString(key), value, index, contents.incomplete);
        if (!preset) {
            contents.incomplete = true;
            continue;
        }
        read.append({std::move(*preset), index});
    }
    // An entry without a position compares equal to every other; sorting the positioned
    // entries in the places they hold among all keeps the unplaced ones where they are and
    // is a strict ordering, which std::stable_sort needs.
    QList<qsizetype> slots;
    QList<Read> placed;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i].index) {
            slots.append(i);
            placed.append(read[i]);
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Read& a, const Read& b) { return *a.index < *b.index; });
    for (qsizetype i = 0; i < slots.size(); ++i)
        read[slots[i]] = placed[i];
    for (qsizetype i = 0; i < read.size(); ++i) {
        read[i].preset.position = int(i);
        contents.presets.append(std::move(read[i].preset));
    }
    return contents;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// ---------------------------------------------------------------------------------- units

double convertPageValue(double value, int fromUnit, int toUnit)
{
    const double from = GetSizeTypeFactor(fromUnit);
    const double to = GetSizeTypeFactor(toUnit);
    if (from <= 0 || to <= 0)
        return value;
    return value * from / to;
}

QString pageValueText(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

PageFields convertPageFields(const PageFields& fields, int fromUnit, int toUnit)
{
    PageFields converted = fields;
    for (int i = 0; i < 6; ++i) {
        QString& field = fieldOf(converted, i);
        if (const std::optional<double> value = parseNumber(field))
            field = pageValueText(convertPageValue(*value, fromUnit, toUnit));
    }
    return converted;
}

PageFields exchangedOrientation(const PageFields& fields)
{
    PageFields turned = fields;
    std::swap(turned.width, turned.height);
    return turned;
}

PageSizePresetEntry presetEntryFromShownFields(int unitTag, const PageFields& shown,
                                               PageOrientation orientation)
{
    return {unitTag,
            orientation == PageOrientation::Landscape ? exchangedOrientation(shown) : shown};
}

PageFields shownFieldsOfPreset(const PageSizePresetEntry& entry, PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? exchangedOrientation(entry.portrait)
                                                     : entry.portrait;
}

QString unitStorageTitle(int unitTag)
{
    for (const UnitTitles& unit : kUnitTitles) {
        if (unit.tag == unitTag)
            return QString::fromLatin1(unit.stored);
    }
    return {};
}

QString unitTitle(int unitTag)
{
    for (const UnitTitles& unit : kUnitTitles) {
        if (unit.tag == unitTag)
            return qtTrId(unit.key);
    }
    return {};
}

std::optional<int> unitTagForTitle(QStringView title)
{
    for (const UnitTitles& unit : kUnitTitles) {
        if (title == QLatin1String(unit.stored))
            return unit.tag;
    }
    // A file written by an edition that stored the title in the user's language.
    for (const UnitTitles& unit : kUnitTitles) {
        if (title == qtTrId(unit.key))
            return unit.tag;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------- names

QString proposedPresetName(const QStringList& taken)
{
    const QString base = qtTrId("PageSizePresetName");
    if (!taken.contains(base))
        return base;
    for (qsizetype number = 1;; ++number) {
        const QString name = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(name))
            return name;
    }
}

Result checkPresetName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return Result::failure(qtTrId("EmptyPresetAlertTitle"));
    if (!storable(name))
        return Result::failure(qtTrId("PresetNameControlCharacters"));
    if (findBuiltInPageSize(name))
        return Result::failure(qtTrId("DefaultPresetAlertTitle").arg(name));
    return Result::success();
}

// ---------------------------------------------------------------------------------- file

QString pageSizePresetFilePath()
{
    // QSettings keeps the settings file in a folder named after the organisation; the presets
    // live beside it.
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        organisation = QStringLiteral(FOLIVO_ORGANIZATION);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + organisation + QLatin1Char('/') +
           QStringLiteral(FOLIVO_BUNDLE_IDENTIFIER "-PresetPref.plist");
}

PageSizePresetFile::PageSizePresetFile(QString path) : m_path(std::move(path)) {}

QString PageSizePresetFile::backupPath() const
{
    return m_path + QStringLiteral(".bak");
}

QList<PageSizePreset> PageSizePresetFile::load() const
{
    return readContents(m_path).presets;
}

std::optional<PageSizePreset> PageSizePresetFile::find(const QString& name,
                                                       Qt::CaseSensitivity caseSensitivity) const
{
    for (const PageSizePreset& preset : load()) {
        if (preset.name.compare(name, caseSensitivity) == 0)
            return preset;
    }
    return std::nullopt;
}

Result PageSizePresetFile::save(const QString& name, const PageSizePresetEntry& entry) const
{
    if (const Result usable = checkPresetName(name); !usable)
        return usable;
    if (unitStorageTitle(entry.unitTag).isEmpty())
        return Result::failure(
            qtTrId("PresetUnitUnknown").arg(name, QString::number(entry.unitTag)));
    for (int i = 0; i < 6; ++i) {
        if (!storable(fieldOf(entry.portrait, i)))
            return Result::failure(
                qtTrId("PresetFieldControlCharacters").arg(fieldOf(entry.portrait, i), name));
    }

    FileContents contents = readContents(m_path);
    bool replaced = false;
    for (PageSizePreset& preset : contents.presets) {
        if (preset.name == name) {
            preset.entry = entry;
            replaced = true;
        }
    }
    if (!replaced)
        contents.presets.append({name, entry, int(contents.presets.size())});
    return write(contents.presets, contents.incomplete);
}

Result PageSizePresetFile::remove(const QString& name) const
{
    FileContents contents = readContents(m_path);
    const qsizetype removed = contents.presets.removeIf(
        [&](const PageSizePreset& preset) { return preset.name == name; });
    if (removed == 0)
        return Result::failure(qtTrId("PresetNotExistAlertMsg").arg(name));
    return write(contents.presets, contents.incomplete);
}

Result PageSizePresetFile::write(const QList<PageSizePreset>& presets, bool keepDamagedCopy) const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return Result::failure(
            qtTrId("PresetFileNotWritten").arg(m_path, qtTrId("PresetFolderNotMade")));
    if (keepDamagedCopy) {
        const QString copy = backupPath();
        QFile::remove(copy);
        QFile original(m_path);
        if (!original.copy(copy))
            return Result::failure(
                qtTrId("PresetFileNotSetAside").arg(m_path, copy, original.errorString()));
    }

    PList::Dictionary root;
    int position = 0;
    for (const PageSizePreset& preset : presets) {
        PList::Dictionary entry;
        entry.Set(kInputType, PList::String(utf8(unitStorageTitle(preset.entry.unitTag))));
        for (int i = 0; i < 6; ++i)
            entry.Set(kFieldKeys[i], PList::String(utf8(fieldOf(preset.entry.portrait, i))));
        entry.Set(kPresetIndex, PList::Integer(uint64_t(position++)));
        root.Set(utf8(preset.name), entry);
    }
    const std::string xml = root.ToXml();

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(xml.data(), qint64(xml.size())) != qint64(xml.size()) || !file.commit())
        return Result::failure(qtTrId("PresetFileNotWritten").arg(m_path, file.errorString()));
    return Result::success();
}

} // namespace folivo
