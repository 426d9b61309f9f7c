// The source list driven through the real window: drops, the password dialog, the toolbar's
// editing commands and the dialog naming refused files. Add jobs run on their own threads, as
// for a user; the tests wait for them to finish.

#include "shell/SourceListFixtures.h"
#include "shell/SourceListModel.h"
#include "shell/ui/AddDialogs.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/MessageDialog.h"
#include "shell/ui/SourceListCommands.h"
#include "shell/ui/SourceTableView.h"
#include "shell/ui/ToolButtonGroup.h"
#include "ui/ListFixtures.h"
#include "ui/QuietController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folivo {
namespace {

using uitest::QuietController;
using uitest::waitUntil;

// Reads the display text of the file column at row. The tests compare it to bare names such as
// "x1.png", or "2" for a row made by uitest::fillList, not to full paths.
QString fileNameAt(MainWindowController& controller, int row)
{
    return controller.sourceList()->index(row, FilePathColumn).data().toString();
}

// Sends enter, move and drop to the viewport in the order a real drag gives them. The move and the
// drop must each be accepted, or the view would not take the URLs.
void dropFiles(SourceTableView* view, const QList<QUrl>& urls, QPoint at)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    ASSERT_TRUE(drop.isAccepted());
}

// Four filler rows "0".."3" plus a dropped folder holding x1.png and z/x2.png. The drop lands in
// gap 2, giving 0, 1, x1.png, x2.png, 2, 3: six rows.
TEST(SourceListWindow, FilesDroppedBetweenRowsLandThereAndAreSelected)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dropped"));
    listtest::writeImage(folder + QStringLiteral("/x1.png"), 30, 20);
    listtest::writeImage(folder + QStringLiteral("/z/x2.png"), 20, 30);
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    // Dropped folders are read to the bottom even with the box off.
    controller.listCommands()->addRecursivelyBox()->setChecked(false);
    uitest::fillList(controller, 4);
    SourceTableView* view = controller.window()->imageListView;

    // Just above the middle of the third row: the gap between rows 2 and 3.
    const int third = view->rowViewportPosition(2);
    // The point is 2 px above the middle of row 2, in its upper half, so the external drop goes
    // into the gap before row 2.
    dropFiles(view, {QUrl::fromLocalFile(folder)}, QPoint(40, third + view->rowHeight(2) / 2 - 2));
    // Adding runs on its own threads, so the rows are only there once every add job has ended.
    ASSERT_TRUE(waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0; }));
    ASSERT_EQ(controller.sourceList()->rowCount(), 6);
    EXPECT_EQ(fileNameAt(controller, 2), QStringLiteral("x1.png"));
    EXPECT_EQ(fileNameAt(controller, 3), QStringLiteral("x2.png"));
    EXPECT_EQ(fileNameAt(controller, 4), QStringLiteral("2"));
    // Only the newly added rows are selected afterwards, whatever was selected before.
    EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{2, 3}));
    EXPECT_EQ(controller.window()->imageCountLabel->text(), QStringLiteral("6 files"));
    // The thumbnail was made off the window's thread and reached the cell.
    EXPECT_FALSE(controller.sourceList()->index(2, IconColumn).data(Qt::DecorationRole).isNull());

    // Rows dragged inside the table: only between rows, and as one block.
    EXPECT_EQ(view->dropGapAt(QPoint(40, third + view->rowHeight(2) / 2), true), -1);
    // For rows dragged inside the table, only a band near a row's edge counts as a gap. The exact
    // middle gives -1, while 1 px below the top of row 2 gives gap 2.
    EXPECT_EQ(view->dropGapAt(QPoint(40, third + 1), true), 2);
    // Gap 5 is counted before the move, between "2" and "3". Taking rows 0 and 1 out leaves x1,
    // x2, 2, 3, and the block lands before "3". That gives x1, x2, 2, 0, 1, 3, so "0" is at row 3
    // and the moved rows 3 and 4 stay selected.
    controller.listCommands()->rowsDropped({0, 1}, 5);
    EXPECT_EQ(fileNameAt(controller, 3), QStringLiteral("0"));
    EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{3, 4}));
}

TEST(SourceListWindow, RowsAreOfferedForDraggingButNeverTheWholeList)
{
    QuietController controller;
    controller.startUp();
    uitest::fillList(controller, 4);
    SourceListModel* list = controller.sourceList();
    // Rows can be dragged but not dropped onto; only the root takes drops, so anything dropped
    // goes between rows.
    EXPECT_TRUE(list->flags(list->index(1, FilePathColumn)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(list->flags(list->index(1, FilePathColumn)) & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(list->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(list->supportedDragActions(), Qt::MoveAction);
    EXPECT_TRUE(list->mimeTypes().contains(SourceListModel::rowsMimeType()));
    EXPECT_TRUE(list->mimeTypes().contains(QStringLiteral("text/uri-list")));

    // A row's cells come once each; the rows come back in order, without file names that
    // a file manager could take the move for.
    std::unique_ptr<QMimeData> data(list->mimeData(
        {list->index(2, FilePathColumn), list->index(0, IndexColumn), list->index(2, SizeColumn)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(SourceListModel::draggedRows(data.get()), (QList<int>{0, 2}));
    EXPECT_FALSE(data->hasUrls());

    // Dragging every row at once gives no data, and so does dragging no cells. The unique_ptr
    // takes the caller's ownership of whatever mimeData returns.
    QModelIndexList everyRow;
    for (int row = 0; row < 4; ++row)
        everyRow.append(list->index(row, FilePathColumn));
    EXPECT_EQ(std::unique_ptr<QMimeData>(list->mimeData(everyRow)), nullptr);
    EXPECT_EQ(std::unique_ptr<QMimeData>(list->mimeData({})), nullptr);
    // One entry that is not a number makes draggedRows refuse the whole payload rather than keep
    // row 1.
    QMimeData foreign;
    foreign.setData(SourceListModel::rowsMimeType(), "1,x");
    EXPECT_TRUE(SourceListModel::draggedRows(&foreign).isEmpty());
}

TEST(SourceListWindow, KeysMoveByRowsAndTabLeavesTheList)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    w->show();
    // Keys only reach the view while its window is active, so the test waits for activation before
    // sending any.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    uitest::fillList(controller, 5);
    SourceTableView* view = w->imageListView;
    controller.listCommands()->applySelection({{2}, 2});
    view->setCurrentIndex(controller.sourceList()->index(2, FilePathColumn));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected;
    } moves[] = {
        {Qt::Key_Home, Qt::NoModifier, {0}},
        {Qt::Key_End, Qt::ShiftModifier, {0, 1, 2, 3, 4}},
        {Qt::Key_Up, Qt::NoModifier, {3}},
        {Qt::Key_Home, Qt::ControlModifier, {3}},
        {Qt::Key_Space, Qt::ControlModifier, {0, 3}},
    };
    // Each key starts from the current row the previous one left, so the order matters. Home
    // selects row 0. Shift+End extends the selection to 0..4 and makes row 4 current. Up selects
    // 3. Ctrl+Home moves the current row to 0 and leaves {3} selected. Ctrl+Space then toggles row
    // 0 in, giving {0, 3}.
    for (const auto& move : moves) {
        QTest::keyClick(view, Qt::Key(move.key), move.modifiers);
        EXPECT_EQ(controller.listCommands()->selectedRows(), move.selected)
            << "after key " << move.key;
    }

    // Each way out leaves the list at once and its selection as it was.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } exits[] = {{Qt::Key_Tab, Qt::NoModifier},
                 {Qt::Key_Backtab, Qt::ShiftModifier},
                 {Qt::Key_Tab, Qt::ControlModifier},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& exit : exits) {
        // The previous exit took the focus away, so each key is tried from the list again.
        view->setFocus();
        QTest::keyClick(view, Qt::Key(exit.key), exit.modifiers);
        EXPECT_FALSE(view->hasFocus()) << "key " << exit.key << " modifiers " << exit.modifiers;
        EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{0, 3}));
    }
    // Forward from the list, Tab reaches the Merge box and the Convert buttons.
    view->setFocus();
    QList<QWidget*> reached;
    // Tabs are sent from whatever has the focus until Convert All is reached. The cap of 20 ends
    // the loop if the focus chain never gets there.
    for (int i = 0; i < 20 && !reached.contains(w->exportAllButton); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    EXPECT_TRUE(reached.contains(w->mergeFilesToSinglePDF));
    EXPECT_TRUE(reached.contains(w->exportButton));
    EXPECT_TRUE(reached.contains(w->exportAllButton));
}

TEST(SourceListWindow, ThePasswordSheetAsksAgainAndAppliesToTheRestOfTheJob)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    // All three PDFs share the user password "u", so one right answer can unlock them all.
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        listtest::writePdf(folder + QLatin1Char('/') + QLatin1String(name),
                           {.pages = 2, .userPassword = "u", .ownerPassword = "o"});
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    // A row of -1 appends, as the row counts here and below show.
    controller.listCommands()->addUrls({QUrl::fromLocalFile(folder)}, true, -1);
    // The interaction is taken at once after addUrls, while this add is the current one, and the
    // password handler is connected to it.
    WindowInteraction* interaction = controller.listCommands()->currentAddInteraction();
    ASSERT_NE(interaction, nullptr);

    // Wrong, then right with apply-to-all: two questions for three locked files.
    QStringList typed{QStringLiteral("wrong"), QStringLiteral("u")};
    QList<bool> retries;
    QObject::connect(interaction, &WindowInteraction::passwordAsked, interaction, [&] {
        PasswordDialog* sheet = interaction->passwordDialog();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->field()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(sheet->message()->text().contains(QStringLiteral("a.pdf")));
        // A second visible label is taken as the sheet's retry note. The first question has only
        // the message label showing.
        const bool retry = sheet->findChildren<QLabel*>().size() > 1 &&
                           sheet->findChildren<QLabel*>().at(1)->isVisibleTo(sheet);
        retries.append(retry);
        // After a wrong password the focus is back in the field, with the text selected so
        // typing replaces it; the first question starts empty.
        EXPECT_EQ(sheet->focusWidget(), sheet->field());
        if (retry) {
            EXPECT_EQ(sheet->field()->selectedText(), QStringLiteral("wrong"));
        } else {
            EXPECT_TRUE(sheet->field()->text().isEmpty());
        }
        // The sheet leaves the adding dialog in view, and its text has room above it.
        AddingDialog* adding = interaction->addingDialog();
        ASSERT_NE(adding, nullptr);
        EXPECT_FALSE(sheet->frameGeometry().intersects(adding->frameGeometry()));
        EXPECT_GE(sheet->message()->y(), sheet->fontMetrics().height());
        EXPECT_GE(sheet->message()->height(),
                  sheet->message()->heightForWidth(sheet->message()->width()));
        // A third question would get "none", which leaves retries at three entries and fails the
        // check below.
        const QString password = typed.isEmpty() ? QStringLiteral("none") : typed.takeFirst();
        // The answer is deferred to the event loop, so it is typed and clicked after this handler
        // returns, as a user would do it.
        QTimer::singleShot(0, sheet, [sheet, password] {
            sheet->field()->setText(password);
            // Apply-to-all is ticked only with the right password. The wrong try then stays with
            // a.pdf, and "u" covers b.pdf and c.pdf: two questions for three files.
            sheet->applyToAll()->setChecked(password == QLatin1String("u"));
            // Clicked as a person does, which gives the button the focus.
            QTest::mouseClick(sheet->unlockButton(), Qt::LeftButton);
        });
    });
    ASSERT_TRUE(waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0; }));
    EXPECT_EQ(retries, (QList<bool>{false, true}));
    ASSERT_EQ(controller.sourceList()->rowCount(), 3);
    // Each row keeps "u" as its password and shows two pages, so every file was actually opened.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(
            controller.sourceList()->item(row).value(QLatin1String(item::Password)).toString(),
            QStringLiteral("u"));
        EXPECT_EQ(controller.sourceList()->index(row, PageCountColumn).data().toString(),
                  QStringLiteral("2"));
    }
    EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{0, 1, 2}));
}

// Every image of folder in order, then a locked PDF, then more images: the add waits at the
// PDF's password sheet, a point where the tests act while it runs.
QString lockedFolder(QTemporaryDir& dir)
{
    // Files are added in name order. a.png and b.png go in first, then the add halts at c.pdf's
    // question, and d.png is still to come.
    const QString folder = dir.filePath(QStringLiteral("held"));
    listtest::writeImage(folder + QStringLiteral("/a.png"), 10, 10);
    listtest::writeImage(folder + QStringLiteral("/b.png"), 10, 10);
    listtest::writePdf(folder + QStringLiteral("/c.pdf"),
                       {.pages = 1, .userPassword = "u", .ownerPassword = "o"});
    listtest::writeImage(folder + QStringLiteral("/d.png"), 10, 10);
    return folder;
}

QStringList fileNames(MainWindowController& controller)
{
    QStringList names;
    for (int row = 0; row < controller.sourceList()->rowCount(); ++row)
        names.append(fileNameAt(controller, row));
    return names;
}

// True when no adding dialog is visible; also true when none exists.
bool noAddingDialogShown(MainWindowController& controller)
{
    const auto dialogs = controller.window()->findChildren<AddingDialog*>();
    return std::none_of(dialogs.begin(), dialogs.end(),
                        [](const AddingDialog* d) { return d->isVisible(); });
}

TEST(SourceListWindow, CancelOnTheAddingDialogStopsAtTheNextFileAndKeepsWhatWasAdded)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("many"));
    for (int i = 0; i < 6; ++i)
        listtest::writeImage(folder + QStringLiteral("/%1.png").arg(i), 10, 10);
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    // The moment of the press varies from run to run as a user's would; every run ends
    // with the files in so far, the dialog gone and the list usable.
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        controller.sourceList()->removeAll();
        // The press comes after 1, 2, 3 or 4 rows, cycling over the 25 runs.
        const int pressAt = 1 + run % 4;
        // Runs after each insertion, and presses Cancel only when the row count first equals
        // pressAt.
        QMetaObject::Connection watch = QObject::connect(
            controller.sourceList(), &QAbstractItemModel::rowsInserted, &controller, [&] {
                if (controller.sourceList()->rowCount() != pressAt)
                    return;
                WindowInteraction* interaction = controller.listCommands()->currentAddInteraction();
                ASSERT_NE(interaction, nullptr);
                ASSERT_NE(interaction->addingDialog(), nullptr);
                QPushButton* cancel = interaction->addingDialog()->cancelButton();
                ASSERT_TRUE(cancel->isVisible());
                cancel->click();
                // The button turns off as soon as it is pressed, so a second press cannot be given
                // while the add winds down.
                EXPECT_FALSE(cancel->isEnabled());
            });
        controller.listCommands()->addUrls({QUrl::fromLocalFile(folder)}, true, -1);
        ASSERT_TRUE(waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0; }));
        // The handler captures this run's pressAt by reference. It must be disconnected before the
        // loop moves on, or a later insertion would run it with a dead reference.
        QObject::disconnect(watch);
        QStringList expected;
        // The add stops right after the file whose insertion set off the press. For pressAt 3 the
        // list ends as 0.png, 1.png, 2.png, and those three rows are selected.
        for (int i = 0; i < pressAt; ++i)
            expected.append(QStringLiteral("%1.png").arg(i));
        EXPECT_EQ(fileNames(controller), expected);
        EXPECT_EQ(controller.listCommands()->selectedRows().size(), pressAt);
        EXPECT_TRUE(noAddingDialogShown(controller));
    }
}

TEST(SourceListWindow, CancelWhileAPasswordIsAskedEndsTheQuestionAndTheAdd)
{
    QTemporaryDir dir;
    const QString folder = lockedFolder(dir);
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    controller.listCommands()->addUrls({QUrl::fromLocalFile(folder)}, true, -1);
    WindowInteraction* interaction = controller.listCommands()->currentAddInteraction();
    ASSERT_NE(interaction, nullptr);
    QObject::connect(interaction, &WindowInteraction::passwordAsked, interaction, [&] {
        // Cancel is clicked from the event loop while the password sheet is still up.
        QTimer::singleShot(0, interaction,
                           [&] { interaction->addingDialog()->cancelButton()->click(); });
    });
    ASSERT_TRUE(waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0; }));
    // Only the files before the locked PDF remain. Neither c.pdf nor d.png is added.
    EXPECT_EQ(fileNames(controller), (QStringList{"a.png", "b.png"}));
    EXPECT_TRUE(noAddingDialogShown(controller));
}

// Remove All while files are added stops the add and empties the list once it has ended;
// Remove waits for the add and then removes the rows that were selected when it was
// given, so the add keeps inserting where it began.
TEST(SourceListWindow, EditsGivenWhileAddingWaitOrStopTheAdd)
{
    QTemporaryDir dir;
    const QString folder = lockedFolder(dir);
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    MainWindow* w = controller.window();

    // Remove All: the question goes, nothing of the add stays.
    uitest::fillList(controller, 2);
    controller.listCommands()->addUrls({QUrl::fromLocalFile(folder)}, true, -1);
    WindowInteraction* interaction = controller.listCommands()->currentAddInteraction();
    ASSERT_NE(interaction, nullptr);
    QObject::connect(interaction, &WindowInteraction::passwordAsked, interaction, [&] {
        QTimer::singleShot(0, interaction, [&] {
            ASSERT_EQ(controller.sourceList()->rowCount(), 4);
            w->removeAllToolbarItem1->trigger();
            // Were the question still up, the add would go on after it.
            if (PasswordDialog* sheet = interaction->passwordDialog(); sheet && sheet->isVisible())
                sheet->skipButton()->click();
        });
    });
    // The add has ended and no command is left waiting for it: both counts must be zero before the
    // list is checked.
    ASSERT_TRUE(waitUntil([&] {
        return controller.listCommands()->runningAddJobs() == 0 &&
               controller.listCommands()->waitingCommands() == 0;
    }));
    // The filler rows and every added file are gone.
    EXPECT_EQ(controller.sourceList()->rowCount(), 0);
    EXPECT_EQ(w->imageCountLabel->text(), QStringLiteral("0 files"));
    EXPECT_TRUE(noAddingDialogShown(controller));

    // Remove: dropped between rows 0 and 1, the user removes row 0 while the add waits.
    uitest::fillList(controller, 3);
    // Inserting at row 1 puts the folder's files between "0" and "1".
    controller.listCommands()->addUrls({QUrl::fromLocalFile(folder)}, true, 1);
    interaction = controller.listCommands()->currentAddInteraction();
    ASSERT_NE(interaction, nullptr);
    QObject::connect(interaction, &WindowInteraction::passwordAsked, interaction, [&] {
        QTimer::singleShot(0, interaction, [&] {
            controller.listCommands()->applySelection({{0}, -1});
            w->removeToolbarItem1->trigger();
            // Remove waits while the add runs: the list still holds 3 filler rows plus a.png and
            // b.png, and one command is queued.
            EXPECT_EQ(controller.sourceList()->rowCount(), 5);
            EXPECT_EQ(controller.listCommands()->waitingCommands(), 1);
            PasswordDialog* sheet = interaction->passwordDialog();
            sheet->field()->setText(QStringLiteral("u"));
            sheet->unlockButton()->click();
        });
    });
    ASSERT_TRUE(waitUntil([&] {
        return controller.listCommands()->runningAddJobs() == 0 &&
               controller.listCommands()->waitingCommands() == 0;
    }));
    // The add finishes as 0, a, b, c, d, 1, 2. Removing the row "0", selected when Remove was
    // given, leaves this order, and the selection falls on row 0.
    EXPECT_EQ(fileNames(controller), (QStringList{"a.png", "b.png", "c.pdf", "d.png", "1", "2"}));
    EXPECT_EQ(controller.listCommands()->selectedRows(), QList<int>{0});
    EXPECT_EQ(w->imageCountLabel->text(), QStringLiteral("6 files"));
}

TEST(SourceListWindow, ToolbarCommandsEditTheListAndItsSelection)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    uitest::fillList(controller, 5);
    // Rows 2, 3 and 5 (1-based) moved up give 2, 3, 1, 5, 4 with rows 1, 2 and 4 selected.
    controller.listCommands()->applySelection({{1, 2, 4}, -1});
    w->moveButtons->segment(1)->trigger();
    EXPECT_EQ(uitest::listOrder(controller), (QList<int>{1, 2, 0, 4, 3}));
    EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{0, 1, 3}));
    // Move up is now off (the first row is selected); the menu says the same.
    EXPECT_FALSE(w->moveButtons->segment(1)->isEnabled());
    EXPECT_FALSE(w->moveUpMenuItem->isEnabled());

    // The selected rows 1, 2 and 4 go to the bottom in order, after the unselected 0 and 3. That
    // gives 0, 3, 1, 2, 4 with rows 2..4 selected.
    w->moveBottomMenuItem->trigger();
    EXPECT_EQ(uitest::listOrder(controller), (QList<int>{0, 3, 1, 2, 4}));
    EXPECT_EQ(controller.listCommands()->selectedRows(), (QList<int>{2, 3, 4}));

    // Turning: the compact bar and the menu act on the same rows.
    w->rotateToolbarItem1->segment(1)->trigger();
    w->rotateLeftMenuItem->trigger();
    w->rotateLeftMenuItem->trigger();
    EXPECT_EQ(controller.sourceList()->index(2, AngleColumn).data().toString(),
              QString::fromUtf8("-90˚"));
    EXPECT_EQ(controller.sourceList()->index(0, AngleColumn).data().toString(),
              QString::fromUtf8("0˚"));

    // Removing the last rows selects the new last row.
    w->removeToolbarItem1->trigger();
    EXPECT_EQ(uitest::listOrder(controller), (QList<int>{0, 3}));
    EXPECT_EQ(controller.listCommands()->selectedRows(), QList<int>{1});
    EXPECT_EQ(w->imageCountLabel->text(), QStringLiteral("2 files"));
    w->removeAllMenuItem->trigger();
    EXPECT_EQ(controller.sourceList()->rowCount(), 0);
    // With the list empty, Convert All has nothing to act on and turns off.
    EXPECT_FALSE(w->exportAllButton->isEnabled());
}

TEST(SourceListWindow, HeaderClicksSortAndSizeCyclesThroughWidthAndHeight)
{
    QuietController controller;
    controller.startUp();
    SourceListModel* list = controller.sourceList();
    const QList<QSizeF> sizes{{30, 10}, {10, 20}, {20, 30}};
    for (int i = 0; i < sizes.size(); ++i) {
        SourceItem item;
        item.insert(QLatin1String(item::FilePath),
                    QUrl::fromLocalFile(QStringLiteral("/r/%1").arg(i)));
        item.insert(QLatin1String(item::Width), sizes[i].width());
        item.insert(QLatin1String(item::Height), sizes[i].height());
        list->insertItem(-1, item);
    }
    QHeaderView* header = controller.window()->imageListView->horizontalHeader();
    const int size = sourceColumn(QStringLiteral("Size"));
    // Sizes are 30×10, 10×20 and 20×30. The first ascending/descending pair sorts by width: 10,
    // 20, 30 gives 1, 2, 0, and the reverse gives 0, 2, 1. The second pair sorts by height: 10,
    // 20, 30 gives 0, 1, 2, and the reverse gives 2, 1, 0.
    const QList<QList<int>> expected{{1, 2, 0}, {0, 2, 1}, {0, 1, 2}, {2, 1, 0}};
    for (int click = 0; click < 4; ++click) {
        // Setting the indicator has the same effect as a header click, alternating ascending and
        // descending on the same column.
        header->setSortIndicator(size, click % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        EXPECT_EQ(uitest::listOrder(controller), expected[click]) << "click " << click + 1;
    }
}

TEST(SourceListWindow, FilesLeftOutAreNamedOnceWithTheirReasons)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString good = dir.filePath(QStringLiteral("good.png"));
    // A zero-byte file with an image suffix is one of the two files expected to be refused.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
    }
    listtest::writeImage(good, 10, 10);
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    int shown = 0;
    // Each showing of the dialog is counted. The handler checks that both refused names appear in
    // it, then closes it with its default button.
    QObject::connect(controller.listCommands(), &SourceListCommands::refusedFilesShown, &controller,
                     [&] {
                         ++shown;
                         auto* list = controller.window()->findChild<QPlainTextEdit*>(
                             QStringLiteral("refusedFilesList"), Qt::FindChildrenRecursively);
                         ASSERT_NE(list, nullptr);
                         EXPECT_TRUE(list->toPlainText().contains(QStringLiteral("empty.png")));
                         EXPECT_TRUE(list->toPlainText().contains(QStringLiteral("notes.txt")));
                         auto* sheet = qobject_cast<MessageDialog*>(list->window());
                         ASSERT_NE(sheet, nullptr);
                         sheet->button(MessageDialog::DefaultAnswer)->click();
                     });
    controller.listCommands()->addUrls(
        {QUrl::fromLocalFile(empty), QUrl::fromLocalFile(good), QUrl::fromLocalFile(text)}, true,
        -1);
    // Waiting for shown == 1 checks that both refused files come in a single dialog, not one each.
    ASSERT_TRUE(
        waitUntil([&] { return controller.listCommands()->runningAddJobs() == 0 && shown == 1; }));
    // Only good.png makes it into the list.
    EXPECT_EQ(controller.sourceList()->rowCount(), 1);
}

// Distinct colours among the pixels of an image.
int colourCount(const QImage& image)
{
    // Pixels are compared as whole ARGB values, so antialiased text adds many distinct colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(SourceListWindow, TheEmptyListSaysHowToAddFilesToEyesAndScreenReaders)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    SourceTableView* view = w->imageListView;
    const QString hint = view->emptyListHint();
    for (const char* part : {"Add", "drop", "folivo FILE"})
        EXPECT_TRUE(hint.contains(QLatin1String(part))) << hint.toStdString();
    // Drawn on the empty viewport, described to a screen reader, and both gone once the
    // list has rows: the table's empty area is otherwise one flat colour.
    const auto emptyArea = [&] {
        const QImage shot = view->viewport()->grab().toImage();
        return shot.copy(0, shot.height() / 3, shot.width(), shot.height() / 3);
    };
    EXPECT_EQ(view->accessibleDescription(), hint);
    // An empty, undrawn area would be one or two flat colours, so more than two shows the hint was
    // painted.
    EXPECT_GT(colourCount(emptyArea()), 2);
    uitest::fillList(controller, 1);
    // Once the list has rows, the hint is gone for screen readers too.
    EXPECT_TRUE(view->accessibleDescription().isEmpty());
    w->removeAllMenuItem->trigger();
    EXPECT_EQ(view->accessibleDescription(), hint);
    EXPECT_GT(colourCount(emptyArea()), 2);
}

TEST(SourceListWindow, LongKindsAreElidedInTheMiddleWithTheWholeNameAsTooltip)
{
    QuietController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    SourceItem pdf;
    pdf.insert(QLatin1String(item::FilePath), QUrl::fromLocalFile(QStringLiteral("/r/a.pdf")));
    pdf.insert(QLatin1String(item::Kind), QStringLiteral("Portable Document Format (PDF)"));
    controller.sourceList()->insertItem(-1, pdf);
    const QModelIndex kind = controller.sourceList()->index(0, KindColumn);
    // The tooltip always carries the full kind, whatever elision the column applies.
    EXPECT_EQ(kind.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Portable Document Format (PDF)"));
    // The end of the name, "(PDF)", says the most; it stays in view.
    EXPECT_EQ(w->imageListView->textElideMode(), Qt::ElideMiddle);
}

TEST(SourceListWindow, ThumbnailsSitOnANeutralBackdropThatShowsAWhiteLogo)
{
    // A 30×20 transparent image with a white block spanning x 5..24 and y 5..14.
    QImage logo(30, 20, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x)
            logo.setPixel(x, y, qRgba(255, 255, 255, 255));
    SourceItem item;
    item.insert(QLatin1String(item::FilePath), QUrl::fromLocalFile(QStringLiteral("/r/logo.png")));
    item.insert(QLatin1String(item::Icon), logo);
    SourceListModel model;
    model.insertItem(-1, item);
    QWidget host;
    QPalette white = host.palette();
    // Every background role is white, so any non-white pixel under the logo comes from the
    // delegate's backdrop.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window})
        white.setColor(role, Qt::white);
    IconDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 50);
    option.palette = white;
    option.state = QStyle::State_Enabled;
    QImage cell(option.rect.size(), QImage::Format_ARGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    delegate.paint(&painter, option, model.index(0, IconColumn));
    painter.end();
    // The logo's transparent margin shows the backdrop, and the white logo stands out on it.
    const QPoint origin(30 - 15 + 1, 25 - 10 + 1);
    EXPECT_EQ(QColor(cell.pixel(origin + QPoint(2, 2))), IconDelegate::thumbnailBackdrop());
    EXPECT_EQ(QColor(cell.pixel(origin + QPoint(15, 10))), QColor(Qt::white));
    // Were the backdrop white, the first check would pass even with no backdrop drawn.
    EXPECT_NE(IconDelegate::thumbnailBackdrop(), QColor(Qt::white));
}

} // namespace
} // namespace folivo
