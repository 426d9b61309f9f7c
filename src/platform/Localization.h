#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

namespace folivo {

// Organisation, application name and version as the rest of Qt sees them
// (settings paths, D-Bus names, --version).
void configureApplicationIdentity();

// The compiled catalogues (<catalogue>_<locale>.qm) in folder to load for locale, in load
// order: the English file of every catalogue, which holds the text of every key, then for
// each catalogue the file of the first of the locale's languages that has one: "ui_pt_BR.qm"
// before "ui_pt.qm". A catalogue without a file for the language stays English.
QStringList catalogueFiles(const QString& folder, const QLocale& locale);

// Installs the files catalogueFiles names; the translators belong to the application.
QList<QTranslator*> installCatalogues(const QString& folder, const QLocale& locale);

// Installs the embedded catalogues for the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG, as the desktop reads them). Safe to call once per process.
void installTranslations();

// Text of a user-visible string looked up by its key; the key itself when the
// catalogues have no text for it.
QString localized(const char* key);

} // namespace folivo
