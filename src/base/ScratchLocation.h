#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace folivo {

// A uniquely named place for intermediate output that the caller creates (a file
// or a folder tree). The owner removes whatever was made there, and the hidden
// folder holding it when one was made for it, when it goes out of scope.
class ScratchLocation {
public:
    ScratchLocation() = default;
    // runFolder: kept alive while this location is, when the location lies in it.
    ScratchLocation(QUrl location, QString hiddenFolder, std::shared_ptr<void> runFolder = {});
    ~ScratchLocation();
    ScratchLocation(ScratchLocation&& other) noexcept;
    ScratchLocation& operator=(ScratchLocation&& other) noexcept;
    ScratchLocation(const ScratchLocation&) = delete;
    ScratchLocation& operator=(const ScratchLocation&) = delete;

    const QUrl& url() const { return m_url; }
    QString path() const { return m_url.toLocalFile(); }
    operator const QUrl&() const { return m_url; }
    bool isEmpty() const { return m_url.isEmpty(); }

    // The folder made to hold the location on another file system than the
    // temporary folder, or empty.
    const QString& hiddenFolder() const { return m_hiddenFolder; }

    // Stops owning: nothing is removed afterwards, the hidden folder included.
    QUrl release();

    // The hidden folder's lock, held while this owns it; the location takes it over.
    void holdLock(int fd) { m_lock = fd; }

private:
    void removeAll() noexcept;

    QUrl m_url;
    QString m_hiddenFolder;
    int m_lock = -1;
    std::shared_ptr<void> m_runFolder;
};

// The run's own folder in the temporary folder, where GetScratchFolderURL puts its locations:
// "folivo-<pid>-<random>", readable by this user only, holding a lock while any location in it
// lives; made with the first of them, removed with the last. What a killed run leaves there is
// so found and removed by the next run. Empty while no location holds it.
QString processScratchFolder();

// Removes the scratch folders Folivo made in folder (the temporary folder, or a destination
// that holds hidden ones) whose process is gone, found by their lock that nobody holds any
// more. Folders of other users, links and anything else are left alone. Returns how many
// were removed.
int removeAbandonedScratchFolders(const QString& folder);

// A new location on the file system of url (for a path that does not exist yet,
// of its nearest existing ancestor), so the result can later be renamed into
// place: in the temporary folder when that shares the file system, otherwise in a
// hidden ".folivo-<pid>-<random>" folder made inside url when it is a folder or beside it
// otherwise, locked like processScratchFolder() (and abandoned ones there are removed first);
// in the temporary folder when that folder cannot be made. The
// location itself is not created.
ScratchLocation GetScratchFolderURL(const QUrl& url);

// GetScratchFolderURL with an explicit temporary folder, used as it is (no folder of the
// process's own is made in it).
ScratchLocation scratchLocationFor(const QUrl& url, const QString& temporaryFolder);

// Makes the folder at path (its parent must exist) readable by this user only, whatever the
// umask: intermediate pages there are not yet encrypted. False when it cannot be made.
bool makePrivateFolder(const QString& path);

// The temporary folder / a new UUID; nothing is created and nobody owns it.
QUrl GetTemporaryItemURL();

} // namespace folivo
