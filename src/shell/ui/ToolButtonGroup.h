#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QAction;
class QLabel;
class QWidget;

namespace folivo {

// A row of adjacent buttons that act as one control, each segment with its own
// action. Like the control it stands for, it has an enabled state of its own
// and one per segment; a segment's action is usable only when both are on.
class ToolButtonGroup : public QObject {
    Q_OBJECT

public:
    ToolButtonGroup(int segmentCount, QObject* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    QAction* segment(int index) const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The segment's own flag, regardless of the control's.
    bool isEnabledForSegment(int index) const;
    void setEnabled(bool enabled, int segment);

    // Buttons for every segment side by side, with the caption under them when
    // one is given (the toolbar's look) or bare (the compact bar's look).
    QWidget* createWidget(QWidget* parent, const QString& caption, const QSize& iconSize) const;

Q_SIGNALS:
    // Any segment was triggered; the number of the segment is passed.
    void segmentTriggered(int segment);

private:
    void applyEnabled();

    QList<QAction*> m_segments;
    QList<bool> m_segmentEnabled;
    bool m_enabled = true;
    // Captions grey out with their buttons when no segment can be used.
    mutable QList<QPointer<QLabel>> m_captions;
};

} // namespace folivo
