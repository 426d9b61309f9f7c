#include "base/VLTUtil.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The file behind the store, read byte for byte: proof that a value reached the
// disk, which another QSettings object of this process (sharing its cache) is not.
QByteArray storeOnDisk()
{
    return test::readFile(QSettings().fileName());
}

TEST(Preferences, WriteReadRemoveReachTheDiskAtOnce)
{
    EXPECT_TRUE(QSettings().fileName().startsWith(test::privateRoot()));
    EXPECT_FALSE(ReadPreference("PrefsTest/Missing").isValid());

    WritePreference(QStringLiteral("A4 portrait"), "PrefsTest/PaperName");
    WritePreference(42, "PrefsTest/Quality");
    WritePreference(QStringList{"one", "two"}, "PrefsTest/Recent");
    EXPECT_EQ(ReadPreference("PrefsTest/PaperName").toString(), QStringLiteral("A4 portrait"));
    EXPECT_EQ(ReadPreference("PrefsTest/Quality").toInt(), 42);
    EXPECT_EQ(ReadPreference("PrefsTest/Recent").toStringList(), (QStringList{"one", "two"}));
    EXPECT_TRUE(storeOnDisk().contains("PaperName=A4 portrait"));
    EXPECT_TRUE(storeOnDisk().contains("Quality=42"));
    EXPECT_EQ(QSettings().value("PrefsTest/Quality").toInt(), 42);

    WritePreference(7, "PrefsTest/Quality");
    EXPECT_TRUE(storeOnDisk().contains("Quality=7"));
    EXPECT_EQ(ReadPreference("PrefsTest/Quality").toInt(), 7);

    RemovePreference("PrefsTest/Quality");
    EXPECT_FALSE(ReadPreference("PrefsTest/Quality").isValid());
    EXPECT_FALSE(storeOnDisk().contains("Quality="));
    EXPECT_TRUE(storeOnDisk().contains("PaperName=A4 portrait"));
    RemovePreference("PrefsTest/Missing"); // removing an absent key is harmless

    RemovePreference("PrefsTest/PaperName");
    RemovePreference("PrefsTest/Recent");
}

} // namespace
} // namespace folivo
