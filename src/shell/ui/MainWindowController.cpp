/*
 * Owns the main window and the objects behind it, and connects them. The constructor creates the
 * window, prompts, source list model, list commands and export flow, then wires the actions, menus
 * and model signals; startUp must follow to build the options panels, load settings and set the
 * first enabled states. Enabling flows one way: from list contents and selection to the toolbar
 * actions, then from those actions to the menu items through isMenuItemUsable. Closing the window
 * runs windowClosing, which stops work, saves settings and quits the application, and the
 * destructor tears the rest down in a fixed order.
 */
#include "shell/ui/MainWindowController.h"

#include "BuildInfo.h"
#include "base/Preferences.h"
#include "options/KeychainSecretStore.h"
#include "options/OptionSettings.h"
#include "options/ui/DestinationPage.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/OptionsOutline.h"
#include "options/ui/SecurityPage.h"
#include "platform/FileManager.h"
#include "shell/SourceListModel.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageDialog.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"
#include "shell/ui/SourceTableView.h"
#include "shell/ui/ToolButtonGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Menu titles carry mnemonics; a window title must not.
QString withoutMnemonic(QString text)
{
    // Protects doubled ampersands with a placeholder character, drops the single mnemonic
    // ampersands, then turns the placeholder back into one ampersand; e.g. "&About A && B" becomes
    // "About A & B".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

} // namespace

// The default factory makes a SourceListCommands parented to the controller; the other constructor
// accepts any factory that takes the same arguments.
MainWindowController::MainWindowController(QObject* parent)
    : MainWindowController(
          [](MainWindow* window, SourceListModel* list, Prompts* prompts, QObject* owner) {
              return new SourceListCommands(window, list, prompts, owner);
          },
          parent)
{}

MainWindowController::MainWindowController(const ListCommandsFactory& makeListCommands,
                                           QObject* parent)
    : QObject(parent)
{
    // The window is created without a parent and deleted in the destructor; the other objects here
    // are given the controller as parent.
    m_window = new MainWindow;
    m_window->setWindowIcon(QIcon(QStringLiteral(":/icons/folivo.svg")));
    m_prompts = new Prompts(m_window, this);
    m_list = new SourceListModel(this);
    // Order matters here. The commands need the window, list and prompts. The export flow needs
    // the commands and a pointer to m_controls, which is how it sees the settings that setUpWindow
    // loads later.
    m_commands = makeListCommands(m_window, m_list, m_prompts, this);
    m_exportFlow = new ExportFlow(m_window, m_list, m_commands, m_prompts, &m_controls, this);
    // Besides showing the list, setSourceModel sets up the sortable header.
    m_window->setSourceModel(m_list);
    connectModel();
    connectActions();
}

MainWindowController::~MainWindowController()
{
    // Open prompts are dismissed and add jobs are stopped first, so none is left running when the
    // export flow and the window are deleted.
    m_prompts->dismissAll();
    m_commands->stopAddJobs();
    // The export's run and its progress belong to the window.
    delete m_exportFlow;
    // Nulled so that saveSettings, which checks m_exportFlow, skips the export options if it runs
    // after this point.
    m_exportFlow = nullptr;
    delete m_window;
}

void MainWindowController::connectActions()
{
    MainWindow* w = m_window;
    SourceListCommands* list = m_commands;
    ExportFlow* flow = m_exportFlow;
    connect(w->addToolbarItem, &QAction::triggered, list, &SourceListCommands::addFiles);
    // A command can have up to three triggers (toolbar, compact bar and menu), all connected to
    // the same slot, so the command behaves the same from any of them.
    for (QAction* remove : {w->removeToolbarItem, w->removeToolbarItem1, w->removeMenuItem})
        connect(remove, &QAction::triggered, list, &SourceListCommands::remove);
    for (QAction* removeAll :
         {w->removeAllToolbarItem, w->removeAllToolbarItem1, w->removeAllMenuItem})
        connect(removeAll, &QAction::triggered, list, &SourceListCommands::removeAll);
    // Each group emits segmentTriggered with a segment index, which move and rotate receive; the
    // segment order is set in MainWindow::buildActions.
    for (ToolButtonGroup* move : {w->moveButtons, w->moveSegmentedToolbarItem1})
        connect(move, &ToolButtonGroup::segmentTriggered, list, &SourceListCommands::move);
    for (ToolButtonGroup* rotate : {w->rotateToolbarItem, w->rotateToolbarItem1})
        connect(rotate, &ToolButtonGroup::segmentTriggered, list, &SourceListCommands::rotate);
    // An export given while files are added converts them too: it waits for the adds.
    const auto exportSelected = [list, flow] {
        list->whenAddsEnd([flow] { flow->exportSelected(); });
    };
    const auto exportAll = [list, flow] { list->whenAddsEnd([flow] { flow->exportAll(); }); };
    // flow is the context object, so these connections end if the export flow is deleted before
    // the actions.
    for (QAction* convert : {w->exportToolbarItem, w->exportToolbarItem1, w->exportMenuItem})
        connect(convert, &QAction::triggered, flow, exportSelected);
    for (QAction* convertAll :
         {w->exportAllToolbarItem, w->exportAllToolbarItem1, w->exportAllMenuItem})
        connect(convertAll, &QAction::triggered, flow, exportAll);
    connect(w->exportButton, &QPushButton::clicked, flow, exportSelected);
    connect(w->exportAllButton, &QPushButton::clicked, flow, exportAll);
    connect(w->helpToolbarItem, &QAction::triggered, this, &MainWindowController::showUserManual);

    connect(w->addMenuItem, &QAction::triggered, list, &SourceListCommands::addFiles);
    // Quitting goes through the window, which saves the settings on its way out.
    connect(w->quitMenuItem, &QAction::triggered, w, &QWidget::close);
    connect(w->selectAllMenuItem, &QAction::triggered, list, &SourceListCommands::selectAll);
    connect(w->rotateLeftMenuItem, &QAction::triggered, list, &SourceListCommands::rotateLeft);
    connect(w->rotateRightMenuItem, &QAction::triggered, list, &SourceListCommands::rotateRight);
    connect(w->moveTopMenuItem, &QAction::triggered, list, &SourceListCommands::moveTop);
    connect(w->moveUpMenuItem, &QAction::triggered, list, &SourceListCommands::moveUp);
    connect(w->moveDownMenuItem, &QAction::triggered, list, &SourceListCommands::moveDown);
    connect(w->moveBottomMenuItem, &QAction::triggered, list, &SourceListCommands::moveBottom);
    connect(w->userManualMenuItem, &QAction::triggered, this,
            &MainWindowController::showUserManual);
    connect(w->aboutMenuItem, &QAction::triggered, this, &MainWindowController::showAbout);
    // Menu items are refreshed as each menu is about to open, in addition to the refresh that
    // every enabling change already makes.
    for (QMenu* menu : {w->fileMenu, w->editMenu, w->arrangeMenu, w->helpMenu})
        connect(menu, &QMenu::aboutToShow, this, &MainWindowController::updateMenuItems);

    // A double-click on a row reveals its file; the table has its edit triggers off, so the
    // double-click is not taken by editing.
    connect(w->imageListView, &QAbstractItemView::doubleClicked, this,
            &MainWindowController::revealSource);
    connect(w->imageListView, &SourceTableView::urlsDropped, list,
            &SourceListCommands::filesDropped);
    connect(w->imageListView, &SourceTableView::rowsDropped, list,
            &SourceListCommands::rowsDropped);
    connect(w, &MainWindow::sortDescriptorsChanged, this, &MainWindowController::sortRequested);
    // Direct, so windowClosing runs inside closeEvent, before the close is accepted.
    connect(w, &MainWindow::windowWillClose, this, &MainWindowController::windowClosing,
            Qt::DirectConnection);
    // Direct, so the toolbar and menu states are updated before the command that changed them
    // returns.
    connect(list, &SourceListCommands::commandsChanged, this, &MainWindowController::updateActions,
            Qt::DirectConnection);
}

// ---- Start-up ----

void MainWindowController::startUp()
{
    // The options panels exist before settings are loaded into m_controls, and updateActions sets
    // the first enabled states before the icons are drawn. The panels load from those settings.
    // Only afterwards is the saved temporary control state read into m_forcedControlStates, which
    // the panels were given by pointer and which setUpWindow left empty.
    buildOptionsOutline();
    setUpWindow();
    updateActions();
    m_window->applyToolbarIcons();
    loadOptionPanels();
    m_exportFlow->setUpProgress();
    m_forcedControlStates = m_controls.value(QString::fromLatin1(keys::TempControlState)).toMap();
}

void MainWindowController::setUpWindow()
{
    m_window->setWindowTitle(qtTrId("AppTitle"));
    m_window->setSortableColumns(
        {QStringLiteral("FilePath"), QStringLiteral("Kind"), QStringLiteral("Size")});
    m_commands->updateCountLabel();
    // This may withhold the settings; then nothing is loaded, m_controls keeps its initial values,
    // and saveSettings will not write.
    setAsideUnreadableSettings();
    if (!m_settingsWithheld) {
        const OptionSettings settings(secretStore());
        m_controls = settings.load();
        if (settings.secretNotKept())
            QTimer::singleShot(0, m_prompts, &Prompts::tellPasswordsNotKept);
    }
    // Restores the controls of the window, the add dialog and the export flow from m_controls,
    // whether or not the settings were loaded.
    m_window->mergeFilesToSinglePDF->setChecked(
        m_controls.boolValue(QString::fromLatin1(keys::MergeFlag)));
    m_commands->setAddDialogFolder(
        m_controls.value(QString::fromLatin1(keys::OpenDialogDirectory)).toString());
    m_exportFlow->mergeBookmarksBox()->setChecked(
        m_controls.boolValue(QString::fromLatin1(keys::MergeBookmarks)));
    m_exportFlow->groupBookmarksBox()->setChecked(
        m_controls.boolValue(QString::fromLatin1(keys::GroupBookmarks)));
    // Cleared before the panels load, so no forced state applies during loading; startUp fills it
    // afterwards.
    m_forcedControlStates.clear();
}

void MainWindowController::loadOptionPanels()
{
    m_panels->load(m_controls);
    // What the user does from now on; the restored passwords came from the key store.
    connect(m_panels, &OptionPanels::passwordsWanted, this,
            [this] { m_prompts->checkPasswordsKept(secretStore()); });
    // The PDF/A-1a flag of a panel this edition does not show keeps a merge from happening.
    if (m_panels->security()->isPdfA()) {
        // The merge box is unticked and locked, whatever the saved merge flag said.
        m_window->mergeFilesToSinglePDF->setChecked(false);
        m_window->mergeFilesToSinglePDF->setEnabled(false);
    }
}

void MainWindowController::buildOptionsOutline()
{
    // The panels get the window, a pointer to m_forcedControlStates and a question callback. The
    // callback passes up to three button titles to Prompts::ask, and a list shorter than three
    // gives empty titles for the rest.
    m_panels = new OptionPanels(
        m_window, &m_forcedControlStates,
        [this](const QString& title, const QString& message, const QStringList& buttons) {
            return m_prompts->ask(title, message, buttons.value(0), buttons.value(1),
                                  buttons.value(2));
        });
    m_outline = new OptionsOutline(m_window->optionsPane);
    // Adds one outline group per page, in the order pages() returns them; the destination group is
    // expanded at first.
    for (OptionsPage* page : m_panels->pages())
        m_outline->addGroup(page->title(), page);
    auto* layout = new QVBoxLayout(m_window->optionsPane);
    layout->setContentsMargins(0, 6, 6, 6);
    layout->addWidget(m_outline);
    // Shows the pane that MainWindow left hidden, now that it holds the outline.
    m_window->optionsPane->show();
    m_outline->ExpandOutlineItem(m_panels->destination());
    m_exportFlow->setOptionPanels(m_panels, m_outline);

    connect(m_panels, &OptionPanels::destinationFolderRequested, m_exportFlow,
            &ExportFlow::chooseDestinationFolder);
    // Direct, so the security page shows its note as soon as Prompts reports that passwords were
    // not kept.
    connect(m_prompts, &Prompts::passwordsNotKept, m_panels->security(),
            &SecurityPage::showPasswordsNotKept, Qt::DirectConnection);
}

// ---- The list ----

void MainWindowController::connectModel()
{
    // Insertions, removals, resets and layout changes all refresh the actions and the count label.
    connect(m_list, &QAbstractItemModel::rowsInserted, this, &MainWindowController::listChanged);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &MainWindowController::listChanged);
    connect(m_list, &QAbstractItemModel::modelReset, this, &MainWindowController::listChanged);
    connect(m_list, &QAbstractItemModel::layoutChanged, this, &MainWindowController::listChanged);
    connect(m_list, &SourceListModel::sortDescriptorsCleared, m_window,
            &MainWindow::clearSortDescriptors);
    // A selection change affects only the move commands, so only those are refreshed.
    connect(m_commands->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindowController::updateMoveActions);
}

void MainWindowController::listChanged()
{
    updateActions();
    m_commands->updateCountLabel();
}

void MainWindowController::sortRequested(const QString& identifier, bool ascending)
{
    // The selection follows its items through the new order. While files are added the
    // sort waits for them, so they are sorted too.
    m_commands->whenAddsEnd(
        [this, identifier, ascending] { m_list->sortBy(identifier, ascending); });
}

void MainWindowController::revealSource(const QModelIndex& index)
{
    // A double-click outside any row gives an invalid index. Only local files are revealed; a URL
    // with any other scheme is ignored.
    if (!index.isValid())
        return;
    const QUrl file = m_list->GetPathAtIndexImageList(index.row());
    if (file.isLocalFile())
        revealInFileManager(file.toLocalFile());
}

// ---- Help ----

QString MainWindowController::userManualPath()
{
    // Resolved from the executable's folder, one level up and into the data folder; cleanPath
    // removes the "..", so /x/bin gives /x/ followed by the data folder and manual/index.html.
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(
        bin.filePath(QStringLiteral("../" FOLIVO_DATA_SUBDIR "/manual/index.html")));
}

void MainWindowController::showUserManual()
{
    // Help pressed again while its message is up brings that message forward.
    if (m_manualMessage) {
        m_manualMessage->raise();
        m_manualMessage->activateWindow();
        return;
    }
    // A missing file and a failed open each set m_manualMessage; a successful open leaves it
    // empty.
    const QString path = userManualPath();
    const QString shownPath = QDir::toNativeSeparators(path);
    // Told without waiting for the answer: the command returns at once, as a screen reader
    // that pressed Help needs, and nothing follows the message.
    if (!QFileInfo(path).isFile()) {
        m_manualMessage = m_prompts->tell(qtTrId("UserManualMissingTitle"),
                                          qtTrId("UserManualMissingMsg").arg(shownPath));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_manualMessage = m_prompts->tell(qtTrId("UserManualOpenFailedTitle"),
                                          qtTrId("UserManualOpenFailedMsg").arg(shownPath));
    }
}

void MainWindowController::showAbout()
{
    // Opened window-modal with open(), so the call returns at once, and WA_DeleteOnClose frees the
    // box when it is dismissed. The plain-text format keeps the name and version from being read
    // as markup.
    auto* box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The title is the About menu item's text with its mnemonic ampersands removed.
    box->setWindowTitle(withoutMnemonic(m_window->aboutMenuItem->text()));
    box->setIconPixmap(m_window->windowIcon().pixmap(QSize(64, 64)));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral(FOLIVO_BUNDLE_NAME));
    box->setInformativeText(
        qtTrId("AboutVersionText")
            .arg(QStringLiteral(FOLIVO_SHORT_VERSION), QStringLiteral(FOLIVO_BUILD_NUMBER)) +
        QLatin1Char('\n') + qtTrId("AboutDescription"));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

// ---- Enabling ----

void MainWindowController::updateActions()
{
    // One test drives both export and remove, since neither is possible with no rows; the move
    // states depend on the selection and are worked out separately.
    const bool hasItems = m_list->rowCount() > 0;
    setExportActionsEnabled(hasItems);
    setRemoveActionsEnabled(hasItems);
    updateMoveActions();
}

void MainWindowController::setExportActionsEnabled(bool enabled)
{
    MainWindow* w = m_window;
    for (QAction* item : {w->exportToolbarItem, w->exportAllToolbarItem, w->exportToolbarItem1,
                          w->exportAllToolbarItem1})
        item->setEnabled(enabled);
    w->exportButton->setEnabled(enabled);
    w->exportAllButton->setEnabled(enabled);
    // Runs after the toolbar actions change, because the menu items copy their state from them.
    updateMenuItems();
}

void MainWindowController::setRemoveActionsEnabled(bool enabled)
{
    MainWindow* w = m_window;
    for (QAction* item : {w->removeToolbarItem, w->removeAllToolbarItem, w->removeToolbarItem1,
                          w->removeAllToolbarItem1})
        item->setEnabled(enabled);
    // Rotating follows the remove state: rotation is enabled whenever the list has a row.
    w->rotateToolbarItem->setEnabled(enabled);
    w->rotateToolbarItem1->setEnabled(enabled);
    updateMenuItems();
}

void MainWindowController::updateMoveActions()
{
    MainWindow* w = m_window;
    // listCommandStates works out both directions from the row count, the selected rows and
    // whether adding is enabled.
    const ListCommandStates states = listCommandStates(
        m_list->rowCount(), m_commands->selectedRows(), w->addToolbarItem->isEnabled());
    const bool upward = states.moveUp;
    const bool downward = states.moveDown;
    for (ToolButtonGroup* item : {w->moveButtons, w->moveSegmentedToolbarItem1}) {
        // Segments 0 and 1 (top and up) follow the upward state; segments 2 and 3 (down and
        // bottom) follow the downward one.
        item->setEnabled(upward, 0);
        item->setEnabled(upward, 1);
        item->setEnabled(downward, 2);
        item->setEnabled(downward, 3);
    }
    // The compact control as a whole; its segments above keep a run from
    // leaving the list when only one direction is possible.
    w->moveSegmentedToolbarItem1->setEnabled(upward || downward);
    updateMenuItems();
}

bool MainWindowController::isMenuItemUsable(QAction* item) const
{
    const MainWindow* w = m_window;
    // A null item is not usable; items not handled below, such as quit, the user manual and about,
    // always are.
    if (!item)
        return false;
    if (item == w->addMenuItem)
        return w->addToolbarItem->isEnabled();
    // Both export menu items follow one compact-bar action; setExportActionsEnabled sets all the
    // export actions alike, so they always agree.
    if (item == w->exportMenuItem || item == w->exportAllMenuItem)
        return w->exportToolbarItem1->isEnabled();
    // Select all, remove, remove all and both rotations follow the remove state, so all of them
    // are off on an empty list.
    if (item == w->selectAllMenuItem || item == w->removeMenuItem || item == w->removeAllMenuItem ||
        item == w->rotateLeftMenuItem || item == w->rotateRightMenuItem)
        return w->removeToolbarItem1->isEnabled();
    // Move items read the top toolbar group, whose segments 1 and 2 hold the up and down states;
    // e.g. when states.moveUp is false, segments 0 and 1 are off, so Move Up and Move Top are
    // disabled.
    const ToolButtonGroup* move = w->moveButtons;
    if (item == w->moveUpMenuItem || item == w->moveTopMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(1);
    if (item == w->moveDownMenuItem || item == w->moveBottomMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(2);
    return true;
}

void MainWindowController::updateMenuItems()
{
    const QList<QAction*> items = m_window->menuItems();
    for (QAction* item : items)
        item->setEnabled(isMenuItemUsable(item));
}

// ---- Settings ----

SecretStore* MainWindowController::secretStore()
{
    // Created on first use and kept for the controller's life; later calls return the same store.
    if (!m_secrets)
        m_secrets = std::make_unique<KeychainSecretStore>();
    return m_secrets.get();
}

void MainWindowController::setAsideUnreadableSettings()
{
    // No value means nothing was set aside, and the flags stay as they were. A set-aside file with
    // no kept path withholds the settings for the session: the prompts learn that settings cannot
    // be written, and saveSettings stops before writing.
    const std::optional<SetAsidePreferences> setAside = setAsideUnreadablePreferences();
    if (!setAside)
        return;
    m_settingsWithheld = setAside->keptPath.isEmpty();
    m_prompts->setSettingsWritable(!m_settingsWithheld);
    m_prompts->tellSettingsSetAside(*setAside);
}

void MainWindowController::saveSettings()
{
    // Each part is saved only if its owner exists; m_exportFlow is null once the destructor has
    // deleted it.
    if (m_panels)
        m_panels->store(m_controls);
    m_controls.setValue(QString::fromLatin1(keys::MergeFlag),
                        m_window->mergeFilesToSinglePDF->isChecked());
    if (m_exportFlow) {
        m_controls.setValue(QString::fromLatin1(keys::MergeBookmarks),
                            m_exportFlow->mergeBookmarksBox()->isChecked());
        m_controls.setValue(QString::fromLatin1(keys::GroupBookmarks),
                            m_exportFlow->groupBookmarksBox()->isChecked());
    }
    m_controls.setValue(QString::fromLatin1(keys::TempControlState), m_forcedControlStates);
    m_controls.setValue(QString::fromLatin1(keys::OpenDialogDirectory),
                        m_commands->addDialogFolder());
    // m_controls is still updated when the settings are withheld; only the write is skipped.
    if (m_settingsWithheld)
        return;
    // Whether the passwords could be kept was told while the window was open; a password
    // typed while the store was being asked is told of at the next start.
    OptionSettings(secretStore()).save(m_controls);
}

void MainWindowController::windowClosing()
{
    // When markWindowClosed reports true, nothing else runs here, and the window still closes.
    if (m_prompts->markWindowClosed())
        return;
    // Adds and the export are stopped before saving, then the prompts are dismissed, and only
    // after that is the application asked to quit.
    m_commands->cancelAddJobs();
    m_exportFlow->stop();
    saveSettings();
    // A question still open has nobody left to answer it.
    m_prompts->dismissAll();
    terminate();
}

void MainWindowController::terminate()
{
    // Asks the application's event loop to exit; QCoreApplication::exec returns once control gets
    // back to the loop.
    QCoreApplication::quit();
}

} // namespace folivo
