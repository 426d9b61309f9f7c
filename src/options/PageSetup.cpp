#include "options/PageSetup.h"

namespace folivo {

namespace {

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

} // namespace

double GetSizeTypeFactor(int unitTag)
{
    switch (unitTag) {
    case UnitInches:
        return 71.88199615478516;
    case UnitCentimetres:
        return 28.299999237060547;
    case UnitMillimetres:
        return 2.8299999237060547;
    case UnitPoints:
        return 1.0;
    default:
        return -1.0;
    }
}

const std::array<BuiltInPageSize, 14>& builtInPageSizes()
{
    static const std::array<BuiltInPageSize, 14> sizes = {{
        {2, "A3", "ISO A3", 297, 420, 27.2, 25.4, 27.2, 25.4},
        {3, "A4", "ISO A4", 210, 297, 27.2, 25.4, 27.2, 31.7},
        {4, "A5", "ISO A5", 148, 210, 27.2, 25.4, 27.2, 25.4},
        {5, "B5", "ISO B5", 176, 250, 27.2, 25.4, 27.2, 25.4},
        {6, "Envelope #10", "US business envelope", 105, 241, 27.2, 25.4, 27.2, 31.7},
        {7, "Choukei 3", "Japanese envelope", 120, 235, 27.2, 25.4, 27.2, 25.4},
        {8, "DL", "DL envelope", 110, 220, 27.2, 25.4, 27.2, 25.4},
        {9, "JIS B5", "Japanese B5", 182, 257, 27.2, 25.4, 27.2, 25.4},
        {10, "ROC 16K", "Taiwanese 16K", 197, 273, 27.2, 25.4, 27.2, 25.4},
        {11, "Super B", "13 x 19 in", 330, 483, 27.2, 25.4, 27.2, 25.4},
        {12, "Tabloid", "11 x 17 in", 279, 432, 27.2, 25.4, 27.2, 25.4},
        {13, "Arch B", "12 x 18 in", 305, 457, 27.2, 25.4, 27.2, 25.4},
        {14, "Legal", "US Legal", 216, 356, 27.2, 25.4, 27.2, 31.7},
        {15, "Letter", "US Letter", 216, 279, 27.2, 25.4, 27.2, 31.7},
    }};
    return sizes;
}

std::optional<BuiltInPageSize> builtInPageSizeForItem(int item)
{
    for (const BuiltInPageSize& size : builtInPageSizes()) {
        if (size.item == item)
            return size;
    }
    return std::nullopt;
}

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

} // namespace folivo
