/*
 * Tests SourceListModel: the texts and roles each column derives from an item's values, the
 * dataChanged ranges sent when rows shift, the move, drag and remove commands with the
 * ListSelection they return, sorting, and the free helpers for rotation, row selection and command
 * states. Most tests build rows with fill, whose file names are the integers 0 to n-1. order then
 * reads those names back, so a list of ints shows where every item came from. Each case builds a
 * fresh model, so no state carries over between cases.
 */
#include "shell/SourceListModel.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The smallest item the tests use: a local file URL plus an Angle of 0. The rotation and cell
// tests remove or replace the Angle where they need it missing or different.
SourceItem named(const QString& path)
{
    SourceItem item;
    item.insert(QLatin1String(item::FilePath), QUrl::fromLocalFile(path));
    item.insert(QLatin1String(item::Angle), 0);
    return item;
}

// A model of count rows named "0" to "count - 1".
void fill(SourceListModel& model, int count)
{
    // Row -1 appends. So row i is named "/r/i", and its FilePath cell shows just "i".
    for (int i = 0; i < count; ++i)
        model.insertItem(-1, named(QStringLiteral("/r/%1").arg(i)));
}

// The rows' names, which tell where each item came from.
QList<int> order(const SourceListModel& model)
{
    // The FilePath cell shows only the file name, so toInt works only for rows named with plain
    // integers, as fill and named("/r/9") make them.
    QList<int> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, FilePathColumn).data().toString().toInt());
    return names;
}

// The ranges of the dataChanged signals a model sends while alive.
struct ChangeLog {
    // The lambda captures this and the connection has no context object. A ChangeLog therefore
    // must not be copied or moved, and must not be used after the model it watches is gone.
    explicit ChangeLog(SourceListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             ranges.append({from, to});
                         });
    }
    QList<std::pair<QModelIndex, QModelIndex>> ranges;
};

// Returns an empty string when the role has no data, which the cases below treat differently from
// an invalid QVariant.
QString cell(const SourceListModel& model, int row, int column, int role = Qt::DisplayRole)
{
    return model.index(row, column).data(role).toString();
}

// Pins the seven identifiers in their fixed order. It also checks that every header has a real
// title rather than an empty string or an untranslated key ending in "ColumnTitle".
TEST(SourceListModel, ColumnsComeInTheWindowsOrderWithTitles)
{
    SourceListModel model;
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(sourceListColumnIdentifiers(),
              QStringList({"Index", "Icon", "FilePath", "Kind", "Angle", "Size", "Page Count"}));
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_FALSE(title.endsWith(QLatin1String("ColumnTitle"))) << title.toStdString();
    }
}

// Angle and size are expected display texts, with "-" for a missing value. pageCount is nullopt
// when the cell must hold no data at all.
struct CellCase {
    const char* name;
    SourceItem item;
    const char* angle;
    const char* size;
    std::optional<QString> pageCount;
};

// Takes the item by value and returns the changed copy, so calls can nest without touching their
// argument.
SourceItem with(SourceItem item, const char* key, const QVariant& value)
{
    item.insert(QLatin1String(key), value);
    return item;
}

TEST(SourceListModel, CellTextsFollowTheItemsValues)
{
    // The folder and the spaces in the name check that FilePath shows only "page 1.png", while
    // FolderRole gives "/scans/2024".
    const SourceItem base = named(QStringLiteral("/scans/2024/page 1.png"));
    const SourceItem noAngle = [&] {
        SourceItem item = base;
        item.remove(QLatin1String(item::Angle));
        return item;
    }();
    const SourceItem sized =
        with(with(base, item::Width, 612.0), item::Height, 791.6); // rounds to 792
    // Angles from -359 to 359 show unchanged with a U+02DA ring, and 360 and -450 both show 0. The
    // size shows only when both Width and Height are present: either one alone gives "-".
    const CellCase cases[] = {
        {"zero", base, "0\u02DA", "-", std::nullopt},
        {"no angle", noAngle, "-", "-", std::nullopt},
        {"minus 270", with(base, item::Angle, -270), "-270\u02DA", "-", std::nullopt},
        {"359 shown", with(base, item::Angle, 359), "359\u02DA", "-", std::nullopt},
        {"-359 shown", with(base, item::Angle, -359), "-359\u02DA", "-", std::nullopt},
        {"360 shows 0", with(base, item::Angle, 360), "0\u02DA", "-", std::nullopt},
        {"-450 shows 0", with(base, item::Angle, -450), "0\u02DA", "-", std::nullopt},
        {"size", sized, "0\u02DA", "612 x 792", std::nullopt},
        {"width only", with(base, item::Width, 10.0), "0\u02DA", "-", std::nullopt},
        {"height only", with(base, item::Height, 10.0), "0\u02DA", "-", std::nullopt},
        {"pages", with(sized, item::PageCount, 117), "0\u02DA", "612 x 792", QStringLiteral("117")},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model per case, so inserting at row 0 makes the case's item the only row.
        SourceListModel model;
        model.insertItem(0, c.item);
        EXPECT_EQ(cell(model, 0, AngleColumn), QString::fromUtf8(c.angle));
        EXPECT_EQ(cell(model, 0, SizeColumn), QString::fromUtf8(c.size));
        const QVariant pages = model.index(0, PageCountColumn).data();
        // Unlike angle and size, a missing page count is an invalid QVariant rather than a "-"
        // text.
        EXPECT_EQ(pages.isValid(), c.pageCount.has_value());
        if (c.pageCount) {
            EXPECT_EQ(pages.toString(), *c.pageCount);
        }
        EXPECT_EQ(cell(model, 0, FilePathColumn), QStringLiteral("page 1.png"));
        EXPECT_EQ(cell(model, 0, FilePathColumn, FolderRole), QStringLiteral("/scans/2024"));
    }
}

// Twelve filler rows plus two inserted at the top make fourteen rows. The index cell is 1-based,
// so row 0 shows "1" and row 13 shows "14".
TEST(SourceListModel, IndexKindAndIconCells)
{
    SourceListModel model;
    fill(model, 12);
    SourceItem pdf = with(named(QStringLiteral("/d/a.pdf")), item::Kind,
                          QStringLiteral("Portable Document Format (PDF)"));
    pdf.insert(QLatin1String(item::IconNames), QStringList{"application-pdf", "x-office-document"});
    QImage icon(42, 30, QImage::Format_RGB888);
    icon.fill(Qt::red);
    const SourceItem image = with(named(QStringLiteral("/d/b.png")), item::Icon, icon);
    model.insertItem(0, pdf);
    model.insertItem(1, image);

    EXPECT_EQ(cell(model, 0, IndexColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(model, 13, IndexColumn), QStringLiteral("14"));
    EXPECT_EQ(cell(model, 0, KindColumn), QStringLiteral("Portable Document Format (PDF)"));
    // The PDF item has IconNames but no Icon, so it has no decoration and its names come through
    // IconNamesRole. The image item has an Icon, so its QImage is the decoration and the cell has
    // no display text.
    EXPECT_FALSE(model.index(0, IconColumn).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(model.index(0, IconColumn).data(IconNamesRole).toStringList(),
              QStringList({"application-pdf", "x-office-document"}));
    EXPECT_EQ(model.index(1, IconColumn).data(Qt::DecorationRole).value<QImage>(), icon);
    EXPECT_FALSE(model.index(1, IconColumn).data(Qt::DisplayRole).isValid());
    // ItemRole returns the whole item map, whichever column is asked.
    EXPECT_EQ(model.index(1, KindColumn).data(ItemRole).toMap(), image);
    EXPECT_FALSE(model.flags(model.index(0, FilePathColumn)) & Qt::ItemIsEditable);
}

// insertItem returns the row the item landed on.
TEST(SourceListModel, InsertingInTheMiddleRenumbersTheRowsBelow)
{
    SourceListModel model;
    fill(model, 4);
    ChangeLog changed(model);
    EXPECT_EQ(model.insertItem(1, named(QStringLiteral("/r/9"))), 1);
    EXPECT_EQ(order(model), QList<int>({0, 9, 1, 2, 3}));
    // Inserting at row 1 shifts the old rows 1 to 3 down to 2 to 4, so their index numbers change.
    // The model signals exactly that range, and only in the IndexColumn.
    ASSERT_EQ(changed.ranges.size(), 1);
    EXPECT_EQ(changed.ranges[0].first, model.index(2, IndexColumn));
    EXPECT_EQ(changed.ranges[0].second, model.index(4, IndexColumn));
    // Past the end or negative: appended.
    EXPECT_EQ(model.insertItem(99, named(QStringLiteral("/r/7"))), 5);
    EXPECT_EQ(model.insertItem(-1, named(QStringLiteral("/r/8"))), 6);
    EXPECT_EQ(order(model), QList<int>({0, 9, 1, 2, 3, 7, 8}));
}

// Picks which of the five model commands a case runs.
enum class Edit { Top, Up, Down, Bottom, Remove };

// selected holds 0-based input rows, and order is the expected list of original names afterwards.
// selection and scrollTo are the ListSelection expected back, with scrollTo -1 meaning no scroll.
struct EditCase {
    const char* name;
    int rows;
    Edit edit;
    QList<int> selected;
    QList<int> order;
    QList<int> selection;
    int scrollTo;
};

TEST(SourceListModel, EditingCommandsGiveTheirOrderAndSelection)
{
    // Other traces: "down, two runs" swaps 0 with 1 and swaps the run 2,3 with 4, giving
    // 1,0,4,2,3. "top" gathers rows 1 and 3 at the front in list order, whatever order they were
    // given in. "Remove" selects the row now at the first removed position, or the last row if
    // that position is past the end, and never scrolls. A move that touches the first row (up) or
    // the last row (down) changes nothing and returns the selection unchanged with scrollTo -1.
    const EditCase cases[] = {
        // Rows 2, 3 and 5 (1-based) of five, moved up: 2, 3, 1, 5, 4 with 1, 2, 4 selected.
        {"up, two runs", 5, Edit::Up, {1, 2, 4}, {1, 2, 0, 4, 3}, {0, 1, 3}, 0},
        {"up, any order and twice", 5, Edit::Up, {4, 2, 1, 2}, {1, 2, 0, 4, 3}, {0, 1, 3}, 0},
        {"up, one row", 3, Edit::Up, {2}, {0, 2, 1}, {1}, 1},
        {"up refused from the first row", 4, Edit::Up, {0, 2}, {0, 1, 2, 3}, {0, 2}, -1},
        {"down, two runs", 5, Edit::Down, {0, 2, 3}, {1, 0, 4, 2, 3}, {1, 3, 4}, 4},
        {"down refused from the last row", 3, Edit::Down, {2}, {0, 1, 2}, {2}, -1},
        {"top keeps the order", 5, Edit::Top, {3, 1}, {1, 3, 0, 2, 4}, {0, 1}, 0},
        {"bottom keeps the order", 5, Edit::Bottom, {2, 0}, {1, 3, 4, 0, 2}, {3, 4}, 4},
        {"top of nothing", 3, Edit::Top, {}, {0, 1, 2}, {}, -1},
        {"remove selects where the first was", 5, Edit::Remove, {1, 3}, {0, 2, 4}, {1}, -1},
        {"remove the last row", 5, Edit::Remove, {4}, {0, 1, 2, 3}, {3}, -1},
        {"remove the last rows", 5, Edit::Remove, {2, 3, 4}, {0, 1}, {1}, -1},
        {"remove everything", 3, Edit::Remove, {0, 1, 2}, {}, {}, -1},
        {"remove nothing", 3, Edit::Remove, {}, {0, 1, 2}, {}, -1},
        {"remove ignores rows that are not there", 3, Edit::Remove, {1, 7, -1}, {0, 2}, {1}, -1},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        SourceListModel model;
        fill(model, c.rows);
        ListSelection result;
        switch (c.edit) {
        case Edit::Top:
            result = model.moveTop(c.selected);
            break;
        case Edit::Up:
            result = model.moveUp(c.selected);
            break;
        case Edit::Down:
            result = model.moveDown(c.selected);
            break;
        case Edit::Bottom:
            result = model.moveBottom(c.selected);
            break;
        case Edit::Remove:
            result = model.remove(c.selected);
            break;
        }
        EXPECT_EQ(order(model), c.order);
        EXPECT_EQ(result.rows, c.selection);
        EXPECT_EQ(result.scrollTo, c.scrollTo);
    }
}

// Rows dragged inside the table land as one block in the gap they were dropped on.
TEST(SourceListModel, DraggedRowsLandAsOneBlockAtTheDropGap)
{
    // dropRow is a gap index from 0 to the row count, not a row. In "around itself", rows 1 and 3
    // are dropped at gap 2, before original row 2: row 0 stays first, the block 1,3 follows, then
    // 2 and 4. Dragging every row leaves the order alone and returns an empty selection.
    const struct {
        const char* name;
        QList<int> dragged;
        int dropRow;
        QList<int> order;
        QList<int> selection;
    } cases[] = {
        {"down past others", {0, 1}, 4, {2, 3, 0, 1, 4}, {2, 3}},
        {"up, gaps kept in order", {4, 2}, 1, {0, 2, 4, 1, 3}, {1, 2}},
        {"to the end", {1}, 5, {0, 2, 3, 4, 1}, {4}},
        {"onto its own gap", {2}, 2, {0, 1, 2, 3, 4}, {2}},
        {"around itself", {1, 3}, 2, {0, 1, 3, 2, 4}, {1, 2}},
        {"every row is refused", {0, 1, 2, 3, 4}, 0, {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceListModel model;
        fill(model, 5);
        const ListSelection result = model.moveRowsTo(c.dragged, c.dropRow);
        EXPECT_EQ(order(model), c.order);
        EXPECT_EQ(result.rows, c.selection);
    }
}

// Only column 0 is selected, so each row gives one index. The view's selection stays on the same
// items because the move is a single layoutChanged, not removals and insertions.
TEST(SourceListModel, MovesKeepAViewsSelectionOnTheSameItems)
{
    SourceListModel model;
    fill(model, 5);
    QItemSelectionModel selection(&model);
    for (int row : {1, 2, 4})
        selection.select(model.index(row, 0), QItemSelectionModel::Select);
    int layouts = 0;
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    const ListSelection result = model.moveUp({1, 2, 4});
    EXPECT_EQ(layouts, 1);
    QList<int> selected;
    for (const QModelIndex& index : selection.selectedIndexes())
        selected.append(index.row());
    // selectedIndexes has no guaranteed order, so the rows are sorted before they are compared
    // with result.rows.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, result.rows);
}

TEST(SourceListModel, RemoveAllAndSelectAll)
{
    SourceListModel model;
    fill(model, 3);
    EXPECT_EQ(model.selectAll(), QList<int>({0, 1, 2}));
    // selectedItems returns the items in row order rather than the order given, and an empty row
    // list gives a false result rather than an empty list.
    EXPECT_EQ(model.selectedItems({2, 0})->size(), 2);
    EXPECT_EQ(model.selectedItems({2, 0})->first(), model.item(0));
    EXPECT_FALSE(model.selectedItems({}));
    EXPECT_EQ(model.GetPathAtIndexImageList(1), QUrl::fromLocalFile(QStringLiteral("/r/1")));
    // Row 3 is past the last of three rows and gives an empty URL.
    EXPECT_TRUE(model.GetPathAtIndexImageList(3).isEmpty());
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // removeAll sends one modelReset rather than removing rows one by one.
    model.removeAll();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.selectAll().isEmpty());
    EXPECT_FALSE(model.allItems());
}

// Left subtracts 90 and right adds 90, and each result is checked against this table. -270 left
// and 270 right give 0, and off-grid inputs such as 449 right, -181 left and 181 right also give
// 0.
TEST(SourceListModel, RotationCyclesAndSteps)
{
    const struct {
        int from;
        int left;
        int right;
    } steps[] = {
        {0, -90, 90},    {-90, -180, 0}, {-180, -270, -90}, {-270, 0, -180}, {90, 0, 180},
        {180, 90, 270},  {270, 180, 0},  {449, 359, 0},     {450, 0, 0},     {-181, 0, -91},
        {-449, 0, -359}, {-450, 0, 0},   {181, 91, 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(rotatedLeft(step.from), step.left) << step.from;
        EXPECT_EQ(rotatedRight(step.from), step.right) << step.from;
    }

    SourceListModel model;
    fill(model, 3);
    // Row 2 loses its Angle. Rotating it must not add one back (checked below), while row 1,
    // outside the rotated rows, stays at 0.
    SourceItem noAngle = model.item(2);
    noAngle.remove(QLatin1String(item::Angle));
    model.setItem(2, noAngle);
    QStringList left;
    for (int click = 0; click < 4; ++click) {
        model.rotateLeft({0, 2});
        left.append(cell(model, 0, AngleColumn));
    }
    EXPECT_EQ(left, QStringList({"-90\u02DA", "-180\u02DA", "-270\u02DA", "0\u02DA"}));
    EXPECT_FALSE(model.item(2).contains(QLatin1String(item::Angle)));
    EXPECT_EQ(model.item(1).value(QLatin1String(item::Angle)).toInt(), 0);

    // Each rotation sends one dataChanged covering only the Angle cell of the rotated row.
    ChangeLog changed(model);
    model.rotateLeft({1});
    model.rotateRight({1});
    EXPECT_EQ(model.item(1).value(QLatin1String(item::Angle)).toInt(), 0);
    ASSERT_EQ(changed.ranges.size(), 2);
    for (const auto& [from, to] : changed.ranges) {
        EXPECT_EQ(from, model.index(1, AngleColumn));
        EXPECT_EQ(to, model.index(1, AngleColumn));
    }
}

// Width and height are set only when given, so tests can build items that lack either value. Kind
// is set only when not empty.
SourceItem sizedItem(const QString& path, std::optional<double> width, std::optional<double> height,
                     const QString& kind = {})
{
    SourceItem item = named(path);
    if (width)
        item.insert(QLatin1String(item::Width), *width);
    if (height)
        item.insert(QLatin1String(item::Height), *height);
    if (!kind.isEmpty())
        item.insert(QLatin1String(item::Kind), kind);
    return item;
}

// The display names, used where the tests compare sort results by file name.
QStringList names(const SourceListModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(cell(model, row, FilePathColumn));
    return list;
}

// Ascending compares the folder first: /a, then /a/x, then /b. Within a folder it compares names
// ignoring case and taking numbers by value, so "scan 2" comes before "scan 10". sortBy with false
// gives the exact reverse here.
TEST(SourceListModel, SortingByPathComparesFoldersThenNamesForDisplay)
{
    SourceListModel model;
    for (const char* path : {"/b/scan 10.png", "/a/Scan 2.png", "/b/scan 2.png", "/a/scan 1.png",
                             "/a/x/a.png", "/b/Scan 1.png"})
        model.insertItem(-1, named(QString::fromUtf8(path)));
    model.sort(FilePathColumn, Qt::AscendingOrder);
    EXPECT_EQ(names(model), QStringList({"scan 1.png", "Scan 2.png", "a.png", "Scan 1.png",
                                         "scan 2.png", "scan 10.png"}));
    model.sortBy(QStringLiteral("FilePath"), false);
    EXPECT_EQ(names(model), QStringList({"scan 10.png", "scan 2.png", "Scan 1.png", "a.png",
                                         "Scan 2.png", "scan 1.png"}));
    // Columns that do not sort leave the list alone.
    const QStringList before = names(model);
    model.sort(AngleColumn, Qt::AscendingOrder);
    model.sort(IndexColumn, Qt::DescendingOrder);
    EXPECT_EQ(names(model), before);
}

// The items with no Kind or no size stay last in both directions, and none1 stays ahead of none2.
// Size sorts here compare widths: tiff's 5 before jpeg's 9 ascending.
TEST(SourceListModel, SortingPutsItemsWithoutTheValueLastBothWays)
{
    SourceListModel model;
    model.insertItem(-1, sizedItem(QStringLiteral("/k/none1"), {}, {}));
    model.insertItem(-1, sizedItem(QStringLiteral("/k/tiff"), 5, 5, QStringLiteral("TIFF image")));
    model.insertItem(-1, sizedItem(QStringLiteral("/k/none2"), {}, {}));
    model.insertItem(-1, sizedItem(QStringLiteral("/k/jpeg"), 9, 1, QStringLiteral("JPEG image")));
    model.sortBy(QStringLiteral("Kind"), true);
    EXPECT_EQ(names(model), QStringList({"jpeg", "tiff", "none1", "none2"}));
    model.sortBy(QStringLiteral("Kind"), false);
    EXPECT_EQ(names(model), QStringList({"tiff", "jpeg", "none1", "none2"}));
    model.sortBy(QStringLiteral("Size"), true);
    EXPECT_EQ(names(model), QStringList({"tiff", "jpeg", "none1", "none2"}));
    model.sortBy(QStringLiteral("Size"), false);
    EXPECT_EQ(names(model), QStringList({"jpeg", "tiff", "none1", "none2"}));
}

// Sorting by Size again and again cycles through four steps: width ascending, width descending,
// height ascending, height descending. sortedBywidthFlag after each click tells whether the next
// click sorts by width.
TEST(SourceListModel, SizeHeaderClicksCycleThroughWidthAndHeightAndAddingRestarts)
{
    SourceListModel model;
    // Widths and heights in opposite orders, so each step shows which one was used.
    model.insertItem(-1, sizedItem(QStringLiteral("/s/w1h3"), 1, 3));
    model.insertItem(-1, sizedItem(QStringLiteral("/s/w3h1"), 3, 1));
    model.insertItem(-1, sizedItem(QStringLiteral("/s/w2h2"), 2, 2));
    const QStringList widthUp{"w1h3", "w2h2", "w3h1"};
    const QStringList widthDown{"w3h1", "w2h2", "w1h3"};
    // The heights run opposite to the widths, so height ascending gives the same list as width
    // descending.
    const QStringList heightUp = widthDown;
    const QStringList heightDown = widthUp;

    const struct {
        Qt::SortOrder order;
        QStringList expected;
        bool flagAfter;
    } clicks[] = {
        {Qt::AscendingOrder, widthUp, true},   {Qt::DescendingOrder, widthDown, false},
        {Qt::AscendingOrder, heightUp, false}, {Qt::DescendingOrder, heightDown, true},
        {Qt::AscendingOrder, widthUp, true},   {Qt::DescendingOrder, widthDown, false},
    };
    int click = 0;
    for (const auto& step : clicks) {
        SCOPED_TRACE(++click);
        model.sort(SizeColumn, step.order);
        EXPECT_EQ(names(model), step.expected);
        EXPECT_EQ(model.sortedBywidthFlag(), step.flagAfter);
    }

    // Halfway through the cycle an add job begins: the next click sorts by width again.
    int cleared = 0;
    // walkStarted clears the sort descriptors once and sets the flag back to true, so the next
    // Size click starts the cycle again with width ascending.
    QObject::connect(&model, &SourceListModel::sortDescriptorsCleared, [&] { ++cleared; });
    model.walkStarted();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(model.sortedBywidthFlag());
    model.sort(SizeColumn, Qt::AscendingOrder);
    EXPECT_EQ(names(model), widthUp);
}

// Arguments: start row, count and row total. Start is clamped into 0 to rows-1, and the run stops
// at the last row. So 8 with 5 of 10 gives 8 and 9, and 25 gives 9. scrollTo is the first selected
// row, or -1 with no rows.
TEST(SourceListModel, SelectRowStartingAtRowClampsToTheList)
{
    const struct {
        int start;
        int count;
        int rows;
        QList<int> selected;
        int scrollTo;
    } cases[] = {
        {2, 3, 10, {2, 3, 4}, 2}, {-4, 2, 10, {0, 1}, 0}, {10, 3, 10, {9}, 9},
        {25, 1, 10, {9}, 9},      {8, 5, 10, {8, 9}, 8},  {0, 2, 0, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const ListSelection selection = SelectRowStartingAtRow(c.start, c.count, c.rows);
        EXPECT_EQ(selection.rows, c.selected);
        EXPECT_EQ(selection.scrollTo, c.scrollTo);
    }
}

// Export and remove need only rows, so they stay on with no selection and while adding is false.
// The moves need a selection and adding to be true. Up is off when the selection holds row 0, and
// down is off when it holds the last row. moveControl is on when either direction is.
TEST(SourceListModel, ListCommandsAreEnabledByRowsAndSelection)
{
    const struct {
        const char* name;
        int rows;
        QList<int> selected;
        bool adding;
        bool exportAndRemove;
        bool upward;
        bool downward;
    } cases[] = {
        {"empty", 0, {}, true, false, false, false},
        {"one row selected", 1, {0}, true, true, false, false},
        {"no selection", 3, {}, true, true, false, false},
        {"middle", 3, {1}, true, true, true, true},
        {"first", 3, {0, 1}, true, true, false, true},
        {"last", 3, {2}, true, true, true, false},
        {"first and last", 3, {0, 2}, true, true, false, false},
        {"while exporting", 3, {1}, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListCommandStates states = listCommandStates(c.rows, c.selected, c.adding);
        EXPECT_EQ(states.exportItems, c.exportAndRemove);
        EXPECT_EQ(states.removeItems, c.exportAndRemove);
        EXPECT_EQ(states.moveToTop, c.upward);
        EXPECT_EQ(states.moveUp, c.upward);
        EXPECT_EQ(states.moveDown, c.downward);
        EXPECT_EQ(states.moveToBottom, c.downward);
        EXPECT_EQ(states.moveControl, c.upward || c.downward);
    }
}

} // namespace
} // namespace folivo
