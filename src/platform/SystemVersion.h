#pragma once

namespace folivo {

struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// Negative when running is older than major.minor.patch, 0 when equal, positive
// when newer: the difference of the first component that differs.
int compareVersions(SystemVersion running, int major, int minor, int patch);

// The running system's version for the feature gates of the program.
SystemVersion runningSystemVersion();

// compareVersions with the running system's version.
int CompareSystemVersion(int major, int minor, int patch);

} // namespace folivo
