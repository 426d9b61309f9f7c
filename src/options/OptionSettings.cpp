#include "options/OptionSettings.h"

#include "base/Preferences.h"
#include "finishing/OptionValues.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

// The box that says a password is wanted: the store is asked only for passwords in use, so
// a user who never set one is never asked to unlock a keyring.
QString wantedBy(const QString& secret)
{
    if (secret == QLatin1String(keys::OpenPass))
        return key(keys::RequireOpenPassword);
    if (secret == QLatin1String(keys::PerPass))
        return key(keys::RequirePermissionsPassword);
    return {};
}

// Remembers that the user heard that passwords are not kept; not an option of any panel.
constexpr char kNoKeyStoreToldKey[] = "NoKeyStoreTold";

// The keys Folivo writes into the preference file: the stored options and the mark above.
bool isOwnPreferenceKey(const QString& name)
{
    if (name == QLatin1String(kNoKeyStoreToldKey))
        return true;
    const OptionSpec* option = findOption(name);
    return option && option->storage == OptionStorage::Preferences;
}

// What the panels make of restored values, so that whoever reads the settings gets the
// controls the window shows after its start, and exports with them what the window exports.
void applyRestoreRules(ControlStateRecord& controls)
{
    // The orientation and the downsampling box are a choice of two.
    for (const char* choice : {keys::PageSetupOrientationOption, keys::DownSampleState}) {
        if (controls.isSet(key(choice)) && controls.intValue(key(choice)) != 0)
            controls.setValue(key(choice), 1);
    }
    // The slider moves in hundredths.
    if (controls.isSet(key(keys::JPEGQuality)))
        controls.setValue(
            key(keys::JPEGQuality),
            std::max(1.0, std::round(controls.doubleValue(key(keys::JPEGQuality)) * 100)) / 100);
    // A listed zoom opens at its own percentage; an item the list does not have leaves the
    // box without one, which reads as the typed zoom.
    const int magnification = controls.intValue(key(keys::Magnification));
    const int listed = magnification - kFirstListedZoomItem;
    if (listed >= 0 && listed < int(kListedZoomPercents.size()))
        controls.setValue(key(keys::Zoom), kListedZoomPercents[size_t(listed)]);
    else if (magnification < kTypedMagnification || listed >= int(kListedZoomPercents.size()))
        controls.setValue(key(keys::Magnification), kTypedMagnification);

    // The Security panel: a level asks for both passwords unless the settings say otherwise,
    // and without a level none is required; a permission counts only with the permissions
    // password, the box starting from its initial permissions.
    const bool encrypted =
        EncryptionLevel(controls.intValue(key(keys::EncryptLevel))) != EncryptionLevel::None;
    const auto required = [&](const char* box) {
        return encrypted && (!controls.isSet(key(box)) || controls.boolValue(key(box)));
    };
    // Only what differs is set: a control left alone keeps reading as not stored.
    const auto settle = [&](const char* name, const QVariant& value) {
        if (controls.value(key(name)) != value)
            controls.setValue(key(name), value);
    };
    const bool open = required(keys::RequireOpenPassword);
    const bool permissions = required(keys::RequirePermissionsPassword);
    settle(keys::RequireOpenPassword, open);
    settle(keys::RequirePermissionsPassword, permissions);
    if (!open)
        controls.reset(key(keys::OpenPass));
    if (!permissions)
        controls.reset(key(keys::PerPass));
    const Permissions initial = initialPermissions(permissions);
    const std::pair<const char*, QVariant> permissionValues[] = {
        {keys::Printing, int(initial.printing)},
        {keys::Changes, int(initial.changes)},
        {keys::Extraction, initial.extraction},
        {keys::Accessibility, initial.accessibility}};
    for (const auto& [permission, value] : permissionValues) {
        if (!permissions || !controls.isSet(key(permission)))
            settle(permission, value);
    }
    if (!encrypted || !controls.isSet(key(keys::EncryptMetadata)))
        settle(keys::EncryptMetadata, encrypted);
}

} // namespace

void SecretStore::checkAvailable(QObject* context, std::function<void(bool)> answer)
{
    QTimer::singleShot(0, context, [this, answer = std::move(answer)] { answer(isAvailable()); });
}

ControlStateRecord OptionSettings::load() const
{
    return load(true);
}

ControlStateRecord OptionSettings::read() const
{
    return load(false);
}

ControlStateRecord OptionSettings::load(bool takeOverPlainPasswords) const
{
    ControlStateRecord controls;
    for (const OptionSpec& option : optionTable()) {
        const QString name = option.name();
        if (option.storage == OptionStorage::CredentialStore) {
            // A password an older version or a hand edit left in the plain settings moves into
            // the key store and leaves the file either way: no secret stays in the clear.
            const QVariant plain = ReadPreference(name);
            if (plain.isValid()) {
                if (takeOverPlainPasswords)
                    RemovePreference(name);
                const QString text = plain.toString();
                if (!text.isEmpty()) {
                    controls.setValue(name, text);
                    if (takeOverPlainPasswords && (!m_secrets || !m_secrets->isAvailable() ||
                                                   !m_secrets->writeSecret(name, text)))
                        noteSecretNotKept();
                }
                continue;
            }
            if (m_secrets && ReadPreference(wantedBy(name)).toString() == QLatin1String("true")) {
                if (const std::optional<QString> secret = m_secrets->readSecret(name))
                    controls.setValue(name, *secret);
                else if (!m_secrets->isAvailable())
                    noteSecretNotKept();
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
    if (controls.intValue(key(keys::Magnification)) != kTypedMagnification)
        controls.reset(key(keys::Zoom));
    applyRestoreRules(controls);
    return controls;
}

void OptionSettings::save(const ControlStateRecord& controls) const
{
    // Whether each password was kept before this save overwrites the boxes that say so.
    QHash<QString, bool> keptBefore;
    for (const char* secret : {keys::OpenPass, keys::PerPass})
        keptBefore.insert(key(secret), ReadPreference(wantedBy(key(secret))).toString() ==
                                           QLatin1String("true"));
    // The key store first: it may run an event loop, which must not find the preference
    // store held by the batch below.
    for (const OptionSpec& option : optionTable()) {
        if (option.storage != OptionStorage::CredentialStore)
            continue;
        const QString name = option.name();
        const bool wanted = secretWanted(name, controls);
        if (wanted &&
            (!m_secrets || !m_secrets->writeSecret(name, controls.value(name).toString())))
            noteSecretNotKept();
        // Only a store that may hold one is asked to forget it.
        else if (!wanted && m_secrets && keptBefore.value(name))
            m_secrets->removeSecret(name);
    }
    PreferenceBatch batch;
    for (const OptionSpec& option : optionTable()) {
        if (option.storage != OptionStorage::Preferences)
            continue;
        const QString name = option.name();
        const QVariant value = controls.value(name);
        switch (option.write) {
        case WriteRule::Always:
            batch.write(value, name);
            break;
        case WriteRule::OnlyAboveZero:
            if (value.toInt() > 0)
                batch.write(value, name);
            break;
        case WriteRule::OnlyWithTypedZoom: {
            if (carriesZoom(controls.intValue(key(keys::Magnification))))
                batch.write(value, name);
            break;
        }
        case WriteRule::RemovedWhenEmpty:
            if (value.toString().isEmpty() && value.toMap().isEmpty())
                batch.remove(name);
            else
                batch.write(value, name);
            break;
        }
    }
    // Whatever else the file holds (a hand edit, keys QSettings pulled out of a damaged file)
    // would live on through every rewrite; only Folivo's own keys are written back.
    for (const QString& stored : batch.keys()) {
        if (!isOwnPreferenceKey(stored))
            batch.remove(stored);
    }
}

bool OptionSettings::secretWanted(const QString& name, const ControlStateRecord& controls) const
{
    return !controls.value(name).toString().isEmpty() && controls.boolValue(wantedBy(name));
}

void OptionSettings::noteSecretNotKept() const
{
    m_secretNotKept = true;
}

bool noKeyStoreNoticeGiven()
{
    return ReadPreference(key(kNoKeyStoreToldKey)).toBool();
}

void markNoKeyStoreNoticeGiven()
{
    WritePreference(true, key(kNoKeyStoreToldKey));
}

} // namespace folivo
