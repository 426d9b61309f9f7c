#include "shell/ui/AddDialogs.h"
#include "shell/ui/ExportProgressDialog.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "ui/QuietController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using uitest::QuietController;

// Words the manual sets in bold or italics that are not the name of a control. Keep it short:
// a name that is missing from the window is usually a manual that needs fixing.
const QSet<QString> kNotControls = {};

// A text as a reader sees it: without the mnemonic marks of menu titles and buttons.
QString shown(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

// What the manual sets in <b> or <i>, as plain text.
QStringList emphasisedInManual()
{
    QFile file(QStringLiteral(FOLIVO_SOURCE_DIR "/resources/manual/index.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression emphasis(QStringLiteral("<(b|i)>(.*?)</\\1>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : emphasis.globalMatch(html)) {
        const QString text =
            QTextDocumentFragment::fromHtml(match.captured(2)).toPlainText().simplified();
        if (!names.contains(text))
            names.append(text);
    }
    return names;
}

// Every name the window and its dialogs show or give a screen reader: accessible names,
// button and action texts, group titles, the entries of lists and the column titles.
QSet<QString> controlNames(QWidget* root)
{
    QSet<QString> names;
    auto add = [&names](const QString& text) {
        if (!shown(text).isEmpty())
            names.insert(shown(text));
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
            add(accessible->text(QAccessible::Name));
        for (QAction* action : widget->actions())
            add(action->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group->title());
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                add(view->model()->headerData(column, Qt::Horizontal).toString());
        }
    }
    return names;
}

TEST(ManualControls, EveryControlTheManualNamesIsInTheWindow)
{
    QuietController controller;
    controller.startUp();
    MainWindow* window = controller.window();
    // The dialogs the manual describes come up only while files are added or exported; made
    // here on the window, they are part of what it shows.
    new PasswordDialog(window);
    new ExportProgressDialog(window);
    // The end of an export offers to open its output, and when nothing can, other ways to it.
    new MessageDialog(window, {}, {}, {}, qtTrId("OpenPDFFileTitle"),
                      qtTrId("OpenDestinationTitle"));
    new MessageDialog(window, {}, {}, {}, qtTrId("CopyPathButton"), qtTrId("ShowInFolderButton"));
    new MessageDialog(window, {}, {}, {}, {}, qtTrId("ShowInFileManagerButton"));

    const QStringList manual = emphasisedInManual();
    // The manual names a dozen and more controls; far fewer means the reading broke.
    ASSERT_GE(manual.size(), 12) << manual.join(QStringLiteral(" | ")).toStdString();
    const QSet<QString> names = controlNames(window);
    QStringList missing;
    for (const QString& name : manual) {
        if (!names.contains(name) && !kNotControls.contains(name))
            missing.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << "the manual names controls the window does not have: "
                                   << missing.join(QStringLiteral(" | ")).toStdString();
    for (const QString& word : kNotControls)
        EXPECT_TRUE(manual.contains(word)) << "no longer in the manual: " << word.toStdString();
}

} // namespace
} // namespace folivo
