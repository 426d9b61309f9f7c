#pragma once

#include "finishing/FinishingRecords.h"
#include "options/OptionKeys.h"

#include <optional>

namespace folivo {

// The security options of the Security panel's control states, or none when no password is
// required. Without a required permissions password the open password doubles as it and
// every permission is granted.
std::optional<SecurityOptions> getSecurityOptions(const ControlStateRecord& state);

// What an export hands to the finishing job: getSecurityOptions, except that PDF/A output
// and the level -1 (no encryption) never ask for it.
std::optional<SecurityOptions> getExportSecurityOptions(const ControlStateRecord& state);

// The permissions password box ticked or unticked, as the Security panel does it: ticking it
// forbids printing, changes, extraction and accessibility until the user allows them;
// unticking it allows them all again.
void setReqdDocPermissionPassword(ControlStateRecord& state, bool on);

} // namespace folivo
