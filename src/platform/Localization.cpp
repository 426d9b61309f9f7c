#include "platform/Localization.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace folivo {

void configureApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral(FOLIVO_ORGANIZATION));
    QCoreApplication::setApplicationName(QStringLiteral(FOLIVO_BUNDLE_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(FOLIVO_SHORT_VERSION));
}

namespace {

// The locale names to look for, best first: each of the locale's UI languages as its own
// locale ("pt" is Brazilian Portuguese in the locale data, so "pt_BR"), then as written
// ("pt_PT"), then shortened ("pt").
QStringList languageCandidates(const QLocale& locale)
{
    QStringList names;
    auto add = [&names](QString name) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    };
    for (const QString& language : locale.uiLanguages()) {
        add(QLocale(language).name());
        for (QString name = language; !name.isEmpty();
             name.truncate(std::max<qsizetype>(name.lastIndexOf(QLatin1Char('-')), 0)))
            add(name);
    }
    return names;
}

} // namespace

QStringList catalogueFiles(const QString& folder, const QLocale& locale)
{
    const QDir dir(folder);
    const QString englishEnd = QStringLiteral("_en.qm");
    const QStringList english =
        dir.entryList({QLatin1Char('*') + englishEnd}, QDir::Files, QDir::Name);
    QStringList files;
    for (const QString& name : english)
        files.append(dir.filePath(name));
    const QStringList languages = languageCandidates(locale);
    for (const QString& name : english) {
        const QString catalogue = name.chopped(englishEnd.size());
        for (const QString& language : languages) {
            const QString file =
                dir.filePath(catalogue + QLatin1Char('_') + language + QStringLiteral(".qm"));
            if (QFileInfo::exists(file)) {
                if (!files.contains(file))
                    files.append(file);
                break;
            }
        }
    }
    return files;
}

QList<QTranslator*> installCatalogues(const QString& folder, const QLocale& locale)
{
    QList<QTranslator*> installed;
    if (!QCoreApplication::instance())
        return installed;
    // Installed translators are searched newest first, so English goes in first and a partial
    // catalogue of the user's language falls back to English key by key.
    for (const QString& file : catalogueFiles(folder, locale)) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(file) && QCoreApplication::installTranslator(translator))
            installed.append(translator);
        else
            delete translator;
    }
    return installed;
}

void installTranslations()
{
    installCatalogues(QStringLiteral(":/i18n"), QLocale());
}

QString localized(const char* key)
{
    return qtTrId(key);
}

} // namespace folivo
