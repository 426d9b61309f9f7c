#pragma once

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>

namespace folivo {

// The source table: rows dragged inside it move as one block to the gap they are dropped on,
// and files dropped from outside are added at the gap. The view only tells where; the list
// and the add job do the rest. It is one stop on the window's Tab chain: Tab and Ctrl+Tab
// leave it, and the keys that move within it move between rows.
class SourceTableView : public QTableView {
    Q_OBJECT

public:
    explicit SourceTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // Drawn in the empty list, and its accessible description while it is empty, so a
    // screen reader tells how to fill it as well.
    void setEmptyListHint(const QString& hint);
    QString emptyListHint() const { return m_emptyListHint; }

    // The gap a drop at pos (viewport coordinates) lands in, 0 to rowCount; -1 for a drop of
    // dragged rows onto the middle of a row, which moves nothing.
    int dropGapAt(const QPoint& pos, bool rowsFromHere) const;

Q_SIGNALS:
    void rowsDropped(const QList<int>& rows, int gap);
    void urlsDropped(const QList<QUrl>& urls, int gap);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fromHere(const QDropEvent* event) const;
    // What the pointer carries: the dragged rows as far as they are on screen.
    QPixmap dragPicture(const QList<int>& rows, QPoint* hotSpot) const;
    // Accepts or ignores a drag over the table and keeps the gap to draw.
    void follow(QDropEvent* event);
    void emptinessChanged();

    QList<int> m_draggedRows;
    QString m_emptyListHint;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_gap = -1;
};

// The "FilePath" cell: the file's name over its folder, smaller and dimmer.
class FilePathDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The "Icon" cell: the thumbnail at its pixel size on a neutral backdrop in a frame, or the
// theme's icon for the file's type.
class IconDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // What shows through a thumbnail's transparent pixels.
    static QColor thumbnailBackdrop();
};

} // namespace folivo
