#include "platform/ResourceLimits.h"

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

} // namespace folivo
