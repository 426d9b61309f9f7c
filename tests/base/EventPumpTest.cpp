#include "base/EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace folivo {
namespace {

TEST(PumpOneEvent, OnTheMainThreadDispatchesAPostedEvent)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    PumpOneEvent();
    EXPECT_TRUE(ran);
}

TEST(PumpOneEvent, FromAWorkerWaitsWhileTheMainThreadDispatches)
{
    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<bool> seenAfterPump{false};
    std::atomic<bool> workerDone{false};
    QEventLoop loop;
    std::thread worker([&] {
        // Posted before the pump, so a pump that waits for the main thread's batch
        // returns only after this ran.
        QMetaObject::invokeMethod(
            qApp, [&ranOn] { ranOn = QThread::currentThread(); }, Qt::QueuedConnection);
        PumpOneEvent();
        seenAfterPump = ranOn.load() != nullptr;
        workerDone = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The main thread runs an event loop the worker can borrow. The pump waits for
    // the next event, as a dialog's answer would be; the ticks stand in for the
    // input and timers of a live window. The single shot only ends a hung test.
    QTimer ticks;
    ticks.start(10);
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    while (!workerDone) // lets a worker still waiting on the main thread finish
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    worker.join();
    EXPECT_TRUE(workerDone);
    EXPECT_TRUE(seenAfterPump);
    EXPECT_EQ(ranOn.load(), qApp->thread());
}

TEST(PumpOneEvent, FromAWorkerReturnsWhenTheMainThreadRunsNoLoop)
{
    // The command line waits for its export thread without an event loop; a pump
    // on that thread must not wait for a main thread that never dispatches.
    std::atomic<bool> returned{false};
    std::thread worker([&returned] {
        PumpOneEvent();
        returned = true;
    });
    worker.join();
    EXPECT_TRUE(returned);
}

} // namespace
} // namespace folivo
