#pragma once

#include <sys/resource.h>

namespace folivo {

// A merge keeps every source, scratch and output file open at once.
inline constexpr rlim_t kWantedOpenFiles = 10000;

// Raises the soft open-file limit to kWantedOpenFiles where the hard limit
// allows it. A soft limit already higher stays, the hard limit never changes,
// and failures leave the process with whatever limit it had.
void raiseOpenFileLimit();

// No core file, and no other process of the same user reading this one's memory: Folivo
// holds passwords (of encrypted outputs and of locked sources), which a crash must not write
// to disk.
void forbidCoreDumps();

} // namespace folivo
