#pragma once

#include "base/SourceItem.h"
#include "shell/AddJob.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace folivo {

// The list's columns, in the order the window shows them.
enum SourceColumn : int {
    IndexColumn,
    IconColumn,
    FilePathColumn,
    KindColumn,
    AngleColumn,
    SizeColumn,
    PageCountColumn,
    SourceColumnCount,
};

// "Index", "Icon", "FilePath", "Kind", "Angle", "Size", "Page Count".
const QStringList& sourceListColumnIdentifiers();

enum SourceListRole : int {
    // FilePath column: the path of the file's folder, the cell's second line under the name.
    FolderRole = Qt::UserRole + 1,
    // Icon column: the theme's icon names for an item without an icon image.
    IconNamesRole,
    // Any column: the whole SourceItem.
    ItemRole,
};

// Rows to select after an edit, ascending, and the row to scroll to (-1: leave the view).
struct ListSelection {
    QList<int> rows;
    int scrollTo = -1;
};

// Rows [start, start + count) within a list of rowCount rows, scrolled to the first; a
// negative start counts as 0, a start at or past the end selects from the last row.
ListSelection SelectRowStartingAtRow(int start, int count, int rowCount);

// Which list commands can be used.
struct ListCommandStates {
    bool exportItems = false; // export and export all
    bool removeItems = false; // remove, remove all, rotate
    bool moveToTop = false;
    bool moveUp = false;
    bool moveDown = false;
    bool moveToBottom = false;
    bool moveControl = false; // the compact move control as a whole
};

// From the list's size and the selected rows; while adding is disabled (an export runs)
// nothing moves.
ListCommandStates listCommandStates(int rowCount, const QList<int>& selectedRows,
                                    bool addingEnabled = true);

// The angle after a quarter turn: 0, -90, -180, -270, 0 to the left and 0, 90, 180, 270, 0
// to the right; a turn against the sign of the angle steps back towards 0, and angles out of
// the usual range start again at 0.
int rotatedLeft(int angle);
int rotatedRight(int angle);

// The source list: one row per SourceItem, in export order. All edits happen on the model's
// thread. As an AddJobTarget it may be called from an add job on another thread: the call is
// then carried out on the model's thread while the job waits, so that thread must keep its
// event loop running and must not wait for the job.
class SourceListModel : public QAbstractTableModel, public AddJobTarget {
    Q_OBJECT

public:
    explicit SourceListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows are dragged only to be moved within the list; files come in from outside by copy.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // The private type of a drag of rows within the list, then file names from outside.
    QStringList mimeTypes() const override;
    // The rows of the indexes under the private type; none when no row or every row is
    // given (the whole list has nowhere to go).
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The rows a drag of this list carries, ascending; empty when it carries none.
    static QList<int> draggedRows(const QMimeData* data);
    static const QString& rowsMimeType();

    void walkStarted() override;
    int insertItem(int row, const SourceItem& item) override;

    const QList<SourceItem>& items() const { return m_items; }
    SourceItem item(int row) const { return m_items.value(row); }
    // Replaces the record of a row, as the export driver does after rewriting a listed PDF.
    void setItem(int row, const SourceItem& item);

    // The given rows' items in ascending row order; none when no row is given.
    std::optional<QList<SourceItem>> selectedItems(const QList<int>& rows) const;
    // A copy of the list; none when it is empty.
    std::optional<QList<SourceItem>> allItems() const;
    // "FilePath" of a row; empty when there is no such row.
    QUrl GetPathAtIndexImageList(int row) const;

    // Editing. Each takes the selected rows (any order) and returns the selection that
    // follows.
    // Selects the row where the first removed one was, or the new last row.
    ListSelection remove(const QList<int>& selectedRows);
    void removeAll();
    QList<int> selectAll() const;
    // The selected items as one block, in their order, at the top or the bottom.
    ListSelection moveTop(const QList<int>& selectedRows);
    ListSelection moveBottom(const QList<int>& selectedRows);
    // The rows dragged to the gap before dropRow (rowCount: the end), as one block in their
    // order; the block starts at dropRow less the dragged rows above it. Nothing moves when
    // every row is dragged.
    ListSelection moveRowsTo(const QList<int>& rows, int dropRow);
    // Each run of consecutive selected rows changes places with the row above (below) it.
    // Nothing moves when the first (last) row is selected.
    ListSelection moveUp(const QList<int>& selectedRows);
    ListSelection moveDown(const QList<int>& selectedRows);
    void rotateLeft(const QList<int>& selectedRows);
    void rotateRight(const QList<int>& selectedRows);

    // By "FilePath" (folder, then name), "Kind" or "Size"; other columns are not sortable.
    // Sorting by size takes width or height by turns, see sortedBywidthFlag. Items lacking
    // the compared value come last in both directions; equal items keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void sortBy(const QString& identifier, bool ascending);
    // Which dimension the next ascending sort by size uses: width when true. Header clicks
    // go width ascending, width descending, height ascending, height descending; every add
    // job starts the cycle again.
    bool sortedBywidthFlag() const { return m_sortedBywidthFlag; }

Q_SIGNALS:
    // The view should drop its sort indicator: an add job has begun.
    void sortDescriptorsCleared();

private:
    // Row numbers of the rows from first on changed.
    void indexesChangedFrom(int first);
    // newOrder[i] is the old row of the item that goes to row i.
    void reorder(const std::vector<int>& newOrder);
    QList<int> validRows(const QList<int>& rows) const;
    void rotate(const QList<int>& selectedRows, int (*turn)(int));
    void runOnModelThread(const std::function<void()>& work);

    QList<SourceItem> m_items;
    bool m_sortedBywidthFlag = true;
};

} // namespace folivo
