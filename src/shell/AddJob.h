#pragma once

#include "base/SourceItem.h"
#include "shell/UserInteraction.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>

namespace folivo {

class PdfSource;

// Where an add job puts the items it makes. Called on the job's thread.
class AddJobTarget {
public:
    virtual ~AddJobTarget() = default;
    // The walk begins: the list's sort order is forgotten and sorting by size starts again
    // with the width.
    virtual void walkStarted() = 0;
    // Inserts item at row, or at the end when row is negative or past it; returns the row
    // the item took.
    virtual int insertItem(int row, const SourceItem& item) = 0;
};

// One file or folder to add, with the angle its items start with (the window always
// starts at 0; the command line's --rotate sets it per group of sources).
struct AddJobSource {
    QUrl url;
    int angle = 0;
};

struct AddJobResult {
    // Row of the first inserted item; the items are in consecutive rows from there.
    int firstRow = -1;
    int insertedCount = 0;
    // Stopped early by cancel() or by a Cancel answer to a password question.
    bool cancelled = false;
    // How many items each given source produced, in the order given.
    QList<int> insertedPerSource;
};

// Turns files and folders into source items. Files given directly are taken in the given
// order; a folder contributes its files, each folder's entries in display order (digit
// runs by value, case ignored), subfolders only when recursive, hidden entries never, each
// folder at most once per given source (a link back to a folder above cannot loop), and
// symbolic links to files as files. Every accepted file becomes one item: images with the
// point size of their first image, PDF and Illustrator documents with the crop box of their
// first page, their page count and the password that opened them. Files left out are
// reported to the UserInteraction with the reason.
//
// Locked PDFs are tried with the empty password, then with a password remembered for the
// job by an apply-to-all answer, then the user is asked until a password opens the file or
// the user skips or cancels; a Cancel ends the job after that file, keeping what it added.
// These answers live for one run only.
//
// Runs entirely on the calling thread, holding the lock for the whole run, so two jobs
// sharing a lock never interleave; the target and the interaction are called on that thread
// too. One object runs one job at a time.
class AddJob {
public:
    AddJob(QMutex& lock, AddJobTarget& target, UserInteraction& interaction);
    AddJob(const AddJob&) = delete;
    AddJob& operator=(const AddJob&) = delete;

    // Icons are made by default; the command line has no use for them.
    void setMakesThumbnails(bool makes) { m_makesThumbnails = makes; }
    bool makesThumbnails() const { return m_makesThumbnails; }
    // Off by default: PDF items carry the document that was opened to count their pages
    // (item::OpenedDocument), for a merge that follows at once.
    void setKeepsDocuments(bool keeps) { m_keepsDocuments = keeps; }

    // Adds urls from row fromIndex on (a negative row: at the end).
    AddJobResult AddUrlsIntoImageListView(const QList<QUrl>& urls, bool recursive, int fromIndex);
    AddJobResult addSources(const QList<AddJobSource>& sources, bool recursive, int fromIndex);

    // Asks a running job to stop after the file in hand; from any thread. Also stops a job
    // that has not started yet, and every later run of this object: one object per job.
    void cancel() { m_cancelRequested.store(true); }
    // Also stops the job when it answers true; asked on the job's thread between files.
    void setCancelCheck(std::function<bool()> check) { m_cancelCheck = std::move(check); }
    bool isCancelRequested() const { return m_cancelRequested.load(); }

private:
    struct PasswordState {
        bool skip = false;
        bool cancel = false;
        bool applyAll = false;
        std::optional<QString> applyToAllPassword;
    };

    bool shouldStop() const;
    void walkFolder(const QUrl& folder, int angle, bool recursive, int& index, int& inserted);
    // Classifies and inserts one file; true when it was inserted.
    bool InsertObjectIntoArray(const QUrl& fileURL, const QUrl& parentFolder, int angle,
                               int& index);
    std::optional<SourceItem> imageItem(const QUrl& fileURL, const QString& kind);
    std::optional<SourceItem> pdfItem(const QUrl& fileURL, const QString& kind);
    // The password that opened pdf, or none; damaged tells a document that a right
    // password opened into something unreadable.
    std::optional<QString> UnlockPasswordProtectedFile(const QUrl& fileURL, PdfSource& pdf,
                                                       bool& damaged);
    void refuse(const QUrl& file, RefusalReason reason);

    QMutex& m_lock;
    AddJobTarget& m_target;
    UserInteraction& m_interaction;
    bool m_makesThumbnails = true;
    bool m_keepsDocuments = false;
    std::atomic<bool> m_cancelRequested{false};
    std::function<bool()> m_cancelCheck;
    PasswordState m_password;
    AddJobResult m_result;
};

struct CollectedSources {
    QList<SourceItem> items;
    AddJobResult result;
};

// For the command line: the items for sources in order, each starting with the angle given
// with it, folders walked as the window walks them (subfolders when recursive). No icons
// are made; a PDF's page count, size and password come from one opening of it, and for a
// merge (keepDocuments) the item keeps that document for the merge to read.
CollectedSources addSourcesForCli(const QList<AddJobSource>& sources, bool recursive,
                                  UserInteraction& interaction,
                                  const std::function<bool()>& cancelled = {},
                                  bool keepDocuments = false);

} // namespace folivo
