/*
 * Drives the add dialog through a RecordingController, whose recorder collects add requests
 * instead of adding files, so each test checks what the dialog would have asked for. Fixture::open
 * fills a temporary folder, starts the controller, opens the dialog through the list commands and
 * waits until its file model lists the folder's three entries. select then marks rows by their
 * displayed name. The tests cover a mixed selection of files and folders, typed names that open a
 * folder rather than add it, the remembered folder across a restart, column widths in detail view,
 * and cancelling.
 */
#include "shell/ui/AddFilesDialog.h"

#include "base/Preferences.h"
#include "options/OptionKeys.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"
#include "support/TestSupport.h"
#include "ui/RecordingController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::RecordingController;

// Pumps events until the predicate holds; gives up after a minute.
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        // Events are handled for at most 50 ms per round, so the one-minute limit is checked at
        // least that often while the dialog's model fills.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

struct Fixture {
    // Declared before controller so it is destroyed after it, because members are destroyed in
    // reverse order; the folder outlives everything that could still look at it.
    QTemporaryDir folder{QDir::tempPath() + "/add-dialog-XXXXXX"};
    RecordingController controller;
    AddFilesDialog* dialog = nullptr;
    QAbstractItemView* list = nullptr;

    void open()
    {
        test::writeFile(folder.filePath("a.png"), "a");
        test::writeFile(folder.filePath("b.pdf"), "b");
        // The folder's top level holds three entries: a.png, b.pdf and the folder sub. That is why
        // open waits for three rows; c.png lies one level down.
        test::writeFile(folder.filePath("sub/c.png"), "c");
        controller.startUp();
        controller.listCommands()->addFiles();
        dialog = controller.window()->findChild<AddFilesDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->windowTitle(), qtTrId("OpenDialogTitle"));
        // The file model lists a folder asynchronously, so rows appear only as events are
        // processed, hence the wait below.
        dialog->setDirectory(folder.path());
        list = dialog->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor([this] { return list->model()->rowCount(list->rootIndex()) == 3; }));
    }

    void select(const QStringList& names)
    {
        for (const QString& name : names) {
            QModelIndex index;
            // Scans every row without stopping, so if two rows showed the same name the last one
            // would be chosen.
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex candidate = list->model()->index(row, 0, list->rootIndex());
                if (candidate.data().toString() == name)
                    index = candidate;
            }
            ASSERT_TRUE(index.isValid()) << name.toStdString();
            // Select adds to the current selection, so successive calls accumulate; the first test
            // relies on this to hold both sub and b.pdf.
            list->selectionModel()->select(index,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

TEST(AddDialog, FilesAndFoldersAreChosenTogether)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    EXPECT_TRUE(f.controller.listCommands()->addRecursivelyBox()->isVisible());
    // Unchecked so that the request must come back with recursive set to false.
    f.controller.listCommands()->addRecursivelyBox()->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(f.select({"sub"}));
    // A selected folder is added, so the button must not promise to open it.
    ASSERT_NE(f.dialog->acceptButton(), nullptr);
    EXPECT_EQ(f.dialog->acceptButton()->text(), qtTrId("OpenDialogButton"));
    EXPECT_TRUE(f.dialog->acceptButton()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(f.select({"b.pdf"}));
    f.dialog->accept();
    ASSERT_EQ(f.controller.recorder().addRequests.size(), 1);
    QStringList chosen;
    for (const QUrl& url : f.controller.recorder().addRequests.first().urls)
        chosen << url.toLocalFile();
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{f.folder.filePath("b.pdf"), f.folder.filePath("sub")}));
    EXPECT_FALSE(f.controller.recorder().addRequests.first().recursive);
    // The check box outlives the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.controller.window()->findChild<AddFilesDialog*>(), nullptr);
    EXPECT_EQ(f.controller.listCommands()->addAccessory()->parentWidget(), f.controller.window());
}

TEST(AddDialog, ATypedFolderIsOpenedNotAdded)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    auto* name = f.dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    // A name, a path, and a path with a trailing slash, as typed and confirmed with Enter.
    QTemporaryDir elsewhere(QDir::tempPath() + "/add-dialog-other-XXXXXX");
    test::writeFile(elsewhere.filePath("d.png"), "d");
    const std::pair<QString, QString> cases[] = {
        {"sub", f.folder.filePath("sub")},
        {elsewhere.path(), elsewhere.path()},
        {f.folder.path() + "/sub/", f.folder.filePath("sub")},
    };
    // Each case starts from the test folder, reset at the end of the loop, so a relative name such
    // as sub resolves against it.
    for (const auto& [typed, opened] : cases) {
        SCOPED_TRACE(typed.toStdString());
        name->setFocus();
        name->setText(typed);
        // The button says what Enter will do.
        ASSERT_NE(f.dialog->acceptButton(), nullptr);
        EXPECT_NE(f.dialog->acceptButton()->text(), qtTrId("OpenDialogButton"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(f.dialog->isVisible());
        // Canonical paths are compared, so a trailing slash or a symlink in the temporary path
        // does not matter.
        EXPECT_EQ(QFileInfo(f.dialog->directory().absolutePath()).canonicalFilePath(),
                  QFileInfo(opened).canonicalFilePath());
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_EQ(f.dialog->acceptButton()->text(), qtTrId("OpenDialogButton"));
        f.dialog->setDirectory(f.folder.path());
    }
    EXPECT_TRUE(f.controller.recorder().addRequests.isEmpty());

    // A typed file is still added at once.
    name->setText("a.png");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(f.controller.recorder().addRequests.size(), 1);
    EXPECT_EQ(f.controller.recorder().addRequests.first().urls,
              QList<QUrl>{QUrl::fromLocalFile(f.folder.filePath("a.png"))});
}

TEST(AddDialog, OpensInTheFolderOfTheLastChoiceAlsoAfterARestart)
{
    // Made outside the block so the folder still exists when the second controller starts and
    // opens the dialog there.
    QTemporaryDir other(QDir::tempPath() + "/add-dialog-last-XXXXXX");
    test::writeFile(other.filePath("e.png"), "e");
    {
        Fixture f;
        ASSERT_NO_FATAL_FAILURE(f.open());
        // Files chosen in another folder: the next dialog opens there.
        f.dialog->setDirectory(other.path());
        ASSERT_TRUE(waitFor([&] { return f.list->model()->rowCount(f.list->rootIndex()) == 1; }));
        ASSERT_NO_FATAL_FAILURE(f.select({"e.png"}));
        f.dialog->accept();
        ASSERT_EQ(f.controller.recorder().addRequests.size(), 1);
        // Deletes the first dialog before addFiles, so findChild below can only find the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.controller.listCommands()->addFiles();
        auto* again = f.controller.window()->findChild<AddFilesDialog*>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->directory().absolutePath(), QDir(other.path()).absolutePath());
        again->reject();
        // Stores the remembered folder in the preferences of the private config folder, where the
        // next controller reads it at start-up.
        f.controller.saveSettings();
    }
    RecordingController next;
    next.startUp();
    next.listCommands()->addFiles();
    auto* dialog = next.window()->findChild<AddFilesDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(other.path()).absolutePath());
    dialog->reject();
    // Forgets the remembered folder so later tests open where the fixture points, not in a folder
    // about to be deleted.
    RemovePreference(QString::fromLatin1(keys::OpenDialogDirectory));
}

TEST(AddDialog, OpensWideEnoughForEveryColumn)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    f.dialog->setViewMode(QFileDialog::Detail);
    auto* view = f.dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    ASSERT_TRUE(waitFor([&] { return view->model()->rowCount(view->rootIndex()) == 3; }));
    // Lets the header and the view finish laying out after the switch to detail view, before any
    // width is read.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QHeaderView* header = view->header();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        SCOPED_TRACE(column);
        const int width = header->sectionSize(column);
        total += width;
        // The header title and every listed value (the date above all) fit whole.
        EXPECT_GE(width, header->sectionSizeHint(column));
        // Column 0, the name column, is instead held below to at least twenty average characters
        // rather than to its contents.
        if (column > 0) {
            EXPECT_GE(width, static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
        }
    }
    EXPECT_GE(header->sectionSize(0), 20 * view->fontMetrics().averageCharWidth());
    // Nothing lies past the right edge.
    EXPECT_LE(total, view->viewport()->width());
}

TEST(AddDialog, CancelAddsNothing)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    ASSERT_NO_FATAL_FAILURE(f.select({"a.png"}));
    // Rejecting while a file is selected proves that a selection alone sends no request.
    f.dialog->reject();
    EXPECT_TRUE(f.controller.recorder().addRequests.isEmpty());
}

} // namespace
} // namespace folivo
