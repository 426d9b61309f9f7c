#include "options/OptionSettings.h"

#include "base/Preferences.h"

namespace folivo {

namespace {

// The value as its option holds it; none when the stored text is not of that kind. The
// preference file keeps numbers and flags as text.
std::optional<QVariant> asKind(const OptionSpec& option, QVariant stored)
{
    if (!stored.isValid())
        return std::nullopt;
    if (option.kind == OptionKind::Bool && stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            return std::nullopt;
    }
    if (option.kind == OptionKind::Int || option.kind == OptionKind::Double) {
        bool ok = false;
        stored.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!stored.convert(option.initial.metaType()))
        return std::nullopt;
    return stored;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

ControlStateRecord OptionSettings::load() const
{
    ControlStateRecord controls;
    for (const OptionSpec& option : optionTable()) {
        const QString name = option.name();
        if (option.storage == OptionStorage::CredentialStore) {
            if (m_secrets) {
                if (const std::optional<QString> secret = m_secrets->readSecret(name))
                    controls.setValue(name, *secret);
            }
            continue;
        }
        if (option.storage != OptionStorage::Preferences)
            continue;
        // Read as stored: a number written by hand as text must still be checked as a number.
        const QVariant raw = ReadPreference(name);
        std::optional<QVariant> value = asKind(option, raw);
        if (!value || !option.loadDomain().contains(raw, option.kind))
            continue;
        controls.setValue(name, *value);
    }
    // A zoom belongs to the typed magnification; with a chosen item it is a leftover.
    if (controls.intValue(key(keys::Magnification)) != -1)
        controls.reset(key(keys::Zoom));
    return controls;
}

void OptionSettings::save(const ControlStateRecord& controls) const
{
    for (const OptionSpec& option : optionTable()) {
        const QString name = option.name();
        const QVariant value = controls.value(name);
        if (option.storage == OptionStorage::CredentialStore) {
            if (!m_secrets)
                continue;
            if (value.toString().isEmpty())
                m_secrets->removeSecret(name);
            else
                m_secrets->writeSecret(name, value.toString());
            continue;
        }
        if (option.storage != OptionStorage::Preferences)
            continue;
        switch (option.write) {
        case WriteRule::Always:
            WritePreference(value, name);
            break;
        case WriteRule::OnlyAboveZero:
            if (value.toInt() > 0)
                WritePreference(value, name);
            break;
        case WriteRule::OnlyWithTypedZoom: {
            const int magnification = controls.intValue(key(keys::Magnification));
            if (magnification == -1 || magnification > 5)
                WritePreference(value, name);
            break;
        }
        case WriteRule::RemovedWhenEmpty:
            if (value.toString().isEmpty() && value.toMap().isEmpty())
                RemovePreference(name);
            else
                WritePreference(value, name);
            break;
        }
    }
}

} // namespace folivo
