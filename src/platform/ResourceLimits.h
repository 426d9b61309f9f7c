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

// Keeps freed buffers of up to kHeapBufferLimit in the process for the next page instead of
// giving them back to the system. A 12-megapixel page decodes into 36 MB, which the allocator
// would otherwise map and unmap for every page: a third of an export's processor time went to
// faulting the same memory in again. The peak stays that of the largest pages in flight.
// Tuning the user gave through GLIBC_TUNABLES is left alone.
inline constexpr int kHeapBufferLimit = 128 << 20;
void keepLargeBuffersForReuse();

} // namespace folivo
