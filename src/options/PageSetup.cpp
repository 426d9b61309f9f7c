/*
 * Fills the page setup fields of a ControlStateRecord from a paper text and a margins text, or
 * rebuilds them from the stored preset index. A paper comes from the fixed table of built-in sizes
 * in millimetres, from a PageSizePresetFile, or from a typed "WxH". Each becomes a Paper in one
 * unit, which applyPaper overwrites with typed margins, turns for landscape and writes into the
 * fields. Both entry points read PageSizeUnit and PageSetupOrientationOption from controls, so
 * those must be set before either is called.
 */
#include "options/PageSetup.h"

#include "options/OptionFlags.h"
#include "options/PageSizePresets.h"

#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace folivo {

namespace {

// Drops spaces, hyphens, underscores and '#', then case-folds, so "Envelope #10", "envelope-10"
// and "ENVELOPE10" all become "envelope10".
QString normalisedSizeName(QStringView name)
{
    QString out;
    for (const QChar c : name) {
        if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('#'))
            continue;
        out.append(c.toCaseFolded());
    }
    return out;
}

// Surrounding whitespace is allowed, but any other extra text fails: " 12.5 " gives 12.5, "12mm"
// gives nothing. A non-finite result is also refused.
std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Points per unit, so the ratio of two factors converts a length between units. An unknown tag
// gives -1, which callers test with <= 0 to refuse the unit.
double GetSizeTypeFactor(int unitTag)
{
    switch (unitTag) {
    case UnitInches:
        return 72.0;
    case UnitCentimetres:
        return 72.0 / 2.54;
    case UnitMillimetres:
        return 72.0 / 25.4;
    case UnitPoints:
        return 1.0;
    default:
        return -1.0;
    }
}

const std::array<BuiltInPageSize, 14>& builtInPageSizes()
{
    // Each row holds its list item, name and text key, then width, height and the left, top, right
    // and bottom margins, all in millimetres. Row order is the order of builtInPageSizeTitles.
    static const std::array<BuiltInPageSize, 14> sizes = {{
        {2, "A3", "PaperDetailA3", 297, 420, 27.2, 25.4, 27.2, 25.4},
        {3, "A4", "PaperDetailA4", 210, 297, 27.2, 25.4, 27.2, 31.7},
        {4, "A5", "PaperDetailA5", 148, 210, 27.2, 25.4, 27.2, 25.4},
        {5, "B5", "PaperDetailB5", 176, 250, 27.2, 25.4, 27.2, 25.4},
        {6, "Envelope #10", "PaperDetailEnvelope10", 104.775, 241.3, 27.2, 25.4, 27.2, 31.7},
        {7, "Choukei 3", "PaperDetailChoukei3", 120, 235, 27.2, 25.4, 27.2, 25.4},
        {8, "DL", "PaperDetailDL", 110, 220, 27.2, 25.4, 27.2, 25.4},
        {9, "JIS B5", "PaperDetailJISB5", 182, 257, 27.2, 25.4, 27.2, 25.4},
        {10, "ROC 16K", "PaperDetailROC16K", 197, 273, 27.2, 25.4, 27.2, 25.4},
        {11, "Super B", "PaperDetailSuperB", 330.2, 482.6, 27.2, 25.4, 27.2, 25.4},
        {12, "Tabloid", "PaperDetailTabloid", 279.4, 431.8, 27.2, 25.4, 27.2, 25.4},
        {13, "Arch B", "PaperDetailArchB", 304.8, 457.2, 27.2, 25.4, 27.2, 25.4},
        {14, "Legal", "PaperDetailLegal", 215.9, 355.6, 27.2, 25.4, 27.2, 31.7},
        {15, "Letter", "PaperDetailLetter", 215.9, 279.4, 27.2, 25.4, 27.2, 31.7},
    }};
    return sizes;
}

QStringList builtInPageSizeTitles()
{
    QStringList titles;
    for (const BuiltInPageSize& size : builtInPageSizes())
        titles.append(QString::fromLatin1(size.name));
    return titles;
}

// Items with no row, such as 0 for a typed size or a preset's item, give nothing.
std::optional<BuiltInPageSize> builtInPageSizeForItem(int item)
{
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        if (size.item == item)
            return size;
    }
    return std::nullopt;
}

// An empty name, or one made only of separators, matches nothing rather than being compared at
// all.
std::optional<BuiltInPageSize> findBuiltInPageSize(QStringView name)
{
    const QString wanted = normalisedSizeName(name);
    if (wanted.isEmpty())
        return std::nullopt;
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        if (normalisedSizeName(QString::fromLatin1(size.name)) == wanted)
            return size;
    }
    return std::nullopt;
}

namespace {

// The preset a name stands for: its exact name first, then one that differs only in case.
std::optional<PageSizePreset> findPreset(const QList<PageSizePreset>& presets, const QString& name)
{
    // The whole list is searched case-sensitively before any case-insensitive pass, so an exact
    // match wins even over an earlier entry that differs only in case.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const PageSizePreset& preset : presets) {
            if (preset.name.compare(name, sensitivity) == 0)
                return preset;
        }
    }
    return std::nullopt;
}

} // namespace

namespace {

// A paper with its margins, in the unit of unitTag, upright.
struct Paper {
    int unitTag = UnitMillimetres;
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // The value stored as PresetIndex: the built-in item, kFirstPresetItem plus the preset's
    // position, or 0 for a typed size.
    int presetIndex = 0;
};

Paper builtInPaper(const BuiltInPageSize& size, int unitTag)
{
    // Built-in sizes are in millimetres; in another unit they are the same paper.
    const double scale = GetSizeTypeFactor(UnitMillimetres) / GetSizeTypeFactor(unitTag);
    // For inches the scale is (72/25.4)/72 = 1/25.4, so A4's width of 210 becomes about 8.27.
    return {unitTag,          size.width * scale, size.height * scale, size.left * scale,
            size.top * scale, size.right * scale, size.bottom * scale, size.item};
}

Expected<Paper> presetPaper(const PageSizePreset& preset, const PageSizePresetFile& presets)
{
    Paper paper;
    paper.unitTag = preset.entry.unitTag;
    const PageFields& fields = preset.entry.portrait;
    // Both arrays list the six fields in the same order, so one loop parses them all. Only the
    // portrait fields are read.
    double* const values[] = {&paper.width, &paper.height, &paper.left,
                              &paper.top,   &paper.right,  &paper.bottom};
    const QString* const texts[] = {&fields.width, &fields.height, &fields.left,
                                    &fields.top,   &fields.right,  &fields.bottom};
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> value = parseNumber(*texts[i]);
        // The first field that is not a number fails the whole preset, naming the preset, the
        // file's path and the bad text.
        if (!value)
            return Expected<Paper>::failure(
                qtTrId("PresetValueNotANumber").arg(preset.name, presets.path(), *texts[i]));
        *values[i] = *value;
    }
    paper.presetIndex = kFirstPresetItem + preset.position;
    return paper;
}

// Puts paper into the page setup fields: margins typed as text (in the unit typedUnit) replace
// its own, and in landscape the fields show the turned paper.
Result applyPaper(ControlStateRecord& controls, Paper paper, const QString& margins, int typedUnit)
{
    if (!margins.isEmpty()) {
        // Typed margins are in typedUnit but must sit with the paper's width and height. Typing
        // "25.4" in millimetres for a paper in inches gives 25.4 × (1/25.4) = 1.
        const double typedMarginScale =
            GetSizeTypeFactor(typedUnit) / GetSizeTypeFactor(paper.unitTag);
        std::vector<double> values;
        for (const QString& part : margins.split(QLatin1Char(','))) {
            const std::optional<double> v = parseNumber(part);
            // A part that is not a number or is negative empties the list, so it fails below as a
            // wrong count.
            if (!v || *v < 0) {
                values.clear();
                break;
            }
            values.push_back(*v * typedMarginScale);
        }
        // One value serves all four sides; "10,20" keeps two values and fails.
        if (values.size() == 1)
            values.assign(4, values.front());
        if (values.size() != 4) {
            // The error names the margins flag when one uses LeftMargin's key, otherwise the key
            // itself.
            const FlagUse* flag = flagSetting(key(keys::LeftMargin));
            return Result::failure(qtTrId("OptionInvalidValue")
                                       .arg(margins, flag ? flag->name() : key(keys::LeftMargin),
                                            qtTrId("MarginsExpectation")));
        }
        paper.left = values[0];
        paper.top = values[1];
        paper.right = values[2];
        paper.bottom = values[3];
    }

    // A landscape page setup shows the turned paper: its width field holds the height.
    if (controls.intValue(key(keys::PageSetupOrientationOption)) == 1)
        std::swap(paper.width, paper.height);
    // The unit field becomes the paper's unit, which for a preset may differ from the unit the
    // margins were typed in.
    controls.setValue(key(keys::PageSizeUnit), paper.unitTag);
    controls.setValue(key(keys::PresetIndex), paper.presetIndex);
    controls.setValue(key(keys::PageWidth), paper.width);
    controls.setValue(key(keys::PageHeight), paper.height);
    controls.setValue(key(keys::LeftMargin), paper.left);
    controls.setValue(key(keys::TopMargin), paper.top);
    controls.setValue(key(keys::RightMargin), paper.right);
    controls.setValue(key(keys::BottomMargin), paper.bottom);
    return Result::success();
}

} // namespace

Result applyPageSetupTexts(ControlStateRecord& controls, const QString& paper,
                           const QString& margins, const PageSizePresetFile* presets)
{
    // An unknown unit fails before any field is written.
    const int typedUnit = controls.intValue(key(keys::PageSizeUnit));
    if (GetSizeTypeFactor(typedUnit) <= 0)
        return Result::failure(qtTrId("PaperUnknown").arg(QString::number(typedUnit)));
    // kDefaultPageSizeItem must name a table row, because the optional is dereferenced unchecked.
    const BuiltInPageSize a4 = *builtInPageSizeForItem(kDefaultPageSizeItem);
    // An empty paper text means A4. Built-in names are tried before presets, so a preset named
    // like a built-in size is never picked by name.
    const QString paperText = paper.isEmpty() ? QString::fromLatin1(a4.name) : paper;
    if (const std::optional<BuiltInPageSize> named = findBuiltInPageSize(paperText))
        return applyPaper(controls, builtInPaper(*named, typedUnit), margins, typedUnit);
    if (presets) {
        if (const std::optional<PageSizePreset> preset = findPreset(presets->load(), paperText)) {
            const Expected<Paper> fields = presetPaper(*preset, *presets);
            if (!fields)
                return fields.error();
            return applyPaper(controls, *fields, margins, typedUnit);
        }
    }
    // Two parts split by x, X or ×, neither containing those letters: "210 x 297" gives 210 and
    // 297, while "210x297x1" does not match.
    static const QRegularExpression size(
        QStringLiteral("^\\s*([^xX\\x{00d7}]+)[xX\\x{00d7}]([^xX\\x{00d7}]+)$"));
    const QRegularExpressionMatch match = size.match(paperText);
    std::optional<double> w;
    std::optional<double> h;
    if (match.hasMatch()) {
        w = parseNumber(match.captured(1));
        h = parseNumber(match.captured(2));
    }
    if (!w || !h)
        return Result::failure(qtTrId("PaperUnknown").arg(paperText));
    // Zero or negative sizes parse but fail with a separate message from unreadable text.
    if (*w <= 0 || *h <= 0)
        return Result::failure(qtTrId("PaperNotPositive").arg(paperText));
    // A typed size brings A4's margins.
    Paper typed = builtInPaper(a4, typedUnit);
    typed.width = *w;
    typed.height = *h;
    typed.presetIndex = 0;
    return applyPaper(controls, typed, margins, typedUnit);
}

// Works from PresetIndex alone, so the stored page fields are rebuilt rather than read.
Result applyStoredPageSetup(ControlStateRecord& controls, const QString& margins,
                            const PageSizePresetFile* presets)
{
    const int typedUnit = controls.intValue(key(keys::PageSizeUnit));
    if (GetSizeTypeFactor(typedUnit) <= 0)
        return Result::failure(qtTrId("PaperUnknown").arg(QString::number(typedUnit)));
    const int item = controls.intValue(key(keys::PresetIndex));
    if (item >= kFirstPresetItem && presets) {
        const QList<PageSizePreset> list = presets->load();
        // A preset item past the end of the file's list names no row either, so it falls through
        // to A4.
        if (item - kFirstPresetItem < list.size()) {
            const Expected<Paper> fields = presetPaper(list.at(item - kFirstPresetItem), *presets);
            if (!fields)
                return fields.error();
            return applyPaper(controls, *fields, margins, typedUnit);
        }
    }
    // The list's item of a built-in size comes in millimetres, as the panel shows it; the
    // size typed by hand and anything else that names no size fall back to A4.
    const std::optional<BuiltInPageSize> size = builtInPageSizeForItem(item);
    // A built-in size is written in millimetres with the unit field set to match, whatever the
    // unit was before. Only typed margins are read in typedUnit.
    return applyPaper(
        controls,
        builtInPaper(size ? *size : *builtInPageSizeForItem(kDefaultPageSizeItem), UnitMillimetres),
        margins, typedUnit);
}

} // namespace folivo
