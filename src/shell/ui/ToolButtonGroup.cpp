/*
 * Builds a segmented control from one QAction per segment, each owned by the group, and keeps
 * those actions and the caption labels of any widgets made from it in step with two flags: one for
 * the whole group and one per segment. Each setEnabled overload records its flag and then calls
 * applyEnabled, which sets every action to the AND of both flags. createWidget can be called more
 * than once. Every widget's buttons share the same actions, so enabling and triggering reach all
 * copies at once.
 */
#include "shell/ui/ToolButtonGroup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace folivo {

ToolButtonGroup::ToolButtonGroup(int segmentCount, QObject* parent) : QObject(parent)
{
    for (int i = 0; i < segmentCount; ++i) {
        auto* action = new QAction(this);
        // i is captured by value, so each action reports its own index: triggering the third
        // segment emits segmentTriggered(2).
        connect(action, &QAction::triggered, this, [this, i] { Q_EMIT segmentTriggered(i); });
        m_segments.append(action);
        // m_segmentEnabled stays the same length as m_segments, which applyEnabled relies on when
        // it indexes both with one counter.
        m_segmentEnabled.append(true);
    }
}

QAction* ToolButtonGroup::segment(int index) const
{
    // An index out of range gives nullptr rather than asserting.
    return index >= 0 && index < m_segments.size() ? m_segments[index] : nullptr;
}

void ToolButtonGroup::setEnabled(bool enabled)
{
    m_enabled = enabled;
    applyEnabled();
}

bool ToolButtonGroup::isEnabledForSegment(int index) const
{
    return index >= 0 && index < m_segmentEnabled.size() && m_segmentEnabled[index];
}

void ToolButtonGroup::setEnabled(bool enabled, int segment)
{
    // An out-of-range segment is ignored, and nothing is reapplied.
    if (segment < 0 || segment >= m_segmentEnabled.size())
        return;
    m_segmentEnabled[segment] = enabled;
    applyEnabled();
}

void ToolButtonGroup::applyEnabled()
{
    bool anyEnabled = false;
    for (int i = 0; i < m_segments.size(); ++i) {
        // With the group off, every segment is disabled whatever its own flag. With the group on
        // and segment 1 off, only segment 1 is disabled.
        const bool enabled = m_enabled && m_segmentEnabled[i];
        m_segments[i]->setEnabled(enabled);
        anyEnabled = anyEnabled || enabled;
    }
    for (const QPointer<QLabel>& caption : m_captions) {
        // A caption whose widget has been deleted shows up here as a null QPointer and is skipped.
        if (caption)
            caption->setEnabled(anyEnabled);
    }
}

QWidget* ToolButtonGroup::createWidget(QWidget* parent, const QString& caption,
                                       const QSize& iconSize) const
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QAction* action : m_segments) {
        auto* button = new QToolButton(box);
        button->setDefaultAction(action);
        button->setIconSize(iconSize);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Buttons are flat only in the captioned (toolbar) form, and framed in the bare form.
        button->setAutoRaise(!caption.isEmpty());
        row->addWidget(button);
    }
    column->addLayout(row);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, box);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        // m_captions is mutable so that this const method can register the label for later
        // applyEnabled calls.
        m_captions.append(label);
        // The label starts with the same state applyEnabled would give it: enabled if at least one
        // action is currently enabled.
        label->setEnabled(std::any_of(m_segments.begin(), m_segments.end(),
                                      [](QAction* a) { return a->isEnabled(); }));
    }
    return box;
}

} // namespace folivo
