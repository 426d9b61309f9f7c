/*
 * Stepper holds a value clamped to a range, with two auto-repeating arrow buttons that step it and
 * emit stepped, while setValue stays silent. FolderDropBox is a framed label that accepts a drag
 * only of a single local existing folder while drops are allowed, and emits that folder's absolute
 * path when it is dropped.
 */
#include "options/ui/PanelWidgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo {

Stepper::Stepper(const QString& name, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        // The field beside it takes the keyboard; the arrows keys step it there.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    m_up->setAccessibleName(qtTrId("StepperIncrease").arg(name));
    m_down->setAccessibleName(qtTrId("StepperDecrease").arg(name));
    connect(m_up, &QToolButton::clicked, this, [this] { step(m_step); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-m_step); });
}

void Stepper::setValue(double value)
{
    // std::clamp requires the minimum not to be above the maximum; the range defaults to 0 to
    // 32000.
    m_value = std::clamp(value, m_minimum, m_maximum);
}

void Stepper::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Re-clamps the current value, so 500 under a new range of 0 to 100 becomes 100.
    setValue(m_value);
}

void Stepper::step(double by)
{
    setValue(m_value + by);
    // Emits even when clamping left the value unchanged, as when up is pressed at the maximum.
    Q_EMIT stepped(m_value);
}

FolderDropBox::FolderDropBox(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMinimumHeight(48);
    setWordWrap(true);
}

QString FolderDropBox::acceptedFolder(const QList<QUrl>& urls) const
{
    // Several urls, a non-local url, or a drop while drops are not allowed are refused.
    if (!m_allow || urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QFileInfo folder(urls.first().toLocalFile());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

void FolderDropBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptedFolder(event->mimeData()->urls()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderDropBox::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move repeats the enter check and sets the copy action again.
    if (!acceptedFolder(event->mimeData()->urls()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FolderDropBox::dropEvent(QDropEvent* event)
{
    const QString folder = acceptedFolder(event->mimeData()->urls());
    // Checked again at the drop, which emits only for an accepted folder.
    if (folder.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT folderDropped(folder);
}

} // namespace folivo
