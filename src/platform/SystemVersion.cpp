#include "platform/SystemVersion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace folivo {

namespace {

int clampedDifference(int running, int wanted)
{
    const std::int64_t difference = std::int64_t(running) - wanted;
    return int(std::clamp<std::int64_t>(difference, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace

int compareVersions(SystemVersion running, int major, int minor, int patch)
{
    if (running.major != major)
        return clampedDifference(running.major, major);
    if (running.minor != minor)
        return clampedDifference(running.minor, minor);
    return clampedDifference(running.patch, patch);
}

SystemVersion runningSystemVersion()
{
    // The version gates name releases of another desktop system and guard
    // facilities that Linux and Folivo's libraries always have; no kernel or
    // distribution number maps onto them, so Linux passes every gate.
    return {std::numeric_limits<int>::max(), 0, 0};
}

int CompareSystemVersion(int major, int minor, int patch)
{
    return compareVersions(runningSystemVersion(), major, minor, patch);
}

} // namespace folivo
