#pragma once

#include "options/OptionKeys.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <memory>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QItemSelectionModel;
class QModelIndex;
class QThread;
class QWidget;

namespace folivo {

class AddJob;
class AlertSheet;
class MainWindow;
class OptionPanels;
class VLTDockProgressIndicator;
class WindowExport;
struct ExportRequest;
struct ExportResult;
class OptionsOutline;
class SecretStore;
class SourceListModel;
class WindowInteraction;
struct AddJobResult;
struct EditionProfile;
struct ListSelection;

// The application's controller: it owns the main window, runs the start-up
// sequence, decides which commands are usable, asks the user through sheets
// and saves the settings when the window closes. It lives on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    MainWindow* window() const { return m_window; }

    // Runs the start-up sequence; call once, before the window is shown.
    void applicationDidFinishLaunching();

    // Files handed over at launch (command line, file manager): added to the end
    // of the list, folders with everything below them.
    void openFiles(const QStringList& paths);

    // The source list shown in the table, in export order.
    SourceListModel* imageArray() const { return m_list; }
    QItemSelectionModel* selectionModel() const;
    // The selected rows, ascending.
    QList<int> selectedRows() const;
    // Selects exactly the given rows and scrolls as the edit asks.
    void applySelection(const ListSelection& selection);

    // The option panels and the outline that holds them (built by the start-up).
    OptionPanels* panels() const { return m_panels; }
    OptionsOutline* outline() const { return m_outline; }

    // The check every export runs first: the panels' values, then the passwords with their
    // confirmation sheets. On a failure the user is told, the group holding the value opens
    // and its field gets the cursor.
    bool ISExportOptionValid();

    // The export in progress or last run; null before the first.
    WindowExport* exportRun() const { return m_export; }
    VLTDockProgressIndicator* dockProgressIndicator() const { return m_dock.get(); }
    // The merge accessory of the save panel: what becomes of the sources' bookmarks.
    QWidget* mergeFilesAccessoryView = nullptr;
    QCheckBox* mergeOutlinesCheckboxOutlet = nullptr;
    QCheckBox* groupOutlineUnderFileNameCheckboxOutlet = nullptr;

    // Add jobs started and not yet finished (running or waiting for the lock).
    int runningAddJobs() const { return int(m_addJobs.size()); }
    // The interaction of the job that runs first among those not finished; null when none.
    WindowInteraction* currentAddInteraction() const;

    // Asks the user with a window-modal sheet on the main window and waits for
    // the answer: 1 for the default button, 0 for the alternate one, -1 for the
    // other. Callable from any thread; from a worker the sheet is shown by the
    // main thread while the worker waits. The window keeps working meanwhile.
    // An empty default button title means "OK". The accessory, if any, must
    // belong to the main thread; it is borrowed for the time of the question.
    // Once the window has closed, nothing is shown and the answer is 1.
    int CustomAlert(const QString& title, const QString& message, const QString& defaultButton,
                    const QString& alternateButton = {}, const QString& otherButton = {},
                    QWidget* accessory = nullptr);

    // Whether a menu item may be used now: the menu mirrors the toolbar items.
    bool validateMenuItem(QAction* item) const;
    // Applies validateMenuItem to every menu item, so their shortcuts obey it too.
    void validateMenuItems();

    // Enabling of the list commands, from the list's size and the selection.
    void ResetUIControls();
    void SetEnabledDisabledExportItems(bool enabled);
    void SetEnabledDisabledRemoveOrRemoveAllItems(bool enabled);
    void SetEnabledDisabledMoveUpDownItems();

    // Tells what went wrong while the process started, in one sheet.
    void reportStartProblems(const QStringList& problems);

    // Shows the number of listed files under the table.
    void setImageCountMessage();

    // Stores the settings held by the window's controls; the passwords go to the key store.
    void WriteGeneralPrefOptions();
    // Where the passwords are kept: the desktop's key store unless a test gave another.
    virtual SecretStore* secretStore();

    // Where the user manual is: share/folivo/manual beside the program's bin folder.
    static QString UserManualPath();

    // Applies a profile's names to the window and its menus.
    void applyEditionProfile(const EditionProfile& profile);

    // Held by every add job for its whole run, so two never interleave.
    std::unique_ptr<QMutex> addSyncronizeObject;
    // Which dimension the next sort by size uses: width when true.
    bool sortedBywidthFlag = true;
    // Set by Cancel, polled by running jobs.
    std::atomic<bool> isConversionCancelled{false};
    // Saved states of destination check boxes while they are forced.
    QVariantMap m_TempControlState;
    // The option controls as restored at start and written at close.
    ControlStateRecord m_controls;

    // Holds mAddRecursiveCheckBoxButton; shown in the add dialog.
    QWidget* mMaintainDirAccessoryView = nullptr;
    QCheckBox* mAddRecursiveCheckBoxButton = nullptr;

public Q_SLOTS:
    void AddFilesOrFolder();
    void Remove();
    void RemoveAll();
    void SelectAll();
    // Segment 0 top, 1 up, 2 down, 3 bottom.
    void Move(int segment);
    void MoveTop();
    void MoveUp();
    void MoveDown();
    void MoveBottom();
    // Segment 0 left, 1 right.
    void Rotate(int segment);
    void RotateLeft();
    void RotateRight();
    void Export();
    void ExportAll();
    void UserManualHelpAction();
    void ShowAboutPanel();
    void ImageListViewDoubleClick(const QModelIndex& index);
    // The main window is closing: saves the settings and quits.
    void windowWillClose();

public:
    // Adds URLs chosen in the add dialog at the end of the list, into folders
    // only as deep as the add-recursively box says.
    void AddUrlsIntoImageListView(const QList<QUrl>& urls);
    // Adds URLs handed over from outside: {"FileURLs": QList<QUrl>, "Index": int}.
    // Nothing happens without "FileURLs"; a missing "Index" means the end.
    void AddUrlsIntoImageListViewViaOpenFiles(const QVariantMap& request);
    // The add job: inserts what the URLs name from the given row on (negative: at the end),
    // on a thread of its own; jobs run one after the other, and one that has to wait for
    // another appends at the end.
    virtual void AddUrlsIntoImageListView(const QList<QUrl>& urls, bool recursive, int fromIndex);

    // Files and folders dropped on the table at gap: added recursively from there.
    void filesDropped(const QList<QUrl>& urls, int gap);
    // Rows dragged inside the table to gap.
    void rowsDropped(const QList<int>& rows, int gap);

Q_SIGNALS:
    // An export has ended and its alert, if any, has been answered.
    void exportFinished();
    // An add job has finished and its rows are selected.
    void addJobFinished();
    // The sheet naming the files an add job left out is up.
    void refusedFilesShown();

protected:
    // The start-up sequence, in the order applicationDidFinishLaunching runs it.
    virtual void InitializeNibControlsFromHere();
    virtual void initUI();
    virtual void initFontPopUpControl();
    virtual void InitialiseUIControls();
    virtual void initToolbar();
    virtual void initExportViews();
    virtual void initDockProgressBar();
    virtual void initInputKindTables();
    virtual void initTempControlState();
    virtual void initProgressSheetAnimation();

    // Parts of the steps above.
    virtual void buildOptionsOutline();
    virtual void shortenUserInterfacePanel();
    virtual void registerTableForDrops();

    virtual void tableViewSelectionDidChange();
    virtual void tableViewSortDescriptorsDidChange(const QString& identifier, bool ascending);

    // Ends the application's event loop.
    virtual void terminate();

private:
    void connectCommands();
    void connectModel();
    void listChanged();
    void addJobDone(const AddJobResult& result);
    void reportRefusedFiles(const QStringList& messages);
    void stopAddJobs();
    void startExport(bool everything);
    // Where the outputs of an export go, asking the user where the options say so; false
    // when the user cancelled or the destination cannot be used.
    bool resolveDestination(ExportRequest& request);
    // The merged file, from the save panel; false when the user cancelled.
    bool chooseMergedFile(ExportRequest& request);
    void exportEnded(const ExportRequest& request, const ExportResult& result);
    // A settings file that cannot be read is moved aside before anything reads it, and the
    // user told where it went. One that cannot be moved either is left alone for the run.
    void setAsideUnreadableSettings();
    // A password is about to be used: the key store is asked, without waiting for it, whether
    // it can keep it, once a run.
    void checkPasswordsKept();
    // No key store keeps the passwords: the Security panel says so, and the user is told once
    // in an alert, counted as told only when answered.
    void tellPasswordsNotKept();

    struct RunningAddJob {
        QThread* thread = nullptr;
        std::shared_ptr<AddJob> job;
        WindowInteraction* interaction = nullptr;
    };

    MainWindow* m_window = nullptr;
    SourceListModel* m_list = nullptr;
    OptionPanels* m_panels = nullptr;
    OptionsOutline* m_outline = nullptr;
    std::unique_ptr<VLTDockProgressIndicator> m_dock;
    std::unique_ptr<SecretStore> m_secrets;
    WindowExport* m_export = nullptr;
    QList<RunningAddJob> m_addJobs;
    QList<QPointer<AlertSheet>> m_openSheets;
    QPointer<QWidget> m_addDialog;
    std::atomic<bool> m_windowClosed{false};
    // The settings file could be neither read nor moved aside: this run starts from the
    // defaults and writes nothing over it.
    bool m_settingsWithheld = false;
    bool m_keyStoreAsked = false;
    bool m_passwordsNotKeptShown = false;
};

} // namespace folivo
