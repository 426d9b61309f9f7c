// What assistive technology is told about the window and the dialogs it opens, read through
// Qt's accessibility interfaces as the platform bridge reads them: every object that takes
// the focus has a name and a role that says what it is, and a line between controls is a
// separator. The dialogs that come and go too fast for the end-to-end walk (export
// progress, the adding strip) are checked here, with the others.

#include "options/PageSizePresets.h"
#include "options/ui/OptionPanels.h"
#include "options/ui/OptionsOutline.h"
#include "options/ui/PageSizePresetDialog.h"
#include "options/ui/PasswordConfirmDialog.h"
#include "shell/ui/AddDialogs.h"
#include "shell/ui/ExportProgressDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MessageDialog.h"
#include "ui/RecordingController.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folivo {
namespace {

bool saysNothing(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Border:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface* object)
{
    const QObject* owner = object->object();
    return QStringLiteral("%1 %2 (role %3, name \"%4\")")
        .arg(owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("?"),
             owner ? owner->objectName() : QString())
        .arg(int(object->role()))
        .arg(object->text(QAccessible::Name));
}

// Every object on screen below root that a screen reader could not make sense of.
QStringList unreadableObjects(QWidget* root)
{
    QStringList found;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (!child || child->state().invisible)
                continue;
            const QAccessible::Role role = child->role();
            QString problem;
            // A blank cell of the list is read as blank, as in any table.
            if (child->state().focusable && role != QAccessible::Cell) {
                if (saysNothing(role))
                    problem = QStringLiteral("takes the focus with a role that says nothing");
                else if (child->text(QAccessible::Name).trimmed().isEmpty())
                    problem = QStringLiteral("takes the focus without a name");
            }
            const QRect box = child->rect();
            if (problem.isEmpty() && role != QAccessible::Separator && box.isValid() &&
                std::min(box.width(), box.height()) <= 3 && std::max(box.width(), box.height()) > 3)
                problem = QStringLiteral("is a line that is not a separator");
            if (!problem.isEmpty())
                found.append(describe(child) + QLatin1Char(' ') + problem);
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return found;
}

TEST(AccessibleNames, TheWindowWithEachOptionGroupOpen)
{
    test::RecordingController controller;
    controller.startUp();
    controller.window()->show();
    for (OptionsPage* page : controller.panels()->pages()) {
        controller.outline()->ExpandOutlineItem(page);
        QApplication::processEvents();
        const QStringList found = unreadableObjects(controller.window());
        EXPECT_TRUE(found.isEmpty()) << page->title().toStdString() << ":\n"
                                     << found.join(u'\n').toStdString();
    }
}

TEST(AccessibleNames, EveryDialogOfTheWindow)
{
    test::RecordingController controller;
    controller.startUp();
    QWidget* window = controller.window();
    window->show();
    // Borrowed by the message, as the list of refused files is.
    auto list = std::make_unique<QPlainTextEdit>(QStringLiteral("a.pdf"));
    list->setAccessibleName(QStringLiteral("Files not added"));
    const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
        {"export progress", [&] { return new ExportProgressDialog(window); }},
        {"adding strip", [&] { return new AddingDialog(window); }},
        {"password sheet", [&] { return new PasswordDialog(window); }},
        {"password confirmation",
         [&] { return new PasswordConfirmDialog(window, QStringLiteral("secret"), true, {}); }},
        {"page size presets",
         [&] {
             return new PageSizePresetDialog(window, {QStringLiteral("Postcard")}, -1,
                                             QStringLiteral("Preset 1"), {},
                                             [] { return PageSizePresetEntry{}; });
         }},
        {"message with a list",
         [&] {
             return new MessageDialog(window, QStringLiteral("Title"), QStringLiteral("Message"),
                                      {}, QStringLiteral("Open Folder"), {}, list.get());
         }},
    };
    for (const auto& [what, make] : dialogs) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        QApplication::processEvents();
        const QStringList found = unreadableObjects(dialog.get());
        EXPECT_TRUE(found.isEmpty()) << what << ":\n" << found.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace folivo
