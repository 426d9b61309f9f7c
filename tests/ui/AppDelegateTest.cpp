/*
 * Tests AppDelegate's start-up, source list, closing and help behaviour. Most tests use
 * RecordingDelegate, a subclass whose start-up steps log their names before running the real ones
 * and whose add, sort and terminate hooks record their arguments instead of acting. Most tests
 * call applicationDidFinishLaunching and then read the window's widgets and the delegate's fields.
 * The stored MergeFlag and TempControlState preferences are cleared before the tests that depend
 * on them and again afterwards, so no values carry from one test to the next. The closing test
 * uses the plain AppDelegate and a real event loop, since quitting is what it checks.
 */
#include "shell/ui/AppDelegate.h"

#include "base/Preferences.h"
#include "shell/ui/EditionProfile.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SourceTableView.h"
#include "ui/ListFixtures.h"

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

// Records the start-up steps, the hooks and the add requests instead of
// leaving them to later work, and never ends the event loop of the tests.
class RecordingDelegate : public AppDelegate {
public:
    using AppDelegate::AddUrlsIntoImageListView;
    QStringList steps;
    struct AddRequest {
        QList<QUrl> urls;
        bool recursive;
        // -1 stands for the end of the list as it is when the job runs, as the open-files test
        // expects.
        int fromIndex;
    };
    QList<AddRequest> addRequests;
    QStringList sortRequests;
    int terminateCalls = 0;

    void AddUrlsIntoImageListView(const QList<QUrl>& urls, bool recursive, int fromIndex) override
    {
        // Not forwarded to the base, so no files are read and the list stays exactly as the test
        // filled it.
        addRequests.append({urls, recursive, fromIndex});
    }

protected:
    void InitializeNibControlsFromHere() override
    {
        // Each step logs its name and then runs the real step, so the order is recorded and
        // start-up still builds the window that later tests read.
        steps << "InitializeNibControlsFromHere";
        AppDelegate::InitializeNibControlsFromHere();
    }
    void initUI() override
    {
        steps << "initUI";
        AppDelegate::initUI();
    }
    void initFontPopUpControl() override
    {
        steps << "initFontPopUpControl";
        AppDelegate::initFontPopUpControl();
    }
    void InitialiseUIControls() override
    {
        steps << "InitialiseUIControls";
        AppDelegate::InitialiseUIControls();
    }
    void initToolbar() override
    {
        steps << "initToolbar";
        AppDelegate::initToolbar();
    }
    void initExportViews() override
    {
        steps << "initExportViews";
        AppDelegate::initExportViews();
    }
    void initDockProgressBar() override
    {
        steps << "initDockProgressBar";
        AppDelegate::initDockProgressBar();
    }
    void initInputKindTables() override
    {
        steps << "initInputKindTables";
        AppDelegate::initInputKindTables();
    }
    void initTempControlState() override
    {
        steps << "initTempControlState";
        AppDelegate::initTempControlState();
    }
    void initProgressSheetAnimation() override
    {
        steps << "initProgressSheetAnimation";
        AppDelegate::initProgressSheetAnimation();
    }
    void buildOptionsOutline() override
    {
        steps << "buildOptionsOutline";
        AppDelegate::buildOptionsOutline();
    }
    void shortenUserInterfacePanel() override
    {
        steps << "shortenUserInterfacePanel";
        AppDelegate::shortenUserInterfacePanel();
    }
    void registerTableForDrops() override
    {
        steps << "registerTableForDrops";
        AppDelegate::registerTableForDrops();
    }
    void tableViewSortDescriptorsDidChange(const QString& identifier, bool ascending) override
    {
        // Identifier and direction are joined; for example, a descending sort on Size gives "Size
        // down".
        sortRequests << QStringLiteral("%1 %2").arg(identifier, ascending ? "up" : "down");
    }
    // Counted instead of run, so nothing a test does can end the test process.
    void terminate() override { ++terminateCalls; }
};

void clearStoredSettings()
{
    // These preferences live in the private config folder, so clearing them affects only tests of
    // this process.
    RemovePreference(QStringLiteral("MergeFlag"));
    RemovePreference(QStringLiteral("TempControlState"));
}

TEST(AppDelegateStartUp, RunsItsStepsInOrder)
{
    clearStoredSettings();
    RecordingDelegate delegate;
    // Runs the whole start-up, which must call the thirteen overridden steps exactly in the order
    // listed below.
    delegate.applicationDidFinishLaunching();
    const QStringList expected{"InitializeNibControlsFromHere",
                               "buildOptionsOutline",
                               "shortenUserInterfacePanel",
                               "initUI",
                               "registerTableForDrops",
                               "initFontPopUpControl",
                               "InitialiseUIControls",
                               "initToolbar",
                               "initExportViews",
                               "initDockProgressBar",
                               "initInputKindTables",
                               "initTempControlState",
                               "initProgressSheetAnimation"};
    EXPECT_EQ(delegate.steps, expected);
}

TEST(AppDelegateStartUp, ShowsTheEditionsNamesAndAnEmptyList)
{
    clearStoredSettings();
    RecordingDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindow* w = delegate.window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folivo"));
    EXPECT_EQ(w->quitMenuItem->text(), QStringLiteral("&Quit Folivo"));
    EXPECT_EQ(w->aboutMenuItem->text(), QStringLiteral("&About Folivo"));
    EXPECT_EQ(w->userManualMenuItem->text(), QStringLiteral("Folivo &User Manual"));
    EXPECT_EQ(w->imageCountLabel->text(), QStringLiteral("0 files"));
    EXPECT_FALSE(w->mergeFilesToSinglePDF->isChecked());
    EXPECT_TRUE(delegate.m_TempControlState.isEmpty());
    EXPECT_TRUE(delegate.sortedBywidthFlag);
    EXPECT_FALSE(delegate.isConversionCancelled);
    ASSERT_NE(delegate.addSyncronizeObject, nullptr);
    // A successful tryLock shows that no start-up step left the add lock held. It is released at
    // once so the mutex is not destroyed while locked.
    EXPECT_TRUE(delegate.addSyncronizeObject->tryLock());
    delegate.addSyncronizeObject->unlock();
}

TEST(AppDelegateStartUp, AppliesAnotherEditionProfile)
{
    RecordingDelegate delegate;
    // Translation ids unrelated to the fields are used so each widget can only show its own field:
    // title, about, quit and manual, in that order.
    const EditionProfile other{"OkButtonString", "NoTitle", "Export", "Saving", false};
    // Applied without applicationDidFinishLaunching, so the profile alone sets these four texts.
    delegate.applyEditionProfile(other);
    MainWindow* w = delegate.window();
    EXPECT_EQ(w->windowTitle(), qtTrId("OkButtonString"));
    EXPECT_EQ(w->aboutMenuItem->text(), qtTrId("NoTitle"));
    EXPECT_EQ(w->quitMenuItem->text(), qtTrId("Export"));
    EXPECT_EQ(w->userManualMenuItem->text(), qtTrId("Saving"));
}

TEST(AppDelegateStartUp, RestoresStoredSettings)
{
    // Both values are tried so that a default which happens to match cannot pass the test.
    for (bool merge : {true, false}) {
        clearStoredSettings();
        const QVariantMap forced{{"DestinationPathMaintainDir", true},
                                 {"DestinationPathOverwriteExistingFile", false}};
        WritePreference(merge, QStringLiteral("MergeFlag"));
        WritePreference(forced, QStringLiteral("TempControlState"));
        RecordingDelegate delegate;
        // A stored value wins over whatever the box showed before start-up.
        delegate.window()->mergeFilesToSinglePDF->setChecked(!merge);
        delegate.applicationDidFinishLaunching();
        EXPECT_EQ(delegate.window()->mergeFilesToSinglePDF->isChecked(), merge);
        EXPECT_EQ(delegate.m_TempControlState, forced);
    }
    clearStoredSettings();
}

TEST(AppDelegateList, CountMessageFollowsTheLanguagesPluralRules)
{
    RecordingDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const struct {
        int rows;
        const char* text;
    } cases[] = {{0, "0 files"}, {1, "1 file"}, {2, "2 files"}, {5, "5 files"}, {1, "1 file"}};
    // Each count reached by adding to or removing from the list.
    for (const auto& c : cases) {
        uitest::fillList(delegate, c.rows);
        EXPECT_EQ(delegate.window()->imageCountLabel->text(), QString::fromUtf8(c.text));
    }
    // The last case left one row, so removing row 0 must bring the label back to zero files.
    delegate.imageArray()->remove({0});
    EXPECT_EQ(delegate.window()->imageCountLabel->text(), QStringLiteral("0 files"));
}

TEST(AppDelegateList, TableHasTheSevenColumnsAndSelectsWholeRows)
{
    RecordingDelegate delegate;
    delegate.applicationDidFinishLaunching();
    QTableView* table = delegate.window()->imageListView;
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
        // Comparing with the bare key catches a missing translation, since qtTrId falls back to
        // returning the id itself.
        EXPECT_NE(title, QString::fromLatin1(titleKeys[column])) << "no English text";
    }
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(AppDelegateList, OnlyPathKindAndSizeSort)
{
    RecordingDelegate delegate;
    delegate.applicationDidFinishLaunching();
    QHeaderView* header = delegate.window()->imageListView->horizontalHeader();
    // All seven columns are clicked in turn, yet only the three sortable ones produce a request.
    for (const QString& id : sourceColumnIdentifiers())
        header->setSortIndicator(sourceColumn(id), Qt::AscendingOrder);
    EXPECT_EQ(delegate.sortRequests, (QStringList{"FilePath up", "Kind up", "Size up"}));
    // A click on a column that does not sort leaves the last sort showing.
    EXPECT_EQ(header->sortIndicatorSection(), sourceColumn("Size"));
    header->setSortIndicator(sourceColumn("Size"), Qt::DescendingOrder);
    EXPECT_EQ(delegate.sortRequests.last(), QStringLiteral("Size down"));
    delegate.window()->clearSortDescriptors();
    // Clearing leaves no column marked; -1 is the header's value for no sort indicator.
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

TEST(AppDelegateList, FilesOpenedWithTheApplicationAreAddedRecursivelyAtTheEnd)
{
    RecordingDelegate delegate;
    delegate.applicationDidFinishLaunching();
    uitest::fillList(delegate, 3);
    delegate.openFiles({QStringLiteral("relative/a.png"), QStringLiteral("/abs/folder")});
    ASSERT_EQ(delegate.addRequests.size(), 1);
    const auto& request = delegate.addRequests.first();
    // The relative path is resolved against the current folder, while the absolute one passes
    // through unchanged.
    EXPECT_EQ(request.urls,
              (QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath("relative/a.png")),
                           QUrl::fromLocalFile("/abs/folder")}));
    EXPECT_TRUE(request.recursive);
    // At the end as it is when the job runs, after any job before it.
    EXPECT_EQ(request.fromIndex, -1);

    // A request without files does nothing; one without an index adds at the end.
    delegate.AddUrlsIntoImageListViewViaOpenFiles({{"Index", 1}});
    // Still one request, because the call without FileURLs was dropped.
    EXPECT_EQ(delegate.addRequests.size(), 1);
    delegate.AddUrlsIntoImageListViewViaOpenFiles(
        {{"FileURLs", QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile("/x.pdf")})}});
    ASSERT_EQ(delegate.addRequests.size(), 2);
    EXPECT_EQ(delegate.addRequests.last().fromIndex, -1);
    delegate.AddUrlsIntoImageListViewViaOpenFiles(
        {{"FileURLs", QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile("/x.pdf")})},
         {"Index", 1}});
    EXPECT_EQ(delegate.addRequests.last().fromIndex, 1);

    // Chosen in the add dialog: the check box decides how deep folders are read.
    delegate.mAddRecursiveCheckBoxButton->setChecked(false);
    delegate.AddUrlsIntoImageListView(QList<QUrl>{QUrl::fromLocalFile("/y")});
    EXPECT_FALSE(delegate.addRequests.last().recursive);
    EXPECT_EQ(delegate.addRequests.last().fromIndex, -1);
}

// Closing runs through the real event loop: it must end it, after saving.
TEST(AppDelegateClosing, SavesTheSettingsAndQuits)
{
    // Saved so that this global setting can be restored once the cases are done.
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    // Turned off so that closing the last window cannot end the loop by itself; only the
    // delegate's own quit can make exec return 0.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const struct {
        bool merge;
        QVariantMap forced;
        bool byMenu;
    } cases[] = {{true, {{"DestinationPathMaintainDir", true}}, false}, {false, {}, true}};
    for (const auto& c : cases) {
        clearStoredSettings();
        // A stale stored map shows that an empty control state removes the key rather than leaving
        // the old value in place.
        WritePreference(QVariantMap{{"Stale", 1}}, QStringLiteral("TempControlState"));
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        delegate.window()->show();
        delegate.window()->mergeFilesToSinglePDF->setChecked(c.merge);
        delegate.m_TempControlState = c.forced;
        // Runs only once exec has started the loop, so the close happens inside the real event
        // loop, by window close or by menu depending on the case.
        QTimer::singleShot(0, &delegate, [&] {
            if (c.byMenu)
                delegate.window()->quitMenuItem->trigger();
            else
                delegate.window()->close();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // After a minute exec is ended with 99, so a close that never quits fails the test instead
        // of hanging it.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(60000);
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the window closed without quitting";
        const QVariant merge = ReadPreference("MergeFlag");
        ASSERT_TRUE(merge.isValid());
        EXPECT_EQ(merge.toBool(), c.merge);
        // An empty control state must leave no stored value at all, while a non-empty one must be
        // stored exactly.
        if (c.forced.isEmpty())
            EXPECT_FALSE(ReadPreference("TempControlState").isValid());
        else
            EXPECT_EQ(ReadPreference("TempControlState").toMap(), c.forced);
    }
    clearStoredSettings();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

TEST(AppDelegateHelp, ManualIsFoundInTheBuildTree)
{
    const QString path = AppDelegate::UserManualPath();
    // Even when run from the build tree, the manual path must end in this share layout, and the
    // file must exist there.
    EXPECT_TRUE(path.endsWith(QStringLiteral("/share/folivo/manual/index.html")))
        << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

} // namespace
} // namespace folivo
