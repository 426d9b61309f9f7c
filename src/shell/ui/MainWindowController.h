#pragma once

#include "options/OptionKeys.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class QModelIndex;

namespace folivo {

class ExportFlow;
class MainWindow;
class MessageDialog;
class OptionPanels;
class OptionsOutline;
class Prompts;
class SecretStore;
class SourceListCommands;
class SourceListModel;

// The main window's controller: it owns the window and the source list, runs the start-up,
// decides which actions are usable, restores the settings at start and saves them when the
// window closes. The list commands, the export and the prompts are objects of their own
// that it wires to the window. It lives on the main thread.
class MainWindowController : public QObject {
    Q_OBJECT

public:
    explicit MainWindowController(QObject* parent = nullptr);
    ~MainWindowController() override;

    MainWindow* window() const { return m_window; }
    // The source list shown in the table, in export order.
    SourceListModel* sourceList() const { return m_list; }
    SourceListCommands* listCommands() const { return m_commands; }
    ExportFlow* exportFlow() const { return m_exportFlow; }
    Prompts* prompts() const { return m_prompts; }
    // The option panels and the outline that holds them (built by the start-up).
    OptionPanels* panels() const { return m_panels; }
    OptionsOutline* outline() const { return m_outline; }

    // Runs the start-up; call once, before the window is shown.
    void startUp();

    // Saved states of destination check boxes while they are forced.
    QVariantMap& forcedControlStates() { return m_forcedControlStates; }

    // Whether a menu item may be used now: the menu mirrors the toolbar items.
    bool isMenuItemUsable(QAction* item) const;
    // Applies isMenuItemUsable to every menu item, so their shortcuts obey it too.
    void updateMenuItems();

    // Enabling of the list commands, from the list's size and the selection.
    void updateActions();
    void setExportActionsEnabled(bool enabled);
    void setRemoveActionsEnabled(bool enabled);
    void updateMoveActions();

    // Stores the settings held by the window's controls; the passwords go to the key store.
    void saveSettings();
    // Where the passwords are kept: the desktop's key store unless a test gave another.
    virtual SecretStore* secretStore();

    // Where the user manual is: share/folivo/manual beside the program's bin folder.
    static QString userManualPath();

public Q_SLOTS:
    void showUserManual();
    void showAbout();
    // Shows the double-clicked source in the file manager.
    void revealSource(const QModelIndex& index);
    // The main window is closing: saves the settings and quits.
    void windowClosing();

protected:
    // Builds the list commands; a test gives its own to watch the add jobs.
    using ListCommandsFactory =
        std::function<SourceListCommands*(MainWindow*, SourceListModel*, Prompts*, QObject*)>;
    MainWindowController(const ListCommandsFactory& makeListCommands, QObject* parent);

    // A column header asked for the list sorted by it.
    virtual void sortRequested(const QString& identifier, bool ascending);

    // Ends the application's event loop.
    virtual void terminate();

private:
    // The start-up steps that need more than a line.
    void buildOptionsOutline();
    void setUpWindow();
    void loadOptionPanels();

    void connectActions();
    void connectModel();
    void listChanged();
    // A settings file that cannot be read is moved aside before anything reads it, and the
    // user told where it went. One that cannot be moved either is left alone for the run.
    void setAsideUnreadableSettings();

    MainWindow* m_window = nullptr;
    SourceListModel* m_list = nullptr;
    Prompts* m_prompts = nullptr;
    SourceListCommands* m_commands = nullptr;
    ExportFlow* m_exportFlow = nullptr;
    OptionPanels* m_panels = nullptr;
    OptionsOutline* m_outline = nullptr;
    // Help's message that the manual could not be shown, while it is up.
    QPointer<MessageDialog> m_manualMessage;
    std::unique_ptr<SecretStore> m_secrets;
    // The option controls as restored at start and written at close.
    ControlStateRecord m_controls;
    QVariantMap m_forcedControlStates;
    // The settings file could be neither read nor moved aside: this run starts from the
    // defaults and writes nothing over it.
    bool m_settingsWithheld = false;
};

} // namespace folivo
