/*
 * Reads the Security panel's control states out of a ControlStateRecord by their option keys and
 * turns them into SecurityOptions, and writes the permission controls back when the permissions
 * password box changes. getExportSecurityOptions asks exportEncrypts first, so PDF/A output or a
 * level of None gives no options even with password boxes ticked.
 */
#include "options/SecurityOptions.h"

namespace folivo {

namespace {

QVariant control(const ControlStateRecord& state, const char* key)
{
    return state.value(QString::fromLatin1(key));
}

} // namespace

EncryptionLevel encryptionLevel(const ControlStateRecord& state)
{
    return EncryptionLevel(control(state, keys::EncryptLevel).toInt());
}

bool exportEncrypts(const ControlStateRecord& state)
{
    return !control(state, keys::PDFA1A).toBool() &&
           encryptionLevel(state) != EncryptionLevel::None;
}

std::optional<SecurityOptions> getSecurityOptions(const ControlStateRecord& state)
{
    const bool openRequired = control(state, keys::RequireOpenPassword).toBool();
    const bool permissionsRequired = control(state, keys::RequirePermissionsPassword).toBool();
    // Neither password box ticked means no security at all, whatever the level or the password
    // fields hold.
    if (!openRequired && !permissionsRequired)
        return std::nullopt;

    SecurityOptions security;
    if (openRequired)
        security.openPassword = control(state, keys::OpenPass).toString();
    if (permissionsRequired) {
        security.permissionsPassword = control(state, keys::PerPass).toString();
        security.permissions.printing = printLevelFromTag(control(state, keys::Printing).toInt());
        security.permissions.changes = changeLevelFromTag(control(state, keys::Changes).toInt());
        security.permissions.extraction = control(state, keys::Extraction).toBool();
        security.permissions.accessibility = control(state, keys::Accessibility).toBool();
    } else {
        // Reached only with the open box ticked, so the password copied here is the one just read.
        security.permissionsPassword = security.openPassword;
        security.permissions = initialPermissions(false);
    }
    security.cleartextMetadata = control(state, keys::EncryptMetadata).toBool();
    security.encryptLevel = encryptionLevel(state);
    return security;
}

std::optional<SecurityOptions> getExportSecurityOptions(const ControlStateRecord& state)
{
    if (!exportEncrypts(state))
        return std::nullopt;
    return getSecurityOptions(state);
}

void setReqdDocPermissionPassword(ControlStateRecord& state, bool on)
{
    // The permission controls are written from initialPermissions(on) together with the box, so
    // any tick or untick also resets printing, changes, extraction and accessibility to that
    // default.
    const Permissions permissions = initialPermissions(on);
    state.setValue(QString::fromLatin1(keys::RequirePermissionsPassword), on);
    // Printing and changes are stored as ints, which getSecurityOptions reads back through
    // printLevelFromTag and changeLevelFromTag.
    state.setValue(QString::fromLatin1(keys::Printing), int(permissions.printing));
    state.setValue(QString::fromLatin1(keys::Changes), int(permissions.changes));
    state.setValue(QString::fromLatin1(keys::Extraction), permissions.extraction);
    state.setValue(QString::fromLatin1(keys::Accessibility), permissions.accessibility);
}

} // namespace folivo
