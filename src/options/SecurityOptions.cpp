#include "options/SecurityOptions.h"

namespace folivo {

namespace {

QVariant control(const ControlStateRecord& state, const char* key)
{
    return state.value(QString::fromLatin1(key));
}

} // namespace

std::optional<SecurityOptions> getSecurityOptions(const ControlStateRecord& state)
{
    const bool openRequired = control(state, keys::ReqdDocLOpenPass).toBool();
    const bool permissionsRequired = control(state, keys::ReqdPerPass).toBool();
    if (!openRequired && !permissionsRequired)
        return std::nullopt;

    SecurityOptions security;
    if (openRequired)
        security.openPassword = control(state, keys::OpenPass).toString();
    if (permissionsRequired) {
        security.permissionsPassword = control(state, keys::PerPass).toString();
        security.printing = control(state, keys::Printing).toInt();
        security.changes = control(state, keys::Changes).toInt();
        security.extraction = control(state, keys::Extraction).toBool();
        security.accessibility = control(state, keys::Acceessibility).toBool();
    } else {
        security.permissionsPassword = security.openPassword;
        security.printing = 2;
        security.changes = 4;
        security.extraction = true;
        security.accessibility = true;
    }
    security.cleartextMetadata = control(state, keys::EncryptMetadata).toBool();
    security.encryptLevel = control(state, keys::EncryptLevel).toInt();
    return security;
}

std::optional<SecurityOptions> getExportSecurityOptions(const ControlStateRecord& state)
{
    if (control(state, keys::PDFA1A).toBool() || control(state, keys::EncryptLevel).toInt() == -1)
        return std::nullopt;
    return getSecurityOptions(state);
}

void setReqdDocPermissionPassword(ControlStateRecord& state, bool on)
{
    state.setValue(QString::fromLatin1(keys::ReqdPerPass), on);
    state.setValue(QString::fromLatin1(keys::Printing), on ? 0 : 2);
    state.setValue(QString::fromLatin1(keys::Changes), on ? 0 : 4);
    state.setValue(QString::fromLatin1(keys::Extraction), !on);
    state.setValue(QString::fromLatin1(keys::Acceessibility), !on);
}

} // namespace folivo
