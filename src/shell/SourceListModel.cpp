/*
 * Holds the source list as string-keyed records behind a Qt table model and turns each record into
 * per-column text and roles. Reordering operations (move to top or bottom, up or down, drag and
 * drop, sort) build a permutation of old row numbers. They pass it to reorder, which swaps in the
 * items and remaps persistent indexes in one layout change, and they return a ListSelection for
 * the view to select and scroll to. Insertion and the walk-start notice may come from other
 * threads and run on the model's thread while the caller waits. Shown row numbers are derived, so
 * edits that shift rows re-emit that column from the first affected row.
 */
#include "shell/SourceListModel.h"

#include "base/DisplayOrder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace folivo {

namespace {

// The maximal runs of consecutive rows in sorted rows, as (first, last) pairs.
std::vector<std::pair<int, int>> runsOf(const QList<int>& rows)
{
    std::vector<std::pair<int, int>> runs;
    // Expects sorted input, as validRows gives: {1, 2, 4, 5, 6, 9} yields (1, 2), (4, 6), (9, 9).
    for (int row : rows) {
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    return runs;
}

// A key stored with an invalid QVariant counts as absent, just like a missing key.
bool has(const SourceItem& item, const char* key)
{
    const auto value = item.constFind(QLatin1String(key));
    return value != item.constEnd() && value->isValid();
}

QString pathOf(const SourceItem& item)
{
    // Non-local URLs fall back to their full text, so they still have something to show and to
    // sort by.
    const QUrl url = item.value(QLatin1String(item::FilePath)).toUrl();
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QString angleCellText(const SourceItem& item)
{
    if (!has(item, item::Angle))
        return QStringLiteral("-");
    // Stored angles outside -359..359 show as 0; the turn functions below keep their results
    // inside that range.
    qint64 angle = item.value(QLatin1String(item::Angle)).toLongLong();
    if (angle < -359 || angle > 359)
        angle = 0;
    return QString::number(angle) + QChar(0x02DA);
}

QString sizeCellText(const SourceItem& item)
{
    if (!has(item, item::Width) || !has(item, item::Height))
        return QStringLiteral("-");
    char text[96];
    // Both sides are rounded to whole points, so 612 by 791.6 shows as "612 x 792"; snprintf cuts
    // the text at the buffer size.
    std::snprintf(text, sizeof text, "%.0f x %.0f",
                  item.value(QLatin1String(item::Width)).toDouble(),
                  item.value(QLatin1String(item::Height)).toDouble());
    return QString::fromLatin1(text);
}

// Negative when a goes first, positive when b does; the sign of an ascending comparison,
// turned for descending, with items lacking the value last either way.
using Comparison = std::function<int(const SourceItem&, const SourceItem&)>;

int compareByPath(const SourceItem& a, const SourceItem& b)
{
    // Folder first, then file name: "/a/z.png" comes before "/b/a.png". Returns 0 only when both
    // parts compare equal.
    const QFileInfo pathA(pathOf(a));
    const QFileInfo pathB(pathOf(b));
    const int folders = compareForDisplay(pathA.path(), pathB.path());
    return folders != 0 ? folders : compareForDisplay(pathA.fileName(), pathB.fileName());
}

int compareByKind(const SourceItem& a, const SourceItem& b)
{
    return compareForDisplay(a.value(QLatin1String(item::Kind)).toString(),
                             b.value(QLatin1String(item::Kind)).toString());
}

Comparison compareByNumber(const char* key)
{
    // The callers in this file pass item:: constants, which are static arrays, so capturing the
    // pointer is enough. Returns 0 when neither value is less.
    return [key](const SourceItem& a, const SourceItem& b) {
        const double x = a.value(QLatin1String(key)).toDouble();
        const double y = b.value(QLatin1String(key)).toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    };
}

} // namespace

const QStringList& sourceListColumnIdentifiers()
{
    // The order matches the column numbers, because sort() looks an identifier up by column index;
    // only FilePath, Kind and Size make sortBy do anything.
    static const QStringList identifiers{
        QStringLiteral("Index"),      QStringLiteral("Icon"),  QStringLiteral("FilePath"),
        QStringLiteral("Kind"),       QStringLiteral("Angle"), QStringLiteral("Size"),
        QStringLiteral("Page Count"),
    };
    return identifiers;
}

ListSelection SelectRowStartingAtRow(int start, int count, int rowCount)
{
    // Clamps rather than fails: start is moved into 0..rowCount-1 and a negative count selects
    // nothing. Example: start 8, count 3, rowCount 5 gives start 4 and rows {4}. An empty list
    // gives an empty selection.
    ListSelection selection;
    if (rowCount <= 0)
        return selection;
    if (start < 0)
        start = 0;
    if (start >= rowCount)
        start = rowCount - 1;
    const int end = std::min(rowCount, start + std::max(count, 0));
    for (int row = start; row < end; ++row)
        selection.rows.append(row);
    selection.scrollTo = start;
    return selection;
}

ListCommandStates listCommandStates(int rowCount, const QList<int>& selectedRows,
                                    bool addingEnabled)
{
    // Export and remove need only a non-empty list; selected rows out of range are ignored.
    ListCommandStates states;
    states.exportItems = rowCount > 0;
    states.removeItems = rowCount > 0;
    bool selected = false;
    bool firstSelected = false;
    bool lastSelected = false;
    for (int row : selectedRows) {
        if (row < 0 || row >= rowCount)
            continue;
        selected = true;
        firstSelected = firstSelected || row == 0;
        lastSelected = lastSelected || row == rowCount - 1;
    }
    // Moves need adding enabled, at least two rows and a valid selection. A selected first row
    // disables up and top, and a selected last row disables down and bottom.
    if (addingEnabled && rowCount >= 2 && selected) {
        states.moveToTop = states.moveUp = !firstSelected;
        states.moveDown = states.moveToBottom = !lastSelected;
    }
    states.moveControl = states.moveUp || states.moveDown;
    return states;
}

int rotatedLeft(int angle)
{
    // Outside its range the angle resets to 0: -180 turns to -270, and a further left turn gives
    // 0. Results stay within -270..359.
    return angle >= -180 && angle <= 449 ? angle - 90 : 0;
}

int rotatedRight(int angle)
{
    // Mirror of rotatedLeft: 180 turns to 270, then to 0; results stay within -359..270.
    return angle >= -449 && angle <= 180 ? angle + 90 : 0;
}

SourceListModel::SourceListModel(QObject* parent) : QAbstractTableModel(parent) {}

int SourceListModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: a valid parent has no children, and the same holds for columnCount.
    return parent.isValid() ? 0 : int(m_items.size());
}

int SourceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SourceColumnCount;
}

QVariant SourceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SourceItem& item = m_items.at(index.row());
    // The whole record is returned for any column, ahead of the per-column roles.
    if (role == ItemRole)
        return item;
    switch (index.column()) {
    case IndexColumn:
        // Numbers are derived from the row, not stored, which is why row shifts re-emit this
        // column.
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        break;
    case IconColumn:
        if (role == Qt::DecorationRole && has(item, item::Icon))
            return item.value(QLatin1String(item::Icon));
        if (role == IconNamesRole && has(item, item::IconNames))
            return item.value(QLatin1String(item::IconNames));
        // The picture alone says nothing to a screen reader.
        if (role == Qt::AccessibleTextRole)
            return qtTrId("PreviewCellAccessibleText").arg(QFileInfo(pathOf(item)).fileName());
        break;
    case FilePathColumn:
        if (role == Qt::DisplayRole)
            return QFileInfo(pathOf(item)).fileName();
        // The folder drawn under the name is read after it.
        if (role == FolderRole || role == Qt::AccessibleDescriptionRole)
            return QFileInfo(pathOf(item)).path();
        break;
    case KindColumn:
        // The column is narrow and kinds are long ("Portable Document Format (PDF)"): the
        // cell is elided, the tooltip keeps the whole name.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return item.value(QLatin1String(item::Kind)).toString();
        break;
    case AngleColumn:
        if (role == Qt::DisplayRole)
            return angleCellText(item);
        break;
    case SizeColumn:
        if (role == Qt::DisplayRole)
            return sizeCellText(item);
        break;
    case PageCountColumn:
        if (role == Qt::DisplayRole && has(item, item::PageCount))
            return QString::number(item.value(QLatin1String(item::PageCount)).toLongLong());
        break;
    default:
        break;
    }
    return {};
}

QVariant SourceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case IndexColumn:
        return qtTrId("IndexColumnTitle");
    case IconColumn:
        return qtTrId("IconColumnTitle");
    case FilePathColumn:
        return qtTrId("FilePathColumnTitle");
    case KindColumn:
        return qtTrId("KindColumnTitle");
    case AngleColumn:
        return qtTrId("AngleColumnTitle");
    case SizeColumn:
        return qtTrId("SizeColumnTitle");
    case PageCountColumn:
        return qtTrId("PageCountColumnTitle");
    default:
        return {};
    }
}

Qt::ItemFlags SourceListModel::flags(const QModelIndex& index) const
{
    // Drops land between rows (on the root), never on a row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren |
           Qt::ItemIsDragEnabled;
}

Qt::DropActions SourceListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions SourceListModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

const QString& SourceListModel::rowsMimeType()
{
    static const QString type = QStringLiteral("application/x-folivo-source-rows");
    return type;
}

QStringList SourceListModel::mimeTypes() const
{
    return {rowsMimeType(), QStringLiteral("text/uri-list")};
}

QMimeData* SourceListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this)
            rows.append(index.row());
    // A selected row brings one index per column; sorting and unique reduce them to one number per
    // row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Dragging nothing, or every row, would leave the order as it is, so no drag data is made.
    if (rows.isEmpty() || rows.size() >= m_items.size())
        return nullptr;
    // Row numbers only: the file names stay out, so that a file manager the rows are
    // dropped on cannot take the move as one of the files themselves.
    QStringList numbers;
    for (int row : rows)
        numbers.append(QString::number(row));
    auto* data = new QMimeData;
    // The payload is the sorted row numbers as comma-separated Latin-1 text, e.g. "0,2,5".
    data->setData(rowsMimeType(), numbers.join(QLatin1Char(',')).toLatin1());
    return data;
}

QList<int> SourceListModel::draggedRows(const QMimeData* data)
{
    QList<int> rows;
    if (!data || !data->hasFormat(rowsMimeType()))
        return rows;
    for (const QByteArray& number : data->data(rowsMimeType()).split(',')) {
        bool ok = false;
        const int row = number.toInt(&ok);
        // Any bad entry rejects the whole drag, and an empty payload splits into one empty entry
        // and is rejected too. Rows are not checked against the list size here; moveRowsTo drops
        // those out of range.
        if (!ok || row < 0)
            return {};
        rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void SourceListModel::runOnModelThread(const std::function<void()>& work)
{
    // Other threads wait until the work has run on the model's thread, so work may capture the
    // caller's locals by reference. On the model's own thread the work runs directly, since a
    // blocking queued call there would deadlock.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void SourceListModel::walkStarted()
{
    runOnModelThread([this] {
        // The next Size sort starts with width again, and views are told to drop their sort
        // indicator.
        m_sortedBywidthFlag = true;
        Q_EMIT sortDescriptorsCleared();
    });
}

int SourceListModel::insertItem(int row, const SourceItem& item)
{
    int inserted = -1;
    runOnModelThread([&] {
        const int count = int(m_items.size());
        // A negative row, or one past the end, appends; the row actually used is returned.
        inserted = row < 0 || row > count ? count : row;
        beginInsertRows(QModelIndex(), inserted, inserted);
        m_items.insert(inserted, item);
        endInsertRows();
        // The rows below shifted down by one, so their index numbers are redrawn.
        indexesChangedFrom(inserted + 1);
    });
    return inserted;
}

void SourceListModel::setItem(int row, const SourceItem& item)
{
    // Out-of-range rows are ignored; a valid row is replaced whole, and every column is reported
    // changed.
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    Q_EMIT dataChanged(index(row, 0), index(row, SourceColumnCount - 1));
}

std::optional<QList<SourceItem>> SourceListModel::selectedItems(const QList<int>& rows) const
{
    // Items come back in row order, not selection order; the result is nullopt when no selected
    // row exists.
    const QList<int> selected = validRows(rows);
    if (selected.isEmpty())
        return std::nullopt;
    QList<SourceItem> items;
    items.reserve(selected.size());
    for (int row : selected)
        items.append(m_items.at(row));
    return items;
}

std::optional<QList<SourceItem>> SourceListModel::allItems() const
{
    // An empty list gives nullopt rather than an empty list.
    if (m_items.isEmpty())
        return std::nullopt;
    return m_items;
}

QUrl SourceListModel::GetPathAtIndexImageList(int row) const
{
    if (row < 0 || row >= m_items.size())
        return {};
    return m_items.at(row).value(QLatin1String(item::FilePath)).toUrl();
}

QList<int> SourceListModel::validRows(const QList<int>& rows) const
{
    // Rows come back sorted, free of duplicates and in range. The move, remove and run code relies
    // on all three, e.g. binary_search and runsOf.
    QList<int> valid;
    for (int row : rows)
        if (row >= 0 && row < m_items.size())
            valid.append(row);
    std::sort(valid.begin(), valid.end());
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    return valid;
}

void SourceListModel::indexesChangedFrom(int first)
{
    // Only the index column's display text is re-emitted, from first to the last row; nothing is
    // emitted when first is past the end, as after removing the bottom rows.
    if (first < m_items.size())
        Q_EMIT dataChanged(index(first, IndexColumn), index(int(m_items.size()) - 1, IndexColumn),
                           {Qt::DisplayRole});
}

void SourceListModel::reorder(const std::vector<int>& newOrder)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newOrder[i] is the old row that ends up at row i, and it must list every row once. newRowOf
    // is its inverse: for {2, 0, 1} it is {1, 2, 0}.
    std::vector<int> newRowOf(newOrder.size());
    QList<SourceItem> items;
    items.reserve(m_items.size());
    for (size_t row = 0; row < newOrder.size(); ++row) {
        newRowOf[size_t(newOrder[row])] = int(row);
        items.append(m_items.at(newOrder[row]));
    }
    // Persistent indexes, such as the view's selection, move with their items in the same layout
    // change.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(newRowOf[size_t(old.row())], old.column()));
    m_items = std::move(items);
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ListSelection SourceListModel::remove(const QList<int>& selectedRows)
{
    const QList<int> rows = validRows(selectedRows);
    if (rows.isEmpty())
        return {};
    // Runs from the bottom up, so the rows still to go keep their numbers.
    for (qsizetype last = rows.size() - 1; last >= 0;) {
        // first is widened downward while rows stay consecutive, so each run is removed with one
        // begin/end pair: {1, 2, 5} removes 5, then 1 to 2.
        qsizetype first = last;
        while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
            --first;
        beginRemoveRows(QModelIndex(), rows.at(first), rows.at(last));
        m_items.remove(rows.at(first), rows.at(last) - rows.at(first) + 1);
        endRemoveRows();
        last = first - 1;
    }
    indexesChangedFrom(rows.first());
    // Selects the row now at the first removed position, or the last row when that position is
    // past the end. Removing {4, 5} of six leaves four rows and selects row 3; an emptied list
    // selects nothing.
    ListSelection selection;
    if (!m_items.isEmpty())
        selection.rows = {std::min(rows.first(), int(m_items.size()) - 1)};
    return selection;
}

void SourceListModel::removeAll()
{
    // A reset drops all rows and persistent indexes at once instead of reporting each removal.
    beginResetModel();
    m_items.clear();
    endResetModel();
}

QList<int> SourceListModel::selectAll() const
{
    QList<int> rows(m_items.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

ListSelection SourceListModel::moveTop(const QList<int>& selectedRows)
{
    const QList<int> rows = validRows(selectedRows);
    if (rows.isEmpty())
        return {};
    // Selected rows come first in their order, then the rest as they were; the selection becomes
    // rows 0 to k-1 for k moved rows.
    std::vector<int> order(rows.begin(), rows.end());
    for (int row = 0; row < m_items.size(); ++row)
        if (!std::binary_search(rows.begin(), rows.end(), row))
            order.push_back(row);
    reorder(order);
    return SelectRowStartingAtRow(0, int(rows.size()), int(m_items.size()));
}

ListSelection SourceListModel::moveBottom(const QList<int>& selectedRows)
{
    const QList<int> rows = validRows(selectedRows);
    if (rows.isEmpty())
        return {};
    std::vector<int> order;
    for (int row = 0; row < m_items.size(); ++row)
        if (!std::binary_search(rows.begin(), rows.end(), row))
            order.push_back(row);
    order.insert(order.end(), rows.begin(), rows.end());
    reorder(order);
    const int count = int(m_items.size());
    ListSelection selection =
        SelectRowStartingAtRow(count - int(rows.size()), int(rows.size()), count);
    // Scrolls to the list's end rather than to the first moved row.
    selection.scrollTo = count - 1;
    return selection;
}

ListSelection SourceListModel::moveRowsTo(const QList<int>& draggedRows, int dropRow)
{
    const QList<int> rows = validRows(draggedRows);
    const int count = int(m_items.size());
    if (rows.isEmpty() || rows.size() == count)
        return {};
    dropRow = std::clamp(dropRow, 0, count);
    // dropRow is a gap in the current numbering; once the dragged rows leave, that gap moves up by
    // the number of dragged rows above it. Example: six rows, drag {1, 2}, drop at 5: above is 2,
    // start is 3, and the order becomes {0, 3, 4, 1, 2, 5}.
    const int above =
        int(std::count_if(rows.begin(), rows.end(), [dropRow](int row) { return row < dropRow; }));
    const int start = dropRow - above;
    std::vector<int> order;
    for (int row = 0; row < count; ++row)
        if (!std::binary_search(rows.begin(), rows.end(), row))
            order.push_back(row);
    order.insert(order.begin() + start, rows.begin(), rows.end());
    reorder(order);
    return SelectRowStartingAtRow(start, int(rows.size()), count);
}

ListSelection SourceListModel::moveUp(const QList<int>& selectedRows)
{
    const QList<int> rows = validRows(selectedRows);
    // Nothing moves when the first row is selected; the valid rows come back unchanged, with
    // scrollTo -1.
    if (rows.isEmpty() || rows.first() == 0)
        return {rows, -1};
    std::vector<int> order(size_t(m_items.size()));
    std::iota(order.begin(), order.end(), 0);
    // Each run takes the row above it down past its end; runs are apart by at least one
    // unselected row, so they never compete for the same row.
    for (const auto& [first, last] : runsOf(rows)) {
        const int above = first - 1;
        // Left-rotating [above, last] moves the row above to the run's end: rows {2, 3} of five
        // turn {0,1,2,3,4} into {0,2,3,1,4}, and the selection becomes {1, 2}.
        std::rotate(order.begin() + above, order.begin() + above + 1, order.begin() + last + 1);
    }
    reorder(order);
    ListSelection selection;
    for (int row : rows)
        selection.rows.append(row - 1);
    selection.scrollTo = selection.rows.first();
    return selection;
}

ListSelection SourceListModel::moveDown(const QList<int>& selectedRows)
{
    const QList<int> rows = validRows(selectedRows);
    if (rows.isEmpty() || rows.last() == m_items.size() - 1)
        return {rows, -1};
    std::vector<int> order(size_t(m_items.size()));
    std::iota(order.begin(), order.end(), 0);
    for (const auto& [first, last] : runsOf(rows)) {
        const int below = last + 1;
        // Right-rotating [first, below] brings the row below to the run's start: rows {1, 2} of
        // five give {0,3,1,2,4}, and the selection becomes {2, 3}.
        std::rotate(order.begin() + first, order.begin() + below, order.begin() + below + 1);
    }
    reorder(order);
    ListSelection selection;
    for (int row : rows)
        selection.rows.append(row + 1);
    selection.scrollTo = selection.rows.last();
    return selection;
}

void SourceListModel::rotate(const QList<int>& selectedRows, int (*turn)(int))
{
    for (int row : validRows(selectedRows)) {
        SourceItem& item = m_items[row];
        // Records without an angle are left alone, and only the angle cell is reported changed.
        if (!has(item, item::Angle))
            continue;
        item.insert(QLatin1String(item::Angle),
                    turn(item.value(QLatin1String(item::Angle)).toInt()));
        const QModelIndex cell = index(row, AngleColumn);
        Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
    }
}

void SourceListModel::rotateLeft(const QList<int>& selectedRows)
{
    rotate(selectedRows, rotatedLeft);
}

void SourceListModel::rotateRight(const QList<int>& selectedRows)
{
    rotate(selectedRows, rotatedRight);
}

void SourceListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the identifier list gives an empty string, which sortBy ignores.
    sortBy(sourceListColumnIdentifiers().value(column), order == Qt::AscendingOrder);
}

void SourceListModel::sortBy(const QString& identifier, bool ascending)
{
    const char* required = nullptr;
    Comparison compare;
    if (identifier == QLatin1String("FilePath")) {
        required = item::FilePath;
        compare = compareByPath;
    } else if (identifier == QLatin1String("Kind")) {
        required = item::Kind;
        compare = compareByKind;
    } else if (identifier == QLatin1String("Size")) {
        // Example: with the flag set, ascending sorts by width and keeps the flag, while
        // descending sorts by width and switches the next Size sort to height.
        const bool byWidth = m_sortedBywidthFlag;
        required = byWidth ? item::Width : item::Height;
        compare = compareByNumber(required);
        // Ascending keeps the dimension and descending passes on to the other one, so
        // alternating clicks visit both dimensions in both directions.
        if (!ascending)
            m_sortedBywidthFlag = !byWidth;
    } else {
        return;
    }

    std::vector<int> order(size_t(m_items.size()));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so equal items keep their current order. Items lacking the value go last
    // in both directions and stay in order among themselves, and descending tests result > 0 so
    // that ties still compare as equal.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SourceItem& x = m_items.at(a);
        const SourceItem& y = m_items.at(b);
        const bool hasX = has(x, required);
        const bool hasY = has(y, required);
        if (!hasX || !hasY)
            return hasX && !hasY;
        const int result = compare(x, y);
        return ascending ? result < 0 : result > 0;
    });
    reorder(order);
}

} // namespace folivo
