/*
 * Tests MessageDialog sheets shown through controller.prompts(). ask waits for a button and
 * returns 1 for the default, 0 for the alternate and -1 for the other button. tell returns at once
 * and runs a follow-up on the answer, and dismissAll and markWindowClosed end sheets or stop new
 * ones. Because ask waits, DialogDriver polls the window from a 1 ms timer for a visible,
 * unanswered sheet and acts on it while ask is still waiting, so ask must keep main-thread events
 * running. runLoopUntil runs a local event loop for tests where a worker thread calls ask. The
 * local QuietController overrides terminate so that it only counts calls.
 */
#include "shell/ui/MessageDialog.h"

#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowController.h"
#include "shell/ui/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace folivo {
namespace {

// terminate only counts calls; nothing here ends the application through it.
class QuietController : public MainWindowController {
public:
    int terminateCalls = 0;

protected:
    void terminate() override { ++terminateCalls; }
};

// A sheet that already has an answer is skipped even while still visible. Returns nullptr when no
// sheet is open.
MessageDialog* openDialog(MainWindow* window)
{
    const auto sheets = window->findChildren<MessageDialog*>();
    for (MessageDialog* sheet : sheets) {
        if (sheet->isVisible() && !sheet->answer())
            return sheet;
    }
    return nullptr;
}

// Acts on the first open dialog of the window from the main thread's event
// loop, once `ready` says so; it keeps looking on every pass of the loop.
class DialogDriver : public QObject {
public:
    DialogDriver(MainWindow* window, std::function<bool()> ready,
                 std::function<void(MessageDialog*)> act)
        : m_window(window), m_ready(std::move(ready)), m_act(std::move(act))
    {
        // On each tick the driver needs both an open sheet and ready() to hold. The timer stops
        // before act, so act runs once.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            MessageDialog* sheet = openDialog(m_window);
            if (!sheet || !m_ready())
                return;
            m_timer.stop();
            // Modality, parent and thread are recorded before act, since act answers the sheet and
            // may close it.
            seenModality = sheet->windowModality();
            seenParent = sheet->parentWidget();
            seenOnMainThread = sheet->thread() == QCoreApplication::instance()->thread();
            m_act(sheet);
        });
        // A 1 ms interval checks again on nearly every pass of the loop.
        m_timer.start(1);
    }

    Qt::WindowModality seenModality = Qt::NonModal;
    QWidget* seenParent = nullptr;
    bool seenOnMainThread = false;

private:
    MainWindow* m_window;
    std::function<bool()> m_ready;
    std::function<void(MessageDialog*)> m_act;
    QTimer m_timer;
};

// Returns an action that clicks the button for the given answer. The ASSERT leaves the lambda
// early if that button does not exist.
auto clickAnswer(int answer)
{
    return [answer](MessageDialog* sheet) {
        ASSERT_NE(sheet->button(answer), nullptr);
        sheet->button(answer)->click();
    };
}

// sendEvent delivers the key at once to the sheet itself, without needing window focus.
void pressEscape(MessageDialog* sheet)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &press);
}

// Runs the main thread's event loop until done() holds; fails after a minute.
void runLoopUntil(const std::function<bool()>& done)
{
    // Polls done() every millisecond. A one-minute single-shot limit quits the loop and sets
    // timedOut, which the final ASSERT turns into a failure.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    limit.start(60000);
    loop.exec();
    ASSERT_FALSE(timedOut);
}

// The answers 1, 0 and -1 map to the third, fourth and fifth arguments of ask: the default,
// alternate and other buttons. Each sheet must be window-modal and parented to the main window.
TEST(Alerts, EachButtonGivesItsAnswerOnTheMainThread)
{
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    for (int answer : {1, 0, -1}) {
        DialogDriver driver(
            controller.window(), [] { return true; }, clickAnswer(answer));
        const int result = controller.prompts()->ask("Title", "Message", "Yes", "No", "Other");
        EXPECT_EQ(result, answer);
        EXPECT_EQ(driver.seenModality, Qt::WindowModal);
        EXPECT_EQ(driver.seenParent, controller.window());
    }
    // Without a title the default button says OK.
    DialogDriver driver(
        controller.window(), [] { return true; },
        [](MessageDialog* sheet) {
            EXPECT_EQ(sheet->button(1)->text(), qtTrId("OkButtonString"));
            // Only the default button exists when no alternate or other text is given.
            EXPECT_EQ(sheet->button(0), nullptr);
            EXPECT_EQ(sheet->button(-1), nullptr);
            sheet->button(1)->click();
        });
    EXPECT_EQ(controller.prompts()->ask("Title", "Message", {}), 1);
}

// Escape answers 1 only when the sheet has nothing but a default button. With an alternate or
// other button, it leaves the sheet open and unanswered.
TEST(Alerts, EscapeClosesOnlyASheetWithoutAChoice)
{
    QuietController controller;
    controller.startUp();
    {
        DialogDriver driver(
            controller.window(), [] { return true; }, pressEscape);
        EXPECT_EQ(controller.prompts()->ask("T", "M", "OK"), 1);
    }
    // An alternate or other button may act (open a folder, keep overwriting), so
    // Escape must not pick one for the user.
    struct Case {
        QString alternate;
        QString other;
        int clicked;
    };
    // clicked always names a button that exists in its case: 0 when there is an alternate,
    // otherwise -1.
    for (const Case& c :
         {Case{"Open Folder", {}, 0}, Case{{}, "Other", -1}, Case{"Keep", "Other", 0}}) {
        bool escaped = false;
        DialogDriver driver(
            controller.window(), [] { return true; },
            [&](MessageDialog* sheet) {
                pressEscape(sheet);
                escaped = true;
                EXPECT_FALSE(sheet->answer().has_value());
                EXPECT_TRUE(sheet->isVisible());
                sheet->button(c.clicked)->click();
            });
        EXPECT_EQ(controller.prompts()->ask("T", "M", "OK", c.alternate, c.other), c.clicked);
        EXPECT_TRUE(escaped);
    }
}

// The accessory is moved into the sheet while it is shown and must go back to its first parent
// once the sheet is answered.
TEST(Alerts, AccessoryIsShownAndHandedBack)
{
    QuietController controller;
    controller.startUp();
    QWidget holder;
    auto* accessory = new QLabel("failed.png", &holder);
    DialogDriver driver(
        controller.window(), [] { return true; },
        [&](MessageDialog* sheet) {
            EXPECT_EQ(accessory->window(), sheet);
            EXPECT_TRUE(accessory->isVisible());
            sheet->button(1)->click();
        });
    EXPECT_EQ(controller.prompts()->ask("T", "M", "OK", {}, {}, accessory), 1);
    EXPECT_EQ(accessory->parentWidget(), &holder);
}

// A worker thread calls ask. The sheet must appear on the main thread, and the worker must stay
// blocked until the click, while the main loop keeps firing a 1 ms heartbeat.
TEST(Alerts, WorkerWaitsForTheAnswerWhileTheWindowKeepsRunning)
{
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    for (int answer : {1, 0, -1}) {
        std::atomic<bool> workerDone{false};
        // Starts at 42, which is none of the answers, so a result that was never written shows up.
        std::atomic<int> result{42};
        int ticks = 0;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
        heartbeat.start(1);
        bool workerWaitedAtClick = false;
        int ticksWhileOpen = 0;
        int ticksAtOpen = -1;
        DialogDriver driver(
            controller.window(),
            [&] {
                // Answer only once the main thread has demonstrably gone on
                // running timers while the dialog was up.
                if (ticksAtOpen < 0)
                    ticksAtOpen = ticks;
                ticksWhileOpen = ticks - ticksAtOpen;
                return ticksWhileOpen >= 3;
            },
            [&](MessageDialog* sheet) {
                // workerDone still being false at the click proves the worker was waiting on the
                // answer.
                workerWaitedAtClick = !workerDone;
                clickAnswer(answer)(sheet);
            });
        std::thread worker([&] {
            result = controller.prompts()->ask("Title", "From a worker", "Yes", "No", "Other");
            workerDone = true;
        });
        // The main thread must run events here, or the sheet would never be shown and the driver
        // would never fire.
        runLoopUntil([&] { return workerDone.load(); });
        worker.join();
        EXPECT_EQ(result.load(), answer);
        EXPECT_TRUE(workerWaitedAtClick);
        EXPECT_GE(ticksWhileOpen, 3);
        EXPECT_TRUE(driver.seenOnMainThread);
        EXPECT_EQ(driver.seenModality, Qt::WindowModal);
    }
}

TEST(Alerts, AToldMessageReturnsAtOnceAndWhatFollowsRunsOnItsAnswer)
{
    QuietController controller;
    controller.startUp();
    controller.window()->show();
    int followed = 0;
    const auto follow = [&] { ++followed; };

    // Answered by the user: what follows runs then, and the dialog goes.
    QPointer<MessageDialog> sheet = controller.prompts()->tell("Title", "Message", follow);
    // tell returns the shown sheet without waiting for an answer.
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(openDialog(controller.window()), sheet.data());
    EXPECT_EQ(followed, 0);
    // Clicking runs the follow-up at once. The sheet is deleted later, which the QPointer shows by
    // becoming null.
    sheet->button(MessageDialog::DefaultAnswer)->click();
    EXPECT_EQ(followed, 1);
    runLoopUntil([&] { return sheet.isNull(); });

    // Taken away with the closing window: what follows still runs, once.
    sheet = controller.prompts()->tell("Title", "Message", follow);
    ASSERT_NE(sheet, nullptr);
    // dismissAll is called twice, yet the follow-up must run only once, which brings followed to
    // 2.
    controller.prompts()->dismissAll();
    controller.prompts()->dismissAll();
    EXPECT_EQ(followed, 2);

    // Once the window has closed nothing is shown, and what follows runs at once.
    controller.prompts()->markWindowClosed();
    // After markWindowClosed, tell shows nothing, returns nullptr and runs the follow-up at once.
    EXPECT_EQ(controller.prompts()->tell("Title", "Message", follow), nullptr);
    EXPECT_EQ(followed, 3);
}

// Closing the window while ask waits ends the sheet with the default answer 1, whether ask was
// called from the main thread or from a worker. The application loop must still end with exit code
// 0.
TEST(Alerts, ClosingTheWindowEndsOpenSheets)
{
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    for (bool fromWorker : {false, true}) {
        MainWindowController controller;
        controller.startUp();
        controller.window()->show();
        QWidget holder;
        QPointer<QLabel> accessory = new QLabel("list", &holder);
        std::atomic<int> result{42};
        std::atomic<bool> asked{false};
        std::thread worker;
        DialogDriver driver(
            controller.window(), [] { return true; },
            [&](MessageDialog*) { controller.window()->close(); });
        // Queued so that ask starts only once exec is running.
        QTimer::singleShot(0, &controller, [&] {
            if (fromWorker) {
                worker = std::thread([&] {
                    result = controller.prompts()->ask("T", "M", "Keep", "Replace");
                    asked = true;
                });
            } else {
                result = controller.prompts()->ask("T", "M", "Keep", "Replace", {}, accessory);
                asked = true;
            }
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(60000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        // A worker exists only in the fromWorker case.
        if (worker.joinable())
            worker.join();
        EXPECT_TRUE(asked);
        EXPECT_EQ(result.load(), 1) << (fromWorker ? "worker" : "main thread");
        // The accessory must survive the sheet's end and be back under its holder.
        ASSERT_TRUE(accessory);
        EXPECT_EQ(accessory->parentWidget(), &holder);
        // Nobody is left to answer: later questions return at once.
        EXPECT_EQ(controller.prompts()->ask("T", "M", "Keep", "Replace"), 1);
        EXPECT_EQ(openDialog(controller.window()), nullptr);
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
}

// Lines a shown label takes: its height over the font's line spacing.
int shownLines(const QLabel* label)
{
    // Example: a label 34 pixels high with a line spacing of 17 counts as 2 lines.
    return qRound(double(label->height()) / label->fontMetrics().lineSpacing());
}

TEST(Alerts, AShortMessageStaysOnALineOrTwoAndALongOneWithinTheScreen)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString sentence =
        QStringLiteral("1 PDF file was written to the folder Documents in your home folder.");
    const struct {
        QString title;
        QString message;
        int mostMessageLines;
    } cases[] = {
        {QStringLiteral("The passwords do not match."),
         QStringLiteral("Type the same password in both fields."), 1},
        {QStringLiteral("Export complete"), sentence, 2},
        {QStringLiteral("The export failed"),
         QStringLiteral("photo.png could not be read: the file ends before its image data."), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        MessageDialog dialog(&window, c.title, c.message, {});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The labels are found by their object names, alertTitle and alertMessage.
        const auto* title = dialog.findChild<QLabel*>(QStringLiteral("alertTitle"));
        const auto* message = dialog.findChild<QLabel*>(QStringLiteral("alertMessage"));
        ASSERT_TRUE(title && message);
        EXPECT_EQ(shownLines(title), 1);
        EXPECT_LE(shownLines(message), c.mostMessageLines);
        dialog.dismiss();
    }
    // A message of many sentences wraps rather than widening the dialog past the screen.
    MessageDialog dialog(&window, QStringLiteral("Some files could not be exported"),
                         QString(sentence + QLatin1Char(' ')).repeated(12), {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // frameGeometry includes the window frame, compared against the screen's available width.
    EXPECT_LE(dialog.frameGeometry().width(), dialog.screen()->availableGeometry().width());
    dialog.dismiss();
}

} // namespace
} // namespace folivo
