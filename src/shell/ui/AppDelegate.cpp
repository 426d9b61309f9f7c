/*
 * Drives the main window: it builds the window and its option panels, wires every menu, toolbar
 * and list command, starts add jobs on threads of their own and hands exports to WindowExport.
 * Start-up runs in a fixed order through applicationDidFinishLaunching, since the panels, the
 * loaded settings and the export object are each used by steps after the one that makes them. The
 * list model, the selection model and m_controls are shared by all commands, and every change to
 * the list ends in ResetUIControls, which sets the toolbar and then the menus from it. Questions
 * to the user go through CustomAlert, which waits for the sheet's answer by pumping events and is
 * called from any thread. Closing the window cancels add jobs, stops the export, writes the
 * settings, dismisses open sheets and quits.
 */
#include "shell/ui/AppDelegate.h"

#include "BuildInfo.h"
#include "base/EventPump.h"
#include "base/Preferences.h"
#include "options/ExportOptionCheck.h"
#include "options/KeychainSecretStore.h"
#include "options/OptionSettings.h"
#include "options/SecurityOptions.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/OptionsOutline.h"
#include "platform/FileManager.h"
#include "platform/LauncherEntry.h"
#include "platform/Notifications.h"
#include "shell/AddJob.h"
#include "shell/ExportDriver.h"
#include "shell/SourceListModel.h"
#include "shell/ui/AddFilesDialog.h"
#include "shell/ui/AddSheets.h"
#include "shell/ui/AlertSheet.h"
#include "shell/ui/DockProgressIndicator.h"
#include "shell/ui/EditionProfile.h"
#include "shell/ui/ExportSavePanel.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SegmentedToolbarItem.h"
#include "shell/ui/SourceTableView.h"
#include "shell/ui/WindowExport.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Menu titles carry mnemonics; a window title must not.
QString withoutMnemonic(QString text)
{
    // A doubled ampersand stands for a literal one, so it is parked as a placeholder character
    // while single ampersands are removed, then restored; "Save && &Quit" becomes "Save & Quit". A
    // placeholder already present in the text also comes out as an ampersand.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

} // namespace

// The mutex is made first because every add job locks it around its work on the shared list.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), addSyncronizeObject(std::make_unique<QMutex>())
{
    // The window has no parent; the destructor deletes it.
    m_window = new MainWindow;
    m_window->setWindowIcon(QIcon(QStringLiteral(":/icons/folivo.svg")));

    // The add dialog's accessory is parented to the window and hidden: AddFilesOrFolder lends it
    // to each dialog and takes it back when the dialog finishes.
    mMaintainDirAccessoryView = new QWidget(m_window);
    mMaintainDirAccessoryView->setObjectName(QStringLiteral("mMaintainDirAccessoryView"));
    auto* accessoryLayout = new QVBoxLayout(mMaintainDirAccessoryView);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    // Folders chosen in the add dialog are read recursively unless this box is cleared; files
    // opened from outside or dropped ignore it.
    mAddRecursiveCheckBoxButton =
        new QCheckBox(qtTrId("AddRecursiveCheckBoxTitle"), mMaintainDirAccessoryView);
    mAddRecursiveCheckBoxButton->setChecked(true);
    accessoryLayout->addWidget(mAddRecursiveCheckBoxButton);
    mMaintainDirAccessoryView->hide();

    // The merged-file save panel borrows this accessory; merging outlines starts on and grouping
    // them under file names starts off.
    mergeFilesAccessoryView = new QWidget(m_window);
    mergeFilesAccessoryView->setObjectName(QStringLiteral("mergeFilesAccessoryView"));
    auto* mergeLayout = new QVBoxLayout(mergeFilesAccessoryView);
    mergeLayout->setContentsMargins(0, 0, 0, 0);
    mergeOutlinesCheckboxOutlet =
        new QCheckBox(qtTrId("MergeBookmarksCheckBox"), mergeFilesAccessoryView);
    mergeOutlinesCheckboxOutlet->setChecked(true);
    groupOutlineUnderFileNameCheckboxOutlet =
        new QCheckBox(qtTrId("GroupBookmarksCheckBox"), mergeFilesAccessoryView);
    mergeLayout->addWidget(mergeOutlinesCheckboxOutlet);
    mergeLayout->addWidget(groupOutlineUnderFileNameCheckboxOutlet);
    mergeFilesAccessoryView->hide();

    // The model must exist before connectModel, which connects its signals and the view's
    // selection model.
    m_list = new SourceListModel(this);
    m_window->setSourceModel(m_list);
    connectModel();
    connectCommands();
}

AppDelegate::~AppDelegate()
{
    // Dismissing the open sheets first lets any CustomAlert still waiting on them return.
    for (const QPointer<AlertSheet>& sheet : std::as_const(m_openSheets)) {
        if (sheet)
            sheet->dismiss();
    }
    // Jobs are stopped while the window and list still exist, since a job may be inserting into
    // the list.
    stopAddJobs();
    // The export was built over the window and the list, so it goes before the window does.
    delete m_export;
    m_export = nullptr;
    delete m_window;
}

void AppDelegate::stopAddJobs()
{
    // Every job is told to stop and its interaction to close its dialogs and answer later
    // questions Cancel, so no job stays blocked on the user.
    for (const RunningAddJob& running : std::as_const(m_addJobs)) {
        running.job->cancel();
        running.interaction->windowClosed();
    }
    // A job may be waiting for this thread to insert its current file; it ends after that.
    while (!m_addJobs.isEmpty()) {
        // Events are run so a job blocked on this thread, or the finished handler queued by a
        // thread, can proceed; the wait of 10 ms on the first thread keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_addJobs.first().thread->wait(10);
        // Runs the deleteLater calls made by the finished handler, which may already have removed
        // entries from m_addJobs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Walking backwards keeps takeAt from shifting entries not yet checked.
        for (qsizetype i = m_addJobs.size() - 1; i >= 0; --i) {
            if (m_addJobs.at(i).thread->isFinished()) {
                const RunningAddJob done = m_addJobs.takeAt(i);
                delete done.thread;
                delete done.interaction;
            }
        }
    }
}

// Each command is reached from several items (two toolbar variants and a menu item); all of them
// go to the same slot.
void AppDelegate::connectCommands()
{
    MainWindow* w = m_window;
    connect(w->addToolbarItem, &QAction::triggered, this, &AppDelegate::AddFilesOrFolder);
    for (QAction* remove : {w->removeToolbarItem, w->removeToolbarItem1, w->removeMenuItem})
        connect(remove, &QAction::triggered, this, &AppDelegate::Remove);
    for (QAction* removeAll :
         {w->removeAllToolbarItem, w->removeAllToolbarItem1, w->removeAllMenuItem})
        connect(removeAll, &QAction::triggered, this, &AppDelegate::RemoveAll);
    // Segmented items report the segment index; Move and Rotate map it to the command.
    for (SegmentedToolbarItem* move : {w->moveSegmentedToolbarItem, w->moveSegmentedToolbarItem1})
        connect(move, &SegmentedToolbarItem::segmentTriggered, this, &AppDelegate::Move);
    for (SegmentedToolbarItem* rotate : {w->rotateToolbarItem, w->rotateToolbarItem1})
        connect(rotate, &SegmentedToolbarItem::segmentTriggered, this, &AppDelegate::Rotate);
    for (QAction* convert : {w->exportToolbarItem, w->exportToolbarItem1, w->exportMenuItem})
        connect(convert, &QAction::triggered, this, &AppDelegate::Export);
    for (QAction* convertAll :
         {w->exportAllToolbarItem, w->exportAllToolbarItem1, w->exportAllMenuItem})
        connect(convertAll, &QAction::triggered, this, &AppDelegate::ExportAll);
    connect(w->exportButton, &QPushButton::clicked, this, &AppDelegate::Export);
    connect(w->exportAllButton, &QPushButton::clicked, this, &AppDelegate::ExportAll);
    connect(w->helpToolbarItem, &QAction::triggered, this, &AppDelegate::UserManualHelpAction);

    connect(w->addMenuItem, &QAction::triggered, this, &AppDelegate::AddFilesOrFolder);
    // Quitting goes through the window, which saves the settings on its way out.
    connect(w->quitMenuItem, &QAction::triggered, w, &QWidget::close);
    connect(w->selectAllMenuItem, &QAction::triggered, this, &AppDelegate::SelectAll);
    connect(w->rotateLeftMenuItem, &QAction::triggered, this, &AppDelegate::RotateLeft);
    connect(w->rotateRightMenuItem, &QAction::triggered, this, &AppDelegate::RotateRight);
    connect(w->moveTopMenuItem, &QAction::triggered, this, &AppDelegate::MoveTop);
    connect(w->moveUpMenuItem, &QAction::triggered, this, &AppDelegate::MoveUp);
    connect(w->moveDownMenuItem, &QAction::triggered, this, &AppDelegate::MoveDown);
    connect(w->moveBottomMenuItem, &QAction::triggered, this, &AppDelegate::MoveBottom);
    connect(w->userManualMenuItem, &QAction::triggered, this, &AppDelegate::UserManualHelpAction);
    connect(w->aboutMenuItem, &QAction::triggered, this, &AppDelegate::ShowAboutPanel);
    // Menus are re-validated each time one opens, so their items follow the toolbar's current
    // state.
    for (QMenu* menu : {w->fileMenu, w->editMenu, w->arrangeMenu, w->helpMenu})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validateMenuItems);

    connect(w->imageListView, &QAbstractItemView::doubleClicked, this,
            &AppDelegate::ImageListViewDoubleClick);
    connect(w->imageListView, &SourceTableView::urlsDropped, this, &AppDelegate::filesDropped);
    connect(w->imageListView, &SourceTableView::rowsDropped, this, &AppDelegate::rowsDropped);
    connect(w, &MainWindow::sortDescriptorsChanged, this,
            &AppDelegate::tableViewSortDescriptorsDidChange);
    // Direct, so closing work runs inside the close itself, before the window is gone and while
    // its widgets can still be read.
    connect(w, &MainWindow::windowWillClose, this, &AppDelegate::windowWillClose,
            Qt::DirectConnection);
}

// ---- Start-up ----

void AppDelegate::applicationDidFinishLaunching()
{
    // The order matters: this step makes m_panels, initUI loads m_controls, initExportViews fills
    // the panels from them, initDockProgressBar makes m_export and initTempControlState reads
    // m_controls.
    InitializeNibControlsFromHere();
    initUI();
    initFontPopUpControl();
    InitialiseUIControls();
    initToolbar();
    initExportViews();
    initDockProgressBar();
    initInputKindTables();
    initTempControlState();
    initProgressSheetAnimation();
}

void AppDelegate::InitializeNibControlsFromHere()
{
    // The edition profile sets the window's texts before the option panels and outline are built.
    const EditionProfile& profile = currentEditionProfile();
    applyEditionProfile(profile);
    buildOptionsOutline();
    if (profile.hidesTransitionAndBookmarkLevelBoxes)
        shortenUserInterfacePanel();
}

void AppDelegate::applyEditionProfile(const EditionProfile& profile)
{
    // The title key may carry a menu mnemonic, so it is stripped here.
    m_window->setWindowTitle(withoutMnemonic(qtTrId(profile.windowTitleKey)));
    m_window->aboutMenuItem->setText(qtTrId(profile.aboutMenuItemKey));
    m_window->quitMenuItem->setText(qtTrId(profile.quitMenuItemKey));
    m_window->userManualMenuItem->setText(qtTrId(profile.helpMenuItemKey));
}

void AppDelegate::initUI()
{
    // Runs after applyEditionProfile, so this title replaces the edition's one.
    m_window->setWindowTitle(qtTrId("AppTitle"));
    m_window->setSortableColumns(
        {QStringLiteral("FilePath"), QStringLiteral("Kind"), QStringLiteral("Size")});
    registerTableForDrops();
    setImageCountMessage();
    // Must come before loading: when the unreadable settings could not be set aside,
    // m_settingsWithheld is set and the defaults in m_controls are used.
    setAsideUnreadableSettings();
    if (!m_settingsWithheld) {
        const OptionSettings settings(secretStore());
        m_controls = settings.load();
        // The notice is deferred to the event loop so it shows over a window that is up.
        if (settings.secretNotKept())
            QTimer::singleShot(0, this, &AppDelegate::tellPasswordsNotKept);
    }
    m_window->mergeFilesToSinglePDF->setChecked(
        m_controls.boolValue(QString::fromLatin1(keys::MergeFlag)));
    // Start-up state for a run: no conversion cancelled, no remembered control state yet, and
    // width sorting on.
    isConversionCancelled = false;
    m_TempControlState.clear();
    sortedBywidthFlag = true;
}

void AppDelegate::initFontPopUpControl()
{
    // Will fill the plain-text font pop-up, whose font is only kept in the settings.
}

void AppDelegate::InitialiseUIControls()
{
    ResetUIControls();
}

void AppDelegate::initToolbar()
{
    m_window->applyToolbarIcons();
}

void AppDelegate::initExportViews()
{
    // The panels show the values just loaded; later edits are written back by store() before an
    // export and on closing.
    m_panels->load(m_controls);
    // What the user does from now on; the restored passwords came from the key store.
    connect(m_panels, &OptionPanels::passwordsWanted, this, &AppDelegate::checkPasswordsKept);
    // The PDF/A-1a flag of a panel this edition does not show keeps a merge from happening.
    if (m_panels->pdfAOn) {
        // Unchecking and disabling the box here keeps startExport from seeing a merge it would
        // drop anyway.
        m_window->mergeFilesToSinglePDF->setChecked(false);
        m_window->mergeFilesToSinglePDF->setEnabled(false);
    }
}

void AppDelegate::initDockProgressBar()
{
    const QIcon plain = m_window->windowIcon();
    // The indicator draws progress into the window icon through the first callback and reports the
    // fraction to the desktop launcher through the second.
    m_dock = std::make_unique<VLTDockProgressIndicator>(
        plain, [this](const QIcon& icon) { m_window->setWindowIcon(icon); },
        [](double fraction) {
            // A negative fraction sends no value, which clears the launcher's progress.
            sendLauncherProgress(QDBusConnection::sessionBus(),
                                 QStringLiteral(FOLIVO_BUNDLE_IDENTIFIER),
                                 fraction < 0 ? std::nullopt : std::optional<double>(fraction));
        });
    m_dock->color = QColor::fromRgbF(43 / 255.0, 163 / 255.0, 1.0, 0.75);
    // m_export shares the indicator, so it must be made after m_dock and is owned by this object,
    // not the window.
    m_export = new WindowExport(m_window, m_list, m_dock.get());
    connect(m_export, &WindowExport::finished, this, &AppDelegate::exportEnded);
}

void AppDelegate::initInputKindTables()
{
    // Will build the tables that tell convertible kinds of files by extension and type.
}

void AppDelegate::initTempControlState()
{
    // Reads the remembered control state from the settings loaded by initUI; the panels hold a
    // pointer to this member and see the result.
    m_TempControlState = m_controls.value(QString::fromLatin1(keys::TempControlState)).toMap();
}

void AppDelegate::initProgressSheetAnimation()
{
    // The sheet's bars animate on their own while the window's thread waits in a status:
    // every status is handled on that thread, which never blocks on the export.
}

void AppDelegate::buildOptionsOutline()
{
    // The panels ask through CustomAlert with up to three button titles; missing ones become empty
    // strings through value().
    m_panels = new OptionPanels(
        m_window, &m_TempControlState,
        [this](const QString& title, const QString& message, const QStringList& buttons) {
            return CustomAlert(title, message, buttons.value(0), buttons.value(1),
                               buttons.value(2));
        });
    m_outline = new OptionsOutline(m_window->optionsPane);
    const QList<QWidget*> views = m_panels->views();
    const QStringList titles = m_panels->titles();
    // Views and titles are paired by position, so the panels must give a title for each view.
    for (int i = 0; i < views.size(); ++i)
        m_outline->addGroup(titles.at(i), views.at(i));
    auto* layout = new QVBoxLayout(m_window->optionsPane);
    layout->setContentsMargins(0, 6, 6, 6);
    layout->addWidget(m_outline);
    m_window->optionsPane->show();
    // The destination panel opens expanded at start.
    m_outline->ExpandOutlineItem(m_panels->destinationPathView);

    // A field the panels want shown lives in the security group, which is expanded and the window
    // brought forward before focus is given.
    connect(m_panels, &OptionPanels::showField, this, [this](QWidget* field) {
        m_outline->ExpandOutlineItem(m_panels->securityView);
        m_window->raise();
        m_window->activateWindow();
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
    connect(m_panels, &OptionPanels::destinationFolderRequested, this, [this] {
        // A window-modal folder picker that deletes itself on close; the chosen folder goes
        // straight to the panels.
        auto* dialog = new QFileDialog(m_window, qtTrId("OpenDestinationDialogTitle"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setLabelText(QFileDialog::Accept, qtTrId("SetFolderDialogButton"));
        // Starts in the current destination folder when one is set.
        if (!m_panels->destinationFolder().isEmpty())
            dialog->setDirectory(m_panels->destinationFolder());
        connect(dialog, &QFileDialog::fileSelected, m_panels, &OptionPanels::SetDestinationURL);
        dialog->open();
    });
}

void AppDelegate::shortenUserInterfacePanel()
{
    // This edition builds the User Interface panel without its transition-effect and
    // bookmark-level boxes; their keys stay in the settings for other editions.
}

bool AppDelegate::ISExportOptionValid()
{
    // The panel values go into m_controls first, so the check sees what is on screen now.
    m_panels->store(m_controls);
    const std::optional<OptionCheckFailure> failure =
        folivo::ISExportOptionValid(m_controls, m_panels->pageFieldTexts());
    // With no option failure, the security options have the last word.
    if (!failure)
        return m_panels->validateSecurityOptions();
    // At most two buttons are offered; the answer decides whether the wrong value is discarded.
    const int answer = CustomAlert(failure->title, failure->text, failure->buttons.value(0),
                                   failure->buttons.value(1));
    QWidget* field = m_panels->controlFor(failure->fieldKey);
    // "Discard Value" empties the one page value that was wrong.
    if (answer == AlertSheet::AlternateAnswer && failure->buttons.size() > 1) {
        // clear() does not emit textEdited, so it is emitted by hand for anything that follows the
        // user's edits of this field.
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            edit->clear();
            Q_EMIT edit->textEdited(QString());
        }
    }
    // Whatever the answer, the failing panel is expanded and its field focused, and the export
    // does not start.
    if (QWidget* view = m_panels->viewFor(failure->panel))
        m_outline->ExpandOutlineItem(view);
    m_window->raise();
    m_window->activateWindow();
    if (field)
        field->setFocus(Qt::OtherFocusReason);
    return false;
}

void AppDelegate::registerTableForDrops()
{
    // Will let the table take files dropped from outside and rows dragged inside it.
}

// ---- The list ----

void AppDelegate::connectModel()
{
    // Insertions, removals, resets and reorders all refresh the controls and the item count.
    connect(m_list, &QAbstractItemModel::rowsInserted, this, &AppDelegate::listChanged);
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, &AppDelegate::listChanged);
    connect(m_list, &QAbstractItemModel::modelReset, this, &AppDelegate::listChanged);
    connect(m_list, &QAbstractItemModel::layoutChanged, this, &AppDelegate::listChanged);
    connect(m_list, &SourceListModel::sortDescriptorsCleared, m_window,
            &MainWindow::clearSortDescriptors);
    // Only the move commands depend on which rows are selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AppDelegate::tableViewSelectionDidChange);
}

void AppDelegate::listChanged()
{
    ResetUIControls();
    setImageCountMessage();
}

QItemSelectionModel* AppDelegate::selectionModel() const
{
    return m_window->imageListView->selectionModel();
}

QList<int> AppDelegate::selectedRows() const
{
    // One entry per fully selected row, sorted ascending so the model's row commands see them in
    // list order.
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void AppDelegate::applySelection(const ListSelection& selection)
{
    // Each row is selected across all columns, from 0 to SourceColumnCount - 1.
    QItemSelection rows;
    for (int row : selection.rows)
        rows.select(m_list->index(row, 0), m_list->index(row, SourceColumnCount - 1));
    QItemSelectionModel* model = selectionModel();
    // ClearAndSelect drops the old selection, so only the rows the command returns stay selected.
    model->select(rows, QItemSelectionModel::ClearAndSelect);
    // The first selected row becomes current without changing the selection.
    if (!selection.rows.isEmpty())
        model->setCurrentIndex(m_list->index(selection.rows.first(), 0),
                               QItemSelectionModel::NoUpdate);
    // A negative scrollTo leaves the view where it is.
    if (selection.scrollTo >= 0)
        m_window->imageListView->scrollTo(m_list->index(selection.scrollTo, 0));
    ResetUIControls();
}

void AppDelegate::reportStartProblems(const QStringList& problems)
{
    // All problems go in one alert, one per line; nothing is shown for an empty list.
    if (!problems.isEmpty())
        CustomAlert(qtTrId("StartProblemsTitle"), problems.join(QLatin1Char('\n')), QString());
}

void AppDelegate::setImageCountMessage()
{
    // The count is passed to qtTrId so the text can take the right plural form.
    m_window->imageCountLabel->setText(qtTrId("TotalImageString", m_list->rowCount()));
}

void AppDelegate::tableViewSelectionDidChange()
{
    SetEnabledDisabledMoveUpDownItems();
}

void AppDelegate::tableViewSortDescriptorsDidChange(const QString& identifier, bool ascending)
{
    // The selection follows its items through the new order.
    m_list->sortBy(identifier, ascending);
}

void AppDelegate::openFiles(const QStringList& paths)
{
    // Relative paths are resolved against the current directory before they become URLs.
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (urls.isEmpty())
        return;
    // Goes through the request map used for opened files: recursive, appending at the end.
    AddUrlsIntoImageListViewViaOpenFiles(
        {{QStringLiteral("FileURLs"), QVariant::fromValue(urls)}, {QStringLiteral("Index"), -1}});
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::AddUrlsIntoImageListViewViaOpenFiles(const QVariantMap& request)
{
    // A request without file URLs adds nothing; one without an index appends (-1).
    const auto urls = request.constFind(QStringLiteral("FileURLs"));
    if (urls == request.constEnd())
        return;
    const auto index = request.constFind(QStringLiteral("Index"));
    const int from = index == request.constEnd() ? -1 : index->toInt();
    AddUrlsIntoImageListView(urls->value<QList<QUrl>>(), true, from);
}

void AppDelegate::AddUrlsIntoImageListView(const QList<QUrl>& urls)
{
    // The add dialog's choice: recursion follows the accessory checkbox, and the files are
    // appended.
    AddUrlsIntoImageListView(urls, mAddRecursiveCheckBoxButton->isChecked(), -1);
}

void AppDelegate::AddUrlsIntoImageListView(const QList<QUrl>& urls, bool recursive, int fromIndex)
{
    // Nothing is started once the window is closing or for an empty list.
    if (m_windowClosed || urls.isEmpty())
        return;
    // The interaction shows this job's dialogs on the window's thread; addJobDone runs there once
    // the adding dialog is gone.
    auto* interaction = new WindowInteraction(
        m_window, [this](const AddJobResult& result) { addJobDone(result); },
        [this](const QStringList& refused) {
            // Told once the job has let go of the list, so it never waits on the user here.
            QTimer::singleShot(0, this, [this, refused] { reportRefusedFiles(refused); });
        });
    // The job shares the list and the mutex with every other add job, so jobs that overlap insert
    // one after another.
    auto job = std::make_shared<AddJob>(*addSyncronizeObject, *m_list, *interaction);
    // The job's thread reads the atomic flag to stop once the window is closing.
    job->setCancelCheck([this] { return m_windowClosed.load(); });
    // A job that waits behind another finds the list changed: it appends at the end.
    const int from = m_addJobs.isEmpty() ? fromIndex : -1;
    // The lambda and m_addJobs each hold the job, so it lives until the thread is done and its
    // entry is removed.
    QThread* thread = QThread::create(
        [job, urls, recursive, from] { job->AddUrlsIntoImageListView(urls, recursive, from); });
    thread->setObjectName(QStringLiteral("folivo-add"));
    m_addJobs.append({thread, job, interaction});
    // finished comes from the job's thread; with this object as context the handler runs on the
    // window's thread, drops the entry and deletes the thread and interaction later.
    connect(thread, &QThread::finished, this, [this, thread] {
        for (qsizetype i = 0; i < m_addJobs.size(); ++i) {
            if (m_addJobs.at(i).thread == thread) {
                const RunningAddJob done = m_addJobs.takeAt(i);
                done.thread->deleteLater();
                done.interaction->deleteLater();
                break;
            }
        }
    });
    thread->start();
}

WindowInteraction* AppDelegate::currentAddInteraction() const
{
    // The oldest running job's interaction, or null when none runs.
    return m_addJobs.isEmpty() ? nullptr : m_addJobs.first().interaction;
}

void AppDelegate::addJobDone(const AddJobResult& result)
{
    // The rows just added are selected; with firstRow 5 and insertedCount 3 the selection covers
    // rows 5 to 7, checked against the list's current size.
    if (result.insertedCount > 0)
        applySelection(
            SelectRowStartingAtRow(result.firstRow, result.insertedCount, m_list->rowCount()));
    ResetUIControls();
    setImageCountMessage();
    Q_EMIT addJobFinished();
}

void AppDelegate::reportRefusedFiles(const QStringList& messages)
{
    // The list has no parent: it is lent to the sheet and deleted here once CustomAlert has
    // returned.
    auto* list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("refusedFilesList"));
    list->setReadOnly(true);
    list->setPlainText(messages.join(QLatin1Char('\n')));
    list->setAccessibleName(qtTrId("RefusedFilesListAccessibleName"));
    list->setMinimumSize(420, 120);
    // Queued before the alert, so the signal is delivered while the sheet is up and waiting.
    QTimer::singleShot(0, this, &AppDelegate::refusedFilesShown);
    // The count of messages goes to both texts so they can take the right plural form; the sheet
    // has a single default button.
    CustomAlert(qtTrId("RefusedFilesTitle", int(messages.size())),
                qtTrId("RefusedFilesMsg", int(messages.size())), QString(), {}, {}, list);
    delete list;
}

void AppDelegate::filesDropped(const QList<QUrl>& urls, int gap)
{
    // Dropped folders are always read with everything below them.
    AddUrlsIntoImageListView(urls, true, gap);
}

void AppDelegate::rowsDropped(const QList<int>& rows, int gap)
{
    // The model moves the rows to the gap and returns the selection that follows them.
    applySelection(m_list->moveRowsTo(rows, gap));
}

// ---- Commands ----

void AppDelegate::AddFilesOrFolder()
{
    // Only one add dialog at a time; a second request raises it.
    if (m_addDialog) {
        m_addDialog->raise();
        m_addDialog->activateWindow();
        return;
    }
    // The dialog takes the accessory into its own layout, which is why it is handed back on
    // finish.
    auto* dialog = new AddFilesDialog(m_window, mMaintainDirAccessoryView);
    dialog->setWindowModality(Qt::WindowModal);
    m_addDialog = dialog;
    mMaintainDirAccessoryView->show();
    // Reparenting before the deferred delete keeps the accessory from being destroyed with the
    // dialog.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The accessory outlives the dialog: it belongs to the window again.
        mMaintainDirAccessoryView->hide();
        mMaintainDirAccessoryView->setParent(m_window);
        dialog->deleteLater();
    });
    // The overload used takes recursion from the accessory checkbox.
    connect(dialog, &AddFilesDialog::urlsChosen, this,
            [this](const QList<QUrl>& urls) { AddUrlsIntoImageListView(urls); });
    dialog->open();
}

void AppDelegate::Remove()
{
    // An empty list has nothing to remove; otherwise the model returns the selection that remains
    // after removal.
    if (m_list->rowCount() == 0)
        return;
    applySelection(m_list->remove(selectedRows()));
    setImageCountMessage();
}

void AppDelegate::RemoveAll()
{
    // The model resets, so the selection empties and the controls are refreshed here.
    m_list->removeAll();
    ResetUIControls();
    setImageCountMessage();
}

void AppDelegate::SelectAll()
{
    m_window->imageListView->selectAll();
    ResetUIControls();
}

void AppDelegate::Move(int segment)
{
    // Segments 0 to 3 are top, up, down and bottom; any other index does nothing.
    switch (segment) {
    case 0:
        MoveTop();
        break;
    case 1:
        MoveUp();
        break;
    case 2:
        MoveDown();
        break;
    case 3:
        MoveBottom();
        break;
    default:
        break;
    }
}

void AppDelegate::MoveTop()
{
    // Each move goes through the model, which returns the rows' new places for reselection.
    applySelection(m_list->moveTop(selectedRows()));
}

void AppDelegate::MoveUp()
{
    applySelection(m_list->moveUp(selectedRows()));
}

void AppDelegate::MoveDown()
{
    applySelection(m_list->moveDown(selectedRows()));
}

void AppDelegate::MoveBottom()
{
    applySelection(m_list->moveBottom(selectedRows()));
}

void AppDelegate::Rotate(int segment)
{
    // Segment 0 rotates left, 1 right; others are ignored.
    if (segment == 0)
        RotateLeft();
    else if (segment == 1)
        RotateRight();
}

void AppDelegate::RotateLeft()
{
    // Rotation changes items in place, so the selection is left as it is.
    m_list->rotateLeft(selectedRows());
}

void AppDelegate::RotateRight()
{
    m_list->rotateRight(selectedRows());
}

// The export asks through sheets that wait for their answer; started from the event loop
// rather than inside the button's press, the press itself returns at once (a screen reader
// that pressed it waits for that).
void AppDelegate::Export()
{
    // startExport may open sheets that wait for answers, so it runs later from the event loop.
    QTimer::singleShot(0, this, [this] { startExport(false); });
}

void AppDelegate::ExportAll()
{
    QTimer::singleShot(0, this, [this] { startExport(true); });
}

void AppDelegate::startExport(bool everything)
{
    // A single export at a time, and none once the window is closing.
    if (!m_export || m_export->isRunning() || m_windowClosed)
        return;
    isConversionCancelled = false;
    // No items means the list declined the export, and nothing is asked.
    const std::optional<QList<SourceItem>> items =
        everything ? m_list->GetAllItems() : m_list->GetSelectedItems(selectedRows());
    if (!items)
        return;
    // Validation comes before asking for a destination, so a bad option never leads to a save
    // dialog.
    if (!ISExportOptionValid())
        return;
    ExportRequest request;
    request.sourceURLs = *items;
    // The PDF/A-1a flag overrides the merge box even if it were checked.
    request.merged = m_window->mergeFilesToSinglePDF->isChecked() && !m_panels->pdfAOn;
    request.controls = m_controls;
    // resolveDestination may show dialogs; declining any of them stops the export.
    if (!resolveDestination(request))
        return;
    if (request.merged) {
        // Bookmark options only apply when more than one file is merged; merging a single file
        // sets both false.
        request.mergeBookmarks =
            request.sourceURLs.size() > 1 && mergeOutlinesCheckboxOutlet->isChecked();
        request.groupBookmarks =
            request.sourceURLs.size() > 1 && groupOutlineUnderFileNameCheckboxOutlet->isChecked();
    }
    m_export->start(request);
}

bool AppDelegate::resolveDestination(ExportRequest& request)
{
    // Option 1 with a folder set uses that folder, option 2 writes beside each source, and
    // anything else, including option 1 with no folder, asks.
    const int option = m_controls.intValue(QString::fromLatin1(keys::DestinationPathOption));
    if (!request.merged && option == 1 && !m_panels->destinationFolder().isEmpty()) {
        request.destinationURL = QUrl::fromLocalFile(m_panels->destinationFolder());
        return true;
    }
    if (!request.merged && option == 2) {
        // Beside the source a file without an extension would be replaced by its own PDF.
        if (!isSelectedFilesHasExtension(request.sourceURLs)) {
            CustomAlert(qtTrId("InvalidDestinationPathOption"), qtTrId("FileDoesNotHaveExtension"),
                        {});
            m_outline->ExpandOutlineItem(m_panels->destinationPathView);
            m_window->raise();
            m_window->activateWindow();
            return false;
        }
        // An empty destination tells the export to write beside each source.
        request.destinationURL.clear();
        return true;
    }
    if (request.merged)
        return chooseMergedFile(request);
    // A modal folder picker whose exec() blocks until the user picks or cancels.
    QFileDialog dialog(m_window, qtTrId("Export"));
    dialog.setObjectName(QStringLiteral("exportPanel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLabelText(QFileDialog::Accept, qtTrId("Export"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.destinationURL = QUrl::fromLocalFile(dialog.selectedFiles().first());
    return true;
}

bool AppDelegate::chooseMergedFile(ExportRequest& request)
{
    // The save panel gets the source files as local paths.
    QStringList sources;
    for (const SourceItem& item : std::as_const(request.sourceURLs))
        sources.append(item.value(QString::fromLatin1(item::FilePath)).toUrl().toLocalFile());
    ExportSavePanel panel(m_window, sources, mergeFilesAccessoryView);
    const bool chosen = panel.exec() == QDialog::Accepted && !panel.chosenFile().isEmpty();
    // The accessory is taken back from the panel before it is destroyed on return.
    mergeFilesAccessoryView->hide();
    mergeFilesAccessoryView->setParent(m_window);
    if (!chosen)
        return false;
    request.destinationURL = QUrl::fromLocalFile(panel.chosenFile());
    return true;
}

void AppDelegate::exportEnded(const ExportRequest& request, const ExportResult& result)
{
    // A refused permission gets its own alert and no further handling.
    if (result.permissionRefused) {
        CustomAlert(permissionRefusedTitle(), permissionRefusedMessage(), {});
        Q_EMIT exportFinished();
        return;
    }
    // A merged file written over a listed PDF: that item now shows the new file.
    if (request.merged && (result.outcome & ExportSomethingWritten))
        resetPDFFileDataForDestURL(*m_list, request.destinationURL, SourceItem(),
                                   getExportSecurityOptions(request.controls));
    // Decides whether a final alert is shown and with which texts and buttons.
    const FinalAlert alert = AlertOnSuccessConversion(result.outcome, request, result);
    if (!alert.shown) {
        Q_EMIT exportFinished();
        return;
    }
    // The window asks for attention when the user is elsewhere, and a desktop notification carries
    // the same title and message.
    if (!m_window->isActiveWindow())
        QApplication::alert(m_window);
    postDesktopNotification({QStringLiteral(FOLIVO_BUNDLE_NAME), alert.title, alert.message});
    QPlainTextEdit* log = nullptr;
    if (alert.showFailureLog) {
        // The failure log, when asked for, is lent to the sheet and deleted once CustomAlert
        // returns; deleting a null log does nothing.
        log = new QPlainTextEdit;
        log->setObjectName(QStringLiteral("logTextFieldOutlet"));
        log->setReadOnly(true);
        log->setPlainText(result.failureLog.trimmed());
        log->setAccessibleName(qtTrId("FailureLogAccessibleName"));
        log->setMinimumSize(380, 100);
    }
    const int answer = CustomAlert(alert.title, alert.message, {}, alert.alternateButton, {}, log);
    delete log;
    // The alternate button only counts when the alert offered one.
    if (answer == AlertSheet::AlternateAnswer && !alert.alternateButton.isEmpty()) {
        // The merged file in the default viewer, or the folder of the separate files.
        QDesktopServices::openUrl(request.destinationURL);
    }
    Q_EMIT exportFinished();
}

void AppDelegate::ImageListViewDoubleClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Only local files are revealed in the file manager; other URLs are ignored.
    const QUrl file = m_list->GetPathAtIndexImageList(index.row());
    if (file.isLocalFile())
        revealInFileManager(file.toLocalFile());
}

SecretStore* AppDelegate::secretStore()
{
    // The key store is made on first use and kept for the run.
    if (!m_secrets)
        m_secrets = std::make_unique<KeychainSecretStore>();
    return m_secrets.get();
}

QString AppDelegate::UserManualPath()
{
    // The manual sits beside the binary's folder, in the data subfolder; for a binary in
    // /opt/app/bin the path becomes /opt/app/<data subfolder>/manual/index.html after cleaning.
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(
        bin.filePath(QStringLiteral("../" FOLIVO_DATA_SUBDIR "/manual/index.html")));
}

void AppDelegate::UserManualHelpAction()
{
    const QString path = UserManualPath();
    // A missing manual and one that could not be opened get different alerts, both naming the path
    // with native separators.
    if (!QFileInfo(path).isFile()) {
        CustomAlert(qtTrId("UserManualMissingTitle"),
                    qtTrId("UserManualMissingMsg").arg(QDir::toNativeSeparators(path)), {});
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        CustomAlert(qtTrId("UserManualOpenFailedTitle"),
                    qtTrId("UserManualOpenFailedMsg").arg(QDir::toNativeSeparators(path)), {});
    }
}

void AppDelegate::ShowAboutPanel()
{
    // Opened without blocking and deleted when closed.
    auto* box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(withoutMnemonic(m_window->aboutMenuItem->text()));
    box->setIconPixmap(m_window->windowIcon().pixmap(QSize(64, 64)));
    // Plain text keeps the name and version from being read as markup.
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

void AppDelegate::ResetUIControls()
{
    // Export, remove and rotate follow whether the list has items; the move items also depend on
    // the selection.
    const bool hasItems = m_list->rowCount() > 0;
    SetEnabledDisabledExportItems(hasItems);
    SetEnabledDisabledRemoveOrRemoveAllItems(hasItems);
    SetEnabledDisabledMoveUpDownItems();
}

void AppDelegate::SetEnabledDisabledExportItems(bool enabled)
{
    MainWindow* w = m_window;
    for (QAction* item : {w->exportToolbarItem, w->exportAllToolbarItem, w->exportToolbarItem1,
                          w->exportAllToolbarItem1})
        item->setEnabled(enabled);
    w->exportButton->setEnabled(enabled);
    w->exportAllButton->setEnabled(enabled);
    // Each setter ends by re-validating the menus, which copy the toolbar state just set.
    validateMenuItems();
}

void AppDelegate::SetEnabledDisabledRemoveOrRemoveAllItems(bool enabled)
{
    MainWindow* w = m_window;
    for (QAction* item : {w->removeToolbarItem, w->removeAllToolbarItem, w->removeToolbarItem1,
                          w->removeAllToolbarItem1})
        item->setEnabled(enabled);
    w->rotateToolbarItem->setEnabled(enabled);
    w->rotateToolbarItem1->setEnabled(enabled);
    validateMenuItems();
}

void AppDelegate::SetEnabledDisabledMoveUpDownItems()
{
    MainWindow* w = m_window;
    // Whether moving up or down is possible comes from the row count, the selected rows and
    // whether adding is enabled.
    const ListCommandStates states =
        listCommandStates(m_list->rowCount(), selectedRows(), w->addToolbarItem->isEnabled());
    const bool upward = states.moveUp;
    const bool downward = states.moveDown;
    for (SegmentedToolbarItem* item : {w->moveSegmentedToolbarItem, w->moveSegmentedToolbarItem1}) {
        // Segments 0 and 1 move up, 2 and 3 move down, the same on both controls.
        item->setEnabled(upward, 0);
        item->setEnabled(upward, 1);
        item->setEnabled(downward, 2);
        item->setEnabled(downward, 3);
    }
    // The compact control as a whole; its segments above keep a run from
    // leaving the list when only one direction is possible.
    w->moveSegmentedToolbarItem1->setEnabled(upward || downward);
    validateMenuItems();
}

bool AppDelegate::validateMenuItem(QAction* item) const
{
    const MainWindow* w = m_window;
    if (!item)
        return false;
    // Menu items mirror a toolbar item: add follows the add button, export the compact export
    // item, and select-all, remove and rotate the compact remove item.
    if (item == w->addMenuItem)
        return w->addToolbarItem->isEnabled();
    if (item == w->exportMenuItem || item == w->exportAllMenuItem)
        return w->exportToolbarItem1->isEnabled();
    if (item == w->selectAllMenuItem || item == w->removeMenuItem || item == w->removeAllMenuItem ||
        item == w->rotateLeftMenuItem || item == w->rotateRightMenuItem)
        return w->removeToolbarItem1->isEnabled();
    // Move menu items follow the large move control's up segment (1) or down segment (2).
    const SegmentedToolbarItem* move = w->moveSegmentedToolbarItem;
    if (item == w->moveUpMenuItem || item == w->moveTopMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(1);
    if (item == w->moveDownMenuItem || item == w->moveBottomMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(2);
    // Items not named here stay enabled; a null item is disabled.
    return true;
}

void AppDelegate::validateMenuItems()
{
    const QList<QAction*> items = m_window->menuItems();
    for (QAction* item : items)
        item->setEnabled(validateMenuItem(item));
}

// ---- Alerts ----

int AppDelegate::CustomAlert(const QString& title, const QString& message,
                             const QString& defaultButton, const QString& alternateButton,
                             const QString& otherButton, QWidget* accessory)
{
    // Once the window is closing no sheet is shown and the default answer is returned at once.
    if (m_windowClosed)
        return AlertSheet::DefaultAnswer;
    // From another thread the call is re-run on this object's thread and the caller blocks until
    // it answers; the captured references stay valid because the caller waits.
    if (QThread::currentThread() != thread()) {
        int answer = AlertSheet::DefaultAnswer;
        QMetaObject::invokeMethod(
            this,
            [&] {
                answer = CustomAlert(title, message, defaultButton, alternateButton, otherButton,
                                     accessory);
            },
            Qt::BlockingQueuedConnection);
        return answer;
    }

    // A QPointer so a sheet deleted while waiting is seen as null rather than read.
    QPointer<AlertSheet> sheet = new AlertSheet(m_window, title, message, defaultButton,
                                                alternateButton, otherButton, accessory);
    // Tracked so closing or destruction can dismiss it and end the wait below.
    m_openSheets.append(sheet);
    sheet->open();
    // Events are pumped until an answer or the sheet is gone; other commands, and nested alerts,
    // can run meanwhile.
    while (sheet && !sheet->answer())
        PumpOneEvent();
    m_openSheets.removeAll(sheet);
    // Also drops entries of sheets destroyed elsewhere.
    m_openSheets.removeAll(nullptr);
    if (!sheet)
        return AlertSheet::DefaultAnswer;
    const int answer = *sheet->answer();
    sheet->deleteLater();
    return answer;
}

// ---- Settings and key store ----

void AppDelegate::setAsideUnreadableSettings()
{
    // Nothing was set aside when no value comes back, and the settings are used as they are.
    const std::optional<SetAsidePreferences> setAside = setAsideUnreadablePreferences();
    if (!setAside)
        return;
    // An empty kept path means the unreadable settings could not be moved: they are then neither
    // loaded nor saved this run.
    m_settingsWithheld = setAside->keptPath.isEmpty();
    const QString path = QDir::toNativeSeparators(setAside->path);
    const QString message =
        setAside->keptPath.isEmpty()
            ? qtTrId("SettingsNotSetAsideMsg").arg(path, setAside->error)
            : qtTrId("SettingsSetAsideMsg").arg(path, QDir::toNativeSeparators(setAside->keptPath));
    // Told once the window is there to carry the sheet.
    QTimer::singleShot(
        0, this, [this, message] { CustomAlert(qtTrId("SettingsUnreadableTitle"), message, {}); });
}

void AppDelegate::checkPasswordsKept()
{
    // The key store is asked at most once per run.
    if (m_keyStoreAsked || m_windowClosed)
        return;
    m_keyStoreAsked = true;
    // The answer arrives later; only an unavailable store leads to the notice.
    secretStore()->checkAvailable(this, [this](bool available) {
        // Shown from the event loop, not from within the store's answer.
        if (!available)
            QTimer::singleShot(0, this, &AppDelegate::tellPasswordsNotKept);
    });
}

void AppDelegate::tellPasswordsNotKept()
{
    // Told at most once per run, whichever path reached it first.
    if (m_passwordsNotKeptShown || m_windowClosed)
        return;
    m_passwordsNotKeptShown = true;
    // Also keeps checkPasswordsKept from asking a store already known to be missing.
    m_keyStoreAsked = true;
    m_panels->showPasswordsNotKept();
    // The panel shows the state each run, but the alert is given once across runs.
    if (noKeyStoreNoticeGiven())
        return;
    CustomAlert(qtTrId("NoKeyStoreTitle"), qtTrId("NoKeyStoreMsg"), {});
    // A sheet the closing window took away was not read: the next run tells again.
    if (!m_windowClosed && !m_settingsWithheld)
        markNoKeyStoreNoticeGiven();
}

// ---- Closing ----

void AppDelegate::WriteGeneralPrefOptions()
{
    // Panels may be absent if closing comes before start-up built them.
    if (m_panels)
        m_panels->store(m_controls);
    m_controls.setValue(QString::fromLatin1(keys::MergeFlag),
                        m_window->mergeFilesToSinglePDF->isChecked());
    m_controls.setValue(QString::fromLatin1(keys::TempControlState), m_TempControlState);
    // With settings withheld the values are gathered but never written, so the unreadable file is
    // left alone.
    if (m_settingsWithheld)
        return;
    // Whether the passwords could be kept was told while the window was open; a password
    // typed while the store was being asked is told of at the next start.
    OptionSettings(secretStore()).save(m_controls);
}

void AppDelegate::windowWillClose()
{
    // exchange makes the closing work run once, and the set flag is read at once by add jobs,
    // alerts and new commands.
    if (m_windowClosed.exchange(true))
        return;
    for (const RunningAddJob& running : std::as_const(m_addJobs)) {
        // Jobs are cancelled and their dialogs closed before the export is waited on, so none
        // waits on the user.
        running.job->cancel();
        running.interaction->windowClosed();
    }
    // An export in progress stops; what it finished stays, nothing half-written does.
    if (m_export)
        m_export->stopAndWait();
    // Settings are written after the export has stopped and before sheets are dismissed, while the
    // panels still hold what the user set.
    WriteGeneralPrefOptions();
    // A question still open has nobody left to answer it.
    for (const QPointer<AlertSheet>& sheet : std::as_const(m_openSheets)) {
        // Dismissing ends the waits in CustomAlert, which then return the default answer.
        if (sheet)
            sheet->dismiss();
    }
    // Closing the window ends the application.
    terminate();
}

void AppDelegate::terminate()
{
    // Leaves the event loop; the objects are destroyed by their owners after that.
    QCoreApplication::quit();
}

} // namespace folivo
