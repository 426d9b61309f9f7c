/*
 * Builds the main window's widgets and exposes them as public members for a controller to wire.
 * The constructor creates the actions and tool button groups first, then places them in a top
 * toolbar, in a compact bar and export row under the source table, and in the menus. The toolbar
 * and the compact bar get separate action objects with the same texts and images, so each can be
 * connected and enabled on its own. Every image set through setImage is recorded with its SVG
 * path, and a palette change redraws all of them. Sorting state lives here too: header clicks on
 * sortable columns are remembered and reported through sortDescriptorsChanged, and clicks on other
 * columns are undone.
 */
#include "shell/ui/MainWindow.h"

#include "shell/ui/AccessibleRoles.h"
#include "shell/ui/SourceTableView.h"
#include "shell/ui/TintedIcon.h"
#include "shell/ui/ToolButtonGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace folivo {

namespace {

// Icon sizes for the top toolbar and for the compact bar under the table; the same sizes are
// passed to createWidget for the segmented groups in each bar.
const QSize kToolbarIconSize(24, 24);
const QSize kCompactIconSize(16, 16);
// Thumbnails in the list are at most 42 pixels on a side.
constexpr int kRowHeight = 48;

// Maps an icon name to an SVG in the Qt resource system, e.g. "Add" gives :/icons/Add.svg; both
// setImage overloads build this path and store it.
QString iconPath(const char* name)
{
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

// The action is parented to parent, which owns and deletes it; an empty toolTip leaves Qt's
// default tooltip, which shows the action text.
QAction* makeAction(QObject* parent, const QString& text, const QString& toolTip = {})
{
    auto* action = new QAction(text, parent);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    return action;
}

// An icon-only button bound to action, so its icon, enabled state and trigger all come from the
// action; enabling the action enables the button.
QToolButton* compactButton(QWidget* parent, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setIconSize(kCompactIconSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// A sunken vertical line that divides the command groups of the compact bar.
QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// A function-local static, built once on the first call and shared. The list's order is the
// model's column order, so sourceColumn maps an identifier to its position, e.g. Kind to 3.
const QStringList& sourceColumnIdentifiers()
{
    static const QStringList identifiers{QStringLiteral("Index"),     QStringLiteral("Icon"),
                                         QStringLiteral("FilePath"),  QStringLiteral("Kind"),
                                         QStringLiteral("Angle"),     QStringLiteral("Size"),
                                         QStringLiteral("Page Count")};
    return identifiers;
}

// QStringList::indexOf gives -1 for an unknown identifier; setUpTableHeader checks the result
// against the model's column count before using it.
int sourceColumn(const QString& identifier)
{
    return int(sourceColumnIdentifiers().indexOf(identifier));
}

// The build steps run in this order because the toolbar and the compact bar insert the actions and
// groups that buildActions creates.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    installAccessibleRoles();
    buildActions();
    buildToolbar();
    buildCentralArea();
    buildMenus();
    resize(1240, 720);
}

MainWindow::~MainWindow() = default;

// Each toolbar command gets two separate QAction objects or groups, one per bar, with identical
// text, tooltip and image; the controller connects both to the same slot. Segment order is top,
// up, down, bottom in the move groups and left, right in the rotate groups, and the controller's
// enabling relies on that order.
void MainWindow::buildActions()
{
    addToolbarItem = makeAction(this, qtTrId("AddToolbarLabel"), qtTrId("AddToolbarToolTip"));
    removeToolbarItem =
        makeAction(this, qtTrId("RemoveToolbarLabel"), qtTrId("RemoveToolbarToolTip"));
    removeAllToolbarItem =
        makeAction(this, qtTrId("RemoveAllToolbarLabel"), qtTrId("RemoveAllToolbarToolTip"));
    exportToolbarItem =
        makeAction(this, qtTrId("ConvertToolbarLabel"), qtTrId("ConvertToolbarToolTip"));
    exportAllToolbarItem =
        makeAction(this, qtTrId("ConvertAllToolbarLabel"), qtTrId("ConvertAllToolbarToolTip"));
    helpToolbarItem = makeAction(this, qtTrId("HelpToolbarLabel"), qtTrId("HelpToolbarToolTip"));

    removeToolbarItem1 =
        makeAction(this, qtTrId("RemoveToolbarLabel"), qtTrId("RemoveToolbarToolTip"));
    removeAllToolbarItem1 =
        makeAction(this, qtTrId("RemoveAllToolbarLabel"), qtTrId("RemoveAllToolbarToolTip"));
    exportToolbarItem1 =
        makeAction(this, qtTrId("ConvertToolbarLabel"), qtTrId("ConvertToolbarToolTip"));
    exportAllToolbarItem1 =
        makeAction(this, qtTrId("ConvertAllToolbarLabel"), qtTrId("ConvertAllToolbarToolTip"));

    // The tip lists and the icon name arrays are indexed together, so entry i of each describes
    // segment i; a segment's text doubles as its tooltip.
    const QStringList moveTips{qtTrId("MoveTopToolTip"), qtTrId("MoveUpToolTip"),
                               qtTrId("MoveDownToolTip"), qtTrId("MoveBottomToolTip")};
    const QStringList rotateTips{qtTrId("RotateLeftToolTip"), qtTrId("RotateRightToolTip")};
    const char* moveIcons[] = {"First", "Previous", "Next", "Last"};
    const char* rotateIcons[] = {"RotateLeft", "RotateRight"};
    // The counts given here bound the segment indices used below and in the controller: 0 to 3 for
    // moving, 0 to 1 for rotating.
    moveButtons = new ToolButtonGroup(4, this);
    moveSegmentedToolbarItem1 = new ToolButtonGroup(4, this);
    rotateToolbarItem = new ToolButtonGroup(2, this);
    rotateToolbarItem1 = new ToolButtonGroup(2, this);
    for (ToolButtonGroup* item : {moveButtons, moveSegmentedToolbarItem1}) {
        for (int i = 0; i < 4; ++i) {
            item->segment(i)->setText(moveTips[i]);
            item->segment(i)->setToolTip(moveTips[i]);
            setImage(item->segment(i), moveIcons[i]);
        }
    }
    for (ToolButtonGroup* item : {rotateToolbarItem, rotateToolbarItem1}) {
        for (int i = 0; i < 2; ++i) {
            item->segment(i)->setText(rotateTips[i]);
            item->segment(i)->setToolTip(rotateTips[i]);
            setImage(item->segment(i), rotateIcons[i]);
        }
    }

    // Plain actions go through the QAction overload, which records them in m_actionIcons for later
    // redrawing.
    setImage(addToolbarItem, "Add");
    setImage(removeToolbarItem, "Remove");
    setImage(removeAllToolbarItem, "RemoveAll");
    setImage(exportToolbarItem, "Convert");
    setImage(exportAllToolbarItem, "ConvertAll");
    setImage(helpToolbarItem, "Help");
    setImage(removeToolbarItem1, "Remove");
    setImage(removeAllToolbarItem1, "RemoveAll");
    setImage(exportToolbarItem1, "Convert");
    setImage(exportAllToolbarItem1, "ConvertAll");
}

// The toolbar is fixed at the top: it cannot be moved or floated, and its toggle action is hidden
// so the main window's context menu cannot hide it.
void MainWindow::buildToolbar()
{
    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(kToolbarIconSize);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->addAction(addToolbarItem);
    toolbar->addAction(removeToolbarItem);
    toolbar->addAction(removeAllToolbarItem);
    toolbar->addSeparator();
    // Each segmented group enters the toolbar as one widget built by createWidget, which is given
    // a label and the toolbar's icon size.
    toolbar->addWidget(
        moveButtons->createWidget(toolbar, qtTrId("MoveToolbarLabel"), kToolbarIconSize));
    toolbar->addSeparator();
    toolbar->addWidget(
        rotateToolbarItem->createWidget(toolbar, qtTrId("RotateToolbarLabel"), kToolbarIconSize));
    toolbar->addSeparator();
    toolbar->addAction(exportToolbarItem);
    toolbar->addAction(exportAllToolbarItem);
    // The expanding spacer takes all spare width, which pushes the help action to the right end.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addAction(helpToolbarItem);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // On macOS this merges the toolbar with the title bar; Qt ignores it on other platforms.
    setUnifiedTitleAndToolBarOnMac(true);
}

// Lays out the splitter: on the left, the table, the compact bar and the export row stacked in
// listArea; on the right, the options pane, which stays hidden here and is filled and shown by the
// controller.
void MainWindow::buildCentralArea()
{
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    auto* listArea = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->setSpacing(4);

    imageListView = new SourceTableView(listArea);
    imageListView->setObjectName(QStringLiteral("imageListView"));
    // Screen readers announce the list by this name; a table has no visible title.
    imageListView->setAccessibleName(qtTrId("SourceListAccessibleName"));
    imageListView->setEmptyListHint(qtTrId("EmptySourceListHint"));
    // Whole rows are selected, and several at once, because the list commands act on rows; editing
    // is off, so a double-click reaches the controller, which reveals the file.
    imageListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    imageListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    imageListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    imageListView->setAlternatingRowColors(true);
    imageListView->setShowGrid(false);
    imageListView->setWordWrap(false);
    // Long kinds keep their start and their "(PDF)" ending; the tooltip has the rest.
    imageListView->setTextElideMode(Qt::ElideMiddle);
    imageListView->setIconSize(QSize(42, 42));
    imageListView->verticalHeader()->hide();
    // Fixed sections keep every row kRowHeight tall, 6 pixels more than the 42-pixel icon size set
    // above, whatever the contents.
    imageListView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    imageListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each delegate's column is looked up from its identifier, so it follows the column if
    // sourceColumnIdentifiers changes order; each delegate is parented to the view.
    imageListView->setItemDelegateForColumn(sourceColumn(QStringLiteral("FilePath")),
                                            new FilePathDelegate(imageListView));
    imageListView->setItemDelegateForColumn(sourceColumn(QStringLiteral("Icon")),
                                            new IconDelegate(imageListView));
    // A stretch of 1 gives the table all the height that the bars below leave.
    listLayout->addWidget(imageListView, 1);

    // The compact bar: the list commands again, the file count, then the export row.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    bar->addWidget(compactButton(listArea, removeToolbarItem1));
    bar->addWidget(compactButton(listArea, removeAllToolbarItem1));
    bar->addSpacing(6);
    bar->addWidget(separator(listArea));
    bar->addSpacing(6);
    bar->addWidget(moveSegmentedToolbarItem1->createWidget(listArea, {}, kCompactIconSize));
    bar->addSpacing(6);
    bar->addWidget(separator(listArea));
    bar->addSpacing(6);
    bar->addWidget(rotateToolbarItem1->createWidget(listArea, {}, kCompactIconSize));
    bar->addSpacing(6);
    bar->addWidget(separator(listArea));
    bar->addSpacing(6);
    bar->addWidget(compactButton(listArea, exportToolbarItem1));
    bar->addWidget(compactButton(listArea, exportAllToolbarItem1));
    bar->addStretch(1);
    // The count label sits after the stretch, at the bar's right end, and starts with no text.
    imageCountLabel = new QLabel(listArea);
    imageCountLabel->setObjectName(QStringLiteral("imageCountLabel"));
    bar->addWidget(imageCountLabel);
    listLayout->addLayout(bar);

    auto* exportRow = new QHBoxLayout;
    // The controller reads and writes this box's state with the settings, and unticks and disables
    // it when the security page reports PDF/A.
    mergeFilesToSinglePDF = new QCheckBox(qtTrId("MergeCheckBoxTitle"), listArea);
    mergeFilesToSinglePDF->setObjectName(QStringLiteral("mergeFilesToSinglePDF"));
    exportRow->addWidget(mergeFilesToSinglePDF);
    exportRow->addStretch(1);
    // These are push buttons rather than actions, so they are drawn through the QAbstractButton
    // overload of setImage, and the controller enables them separately.
    exportButton = new QPushButton(qtTrId("ConvertToolbarLabel"), listArea);
    exportButton->setToolTip(qtTrId("ConvertToolbarToolTip"));
    exportAllButton = new QPushButton(qtTrId("ConvertAllToolbarLabel"), listArea);
    exportAllButton->setToolTip(qtTrId("ConvertAllToolbarToolTip"));
    exportAllButton->setDefault(true);
    exportRow->addWidget(exportButton);
    exportRow->addWidget(exportAllButton);
    listLayout->addLayout(exportRow);
    setImage(exportButton, "Convert");
    setImage(exportAllButton, "ConvertAll");

    optionsPane = new QWidget(splitter);
    optionsPane->setObjectName(QStringLiteral("optionsPane"));
    // Stays hidden until the controller adds the options outline to it and shows it.
    optionsPane->hide();
    splitter->addWidget(listArea);
    splitter->addWidget(optionsPane);
    // With these stretch factors the list takes all the growth when the window widens, while the
    // options pane keeps its width.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    setCentralWidget(splitter);
}

// Menu actions are owned by their menus and are distinct from the toolbar actions; the controller
// connects them to the same commands and copies the toolbar's enabled state into them.
void MainWindow::buildMenus()
{
    fileMenu = menuBar()->addMenu(qtTrId("FileMenuTitle"));
    addMenuItem = fileMenu->addAction(qtTrId("AddFilesMenuItem"));
    // Standard key sequences follow each platform's conventions; the fixed Ctrl combinations below
    // are mapped by Qt to Command on macOS.
    addMenuItem->setShortcut(QKeySequence::Open);
    fileMenu->addSeparator();
    exportMenuItem = fileMenu->addAction(qtTrId("ConvertMenuItem"));
    exportMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAllMenuItem = fileMenu->addAction(qtTrId("ConvertAllMenuItem"));
    exportAllMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    fileMenu->addSeparator();
    quitMenuItem = fileMenu->addAction(qtTrId("EditionQuitMenuTitle"));
    quitMenuItem->setShortcut(QKeySequence::Quit);
    // QuitRole and AboutRole let Qt move these items into the application menu on macOS; on other
    // platforms they stay in place.
    quitMenuItem->setMenuRole(QAction::QuitRole);

    editMenu = menuBar()->addMenu(qtTrId("EditMenuTitle"));
    selectAllMenuItem = editMenu->addAction(qtTrId("SelectAllMenuItem"));
    selectAllMenuItem->setShortcut(QKeySequence::SelectAll);
    editMenu->addSeparator();
    removeMenuItem = editMenu->addAction(qtTrId("RemoveMenuItem"));
    removeMenuItem->setShortcut(QKeySequence::Delete);
    removeAllMenuItem = editMenu->addAction(qtTrId("RemoveAllMenuItem"));
    removeAllMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    editMenu->addSeparator();
    rotateLeftMenuItem = editMenu->addAction(qtTrId("RotateLeftMenuItem"));
    rotateLeftMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    rotateRightMenuItem = editMenu->addAction(qtTrId("RotateRightMenuItem"));
    rotateRightMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    arrangeMenu = menuBar()->addMenu(qtTrId("ArrangeMenuTitle"));
    moveTopMenuItem = arrangeMenu->addAction(qtTrId("MoveTopMenuItem"));
    // With Shift, a move goes to the top or bottom of the list; without it, the move is one step.
    moveTopMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    moveUpMenuItem = arrangeMenu->addAction(qtTrId("MoveUpMenuItem"));
    moveUpMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    moveDownMenuItem = arrangeMenu->addAction(qtTrId("MoveDownMenuItem"));
    moveDownMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    moveBottomMenuItem = arrangeMenu->addAction(qtTrId("MoveBottomMenuItem"));
    moveBottomMenuItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));

    helpMenu = menuBar()->addMenu(qtTrId("HelpMenuTitle"));
    userManualMenuItem = helpMenu->addAction(qtTrId("EditionHelpMenuTitle"));
    userManualMenuItem->setShortcut(QKeySequence::HelpContents);
    helpMenu->addSeparator();
    aboutMenuItem = helpMenu->addAction(qtTrId("EditionAboutMenuTitle"));
    aboutMenuItem->setMenuRole(QAction::AboutRole);
}

// The controller walks this list in updateMenuItems, so a menu item must be listed here for
// isMenuItemUsable to enable or disable it.
QList<QAction*> MainWindow::menuItems() const
{
    return {addMenuItem,         exportMenuItem,     exportAllMenuItem, quitMenuItem,
            selectAllMenuItem,   removeMenuItem,     removeAllMenuItem, rotateLeftMenuItem,
            rotateRightMenuItem, moveTopMenuItem,    moveUpMenuItem,    moveDownMenuItem,
            moveBottomMenuItem,  userManualMenuItem, aboutMenuItem};
}

// The header is set up after setModel because its sections come from the model's columns; calling
// this again with another model sets the header up afresh.
void MainWindow::setSourceModel(QAbstractItemModel* model)
{
    imageListView->setModel(model);
    setUpTableHeader();
}

void MainWindow::setUpTableHeader()
{
    QHeaderView* header = imageListView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    {
        // The saved indicator is restored with signals blocked, so the lambda below does not
        // report a sort that the user never asked for.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(m_sortColumn, m_sortOrder);
    }
    // Drops the lambda connected by an earlier call, so a header has one handler however often a
    // model is set.
    disconnect(header, &QHeaderView::sortIndicatorChanged, this, nullptr);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this, header](int column, Qt::SortOrder order) {
                const QString identifier = sourceColumnIdentifiers().value(column);
                // A click on a column that is not in m_sortableColumns puts the previous indicator
                // back, again with signals blocked, so the header never shows a sort that was not
                // done.
                if (!m_sortableColumns.contains(identifier)) {
                    const QSignalBlocker blocker(header);
                    header->setSortIndicator(m_sortColumn, m_sortOrder);
                    return;
                }
                // Only accepted sorts are remembered. The identifier is reported rather than the
                // index, and ascending is true for Qt::AscendingOrder.
                m_sortColumn = column;
                m_sortOrder = order;
                Q_EMIT sortDescriptorsChanged(identifier, order == Qt::AscendingOrder);
            });

    // With no model, columns is 0 and no section is sized. Otherwise only columns the model has
    // are touched; e.g. a model with five columns leaves Size (5) and Page Count (6) alone.
    const int columns = imageListView->model() ? imageListView->model()->columnCount() : 0;
    const struct {
        const char* identifier;
        int width;
    } widths[] = {{"Index", 44}, {"Icon", 56},  {"Kind", 170},
                  {"Angle", 76}, {"Size", 110}, {"Page Count", 64}};
    for (const auto& column : widths) {
        const int index = sourceColumn(QLatin1String(column.identifier));
        if (index >= 0 && index < columns) {
            header->setSectionResizeMode(index, QHeaderView::Interactive);
            header->resizeSection(index, column.width);
        }
    }
    // Interactive columns start at the widths above and can be dragged. FilePath stretches to take
    // the width they leave, which is why stretchLastSection is off.
    const int pathColumn = sourceColumn(QStringLiteral("FilePath"));
    if (pathColumn >= 0 && pathColumn < columns)
        header->setSectionResizeMode(pathColumn, QHeaderView::Stretch);
}

void MainWindow::setSortableColumns(const QStringList& identifiers)
{
    // The header lambda reads this on every click; changing it does not change the indicator
    // already shown.
    m_sortableColumns = identifiers;
}

void MainWindow::clearSortDescriptors()
{
    // Runs when the model reports its sort cleared. The indicator is hidden with column -1 and
    // signals blocked, so no sortDescriptorsChanged follows.
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    const QSignalBlocker blocker(imageListView->horizontalHeader());
    imageListView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// Images are set as soon as a control exists: a tool button without one shows
// its text, and layouts computed then would keep room for that text.
void MainWindow::setImage(QAction* action, const char* name)
{
    // The pair is recorded so applyToolbarIcons can redraw this action from its SVG; the icon is
    // tinted from the window's current palette.
    m_actionIcons.append({action, iconPath(name)});
    action->setIcon(tintedSvgIcon(iconPath(name), palette()));
}

void MainWindow::setImage(QAbstractButton* button, const char* name)
{
    // Same as the QAction overload, for push buttons and the segments of the tool button groups.
    m_buttonIcons.append({button, iconPath(name)});
    button->setIcon(tintedSvgIcon(iconPath(name), palette()));
}

void MainWindow::applyToolbarIcons()
{
    // Reads the palette once, then redraws every recorded action and button from its SVG; the
    // controller calls this at start-up, and changeEvent calls it on palette changes.
    const QPalette colours = palette();
    for (const auto& [action, path] : m_actionIcons)
        action->setIcon(tintedSvgIcon(path, colours));
    for (const auto& [button, path] : m_buttonIcons)
        button->setIcon(tintedSvgIcon(path, colours));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The signal is emitted before the event is accepted, and the controller connects to it
    // directly, so its saving and shutdown run while the window and its widgets still exist. The
    // close is accepted in every case.
    Q_EMIT windowWillClose();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    // A change to the window's own palette or to the application palette redraws the icons before
    // the base class handles the event.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyToolbarIcons();
    QMainWindow::changeEvent(event);
}

} // namespace folivo
