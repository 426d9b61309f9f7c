#pragma once

#include "options/OptionKeys.h"

#include <QObject>

#include <memory>

class QCheckBox;
class QIcon;
class QWidget;

namespace folivo {

class MainWindow;
class OptionPanels;
class OptionsOutline;
class Prompts;
class SourceListCommands;
class SourceListModel;
class IconProgressBar;
class WindowExport;
struct ExportRequest;
struct ExportResult;

// An export from the window: the check of the options, where the outputs go (the folder or
// merged-file dialogs, with the merge's bookmark choices), the run itself with its progress
// on the application icon, and the alert that ends it. It lives on the main thread.
class ExportFlow : public QObject {
    Q_OBJECT

public:
    // controls is the window's record of the option controls; each export stores the
    // panels into it and sends a copy.
    ExportFlow(MainWindow* window, SourceListModel* list, SourceListCommands* commands,
               Prompts* prompts, ControlStateRecord* controls, QObject* parent = nullptr);
    ~ExportFlow() override;

    // The option panels and their outline, once the start-up has built them.
    void setOptionPanels(OptionPanels* panels, OptionsOutline* outline);
    // Builds the icon's progress bar and the run it shows.
    void setUpProgress();

    // The check every export runs first: the panels' values, then the passwords with their
    // confirmation dialogs. On a failure the user is told, the group holding the value opens
    // and its field gets the cursor.
    bool validateOptions();

    // The export in progress or last run; null before the start-up built it.
    WindowExport* exportRun() const { return m_run.get(); }
    IconProgressBar* progressIndicator() const { return m_progress.get(); }
    // The merge accessory of the save panel: what becomes of the sources' bookmarks.
    QCheckBox* mergeBookmarksBox() const { return m_mergeBookmarksBox; }
    QCheckBox* groupBookmarksBox() const { return m_groupBookmarksBox; }

    // The window is closing: an export in progress stops; what it finished stays, nothing
    // half-written does.
    void stop();

public Q_SLOTS:
    void exportSelected();
    void exportAll();
    // The Destination panel's folder button: a folder dialog sets the panel's folder.
    void chooseDestinationFolder();

Q_SIGNALS:
    // An export has ended and its alert, if any, has been answered.
    void exportFinished();

private:
    void start(bool everything);
    // Where the outputs of an export go, asking the user where the options say so; false
    // when the user cancelled or the destination cannot be used.
    bool resolveDestination(ExportRequest& request);
    // The merged file, from the save panel; false when the user cancelled.
    bool chooseMergedFile(ExportRequest& request);
    void ended(const ExportRequest& request, const ExportResult& result);
    // No program opened the output the alert's button asked for: the user is told, and offered
    // its folder in the file manager when one is on the bus, and its path on the clipboard.
    void tellNothingOpened(const QString& path, bool isFile);
    void showWindow();

    MainWindow* m_window = nullptr;
    SourceListModel* m_list = nullptr;
    SourceListCommands* m_commands = nullptr;
    Prompts* m_prompts = nullptr;
    ControlStateRecord* m_controls = nullptr;
    OptionPanels* m_panels = nullptr;
    OptionsOutline* m_outline = nullptr;
    QWidget* m_mergeAccessory = nullptr;
    QCheckBox* m_mergeBookmarksBox = nullptr;
    QCheckBox* m_groupBookmarksBox = nullptr;
    std::unique_ptr<IconProgressBar> m_progress;
    std::unique_ptr<WindowExport> m_run;
};

} // namespace folivo
