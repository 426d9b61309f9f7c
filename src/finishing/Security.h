#pragma once

#include "finishing/FinishingJobOptions.h"
#include "finishing/FinishingRecords.h"

#include <optional>

class QPDFWriter;

namespace folivo {

// The encryption fields of a job from the security options. Without them the
// output is written unencrypted, also when an input was encrypted. Levels 0 and 1
// take their passwords in PDFDocEncoding (a password it cannot hold becomes
// empty), levels 2 and 3 in UTF-8.
void fillSecurityOptions(FinishingJobOptions& options,
                         const std::optional<SecurityOptions>& securityOptions);

// The writer's booleans for a change permission: each level withdraws one more.
struct ModifyPermissionFlags {
    bool allowAssemble = true;
    bool allowAnnotateAndForm = true;
    bool allowFormFilling = true;
    bool allowModifyOther = true;
};
ModifyPermissionFlags modifyPermissionFlags(ModifyPermission permission);

// Sets the writer's encryption from the job's fields when encrypt is set. A key
// length other than 40, 128 and 256 clears encrypt and sets nothing.
void applyEncryption(QPDFWriter& writer, FinishingJobOptions& options);

} // namespace folivo
