#include "platform/ResourceLimits.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace folivo {
namespace {

struct LimitCase {
    const char* name;
    rlim_t soft;
    rlim_t hard;
    rlim_t expectedSoft;
};

// Runs the raise in a child so the test process keeps its own limits. The child
// reports through its exit status: 0 when soft and hard came out as expected.
int raiseInChild(const LimitCase& c)
{
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit start{c.soft, c.hard};
        if (setrlimit(RLIMIT_NOFILE, &start) != 0)
            _exit(3);
        raiseOpenFileLimit();
        rlimit after{};
        if (getrlimit(RLIMIT_NOFILE, &after) != 0)
            _exit(4);
        _exit(after.rlim_cur == c.expectedSoft && after.rlim_max == c.hard ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ResourceLimits, RaisesTheSoftOpenFileLimitWhereTheHardLimitAllows)
{
    rlimit current{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &current), 0);
    const LimitCase cases[] = {
        {"raised to 10000", 256, 20000, 10000},
        {"hard limit exactly 10000", 256, 10000, 10000},
        {"hard limit too low: unchanged", 256, 4096, 256},
        {"soft limit already higher: stays", 15000, 20000, 15000},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lowering is always allowed, raising a hard limit only to root.
        if (c.hard > current.rlim_max && current.rlim_max != RLIM_INFINITY)
            GTEST_SKIP() << "hard limit of this process is below " << c.hard;
        EXPECT_EQ(raiseInChild(c), 0);
    }
}

TEST(ResourceLimits, ACrashWritesNoCoreFile)
{
    const pid_t pid = fork();
    if (pid == 0) {
        forbidCoreDumps();
        rlimit core{};
        if (getrlimit(RLIMIT_CORE, &core) != 0)
            _exit(3);
        _exit(core.rlim_cur == 0 && core.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace folivo
