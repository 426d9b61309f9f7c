#include "shell/ui/AppDelegate.h"

#include "BuildInfo.h"
#include "base/EventPump.h"
#include "options/OptionSettings.h"
#include "shell/ui/AddFilesDialog.h"
#include "shell/ui/AlertSheet.h"
#include "shell/ui/EditionProfile.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SegmentedToolbarItem.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Menu titles carry mnemonics; a window title must not.
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), addSyncronizeObject(std::make_unique<QMutex>())
{
    m_window = new MainWindow;
    m_window->setWindowIcon(QIcon(QStringLiteral(":/icons/folivo.svg")));

    mMaintainDirAccessoryView = new QWidget(m_window);
    mMaintainDirAccessoryView->setObjectName(QStringLiteral("mMaintainDirAccessoryView"));
    auto* accessoryLayout = new QVBoxLayout(mMaintainDirAccessoryView);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    mAddRecursiveCheckBoxButton =
        new QCheckBox(qtTrId("AddRecursiveCheckBoxTitle"), mMaintainDirAccessoryView);
    mAddRecursiveCheckBoxButton->setChecked(true);
    accessoryLayout->addWidget(mAddRecursiveCheckBoxButton);
    mMaintainDirAccessoryView->hide();

    m_emptyModel = createEmptySourceModel(this);
    setSourceModel(m_emptyModel);
    connectCommands();
}

AppDelegate::~AppDelegate()
{
    for (const QPointer<AlertSheet>& sheet : std::as_const(m_openSheets)) {
        if (sheet)
            sheet->dismiss();
    }
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    delete m_window;
}

void AppDelegate::connectCommands()
{
    MainWindow* w = m_window;
    connect(w->addToolbarItem, &QAction::triggered, this, &AppDelegate::AddFilesOrFolder);
    for (QAction* remove : {w->removeToolbarItem, w->removeToolbarItem1, w->removeMenuItem})
        connect(remove, &QAction::triggered, this, &AppDelegate::Remove);
    for (QAction* removeAll :
         {w->removeAllToolbarItem, w->removeAllToolbarItem1, w->removeAllMenuItem})
        connect(removeAll, &QAction::triggered, this, &AppDelegate::RemoveAll);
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
    for (QMenu* menu : {w->fileMenu, w->editMenu, w->arrangeMenu, w->helpMenu})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validateMenuItems);

    connect(w->imageListView, &QAbstractItemView::doubleClicked, this,
            &AppDelegate::ImageListViewDoubleClick);
    connect(w, &MainWindow::sortDescriptorsChanged, this,
            &AppDelegate::tableViewSortDescriptorsDidChange);
    connect(w, &MainWindow::windowWillClose, this, &AppDelegate::windowWillClose,
            Qt::DirectConnection);
}

// ---- Start-up ----

void AppDelegate::applicationDidFinishLaunching()
{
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
    const EditionProfile& profile = currentEditionProfile();
    applyEditionProfile(profile);
    buildOptionsOutline();
    if (profile.hidesTransitionAndBookmarkLevelBoxes)
        shortenUserInterfacePanel();
}

void AppDelegate::applyEditionProfile(const EditionProfile& profile)
{
    m_window->setWindowTitle(withoutMnemonic(qtTrId(profile.windowTitleKey)));
    m_window->aboutMenuItem->setText(qtTrId(profile.aboutMenuItemKey));
    m_window->quitMenuItem->setText(qtTrId(profile.quitMenuItemKey));
    m_window->userManualMenuItem->setText(qtTrId(profile.helpMenuItemKey));
}

void AppDelegate::initUI()
{
    m_window->setWindowTitle(qtTrId("AppTitle"));
    m_window->setSortableColumns(
        {QStringLiteral("FilePath"), QStringLiteral("Kind"), QStringLiteral("Size")});
    registerTableForDrops();
    setImageCountMessage();
    m_controls = OptionSettings().load();
    m_window->mergeFilesToSinglePDF->setChecked(
        m_controls.boolValue(QString::fromLatin1(keys::MergeFlag)));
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
    // Will set up the option panels and restore their settings.
}

void AppDelegate::initDockProgressBar()
{
    // Will create the export progress bar drawn over the window icon and the dock entry.
}

void AppDelegate::initInputKindTables()
{
    // Will build the tables that tell convertible kinds of files by extension and type.
}

void AppDelegate::initTempControlState()
{
    m_TempControlState = m_controls.value(QString::fromLatin1(keys::TempControlState)).toMap();
}

void AppDelegate::initProgressSheetAnimation()
{
    // Will keep the progress sheet's bars moving while the main thread waits on a job.
}

void AppDelegate::buildOptionsOutline()
{
    // Will build the outline of option panels beside the list.
}

void AppDelegate::shortenUserInterfacePanel()
{
    // Will hide the User Interface panel's transition-effect and bookmark-level boxes.
}

void AppDelegate::registerTableForDrops()
{
    // Will let the table take files dropped from outside and rows dragged inside it.
}

// ---- The list ----

void AppDelegate::setSourceModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = model ? model : m_emptyModel;
    m_window->setSourceModel(m_model);
    connectModel();
    ResetUIControls();
    setImageCountMessage();
}

void AppDelegate::connectModel()
{
    QAbstractItemModel* model = m_model;
    auto changed = [this] {
        ResetUIControls();
        setImageCountMessage();
    };
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, changed)
                       << connect(model, &QAbstractItemModel::rowsMoved, this, changed)
                       << connect(model, &QAbstractItemModel::modelReset, this, changed)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    if (QItemSelectionModel* selection = selectionModel()) {
        m_modelConnections << connect(selection, &QItemSelectionModel::selectionChanged, this,
                                      &AppDelegate::tableViewSelectionDidChange);
    }
}

QAbstractItemModel* AppDelegate::sourceModel() const
{
    return m_model;
}

QItemSelectionModel* AppDelegate::selectionModel() const
{
    return m_window->imageListView->selectionModel();
}

void AppDelegate::reportStartProblems(const QStringList& problems)
{
    if (!problems.isEmpty())
        CustomAlert(qtTrId("StartProblemsTitle"), problems.join(QLatin1Char('\n')), QString());
}

void AppDelegate::setImageCountMessage()
{
    const int count = m_model ? m_model->rowCount() : 0;
    m_window->imageCountLabel->setText(
        qtTrId("TotalImageString").arg(count).arg(count < 2 ? QString() : QStringLiteral("s")));
}

void AppDelegate::tableViewSelectionDidChange()
{
    SetEnabledDisabledMoveUpDownItems();
}

void AppDelegate::tableViewSortDescriptorsDidChange(const QString&, bool)
{
    // Will sort the list by the column and direction.
}

void AppDelegate::openFiles(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (urls.isEmpty())
        return;
    AddUrlsIntoImageListViewViaOpenFiles(
        {{QStringLiteral("FileURLs"), QVariant::fromValue(urls)},
         {QStringLiteral("Index"), m_model ? m_model->rowCount() : 0}});
}

void AppDelegate::AddUrlsIntoImageListViewViaOpenFiles(const QVariantMap& request)
{
    const auto urls = request.constFind(QStringLiteral("FileURLs"));
    if (urls == request.constEnd())
        return;
    const auto index = request.constFind(QStringLiteral("Index"));
    const int count = m_model ? m_model->rowCount() : 0;
    const int from = index == request.constEnd() ? count : index->toInt();
    AddUrlsIntoImageListView(urls->value<QList<QUrl>>(), true, from);
}

void AppDelegate::AddUrlsIntoImageListView(const QList<QUrl>& urls)
{
    AddUrlsIntoImageListView(urls, mAddRecursiveCheckBoxButton->isChecked(),
                             m_model ? m_model->rowCount() : 0);
}

void AppDelegate::AddUrlsIntoImageListView(const QList<QUrl>&, bool, int)
{
    // Will classify and insert the files on a worker thread holding addSyncronizeObject.
}

// ---- Commands ----

void AppDelegate::AddFilesOrFolder()
{
    if (m_addDialog) {
        m_addDialog->raise();
        m_addDialog->activateWindow();
        return;
    }
    auto* dialog = new AddFilesDialog(m_window, mMaintainDirAccessoryView);
    dialog->setWindowModality(Qt::WindowModal);
    m_addDialog = dialog;
    mMaintainDirAccessoryView->show();
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The accessory outlives the dialog: it belongs to the window again.
        mMaintainDirAccessoryView->hide();
        mMaintainDirAccessoryView->setParent(m_window);
        dialog->deleteLater();
    });
    connect(dialog, &AddFilesDialog::urlsChosen, this,
            [this](const QList<QUrl>& urls) { AddUrlsIntoImageListView(urls); });
    dialog->open();
}

void AppDelegate::Remove()
{
    // Will remove the selected rows and select the row that took the first one's place.
}

void AppDelegate::RemoveAll()
{
    // Will empty the list.
}

void AppDelegate::SelectAll()
{
    m_window->imageListView->selectAll();
    ResetUIControls();
}

void AppDelegate::Move(int segment)
{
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
    // Will move the selected rows, in order, to the top of the list.
}

void AppDelegate::MoveUp()
{
    // Will move every run of selected rows up by one row.
}

void AppDelegate::MoveDown()
{
    // Will move every run of selected rows down by one row.
}

void AppDelegate::MoveBottom()
{
    // Will move the selected rows, in order, to the end of the list.
}

void AppDelegate::Rotate(int segment)
{
    if (segment == 0)
        RotateLeft();
    else if (segment == 1)
        RotateRight();
}

void AppDelegate::RotateLeft()
{
    // Will turn the selected items a quarter turn to the left.
}

void AppDelegate::RotateRight()
{
    // Will turn the selected items a quarter turn to the right.
}

void AppDelegate::Export()
{
    // Will export the selected items.
}

void AppDelegate::ExportAll()
{
    // Will export every item of the list.
}

void AppDelegate::ImageListViewDoubleClick(const QModelIndex&)
{
    // Will show the double-clicked item's file in the file manager.
}

QString AppDelegate::UserManualPath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(
        bin.filePath(QStringLiteral("../" FOLIVO_DATA_SUBDIR "/manual/index.html")));
}

void AppDelegate::UserManualHelpAction()
{
    const QString path = UserManualPath();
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
    auto* box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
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

void AppDelegate::ResetUIControls()
{
    const bool hasItems = m_model && m_model->rowCount() > 0;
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
    const int rows = m_model ? m_model->rowCount() : 0;
    QItemSelectionModel* selection = selectionModel();
    bool upward = false;
    bool downward = false;
    if (w->addToolbarItem->isEnabled() && rows >= 2 && selection && selection->hasSelection()) {
        upward = !selection->isRowSelected(0, QModelIndex());
        downward = !selection->isRowSelected(rows - 1, QModelIndex());
    }
    for (SegmentedToolbarItem* item : {w->moveSegmentedToolbarItem, w->moveSegmentedToolbarItem1}) {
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
    if (item == w->addMenuItem)
        return w->addToolbarItem->isEnabled();
    if (item == w->exportMenuItem || item == w->exportAllMenuItem)
        return w->exportToolbarItem1->isEnabled();
    if (item == w->selectAllMenuItem || item == w->removeMenuItem || item == w->removeAllMenuItem ||
        item == w->rotateLeftMenuItem || item == w->rotateRightMenuItem)
        return w->removeToolbarItem1->isEnabled();
    const SegmentedToolbarItem* move = w->moveSegmentedToolbarItem;
    if (item == w->moveUpMenuItem || item == w->moveTopMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(1);
    if (item == w->moveDownMenuItem || item == w->moveBottomMenuItem)
        return move->isEnabled() && move->isEnabledForSegment(2);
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
    if (m_windowClosed)
        return AlertSheet::DefaultAnswer;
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

    QPointer<AlertSheet> sheet = new AlertSheet(m_window, title, message, defaultButton,
                                                alternateButton, otherButton, accessory);
    m_openSheets.append(sheet);
    sheet->open();
    while (sheet && !sheet->answer())
        PumpOneEvent();
    m_openSheets.removeAll(sheet);
    m_openSheets.removeAll(nullptr);
    if (!sheet)
        return AlertSheet::DefaultAnswer;
    const int answer = *sheet->answer();
    sheet->deleteLater();
    return answer;
}

// ---- Closing ----

void AppDelegate::WriteGeneralPrefOptions()
{
    m_controls.setValue(QString::fromLatin1(keys::MergeFlag),
                        m_window->mergeFilesToSinglePDF->isChecked());
    m_controls.setValue(QString::fromLatin1(keys::TempControlState), m_TempControlState);
    OptionSettings().save(m_controls);
}

void AppDelegate::windowWillClose()
{
    if (m_windowClosed.exchange(true))
        return;
    WriteGeneralPrefOptions();
    // A question still open has nobody left to answer it.
    for (const QPointer<AlertSheet>& sheet : std::as_const(m_openSheets)) {
        if (sheet)
            sheet->dismiss();
    }
    terminate();
}

void AppDelegate::terminate()
{
    QCoreApplication::quit();
}

} // namespace folivo
