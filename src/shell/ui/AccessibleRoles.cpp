#include "shell/ui/AccessibleRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

namespace folivo {

namespace {

QAccessibleInterface* separatorInterface(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    bool isLine = className == QLatin1String("QToolBarSeparator");
    // Asked for a subclass first: a label or a scroll area drawn with a frame is not a line.
    if (className == QLatin1String("QFrame")) {
        const QFrame::Shape shape = static_cast<QFrame*>(widget)->frameShape();
        isLine = shape == QFrame::HLine || shape == QFrame::VLine;
    }
    return isLine ? new QAccessibleWidget(widget, QAccessible::Separator) : nullptr;
}

} // namespace

void installAccessibleRoles()
{
    QAccessible::installFactory(separatorInterface);
}

} // namespace folivo
