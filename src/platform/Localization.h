#pragma once

#include <QString>

namespace folivo {

// Organisation, application name and version as the rest of Qt sees them
// (settings paths, D-Bus names, --version).
void configureApplicationIdentity();

// Loads the English catalogue, which holds the text of every key, and then the
// catalogue of the user's language where one exists. Safe to call once per process.
void installTranslations();

// Text of a user-visible string looked up by its key; the key itself when the
// catalogues have no text for it.
QString localized(const char* key);

} // namespace folivo
