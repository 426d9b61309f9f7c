#include "shell/InputKinds.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The MIME types the desktop entry offers Folivo for ("Open with" in file managers).
QStringList desktopEntryMimeTypes()
{
    QFile file(QStringLiteral(FOLIVO_SOURCE_DIR "/resources/folivo.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

bool acceptedType(const QString& mimeName)
{
    const QString canonical = QMimeDatabase().mimeTypeForName(mimeName).name();
    for (const auto& [key, kind] : pdfKindTable()) {
        if (key == canonical)
            return true;
    }
    return imageKindForMimeType(mimeName).has_value();
}

// Every type the entry names is one the desktop knows under that very name (an alias would
// be resolved by some desktops and ignored by others) and one Folivo takes as a source.
TEST(DesktopEntry, OffersOnlyRegisteredTypesFolivoReads)
{
    const QStringList types = desktopEntryMimeTypes();
    ASSERT_FALSE(types.isEmpty());
    const QMimeDatabase database;
    for (const QString& name : types) {
        SCOPED_TRACE(name.toStdString());
        const QMimeType type = database.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid());
        EXPECT_EQ(type.name(), name) << "an alias of " << type.name().toStdString();
        EXPECT_TRUE(acceptedType(name));
        EXPECT_EQ(types.count(name), 1);
    }
}

// A file of any kind Folivo lists by extension offers Folivo when the desktop names its type.
TEST(DesktopEntry, CoversEveryKindFolivoListsByExtension)
{
    const QStringList types = desktopEntryMimeTypes();
    const QSet<QString> offered(types.begin(), types.end());
    const QMimeDatabase database;
    QStringList extensions;
    for (const KindTable* table : {&pdfKindTable(), &imageExtensionTable()}) {
        for (const auto& [key, kind] : *table) {
            if (!key.contains(QLatin1Char('/')))
                extensions.append(key);
        }
    }
    QStringList missing;
    for (const QString& extension : extensions) {
        for (const QMimeType& type :
             database.mimeTypesForFileName(QStringLiteral("sample.") + extension)) {
            // Extensions another program shares (".qti" is also a plotting tool's project)
            // bring that program's types too; only the ones Folivo reads count.
            if (acceptedType(type.name()) && !offered.contains(type.name()))
                missing.append(extension + QLatin1Char(' ') + type.name());
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace folivo
