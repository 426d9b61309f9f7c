#pragma once

#include "finishing/FinishingJobOptions.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>

namespace folivo {

// Assembles, rotates, annotates and writes one output as options ask. Returns 0
// on success and 1 on failure, with the reason in options.errorMessage. Never
// throws.
int runFinishingJob(FinishingJobOptions& options);

// Applies one page angle: replaces "/Rotate", or with relative set adds to it
// (remainder by 360, the sign of the sum). A page without "/Rotate" gets a
// non-zero angle as it is; a "/Rotate" that is no integer stays. Throws
// std::logic_error for an object that is no page.
void rotatePage(QPDFObjectHandle page, std::int16_t angle, bool relative);

} // namespace folivo
