#include "base/EventPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

namespace folivo {

namespace {

void pumpOnMainThread()
{
    // WaitForMoreEvents blocks until something arrives, so a waiting dialog costs
    // no CPU; timers and posted events of the dialog itself wake it.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

void PumpOneEvent()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        pumpOnMainThread();
        return;
    }
    // A blocking call into a main thread that runs no event loop (the command
    // line waiting for its worker, say) would never return; yield instead.
    if (app->thread()->loopLevel() == 0) {
        QThread::yieldCurrentThread();
        return;
    }
    QMetaObject::invokeMethod(app, &pumpOnMainThread, Qt::BlockingQueuedConnection);
}

} // namespace folivo
