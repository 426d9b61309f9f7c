#include "shell/EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

namespace folivo {

namespace {

void pumpOnMainThread()
{
    // WaitForMoreEvents blocks until something arrives, so a waiting sheet costs
    // no CPU; timers and posted events of the sheet itself wake it.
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
    // A blocking call into a main thread that runs no event loop would never
    // return; a worker then simply yields instead.
    if (!QAbstractEventDispatcher::instance(app->thread())) {
        QThread::yieldCurrentThread();
        return;
    }
    QMetaObject::invokeMethod(app, &pumpOnMainThread, Qt::BlockingQueuedConnection);
}

} // namespace folivo
