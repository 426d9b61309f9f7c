#pragma once

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

class QVBoxLayout;

namespace folivo {

// The header row of a group: the whole row is one button, so a click anywhere on it opens or
// closes the group, while pressing, dragging out and releasing does nothing.
class OutlineHeader : public QAbstractButton {
    Q_OBJECT

public:
    explicit OutlineHeader(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The option groups beside the list: a header row per group and, under the one open group,
// its panel. At most one group is open at a time.
class OptionsOutline : public QScrollArea {
    Q_OBJECT

public:
    explicit OptionsOutline(QWidget* parent = nullptr);

    // Appends a group; the outline takes the panel.
    void addGroup(const QString& title, QWidget* panel);
    int groupCount() const { return int(m_groups.size()); }
    OutlineHeader* header(int group) const;
    QWidget* panel(int group) const;

    // The group whose panel is view, or -1.
    int GetRowIndexForOutlineView(const QWidget* view) const;
    // Opens the group holding view and closes the others; nothing for a view no group holds.
    void ExpandOutlineItem(const QWidget* view);
    // Opens (closing the others) or closes one group.
    void setExpanded(int group, bool expanded);
    // The open group, or -1.
    int expandedGroup() const;

Q_SIGNALS:
    void expandedGroupChanged(int group);

private:
    struct Group {
        OutlineHeader* header = nullptr;
        QWidget* panel = nullptr;
    };
    QList<Group> m_groups;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace folivo
