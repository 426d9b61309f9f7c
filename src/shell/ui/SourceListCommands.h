#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QCheckBox;
class QItemSelectionModel;
class QThread;
class QWidget;

namespace folivo {

class AddJob;
class MainWindow;
class Prompts;
class SourceListModel;
class WindowInteraction;
struct AddJobResult;
struct ListSelection;

// The commands on the source list: add (the dialog, files opened from outside, drops, each
// add job on a thread of its own), remove, select all, move, rotate and rows dragged inside
// the table; and the count of listed files under the table. It lives on the main thread.
class SourceListCommands : public QObject {
    Q_OBJECT

public:
    SourceListCommands(MainWindow* window, SourceListModel* list, Prompts* prompts,
                       QObject* parent = nullptr);
    ~SourceListCommands() override;

    QItemSelectionModel* selectionModel() const;
    // The selected rows, ascending.
    QList<int> selectedRows() const;
    // Selects exactly the given rows and scrolls as the edit asks.
    void applySelection(const ListSelection& selection);

    // The add dialog's box for reading folders with everything below them.
    QCheckBox* addRecursivelyBox() const { return m_addRecursivelyBox; }
    // The widget holding that box; shown in the add dialog, the window's otherwise.
    QWidget* addAccessory() const { return m_addAccessory; }

    // Held by every add job for its whole run, so two never interleave.
    QMutex* addLock() const { return m_addLock.get(); }
    // Add jobs started and not yet finished (running or waiting for the lock).
    int runningAddJobs() const { return int(m_addJobs.size()); }
    // The interaction of the job that runs first among those not finished; null when none.
    WindowInteraction* currentAddInteraction() const;

    // The folder the add dialog opens in: where it was when files were last chosen.
    QString addDialogFolder() const { return m_addDialogFolder; }
    void setAddDialogFolder(const QString& folder) { m_addDialogFolder = folder; }

    // Runs command at once when no add job is running or waiting; otherwise once the last
    // one has ended, with the rows selected that were selected when it was given (the rows
    // it acts on, wherever the insertions moved them).
    void whenAddsEnd(std::function<void()> command);
    // Commands given while adds run and waiting for them to end.
    int waitingCommands() const { return int(m_afterAdds.size()); }

    // Files handed over at launch (command line, file manager): added to the end
    // of the list, folders with everything below them.
    void openFiles(const QStringList& paths);
    // Adds URLs chosen in the add dialog at the end of the list, into folders
    // only as deep as the add-recursively box says.
    void addChosenUrls(const QList<QUrl>& urls);
    // Adds URLs handed over from outside: {"FileURLs": QList<QUrl>, "Index": int}.
    // Nothing happens without "FileURLs"; a missing "Index" means the end.
    void addOpenedUrls(const QVariantMap& request);
    // The add job: inserts what the URLs name from the given row on (negative: at the end),
    // on a thread of its own; jobs run one after the other, and one that has to wait for
    // another appends at the end.
    virtual void addUrls(const QList<QUrl>& urls, bool recursive, int fromIndex);

    // Files and folders dropped on the table at gap: added recursively from there.
    void filesDropped(const QList<QUrl>& urls, int gap);
    // Rows dragged inside the table to gap; waits for running adds like the other moves.
    void rowsDropped(const QList<int>& rows, int gap);

    // Shows the number of listed files under the table.
    void updateCountLabel();

    // Stops every add job at its next file, keeping what each has added; a password
    // question that is up is answered Cancel.
    void cancelAdding();
    // The window is closing: running add jobs are cancelled and stop asking the user.
    void cancelAddJobs();
    // Cancels the add jobs and waits for their threads.
    void stopAddJobs();

public Q_SLOTS:
    void addFiles();
    // These wait for running adds to end (see whenAddsEnd).
    void remove();
    void moveTop();
    void moveUp();
    void moveDown();
    void moveBottom();
    // Segment 0 top, 1 up, 2 down, 3 bottom.
    void move(int segment);
    // Stops the running adds (see cancelAdding) and empties the list once they have ended:
    // nothing of theirs is left behind.
    void removeAll();
    // Turning and selecting move no rows: they act at once, also while files are added.
    void selectAll();
    // Segment 0 left, 1 right.
    void rotate(int segment);
    void rotateLeft();
    void rotateRight();

Q_SIGNALS:
    // The list or its selection changed in a way that changes which commands apply.
    void commandsChanged();
    // An add job has finished and its rows are selected.
    void addJobFinished();
    // The dialog naming the files an add job left out is up.
    void refusedFilesShown();

private:
    void addJobDone(const AddJobResult& result);
    void addJobEnded(QThread* thread);
    void reportRefusedFiles(const QStringList& messages);

    struct RunningAddJob {
        QThread* thread = nullptr;
        std::shared_ptr<AddJob> job;
        WindowInteraction* interaction = nullptr;
    };

    MainWindow* m_window = nullptr;
    SourceListModel* m_list = nullptr;
    Prompts* m_prompts = nullptr;
    QWidget* m_addAccessory = nullptr;
    QCheckBox* m_addRecursivelyBox = nullptr;
    QPointer<QWidget> m_addDialog;
    std::unique_ptr<QMutex> m_addLock;
    QList<RunningAddJob> m_addJobs;
    QList<std::function<void()>> m_afterAdds;
    QString m_addDialogFolder;
};

} // namespace folivo
