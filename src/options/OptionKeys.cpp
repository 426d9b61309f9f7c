/*
 * Holds the lookup from key to options-table entry and the control-state record. The record stores
 * only the keys that were explicitly set; any other key reads as its table initial value.
 * OptionDomain::contains validates numeric values against an option's limits and allowed-value
 * list.
 */
#include "options/OptionKeys.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>

namespace folivo {

bool OptionDomain::contains(const QVariant& value, OptionKind kind) const
{
    // Values of non-numeric kinds always pass.
    const bool numeric = kind == OptionKind::Int || kind == OptionKind::Double;
    if (!numeric)
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is not a number, NaN and infinity are rejected.
    if (!ok || !std::isfinite(number))
        return false;
    // For an Int option, 2.5 and 3e9 are both rejected.
    if (kind == OptionKind::Int && (number != std::trunc(number) || std::abs(number) > INT_MAX))
        return false;
    // With min 0 exclusive, 0 fails and 0.001 passes; without the exclusive flag, 0 passes.
    if (min && (minExclusive ? number <= *min : number < *min))
        return false;
    if (max && number > *max)
        return false;
    return values.empty() || std::find(values.begin(), values.end(), int(number)) != values.end();
}

const OptionSpec* findOption(QStringView key)
{
    // Built once on first call, with keys read as UTF-8.
    static const QHash<QString, const OptionSpec*> index = [] {
        QHash<QString, const OptionSpec*> byKey;
        for (const OptionSpec& spec : optionTable())
            byKey.insert(QString::fromUtf8(spec.key.data(), qsizetype(spec.key.size())), &spec);
        return byKey;
    }();
    return index.value(key.toString(), nullptr);
}

QVariant ControlStateRecord::value(QStringView key) const
{
    const auto found = m_values.constFind(key.toString());
    if (found != m_values.constEnd())
        return *found;
    const OptionSpec* spec = findOption(key);
    // An unknown key reads as an invalid QVariant.
    return spec ? spec->initial : QVariant();
}

bool ControlStateRecord::setValue(QStringView key, const QVariant& value)
{
    // An unknown key is neither stored nor counted as set.
    if (!findOption(key))
        return false;
    m_values.insert(key.toString(), value);
    return true;
}

bool ControlStateRecord::isSet(QStringView key) const
{
    return m_values.contains(key.toString());
}

void ControlStateRecord::reset(QStringView key)
{
    m_values.remove(key.toString());
}

} // namespace folivo
