#pragma once

#include "options/OptionKeys.h"

#include <QVariantMap>

#include <optional>

namespace folivo {

// The security dictionary of the Security panel's control states (keys
// EncryptLevel, OpenPass, PerPass, Printing, Changes, Extraction, Acceessibility,
// EncryptMetadata), or none when no password is required. Without a required
// permissions password the open password doubles as it and every permission is
// granted.
std::optional<QVariantMap> getSecurityOptions(const ControlStateRecord& state);

// What an export hands to the finishing job: getSecurityOptions, except that
// PDF/A output and the level -1 (no encryption) never ask for it.
std::optional<QVariantMap> getExportSecurityOptions(const ControlStateRecord& state);

} // namespace folivo
