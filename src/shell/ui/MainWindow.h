#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAbstractItemModel;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;

namespace folivo {

class ToolButtonGroup;
class SourceTableView;

// The source table's columns, by identifier, in display order.
const QStringList& sourceColumnIdentifiers();
// The column of an identifier, or -1.
int sourceColumn(const QString& identifier);

// The main window and its controls. It lays them out and keeps the toolbar
// images in the palette's colours; what the controls do is decided by the
// MainWindowController, which wires them.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Toolbar.
    QAction* addToolbarItem = nullptr;
    QAction* removeToolbarItem = nullptr;
    QAction* removeAllToolbarItem = nullptr;
    ToolButtonGroup* moveButtons = nullptr; // top, up, down, bottom
    QAction* exportToolbarItem = nullptr;
    QAction* exportAllToolbarItem = nullptr;
    ToolButtonGroup* rotateToolbarItem = nullptr; // left, right
    QAction* helpToolbarItem = nullptr;

    // The same commands again in the bar under the table.
    QAction* removeToolbarItem1 = nullptr;
    QAction* removeAllToolbarItem1 = nullptr;
    ToolButtonGroup* moveSegmentedToolbarItem1 = nullptr;
    QAction* exportToolbarItem1 = nullptr;
    QAction* exportAllToolbarItem1 = nullptr;
    ToolButtonGroup* rotateToolbarItem1 = nullptr;
    QCheckBox* mergeFilesToSinglePDF = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* exportAllButton = nullptr;
    QLabel* imageCountLabel = nullptr;

    SourceTableView* imageListView = nullptr;
    // Holds the options beside the list; hidden while it has nothing to show.
    QWidget* optionsPane = nullptr;
    QSplitter* splitter = nullptr;
    QToolBar* toolbar = nullptr;

    // Menus. Their items mirror the toolbar; see MainWindowController::isMenuItemUsable.
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* arrangeMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* addMenuItem = nullptr;
    QAction* exportMenuItem = nullptr;
    QAction* exportAllMenuItem = nullptr;
    QAction* quitMenuItem = nullptr;
    QAction* selectAllMenuItem = nullptr;
    QAction* removeMenuItem = nullptr;
    QAction* removeAllMenuItem = nullptr;
    QAction* rotateLeftMenuItem = nullptr;
    QAction* rotateRightMenuItem = nullptr;
    QAction* moveTopMenuItem = nullptr;
    QAction* moveUpMenuItem = nullptr;
    QAction* moveDownMenuItem = nullptr;
    QAction* moveBottomMenuItem = nullptr;
    QAction* userManualMenuItem = nullptr;
    QAction* aboutMenuItem = nullptr;

    QList<QAction*> menuItems() const;

    // Shows the model in the table; the model and its selection model are
    // borrowed. Its columns follow sourceColumnIdentifiers().
    void setSourceModel(QAbstractItemModel* model);

    // Header clicks on these columns sort; clicks on any other do nothing.
    void setSortableColumns(const QStringList& identifiers);
    const QStringList& sortableColumns() const { return m_sortableColumns; }
    // Forgets the current sort column and order.
    void clearSortDescriptors();

    // Draws every toolbar image again in the colours of the current palette.
    void applyToolbarIcons();

Q_SIGNALS:
    // The window is closing; receivers connected directly run before it goes.
    void windowWillClose();
    // The user asked to sort by a sortable column.
    void sortDescriptorsChanged(const QString& identifier, bool ascending);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildToolbar();
    void buildCentralArea();
    void buildMenus();
    void setUpTableHeader();
    void setImage(QAction* action, const char* name);
    void setImage(QAbstractButton* button, const char* name);

    // Every image in the window with the SVG it is drawn from.
    QList<QPair<QAction*, QString>> m_actionIcons;
    QList<QPair<QAbstractButton*, QString>> m_buttonIcons;
    QStringList m_sortableColumns;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace folivo
