#include "platform/Localization.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// Every key the program looks up, found by reading the sources the way a
// translator's tool would.
QSet<QString> keysUsedInSources()
{
    static const QRegularExpression lookup(QStringLiteral(R"(qtTrId\(\s*"([^"]+)\")"));
    QSet<QString> keys;
    QDirIterator it(QStringLiteral(FOLIVO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : lookup.globalMatch(text))
            keys.insert(match.captured(1));
    }
    return keys;
}

TEST(Localization, EveryKeyUsedInTheCodeHasEnglishText)
{
    const QSet<QString> keys = keysUsedInSources();
    ASSERT_FALSE(keys.isEmpty()) << "no qtTrId lookups found; is the source scan broken?";
    QStringList missing;
    for (const QString& key : keys) {
        const QByteArray id = key.toUtf8();
        const QString text = localized(id.constData());
        if (text.isEmpty() || text == key)
            missing.append(key);
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty())
        << "keys without English text: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(Localization, UnknownKeyFallsBackToTheKeyItself)
{
    EXPECT_EQ(localized("NoSuchKeyAnywhere"), QStringLiteral("NoSuchKeyAnywhere"));
    EXPECT_EQ(localized("OkButtonString"), QStringLiteral("OK"));
}

TEST(Localization, FormatStringsTakeTheirArguments)
{
    // Counts take the language's plural forms: English has one for 1 and one for the rest.
    EXPECT_EQ(qtTrId("TotalImageString", 0), QStringLiteral("0 files"));
    EXPECT_EQ(qtTrId("TotalImageString", 1), QStringLiteral("1 file"));
    EXPECT_EQ(qtTrId("TotalImageString", 3), QStringLiteral("3 files"));
    EXPECT_EQ(localized("ExportingOne").arg(2).arg(5).arg(QStringLiteral("a.jpg")),
              QStringLiteral("Exporting 2 of 5 a.jpg"));
}

} // namespace
} // namespace folivo
