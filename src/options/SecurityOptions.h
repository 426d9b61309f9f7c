#pragma once

#include "finishing/FinishingRecords.h"
#include "options/OptionKeys.h"

#include <optional>

namespace folivo {

// The level the Security panel's pop-up holds.
EncryptionLevel encryptionLevel(const ControlStateRecord& state);

// Whether an export encrypts at all: with a level, and without PDF/A output, which never
// carries encryption.
bool exportEncrypts(const ControlStateRecord& state);

// The security options of the Security panel's control states, or none when no password is
// required. Without a required permissions password the open password doubles as it and
// every permission is granted.
std::optional<SecurityOptions> getSecurityOptions(const ControlStateRecord& state);

// What an export hands to the finishing job: getSecurityOptions when the export encrypts.
std::optional<SecurityOptions> getExportSecurityOptions(const ControlStateRecord& state);

// The permissions password box ticked or unticked, as the Security panel does it: the
// permissions become the initialPermissions of the box.
void setReqdDocPermissionPassword(ControlStateRecord& state, bool on);

} // namespace folivo
