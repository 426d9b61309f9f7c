#include "platform/ResourceLimits.h"

#include <QByteArray>

#include <malloc.h>
#include <sys/prctl.h>

namespace folivo {

void raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= kWantedOpenFiles)
        return;
    if (limit.rlim_cur == RLIM_INFINITY)
        return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kWantedOpenFiles)
        return;
    limit.rlim_cur = kWantedOpenFiles;
    (void)setrlimit(RLIMIT_NOFILE, &limit);
}

void forbidCoreDumps()
{
    const rlimit none{0, 0};
    (void)setrlimit(RLIMIT_CORE, &none);
    // A core handler reached through a pipe ignores the limit; a process that is not
    // dumpable gives it nothing.
    (void)prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void keepLargeBuffersForReuse()
{
    if (qgetenv("GLIBC_TUNABLES").contains("glibc.malloc."))
        return;
    // Setting the mapping threshold turns off the allocator's own adjustment, which would also
    // have raised the trim threshold: both are set.
    (void)mallopt(M_MMAP_THRESHOLD, kHeapBufferLimit);
    (void)mallopt(M_TRIM_THRESHOLD, 2 * kHeapBufferLimit);
}

} // namespace folivo
