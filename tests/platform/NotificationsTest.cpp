/*
 * Tests desktop notifications by registering a fake notification server on its own session-bus
 * connection and checking what each post delivers. Posts come from the main thread, from a worker
 * while the main loop runs, and from a worker while the main thread blocks in join; each must
 * arrive exactly once. A separate test reruns this binary as a child whose bus address leads to a
 * dead socket, and checks that posting there exits normally with nothing about notifications on
 * stderr.
 */
#include "platform/Notifications.h"

#include "BuildInfo.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace folivo::notifications_test {

// Stands in for the desktop's notification server on the test's session bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as received, with every argument except the action list.
    struct Received {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout;
    };
    QList<Received> received;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& /*actions*/,
                const QVariantMap& hints, int timeout)
    {
        received.append({appName, replacesId, appIcon, summary, body, hints, timeout});
        // The returned id is the call's position in the list, so each notification gets a distinct
        // non-zero id.
        return uint(received.size());
    }
};

namespace {

using namespace folivo;

// Set only in the child started by the no-bus test: the fixture then skips, and the no-bus test
// takes its child branch.
constexpr const char* kChildVariable = "FOLIVO_NOTIFICATION_TEST_CHILD";

// As the window posts its alerts: under the program's compiled-in name.
void postUserNotification(const QString& title, const QString& text)
{
    postDesktopNotification({QStringLiteral(FOLIVO_BUNDLE_NAME), title, text});
}

// Waits, with a limit meant only to end a hung test, until done() holds.
bool processEventsUntil(const std::function<bool()>& done)
{
    // Two minutes at most; the 50 ms timer wakes WaitForMoreEvents so done() is checked again even
    // when no event comes.
    const QDeadlineTimer limit(120'000);
    QTimer wakeUp;
    wakeUp.start(50);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class PostUserNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs in the parent process only";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)";
        // A connection of its own, so the server is a different bus client than
        // the sender, as on a desktop.
        server = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, "folivo-fake-notifications"));
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(server->registerObject("/org/freedesktop/Notifications", &fake,
                                           QDBusConnection::ExportAllSlots));
        // Skip rather than fail when a real notification server already owns the name.
        if (!server->registerService("org.freedesktop.Notifications"))
            GTEST_SKIP() << "another notification server owns the name on this bus";
    }

    // Runs even after a skip in SetUp, hence the null check: server is set only once the bus is
    // known to be connected.
    void TearDown() override
    {
        if (!server)
            return;
        // Unregistering and disconnecting the named connection lets the next test register the
        // same name again.
        server->unregisterService("org.freedesktop.Notifications");
        server->unregisterObject("/org/freedesktop/Notifications");
        server.reset();
        QDBusConnection::disconnectFromBus("folivo-fake-notifications");
    }

    void expectOneNotification(const QString& title, const QString& text)
    {
        ASSERT_TRUE(processEventsUntil([this] { return !fake.received.isEmpty(); }));
        // Exactly one: a second message would mean the notification was sent twice.
        ASSERT_EQ(fake.received.size(), 1);
        const FakeNotificationServer::Received& got = fake.received.first();
        // App name and icon are the program's compiled-in values; replacesId 0, the sound hint and
        // timeout -1 are checked exactly as sent.
        EXPECT_EQ(got.appName.toStdString(), "Folivo");
        EXPECT_EQ(got.appIcon.toStdString(), "com.velturn.folivo");
        EXPECT_EQ(got.summary, title);
        EXPECT_EQ(got.body, text);
        EXPECT_EQ(got.replacesId, 0u);
        EXPECT_EQ(got.hints.value("sound-name").toString().toStdString(), "message-new-instant");
        EXPECT_EQ(got.timeout, -1);
    }

    FakeNotificationServer fake;
    std::unique_ptr<QDBusConnection> server;
};

TEST_F(PostUserNotificationTest, ReachesTheServerFromTheMainThread)
{
    // Curly quotes and angle brackets check that the body reaches the server unchanged.
    postUserNotification("Export finished", QString::fromUtf8("3 files written to “Scans” <ok>"));
    expectOneNotification("Export finished", QString::fromUtf8("3 files written to “Scans” <ok>"));
}

TEST_F(PostUserNotificationTest, FromAWorkerIsSentOnceWhileTheMainThreadRunsItsLoop)
{
    std::atomic<bool> returned{false};
    std::thread worker([&returned] {
        postUserNotification("From worker", "body");
        returned = true;
    });
    // Both must hold: the worker's call has returned and the server has received, while the main
    // thread keeps processing events.
    EXPECT_TRUE(processEventsUntil([&] { return returned.load() && !fake.received.isEmpty(); }));
    worker.join();
    expectOneNotification("From worker", "body");
}

TEST_F(PostUserNotificationTest, FromAWorkerIsSentOnceWhileTheMainThreadIsBlocked)
{
    // The main thread waits for the worker without running an event loop, as the
    // command line does with its export thread: the worker must neither hang nor
    // send twice.
    std::thread worker([] { postUserNotification("Blocked main", "body"); });
    // The join blocks the main thread with no event loop running; if the worker depended on the
    // main loop it would never return here.
    worker.join();
    expectOneNotification("Blocked main", "body");
    QCoreApplication::processEvents(); // the main thread now sees the stale hand-over
    // Still one after the loop has run: the late hand-over did not send a second copy.
    EXPECT_EQ(fake.received.size(), 1);
}

// Creates a Unix socket file nobody listens on: a session bus that died.
QString deadSocket(const QString& path)
{
    // Returns the path only when the socket could be bound, and an empty string on any failure,
    // including a path too long for sun_path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // The >= keeps room for the terminating zero, which the zero-initialized address already
    // holds.
    if (fd < 0 || size_t(bytes.size()) >= sizeof(address.sun_path))
        return {};
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // Closing after bind leaves the socket file on disk with nothing listening behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound ? path : QString();
}

TEST(PostUserNotificationWithoutBus, ReturnsQuietly)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        // The child: its session bus address leads nowhere.
        ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
        postUserNotification("title", "text");
        std::thread worker([] { postUserNotification("title", "from a worker"); });
        worker.join();
        return;
    }
    // The socket goes under the test's private root so it does not collide with other runs.
    const QString socket = deadSocket(QDir(test::privateRoot()).filePath("dead-bus"));
    ASSERT_FALSE(socket.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the parent's environment except that its session bus address leads to the
    // dead socket, and it is marked as the child.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
    environment.insert(kChildVariable, "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    // Reruns this same test binary, filtered to this one test, which then takes the child branch.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PostUserNotificationWithoutBus.ReturnsQuietly"});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << errors.toStdString();
    // The child must pass its single test and print nothing about notifications on stderr.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_FALSE(errors.contains("Notif")) << errors.toStdString();
}

} // namespace
} // namespace folivo::notifications_test

#include "NotificationsTest.moc"
