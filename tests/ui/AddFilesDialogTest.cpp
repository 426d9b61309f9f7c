#include "shell/ui/AddFilesDialog.h"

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
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTemporaryDir>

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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

struct Fixture {
    QTemporaryDir folder{QDir::tempPath() + "/add-dialog-XXXXXX"};
    RecordingController controller;
    AddFilesDialog* dialog = nullptr;
    QAbstractItemView* list = nullptr;

    void open()
    {
        test::writeFile(folder.filePath("a.png"), "a");
        test::writeFile(folder.filePath("b.pdf"), "b");
        test::writeFile(folder.filePath("sub/c.png"), "c");
        controller.startUp();
        controller.listCommands()->addFiles();
        dialog = controller.window()->findChild<AddFilesDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->windowTitle(), qtTrId("OpenDialogTitle"));
        dialog->setDirectory(folder.path());
        list = dialog->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitFor([this] { return list->model()->rowCount(list->rootIndex()) == 3; }));
    }

    void select(const QStringList& names)
    {
        for (const QString& name : names) {
            QModelIndex index;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex candidate = list->model()->index(row, 0, list->rootIndex());
                if (candidate.data().toString() == name)
                    index = candidate;
            }
            ASSERT_TRUE(index.isValid()) << name.toStdString();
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

TEST(AddDialog, ATypedFolderIsAddedNotEntered)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    auto* name = f.dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("sub");
    f.dialog->accept();
    ASSERT_EQ(f.controller.recorder().addRequests.size(), 1);
    EXPECT_EQ(f.controller.recorder().addRequests.first().urls,
              QList<QUrl>{QUrl::fromLocalFile(f.folder.filePath("sub"))});
    EXPECT_TRUE(f.controller.recorder().addRequests.first().recursive);
}

TEST(AddDialog, CancelAddsNothing)
{
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.open());
    ASSERT_NO_FATAL_FAILURE(f.select({"a.png"}));
    f.dialog->reject();
    EXPECT_TRUE(f.controller.recorder().addRequests.isEmpty());
}

} // namespace
} // namespace folivo
