#pragma once

// The error convention lives on the lowest floor, so that the platform's glue answers with it
// too; the parts above keep including it from here.
#include "platform/Result.h"
