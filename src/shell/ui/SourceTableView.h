#pragma once

#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>

namespace folivo {

// The source table: rows dragged inside it move as one block to the gap they are dropped on,
// and files dropped from outside are added at the gap. The view only tells where; the list
// and the add job do the rest.
class SourceTableView : public QTableView {
    Q_OBJECT

public:
    explicit SourceTableView(QWidget* parent = nullptr);

    // The gap a drop at pos (viewport coordinates) lands in, 0 to rowCount; -1 for a drop of
    // dragged rows onto the middle of a row, which moves nothing.
    int dropGapAt(const QPoint& pos, bool rowsFromHere) const;

    // The private type of a drag of rows within this table.
    static const QString& rowsMimeType();

Q_SIGNALS:
    void rowsDropped(const QList<int>& rows, int gap);
    void urlsDropped(const QList<QUrl>& urls, int gap);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fromHere(const QDropEvent* event) const;
    // Accepts or ignores a drag over the table and keeps the gap to draw.
    void follow(QDropEvent* event);

    QList<int> m_draggedRows;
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

// The "Icon" cell: the thumbnail at its pixel size, or the theme's icon for the file's type.
class IconDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace folivo
