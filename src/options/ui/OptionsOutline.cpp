/*
 * Draws an accordion of option groups inside a vertically scrolling area. Each group is an
 * OutlineHeader button stacked above its panel in one vertical layout, ahead of a final stretch. A
 * header click calls setExpanded(), which checks only the chosen header and shows only its panel.
 * It also informs assistive tools of each header whose state changed, then emits the open group.
 * The headers' checked state is the only record of which group is open. An accessibility factory,
 * installed once by the first header, makes each header read as an expandable toggle button.
 */
#include "options/ui/OptionsOutline.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace folivo {

namespace {

bool isDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as a dark theme.
    return palette.color(QPalette::Window).lightness() < 128;
}

// A header is a button that opens and closes its group: readers announce it as a toggle
// button, pressed while the group is open, and expanded or collapsed.
class AccessibleHeader : public QAccessibleWidget {
public:
    explicit AccessibleHeader(OutlineHeader* header)
        : QAccessibleWidget(header, QAccessible::Button, header->text())
    {}
    QString text(QAccessible::Text t) const override
    {
        // The name follows the button's current text, so a retitled header is announced by its new
        // title.
        if (t == QAccessible::Name)
            return static_cast<OutlineHeader*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        // The checked and expanded flags both follow the header's checked state. Readers therefore
        // agree on whether the group is open, whichever flag they report.
        QAccessible::State s = QAccessibleWidget::state();
        const bool open = static_cast<OutlineHeader*>(widget())->isChecked();
        s.checkable = true;
        s.checked = open;
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Only the press action is offered. It goes through click(), so the same clicked signal
        // fires that opens or closes the group with the mouse.
        if (name == pressAction())
            static_cast<OutlineHeader*>(widget())->click();
    }
};

QAccessibleInterface* headerAccessibility(const QString& className, QObject* object)
{
    // Qt passes each installed factory the class name. This factory answers only for OutlineHeader
    // widgets and returns null otherwise, so other objects keep their usual interfaces.
    if (className == QLatin1String("folivo::OutlineHeader") && object && object->isWidgetType())
        return new AccessibleHeader(static_cast<OutlineHeader*>(object));
    return nullptr;
}

} // namespace

OutlineHeader::OutlineHeader(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    // The function-local static runs the lambda once, so the factory is installed a single time
    // however many headers are built.
    static const bool installed = [] {
        QAccessible::installFactory(headerAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

QSize OutlineHeader::sizeHint() const
{
    // The height is 23 pixels, or the font height plus 8 if that is larger. The width adds 40 to
    // the title for the arrow and margins, so a 120-pixel title gives 160.
    const int height = std::max(23, fontMetrics().height() + 8);
    return {fontMetrics().horizontalAdvance(text()) + 40, height};
}

void OutlineHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette colours = palette();
    const QRect area = rect();
    // A soft blue-grey band on light themes; on dark ones the theme's own button shades, so
    // the title stays readable.
    QLinearGradient band(area.topLeft(), area.bottomLeft());
    if (isDark(colours)) {
        band.setColorAt(0, colours.color(QPalette::Button).lighter(125));
        band.setColorAt(1, colours.color(QPalette::Button));
    } else {
        band.setColorAt(0, QColor(231, 233, 248));
        band.setColorAt(1, QColor(175, 179, 201));
    }
    painter.fillRect(area, band);
    // A translucent black wash darkens the band while the button is held down.
    if (isDown())
        painter.fillRect(area, QColor(0, 0, 0, 30));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(area.bottomLeft(), area.bottomRight());

    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow is a square 10 pixels shorter than the row, 6 pixels from the left and centred
    // vertically: a 23-pixel row gives a 13-pixel arrow at y 5.
    const int side = area.height() - 10;
    arrow.rect = QRect(6, (area.height() - side) / 2, side, side);
    // On light themes the band has fixed light colours, so the arrow is forced black to stay
    // visible against it.
    arrow.palette.setColor(QPalette::ButtonText,
                           isDark(colours) ? colours.color(QPalette::ButtonText) : Qt::black);
    style()->drawPrimitive(isChecked() ? QStyle::PE_IndicatorArrowDown
                                       : QStyle::PE_IndicatorArrowRight,
                           &arrow, &painter, this);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(isDark(colours) ? colours.color(QPalette::ButtonText) : QColor(20, 20, 30));
    // The title starts 12 pixels past the arrow and stops 4 pixels short of the right edge.
    painter.drawText(area.adjusted(side + 12, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

OptionsOutline::OptionsOutline(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("configurationCollection"));
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    // Panels are laid out for their width; only the height may need scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The headers and fields take the focus, and the area scrolls to each; a stop on the
    // area itself would be one more Tab with nothing to do.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(qtTrId("OptionsOutlineAccessibleName"));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("outlineContent"));
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last and pushes the groups to the top when they do not fill the height;
    // addGroup() always inserts before it.
    m_layout->addStretch(1);
    setWidget(content);
}

void OptionsOutline::addGroup(const QString& title, QWidget* panel)
{
    // Header and panel both go onto the scrolled content widget. The panel starts hidden, because
    // adding a group does not open it.
    auto* header = new OutlineHeader(title, widget());
    panel->setParent(widget());
    panel->setVisible(false);
    panel->setAutoFillBackground(true);
    const int at = m_layout->count() - 1; // before the stretch
    m_layout->insertWidget(at, header);
    m_layout->insertWidget(at + 1, panel);
    // The click lambda captures this index. It stays valid because groups are only ever appended.
    const int index = int(m_groups.size());
    m_groups.append({header, panel});
    // As wide as the widest panel, with room for the scroll bar when the open one is tall.
    int width = 0;
    for (const Group& group : std::as_const(m_groups))
        width = std::max(width, group.panel->sizeHint().width());
    // The minimum width is recomputed over all panels on each addition. For example, panels 300
    // and 340 wide, a 15-pixel scroll bar and a 1-pixel frame give 340 + 15 + 2 = 357.
    setMinimumWidth(width + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    connect(header, &QAbstractButton::clicked, this,
            [this, index](bool checked) { setExpanded(index, checked); });
}

OutlineHeader* OptionsOutline::header(int group) const
{
    // An out-of-range index gives null rather than failing inside at().
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).header : nullptr;
}

QWidget* OptionsOutline::panel(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).panel : nullptr;
}

int OptionsOutline::GetRowIndexForOutlineView(const QWidget* view) const
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups.at(i).panel == view)
            return i;
    return -1;
}

void OptionsOutline::ExpandOutlineItem(const QWidget* view)
{
    const int group = GetRowIndexForOutlineView(view);
    if (group >= 0)
        setExpanded(group, true);
}

void OptionsOutline::setExpanded(int group, bool expanded)
{
    // An out-of-range group changes nothing and emits nothing.
    if (group < 0 || group >= m_groups.size())
        return;
    // Every group is visited, and at most the requested one ends open, so setExpanded(g, false)
    // closes all of them. For example, setExpanded(2, true) with group 0 open unchecks 0 and
    // checks 2.
    for (int i = 0; i < m_groups.size(); ++i) {
        const bool open = expanded && i == group;
        if (m_groups[i].header->isChecked() != open) {
            // setChecked() emits toggled, not clicked, so it does not call back into
            // setExpanded(). An event is sent only for headers whose state actually changed.
            m_groups[i].header->setChecked(open);
            QAccessible::State changed;
            changed.checked = changed.expanded = changed.collapsed = true;
            QAccessibleStateChangeEvent event(m_groups[i].header, changed);
            QAccessible::updateAccessibility(&event);
        }
        m_groups[i].panel->setVisible(open);
    }
    // This scrolls with no margin so the opened header comes into view; its panel below may still
    // need scrolling.
    if (expanded)
        ensureWidgetVisible(m_groups.at(group).header, 0, 0);
    // The signal is emitted on every valid call, even when nothing changed, with the group read
    // back from the headers.
    Q_EMIT expandedGroupChanged(expandedGroup());
}

int OptionsOutline::expandedGroup() const
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups.at(i).header->isChecked())
            return i;
    return -1;
}

} // namespace folivo
