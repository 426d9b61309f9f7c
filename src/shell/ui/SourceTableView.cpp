/*
 * Implements the source table's drag and drop, its keyboard tweaks and its painting, plus the
 * delegates for the file-path and icon cells. startDrag records the dragged rows in m_draggedRows
 * and gives the pointer a see-through picture of them. Every enter and move of a drag goes through
 * follow, which asks dropGapAt for the gap and keeps it in m_gap, and paintEvent draws that gap as
 * a line. dropEvent then emits rowsDropped or urlsDropped with the gap and leaves the actual
 * change to whoever listens. m_gap goes back to -1 on leave, on drop and when a drag ends, so the
 * line never outlives the drag.
 */
#include "shell/ui/SourceTableView.h"

#include "shell/SourceListModel.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace folivo {

// Drops are accepted on the viewport as well as the view, because the drag events arrive through
// the viewport. Move is the default action because rows dragged inside the table go elsewhere in
// the same list.
SourceTableView::SourceTableView(QWidget* parent) : QTableView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Tab walking the cells would trap the keyboard in the list: the arrows move in it.
    setTabKeyNavigation(false);
    // The gap is drawn here: the view's own indicator knows nothing of rows as blocks.
    setDropIndicatorShown(false);
}

void SourceTableView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab is how the keyboard leaves a widget that takes Tab for itself; it must not
    // fall through to the view's keyboard search and move the selection.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    // Shift with Tab also counts as backwards, so Ctrl+Shift+Tab goes to the previous widget even
    // when the key arrives as Tab rather than Backtab.
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex SourceTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The list selects whole rows: Home and End go to its first and last row, as in any
    // list, rather than to the ends of the current row.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

// With rowsFromHere false, the upper half of a row gives the gap above it and the lower half the
// gap below it; dragged rows count only in the top and bottom quarters. Example: a row 3 at y 100
// that is 40 high. A drop at y 108 gives 3 either way; at y 125 files get 4 but rows get -1; at y
// 135 both get 4.
int SourceTableView::dropGapAt(const QPoint& pos, bool rowsFromHere) const
{
    const int rows = model() ? model()->rowCount() : 0;
    // rowAt gives -1 outside every row: above the top that is gap 0, and anywhere else (below the
    // last row, or an empty list) it is the end.
    const int row = rowAt(pos.y());
    if (row < 0)
        return pos.y() < 0 ? 0 : rows;
    const int top = rowViewportPosition(row);
    // A zero row height is taken as 1, so the halves and quarters below still split something.
    const int height = std::max(1, rowHeight(row));
    const int offset = pos.y() - top;
    if (!rowsFromHere)
        return offset < height / 2 ? row : row + 1;
    // Rows dragged here land only between rows; the middle of a row is no place for them.
    if (offset < height / 4)
        return row;
    if (offset >= height - height / 4)
        return row + 1;
    return -1;
}

// Connections to the previous model are dropped first, so a replaced model no longer triggers
// emptinessChanged. The call at the end brings the hint up to date for the new model, a null one
// included.
void SourceTableView::setModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QTableView::setModel(model);
    if (model) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_modelConnections.append(
                connect(model, signal, this, &SourceTableView::emptinessChanged));
        m_modelConnections.append(connect(model, &QAbstractItemModel::modelReset, this,
                                          &SourceTableView::emptinessChanged));
    }
    emptinessChanged();
}

void SourceTableView::setEmptyListHint(const QString& hint)
{
    m_emptyListHint = hint;
    emptinessChanged();
}

// The accessible description is only written when it differs. The viewport is repainted either
// way, since paintEvent draws the hint whenever there are no rows.
void SourceTableView::emptinessChanged()
{
    const bool empty = !model() || model()->rowCount() == 0;
    const QString description = empty ? m_emptyListHint : QString();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
    viewport()->update();
}

// All three tests must pass: the drag started in this view, it carries the model's row format, and
// rows are still recorded. startDrag empties m_draggedRows once exec returns, and dropEvent
// empties it as it takes the rows.
bool SourceTableView::fromHere(const QDropEvent* event) const
{
    return event->source() == this &&
           event->mimeData()->hasFormat(SourceListModel::rowsMimeType()) &&
           !m_draggedRows.isEmpty();
}

// Only rows whose strip overlaps the viewport are grabbed, at most four, stacked in the order of
// rows with no gaps, and the width is capped at 520. The pixmap has the screen's pixel ratio, so
// it is sharp on dense screens. The hot spot is the pointer's place relative to the first strip,
// clamped inside the picture: a first strip with its top at 60 and the pointer at y 75 gives a hot
// spot y of 15. A null picture means no dragged row is on screen.
QPixmap SourceTableView::dragPicture(const QList<int>& rows, QPoint* hotSpot) const
{
    constexpr int kMostRows = 4;
    const int width = std::min(viewport()->width(), 520);
    QList<QRect> strips;
    for (int row : rows) {
        const QRect strip(0, rowViewportPosition(row), width, rowHeight(row));
        if (strip.bottom() >= 0 && strip.top() < viewport()->height())
            strips.append(strip);
        if (strips.size() == kMostRows)
            break;
    }
    if (strips.isEmpty())
        return {};
    int height = 0;
    for (const QRect& strip : strips)
        height += strip.height();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(width, height) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // See-through, so the gap it is dragged to shows under it.
    painter.setOpacity(0.75);
    int y = 0;
    for (const QRect& strip : strips) {
        painter.drawPixmap(0, y, viewport()->grab(strip));
        y += strip.height();
    }
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    *hotSpot = QPoint(std::clamp(pointer.x(), 0, width - 1),
                      std::clamp(pointer.y() - strips.first().top(), 0, height - 1));
    return picture;
}

// The actions the view offers are ignored: only a move is started. QDrag takes ownership of the
// mime data once it is set, so data is deleted here only on the path where it was never handed
// over. exec blocks until the drop or the cancel, so the rows, the gap and the line are cleared
// afterwards whatever became of the drag.
void SourceTableView::startDrag(Qt::DropActions)
{
    if (!model())
        return;
    // The model refuses the whole list: there is nowhere for it to go.
    QMimeData* data = model()->mimeData(selectionModel()->selectedRows());
    const QList<int> rows = SourceListModel::draggedRows(data);
    if (rows.isEmpty()) {
        delete data;
        return;
    }
    m_draggedRows = rows;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPoint hotSpot;
    const QPixmap picture = dragPicture(rows, &hotSpot);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_draggedRows.clear();
    m_gap = -1;
    viewport()->update();
}

// Only rows from this table and URLs get a gap; anything else gets -1, so the line hides and the
// drag is refused at that spot. The viewport is repainted only when the gap changes. Rows are
// moved and files are copied.
void SourceTableView::follow(QDropEvent* event)
{
    const bool here = fromHere(event);
    const bool files = !here && event->mimeData()->hasUrls();
    const int gap = here || files ? dropGapAt(event->position().toPoint(), here) : -1;
    if (gap != m_gap) {
        m_gap = gap;
        viewport()->update();
    }
    if (gap < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(here ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void SourceTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (fromHere(event) || event->mimeData()->hasUrls()) {
        follow(event);
        // A widget that ignores the enter gets no moves: a drag coming in over the middle of
        // a row, where rows cannot land, would stay refused when it reaches a gap.
        event->accept();
    } else {
        event->ignore();
    }
}

void SourceTableView::dragMoveEvent(QDragMoveEvent* event)
{
    follow(event);
}

// Leaving the table removes the gap line.
void SourceTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_gap = -1;
    viewport()->update();
    event->accept();
}

// The gap is worked out again at the drop point, and the line is cleared before either outcome.
void SourceTableView::dropEvent(QDropEvent* event)
{
    const bool here = fromHere(event);
    const int gap = dropGapAt(event->position().toPoint(), here);
    m_gap = -1;
    viewport()->update();
    if (gap < 0) {
        event->ignore();
        return;
    }
    if (here) {
        // The rows are copied before m_draggedRows is emptied. This happens while startDrag's exec
        // is still waiting, and the receiver of the signal may change the model.
        const QList<int> rows = m_draggedRows;
        m_draggedRows.clear();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        Q_EMIT rowsDropped(rows, gap);
        return;
    }
    // Only local files are passed on. A drop that carries nothing but other URLs is refused here,
    // even though follow accepted it on the way in.
    QList<QUrl> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url);
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT urlsDropped(files, gap);
}

// When the list has no rows, the hint is drawn over the finished table in the text colour at 60%
// opacity, inset on each side by an eighth of the width, at most 48 pixels. The gap line then goes
// at the top of row m_gap, or at the bottom of the last row when m_gap equals the row count.
// Example: three rows 30 high from y 0 with gap 3 put the line at y 90. Keeping y at least 1 stops
// the 2-pixel pen from being half cut off at the top.
void SourceTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0 && !m_emptyListHint.isEmpty()) {
        QPainter painter(viewport());
        QColor text = palette().color(QPalette::Text);
        text.setAlphaF(0.6f);
        painter.setPen(text);
        const int side = std::min(viewport()->width() / 8, 48);
        painter.drawText(viewport()->rect().adjusted(side, side, -side, -side),
                         Qt::AlignCenter | Qt::TextWordWrap, m_emptyListHint);
    }
    if (m_gap < 0)
        return;
    int y = 0;
    if (rows > 0)
        y = m_gap < rows ? rowViewportPosition(m_gap)
                         : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, std::max(1, y), viewport()->width(), std::max(1, y));
}

// The style draws the background, selection and focus with the text removed. The name and the
// model's FolderRole text are then drawn as two lines, centred as a block inside the cell less 4
// by 2 pixels. Both are elided in the middle, so the start and end of each stay visible. The text
// colour follows the selection and whether the window is active. The folder font is 85% of the
// cell's, at least 6 points: 10 gives 8.5.
void FilePathDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString name = item.text;
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QColor text =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QFont subFont = option.font;
    subFont.setPointSizeF(std::max(6.0, option.font.pointSizeF() * 0.85));
    const QFontMetrics main(option.font);
    const QFontMetrics sub(subFont);
    const int height = main.height() + sub.height();
    const int top = area.top() + std::max(0, (area.height() - height) / 2);

    painter->save();
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(QRect(area.left(), top, area.width(), main.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      main.elidedText(name, Qt::ElideMiddle, area.width()));
    // Dimmer, yet readable in light and dark themes alike.
    text.setAlphaF(selected ? 0.85f : 0.65f);
    painter->setFont(subFont);
    painter->setPen(text);
    const QString folder = index.data(FolderRole).toString();
    painter->drawText(QRect(area.left(), top + main.height(), area.width(), sub.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      sub.elidedText(folder, Qt::ElideMiddle, area.width()));
    painter->restore();
}

QSize FilePathDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The row is at least two lines of the cell font plus 6 pixels, so the two drawn lines fit: a
    // 16-pixel font gives 38.
    size.setHeight(std::max(size.height(), QFontMetrics(option.font).height() * 2 + 6));
    return size;
}

QColor IconDelegate::thumbnailBackdrop()
{
    return QColor(0xa0, 0xa0, 0xa0);
}

// The style draws the background without the decoration, and the picture is centred by hand one
// pixel right and down. A non-null QImage in DecorationRole is a thumbnail. Otherwise the first
// name in IconNamesRole that the theme knows is used, at 42 by 42 at the device's ratio. With
// neither, only the background shows.
void IconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.icon = QIcon();
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap picture;
    const bool thumbnail = decoration.canConvert<QImage>() && !decoration.value<QImage>().isNull();
    if (thumbnail) {
        // Thumbnails are made at their pixel size; drawn as such, not scaled again.
        picture = QPixmap::fromImage(decoration.value<QImage>());
        // With a ratio of 1 the logical size equals the pixel size, so a 120-pixel thumbnail
        // covers 120 logical pixels even on a ratio-2 screen.
        picture.setDevicePixelRatio(1.0);
    } else {
        for (const QString& name : index.data(IconNamesRole).toStringList()) {
            const QIcon icon = QIcon::fromTheme(name);
            if (!icon.isNull()) {
                picture = icon.pixmap(QSize(42, 42), painter->device()->devicePixelRatioF());
                break;
            }
        }
    }
    if (picture.isNull())
        return;
    const QSizeF logical = picture.deviceIndependentSize();
    const QRectF target(option.rect.center().x() - logical.width() / 2 + 1,
                        option.rect.center().y() - logical.height() / 2 + 1, logical.width(),
                        logical.height());
    if (!thumbnail) {
        painter->drawPixmap(target.topLeft(), picture);
        return;
    }
    // A white logo on a white row, or a dark one on a dark row, would vanish: thumbnails sit
    // on the same mid grey whatever the row or the theme, and a frame shows where a page ends.
    painter->save();
    painter->fillRect(target, thumbnailBackdrop());
    painter->drawPixmap(target.topLeft(), picture);
    painter->setPen(option.palette.color(QPalette::Mid));
    // The frame sits half a pixel outside the target, so it surrounds the picture instead of
    // covering its edge pixels.
    painter->drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
    painter->restore();
}

} // namespace folivo
