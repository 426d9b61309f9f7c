/*
 * Checks compareVersions against given running versions, and CompareSystemVersion on this
 * platform, where every requested version passes.
 */
#include "platform/SystemVersion.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Reduces a comparison to -1, 0 or 1, because compareVersions returns a difference rather than
// only a sign.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(SystemVersion, ComparesTheFirstDifferingComponent)
{
    struct Case {
        SystemVersion running;
        int major, minor, patch;
        int expected;
    };
    const Case cases[] = {
        {{10, 7, 5}, 10, 8, 0, -1},  {{10, 8, 0}, 10, 8, 0, 0},  {{10, 13, 0}, 10, 8, 0, 1},
        {{10, 8, 3}, 10, 8, 0, 1},   {{10, 8, 0}, 10, 8, 1, -1}, {{11, 0, 0}, 10, 15, 7, 1},
        {{9, 99, 99}, 10, 0, 0, -1}, {{10, 7, 0}, 10, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.running.major << '.' << c.running.minor << '.' << c.running.patch
                     << " vs " << c.major << '.' << c.minor << '.' << c.patch);
        // Only the first differing component counts: 11.0.0 against 10.15.7 is positive although
        // the minor is lower.
        EXPECT_EQ(sign(compareVersions(c.running, c.major, c.minor, c.patch)), c.expected);
    }
    // The difference itself, as callers may read it.
    EXPECT_EQ(compareVersions({10, 13, 0}, 10, 8, 0), 5);
    // Major and minor are equal, so the patch difference 5 - 0 = 5 is returned.
    EXPECT_EQ(compareVersions({10, 7, 5}, 10, 7, 0), 5);
}

TEST(SystemVersion, LinuxPassesEveryGate)
{
    // On this platform every version gate passes, whatever version is asked for.
    EXPECT_GT(CompareSystemVersion(10, 8, 0), 0);
    EXPECT_GT(CompareSystemVersion(10, 7, 0), 0);
    EXPECT_GT(CompareSystemVersion(15, 0, 0), 0);
    EXPECT_GT(CompareSystemVersion(-5, 0, 0), 0); // no overflow to a negative result
}

} // namespace
} // namespace folivo
