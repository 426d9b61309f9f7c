#pragma once

// Folivo's shared utilities: file naming, scratch locations, moving and copying
// files, system and application information, preferences, notifications, event
// pumping, display ordering and string conversions. Every part of the program
// reaches them through this one header.

#include "base/EventPump.h"
#include "base/FileTransfer.h"
#include "base/Preferences.h"
#include "base/ScratchLocation.h"
#include "platform/Notifications.h"
#include "platform/SystemVersion.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

namespace folivo {

// Naming of outputs

// Where earlier searches for a free numbered name stopped, per folder, base name, extension
// and overwrite switch. A thousand sources of one name would otherwise try every number an
// earlier output took, half a million checks of the disk in all. Share one only
// among searches between which no taken name becomes free again (files are only added, and
// reservations only grow, as during one export) and whose isReserved answers alike for every
// numbered name; the plain name is always tried afresh.
class NumberedNameMemory {
public:
    // The first number worth trying for key; from when none is known.
    qint64 firstToTry(const QString& key, qint64 from) const;
    // number was chosen for key: every number below it was taken. The chosen one itself
    // is tried again next time, as its output may never be written.
    void chosen(const QString& key, qint64 number);

private:
    QHash<QString, qint64> m_chosen;
};

// folder/base.ext, or, when that is taken (or start is not 0), the first free
// "base n.ext" counting from start (from 1 when start is 0); "base n" without an
// extension. With overwrite on, an existing item is chosen again when a rename
// could later replace it; nothing is removed here, so a conversion that fails
// afterwards leaves the old file as it was. A name isReserved answers true for is never
// chosen, existing or not. With a memory the search skips the numbers earlier searches
// found taken, and the name chosen is the same as without it.
QUrl GetUniqueFileURL(const QUrl& folder, const QString& base, const QString& ext, bool overwrite,
                      qint64 start, const std::function<bool(const QUrl&)>& isReserved = {},
                      NumberedNameMemory* memory = nullptr);

// GetUniqueFileURL with the source's file name minus its extension as base.
QUrl GetUniqueFileURLForSource(const QUrl& folder, const QUrl& sourceFileURL, const QString& ext,
                               bool overwrite,
                               const std::function<bool(const QUrl&)>& isReserved = {},
                               NumberedNameMemory* memory = nullptr);

// Application information

QString GetApplicationName();    // "-" when neither source has one
QString GetApplicationVersion(); // "1" when neither source has one
QString GetApplicationBuild();   // "1" when neither source has one

// The first non-empty of the compiled-in value and the application object's value,
// else fallback.
QString applicationInfoValue(const QString& compiledIn, const QString& fromApplication,
                             const QString& fallback);

// Shows a desktop notification with the default sound. Silently does nothing
// when there is no session bus or no notification server.
void PostUserNotification(const QString& title, const QString& text);

// Ordering for display: case and character width ignored, digit runs compared
// as numbers; strings that differ never compare equal. Without a locale, the
// process locale.
int CompareForDisplay(const QString& a, const QString& b, const QLocale* locale = nullptr);

// URLs

// True when the URLs are equal or both are file URLs of the same path.
bool isEqualToURL(const QUrl& a, const QUrl& b);

// Rich text (HTML) showing text, all of it a blue, underlined link to url.
QString hyperlinkFromString(const QString& text, const QUrl& url);

// UTF-8 conversions for the engine and the finishing job

std::string toByteString(const QString& text);
// False, leaving out alone, when the URL has no local path.
bool fileURLToPathBytes(const QUrl& url, std::string& out);
// Empty paths and strings give nullopt.
std::optional<std::string> newByteStringFromURL(const QUrl& url);
std::optional<std::string> newByteStringFromString(const QString& text);

} // namespace folivo
