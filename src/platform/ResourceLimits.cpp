#include "platform/ResourceLimits.h"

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

} // namespace folivo
