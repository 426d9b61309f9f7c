#include "base/DisplayOrder.h"

#include <QCollator>

#include <algorithm>
#include <optional>

namespace folivo {

namespace {

int compareCodePoints(const QString& a, const QString& b)
{
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    const auto order =
        std::lexicographical_compare_three_way(ua.begin(), ua.end(), ub.begin(), ub.end());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QCollator& displayCollator(const QLocale& requested)
{
    // The C locale's collator compares code units, with neither numbers nor case
    // folding; the root collation (which English uses unchanged) gives both.
    const QLocale locale =
        requested.language() == QLocale::C ? QLocale(QLocale::English) : requested;
    // Opening a collator costs far more than a comparison, and sorting calls this
    // for every pair; one per thread because a collator is not shareable.
    thread_local std::optional<QCollator> collator;
    if (!collator || collator->locale() != locale) {
        collator.emplace(locale);
        collator->setNumericMode(true);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}

} // namespace

int compareForDisplay(const QString& a, const QString& b, const QLocale* locale)
{
    const int collated = displayCollator(locale ? *locale : QLocale()).compare(a, b);
    if (collated != 0)
        return collated < 0 ? -1 : 1;
    return compareCodePoints(a, b);
}

} // namespace folivo
