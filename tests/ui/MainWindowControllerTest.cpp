/*
 * Tests MainWindowController start-up, list display, sorting, adding files, closing and the
 * manual's path. Most tests use RecordingController, whose recorder() collects add requests and
 * whose sortRequests list collects sort requests. The controller keeps its settings as preferences
 * under MergeFlag and TempControlState. clearStoredSettings removes both, so a test neither sees
 * another's values nor leaves its own behind. The closing test uses a plain MainWindowController
 * and runs the real application event loop, because quitting is what ends that loop.
 */
#include "shell/ui/MainWindowController.h"

#include "base/Preferences.h"
#include "shell/ui/ExportFlow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Prompts.h"
#include "shell/ui/SourceListCommands.h"
#include "shell/ui/SourceTableView.h"
#include "shell/ui/WindowExport.h"
#include "ui/ListFixtures.h"
#include "ui/RecordingController.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::RecordingController;

// Removes the two preference keys the controller reads at start-up and writes on close.
void clearStoredSettings()
{
    RemovePreference(QStringLiteral("MergeFlag"));
    RemovePreference(QStringLiteral("TempControlState"));
}

// With nothing stored, start-up must give the default state: the merge box unchecked, no forced
// control states, the width sort flag set, no cancelled conversion, and an add lock nobody holds.
TEST(MainWindowControllerStartUp, ShowsTheEditionsNamesAndAnEmptyList)
{
    clearStoredSettings();
    RecordingController controller;
    controller.startUp();
    MainWindow* w = controller.window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folivo"));
    EXPECT_EQ(w->quitMenuItem->text(), QStringLiteral("&Quit Folivo"));
    EXPECT_EQ(w->aboutMenuItem->text(), QStringLiteral("&About Folivo"));
    EXPECT_EQ(w->userManualMenuItem->text(), QStringLiteral("Folivo &User Manual"));
    EXPECT_EQ(w->imageCountLabel->text(), QStringLiteral("0 files"));
    EXPECT_FALSE(w->mergeFilesToSinglePDF->isChecked());
    EXPECT_TRUE(controller.forcedControlStates().isEmpty());
    EXPECT_TRUE(controller.sourceList()->sortedBywidthFlag());
    EXPECT_FALSE(controller.exportFlow()->exportRun()->isConversionCancelled());
    ASSERT_NE(controller.listCommands()->addLock(), nullptr);
    // tryLock succeeding shows no add job holds the lock. It is unlocked right after so the
    // controller can still take it.
    EXPECT_TRUE(controller.listCommands()->addLock()->tryLock());
    controller.listCommands()->addLock()->unlock();
}

TEST(MainWindowControllerStartUp, RestoresStoredSettings)
{
    // Both values of merge are tried, so a default that happens to match the stored value cannot
    // pass the test.
    for (bool merge : {true, false}) {
        clearStoredSettings();
        const QVariantMap forced{{"DestinationPathMaintainDir", true},
                                 {"DestinationPathOverwriteExistingFile", false}};
        WritePreference(merge, QStringLiteral("MergeFlag"));
        WritePreference(forced, QStringLiteral("TempControlState"));
        RecordingController controller;
        // A stored value wins over whatever the box showed before start-up.
        controller.window()->mergeFilesToSinglePDF->setChecked(!merge);
        // The box was set to the opposite of the stored value before startUp, so the check shows
        // that startUp applied the stored value.
        controller.startUp();
        EXPECT_EQ(controller.window()->mergeFilesToSinglePDF->isChecked(), merge);
        EXPECT_EQ(controller.forcedControlStates(), forced);
    }
    clearStoredSettings();
}

// One row gives the singular "1 file"; zero and larger counts use the plural.
TEST(MainWindowControllerList, CountMessageFollowsTheLanguagesPluralRules)
{
    RecordingController controller;
    controller.startUp();
    const struct {
        int rows;
        const char* text;
    } cases[] = {{0, "0 files"}, {1, "1 file"}, {2, "2 files"}, {5, "5 files"}, {1, "1 file"}};
    // Each count reached by adding to or removing from the list.
    for (const auto& c : cases) {
        uitest::fillList(controller, c.rows);
        EXPECT_EQ(controller.window()->imageCountLabel->text(), QString::fromUtf8(c.text));
    }
    // Removing the one row must update the label to zero.
    controller.sourceList()->remove({0});
    EXPECT_EQ(controller.window()->imageCountLabel->text(), QStringLiteral("0 files"));
}

// The model has a fixed set of seven columns, and every header comes from qtTrId. Comparing it
// with the bare key checks that a translation was found rather than the id being handed back.
TEST(MainWindowControllerList, TableHasTheSevenColumnsAndSelectsWholeRows)
{
    RecordingController controller;
    controller.startUp();
    QTableView* table = controller.window()->imageListView;
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->model(), nullptr);
    EXPECT_EQ(sourceColumnIdentifiers(),
              (QStringList{"Index", "Icon", "FilePath", "Kind", "Angle", "Size", "Page Count"}));
    ASSERT_EQ(table->model()->columnCount(), 7);
    EXPECT_EQ(table->model()->rowCount(), 0);
    const char* titleKeys[] = {"IndexColumnTitle",    "IconColumnTitle",  "FilePathColumnTitle",
                               "KindColumnTitle",     "AngleColumnTitle", "SizeColumnTitle",
                               "PageCountColumnTitle"};
    for (int column = 0; column < 7; ++column) {
        const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(title, qtTrId(titleKeys[column]));
        EXPECT_NE(title, QString::fromLatin1(titleKeys[column])) << "no English text";
    }
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Putting the indicator on each of the seven columns in turn gives only three sort requests. The
// other columns are refused, and the indicator returns to Size, the last one accepted.
TEST(MainWindowControllerList, OnlyPathKindAndSizeSort)
{
    RecordingController controller;
    controller.startUp();
    QHeaderView* header = controller.window()->imageListView->horizontalHeader();
    for (const QString& id : sourceColumnIdentifiers())
        header->setSortIndicator(sourceColumn(id), Qt::AscendingOrder);
    EXPECT_EQ(controller.sortRequests, (QStringList{"FilePath up", "Kind up", "Size up"}));
    // A click on a column that does not sort leaves the last sort showing.
    EXPECT_EQ(header->sortIndicatorSection(), sourceColumn("Size"));
    // A second click on Size in descending order is recorded as "Size down".
    header->setSortIndicator(sourceColumn("Size"), Qt::DescendingOrder);
    EXPECT_EQ(controller.sortRequests.last(), QStringLiteral("Size down"));
    // Clearing the sort descriptors removes the indicator; section -1 means no column.
    controller.window()->clearSortDescriptors();
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

// openFiles makes relative paths absolute against the current directory, always reads folders
// recursively, and asks for the end of the list with index -1.
TEST(MainWindowControllerList, FilesOpenedWithTheApplicationAreAddedRecursivelyAtTheEnd)
{
    RecordingController controller;
    controller.startUp();
    uitest::fillList(controller, 3);
    controller.listCommands()->openFiles(
        {QStringLiteral("relative/a.png"), QStringLiteral("/abs/folder")});
    ASSERT_EQ(controller.recorder().addRequests.size(), 1);
    const auto& request = controller.recorder().addRequests.first();
    EXPECT_EQ(request.urls,
              (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("relative/a.png")),
                           QUrl::fromLocalFile("/abs/folder")}));
    EXPECT_TRUE(request.recursive);
    // At the end as it is when the job runs, after any job before it.
    EXPECT_EQ(request.fromIndex, -1);

    // A request without files does nothing; one without an index adds at the end.
    controller.listCommands()->addOpenedUrls({{"Index", 1}});
    // A map without FileURLs adds nothing, so the count stays at one.
    EXPECT_EQ(controller.recorder().addRequests.size(), 1);
    controller.listCommands()->addOpenedUrls(
        {{"FileURLs", QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile("/x.pdf")})}});
    ASSERT_EQ(controller.recorder().addRequests.size(), 2);
    EXPECT_EQ(controller.recorder().addRequests.last().fromIndex, -1);
    // An Index given with the URLs is passed through as fromIndex.
    controller.listCommands()->addOpenedUrls(
        {{"FileURLs", QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile("/x.pdf")})},
         {"Index", 1}});
    EXPECT_EQ(controller.recorder().addRequests.last().fromIndex, 1);

    // Chosen in the add dialog: the check box decides how deep folders are read.
    controller.listCommands()->addRecursivelyBox()->setChecked(false);
    // addChosenUrls takes the depth from addRecursivelyBox: unchecked gives recursive false, and
    // the index is still -1.
    controller.listCommands()->addChosenUrls(QList<QUrl>{QUrl::fromLocalFile("/y")});
    EXPECT_FALSE(controller.recorder().addRequests.last().recursive);
    EXPECT_EQ(controller.recorder().addRequests.last().fromIndex, -1);
}

// Closing runs through the real event loop: it must end it, after saving.
TEST(MainWindowControllerClosing, SavesTheSettingsAndQuits)
{
    // Quitting on the last window is turned off, so only the controller's own quit can end exec
    // and a missing quit shows up as a timeout. The old setting is put back at the end.
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Covers closing the window and choosing the quit menu item, with and without forced control
    // states.
    const struct {
        bool merge;
        QVariantMap forced;
        bool byMenu;
    } cases[] = {{true, {{"DestinationPathMaintainDir", true}}, false}, {false, {}, true}};
    for (const auto& c : cases) {
        clearStoredSettings();
        // A stale TempControlState is written first. The case without forced states expects
        // closing to remove it rather than keep it.
        WritePreference(QVariantMap{{"Stale", 1}}, QStringLiteral("TempControlState"));
        MainWindowController controller;
        controller.startUp();
        controller.window()->show();
        controller.window()->mergeFilesToSinglePDF->setChecked(c.merge);
        controller.forcedControlStates() = c.forced;
        // Queued with a zero timer so the close happens inside exec.
        QTimer::singleShot(0, &controller, [&] {
            if (c.byMenu)
                controller.window()->quitMenuItem->trigger();
            else
                controller.window()->close();
        });
        // After a minute the watchdog ends the loop with 99, so a controller that never quits
        // fails the test instead of hanging it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(60000);
        // Exit code 0 means the controller quit the loop itself, after saving.
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the window closed without quitting";
        const QVariant merge = ReadPreference("MergeFlag");
        ASSERT_TRUE(merge.isValid());
        EXPECT_EQ(merge.toBool(), c.merge);
        // Empty forced states are saved by removing the key, not by storing an empty map.
        if (c.forced.isEmpty())
            EXPECT_FALSE(ReadPreference("TempControlState").isValid());
        else
            EXPECT_EQ(ReadPreference("TempControlState").toMap(), c.forced);
    }
    clearStoredSettings();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// userManualPath must point to an existing file under share/folivo/manual.
TEST(MainWindowControllerHelp, ManualIsFoundInTheBuildTree)
{
    const QString path = MainWindowController::userManualPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/share/folivo/manual/index.html")))
        << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

} // namespace
} // namespace folivo
