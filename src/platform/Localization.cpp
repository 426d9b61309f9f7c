#include "platform/Localization.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace folivo {

void configureApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral(FOLIVO_ORGANIZATION));
    QCoreApplication::setApplicationName(QStringLiteral(FOLIVO_BUNDLE_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLIVO_SHORT_VERSION));
}

void installTranslations()
{
    if (!QCoreApplication::instance())
        return;
    // Catalogues are embedded under :/i18n as <domain>_<language>.qm. English first:
    // installed translators are searched newest first, so a partial catalogue of
    // the user's language falls back to English key by key.
    const QDir dir(QStringLiteral(":/i18n"));
    const QStringList english = dir.entryList({QStringLiteral("*_en.qm")}, QDir::Files);
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    QStringList own;
    if (!language.isEmpty() && language != QLatin1String("en"))
        own = dir.entryList({QStringLiteral("*_%1.qm").arg(language)}, QDir::Files);
    for (const QStringList& names : {english, own}) {
        for (const QString& name : names) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(dir.filePath(name)))
                QCoreApplication::installTranslator(translator);
            else
                delete translator;
        }
    }
}

QString localized(const char* key)
{
    return qtTrId(key);
}

} // namespace folivo
