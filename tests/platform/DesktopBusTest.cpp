// The two session-bus services the window uses besides notifications: handing files to the
// running Folivo, and showing a file in the file manager.

#include "platform/FileManager.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folivo::bus_test {

// Stands in for the desktop's file manager.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Each ShowItems call appends its list of URIs, so a test can wait for the first call and
    // compare it.
    QList<QStringList> shown;
    QList<QStringList> folders;

public Q_SLOTS:
    // ExportAllSlots exports these slots under their own names, so they must match the interface's
    // method names; the string argument is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
    void ShowFolders(const QStringList& uris, const QString&) { folders.append(uris); }
};

namespace {

// Runs the event loop until done() holds or a minute passes. The 20 ms timer wakes
// WaitForMoreEvents so done() is checked again even when no bus message arrives.
bool processEventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer limit(60'000);
    QTimer wakeUp;
    wakeUp.start(20);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A bus client of its own, as another process would be.
struct OtherClient {
    // The named connection makes each instance a separate bus client; the name is kept so the
    // destructor closes exactly this connection.
    explicit OtherClient(const char* name)
        : name(QString::fromLatin1(name)),
          connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, this->name))
    {}
    ~OtherClient() { QDBusConnection::disconnectFromBus(name); }
    QString name;
    QDBusConnection connection;
};

// Skips rather than fails when there is no session bus; it is a macro because GTEST_SKIP must
// return from the test body itself.
#define REQUIRE_SESSION_BUS()                                                                      \
    if (!QDBusConnection::sessionBus().isConnected())                                              \
    GTEST_SKIP() << "no session bus (run the tests under dbus-run-session)"

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirst)
{
    REQUIRE_SESSION_BUS();
    // The process id in the service name keeps parallel test runs on one bus from competing for
    // the same name.
    const QString name =
        QStringLiteral("org.folivo.Test%1").arg(QCoreApplication::applicationPid());
    OtherClient firstBus("folivo-first-instance");
    SingleInstance first(name);
    // The first instance must own the name before the second tries, or the second's claim could
    // win instead.
    ASSERT_TRUE(first.claim(firstBus.connection));
    QList<QStringList> opened;
    int activated = 0;
    QObject::connect(&first, &SingleInstance::openRequested,
                     [&](const QStringList& paths) { opened.append(paths); });
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activated; });

    // The second cannot have the name, and hands over instead.
    OtherClient secondBus("folivo-second-instance");
    SingleInstance second(name);
    EXPECT_FALSE(second.claim(secondBus.connection));
    // A space and a non-ASCII letter in the paths check that they arrive unchanged.
    EXPECT_TRUE(SingleInstance::handOver(
        name, {QStringLiteral("/tmp/a b.png"), QStringLiteral("/tmp/ü.pdf")},
        secondBus.connection));
    // The openRequested signal is awaited in the event loop instead of being assumed once handOver
    // returns.
    ASSERT_TRUE(processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(), (QStringList{"/tmp/a b.png", "/tmp/ü.pdf"}));

    // No files: the window only comes to the front.
    EXPECT_TRUE(SingleInstance::handOver(name, {}, secondBus.connection));
    // An empty list raises activateRequested instead of openRequested.
    ASSERT_TRUE(processEventsUntil([&] { return activated == 1; }));

    // Nobody holds another name: nothing to hand over to.
    EXPECT_FALSE(SingleInstance::handOver(name + QStringLiteral("X"), {QStringLiteral("/x")},
                                          secondBus.connection));
    // The failed hand-over to an unowned name must not have reached the first instance: still one
    // open request.
    EXPECT_EQ(opened.size(), 1);
}

TEST(RevealInFileManager, AsksTheFileManagerAndOtherwiseOpensTheFolder)
{
    REQUIRE_SESSION_BUS();
    QStringList openedFolders;
    const auto openFolder = [&](const QString& folder) { openedFolders.append(folder); };

    // No file manager on the bus: the folder is opened instead.
    OtherClient asker("folivo-reveal-asker");
    // Before any FileManager1 service exists, availability is false and the callback gets the
    // file's containing folder.
    EXPECT_FALSE(fileManagerAvailable(asker.connection));
    revealInFileManager(QStringLiteral("/tmp/some folder/x.png"), asker.connection, openFolder);
    ASSERT_TRUE(processEventsUntil([&] { return !openedFolders.isEmpty(); }));
    EXPECT_EQ(openedFolders, QStringList{QStringLiteral("/tmp/some folder")});

    OtherClient server("folivo-fake-file-manager");
    FakeFileManager fake;
    // The object is registered before the service name, so a call arriving as soon as the name is
    // owned finds its target.
    ASSERT_TRUE(server.connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                 &fake, QDBusConnection::ExportAllSlots));
    // Skipped, not failed, when a real file manager already holds the name on this bus.
    if (!server.connection.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        GTEST_SKIP() << "a file manager owns the name on this bus";
    EXPECT_TRUE(fileManagerAvailable(asker.connection));
    revealInFileManager(QStringLiteral("/tmp/some folder/x.png"), asker.connection, openFolder);
    ASSERT_TRUE(processEventsUntil([&] { return !fake.shown.isEmpty(); }));
    // The file is sent as a fully encoded file URL, so the space in the folder name travels as
    // %20.
    EXPECT_EQ(fake.shown.first(),
              QStringList{QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/x.png"))
                              .toString(QUrl::FullyEncoded)});
    // Still one folder opened: the fallback was not called once a file manager answered.
    EXPECT_EQ(openedFolders.size(), 1);

    showFolderInFileManager(QStringLiteral("/tmp/some folder"), asker.connection);
    ASSERT_TRUE(processEventsUntil([&] { return !fake.folders.isEmpty(); }));
    EXPECT_EQ(fake.folders.first(), QStringList{QStringLiteral("file:///tmp/some%20folder")});
    // Releasing the name leaves it free for later tests on the same bus.
    server.connection.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
}

} // namespace
} // namespace folivo::bus_test

#include "DesktopBusTest.moc"
