#pragma once

// Free names for outputs: "scan.pdf", else "scan 1.pdf", "scan 2.pdf"... in a folder.

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>

namespace folivo {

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
QUrl uniqueFileUrl(const QUrl& folder, const QString& base, const QString& ext, bool overwrite,
                   qint64 start, const std::function<bool(const QUrl&)>& isReserved = {},
                   NumberedNameMemory* memory = nullptr);

// uniqueFileUrl with the source's file name minus its extension as base.
QUrl uniqueFileUrlForSource(const QUrl& folder, const QUrl& sourceFileUrl, const QString& ext,
                            bool overwrite, const std::function<bool(const QUrl&)>& isReserved = {},
                            NumberedNameMemory* memory = nullptr);

} // namespace folivo
