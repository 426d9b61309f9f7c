#pragma once

#include "finishing/FinishingJobOptions.h"
#include "finishing/FinishingRecords.h"

#include <optional>

class QPDFWriter;

namespace folivo {

// The encryption fields of a job from the security options. Without them the
// output is written unencrypted, also when an input was encrypted. The passwords take
// the encoding of the level (a password PDFDocEncoding cannot hold becomes empty).
void fillSecurityOptions(FinishingJobOptions& options,
                         const std::optional<SecurityOptions>& securityOptions);

// The writer's booleans for a change level.
struct ChangeFlags {
    bool allowAssemble = true;
    bool allowAnnotateAndForm = true;
    bool allowFormFilling = true;
    bool allowModifyOther = true;
};
ChangeFlags changeFlags(ChangeLevel level);

// Sets the writer's encryption from the job's fields when encrypt is set. A key
// length other than 40, 128 and 256 clears encrypt and sets nothing.
void applyEncryption(QPDFWriter& writer, FinishingJobOptions& options);

} // namespace folivo
