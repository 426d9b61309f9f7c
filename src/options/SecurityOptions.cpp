#include "options/SecurityOptions.h"

namespace folivo {

namespace {

QVariant control(const ControlStateRecord& state, const char* key)
{
    return state.value(QString::fromLatin1(key));
}

int checkBox(const ControlStateRecord& state, const char* key)
{
    return control(state, key).toBool() ? 1 : 0;
}

} // namespace

std::optional<QVariantMap> getSecurityOptions(const ControlStateRecord& state)
{
    const bool openRequired = control(state, keys::ReqdDocLOpenPass).toBool();
    const bool permissionsRequired = control(state, keys::ReqdPerPass).toBool();
    if (!openRequired && !permissionsRequired)
        return std::nullopt;

    QVariantMap options;
    if (openRequired)
        options.insert(keys::OpenPass, control(state, keys::OpenPass).toString());
    if (permissionsRequired) {
        options.insert(keys::PerPass, control(state, keys::PerPass).toString());
        options.insert(keys::Printing, control(state, keys::Printing).toInt());
        options.insert(keys::Changes, control(state, keys::Changes).toInt());
        options.insert(keys::Extraction, checkBox(state, keys::Extraction));
        options.insert(keys::Acceessibility, checkBox(state, keys::Acceessibility));
    } else {
        options.insert(keys::PerPass, options.value(keys::OpenPass));
        options.insert(keys::Printing, 2);
        options.insert(keys::Changes, 4);
        options.insert(keys::Extraction, 1);
        options.insert(keys::Acceessibility, 1);
    }
    options.insert(keys::EncryptMetadata, checkBox(state, keys::EncryptMetadata));
    options.insert(keys::EncryptLevel, control(state, keys::EncryptLevel).toInt());
    return options;
}

std::optional<QVariantMap> getExportSecurityOptions(const ControlStateRecord& state)
{
    if (control(state, keys::PDFA1A).toBool() || control(state, keys::EncryptLevel).toInt() == -1)
        return std::nullopt;
    return getSecurityOptions(state);
}

} // namespace folivo
