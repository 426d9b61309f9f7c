/*
 * Checks that applicationInfoValue takes the first non-empty value among its three arguments,
 * skipping empty and null strings alike, and that applicationVersion matches the running
 * application's version.
 */
#include "base/ApplicationInfo.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(ApplicationInfo, CompiledInValueFirstThenApplicationThenFallback)
{
    EXPECT_EQ(applicationInfoValue("Folivo", "Other", "-"), "Folivo");
    EXPECT_EQ(applicationInfoValue("", "Other", "-"), "Other");
    EXPECT_EQ(applicationInfoValue(QString(), QString(), "-"), "-");
    EXPECT_EQ(applicationInfoValue("", "", "1"), "1");

    EXPECT_EQ(applicationVersion(), QCoreApplication::applicationVersion());
}

} // namespace
} // namespace folivo
