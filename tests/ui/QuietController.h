#pragma once

// What the window tests share: a controller that never ends their event loop, and a wait
// that runs the loop until a condition holds.

#include "shell/ui/MainWindowController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace folivo::uitest {

// A window controller whose quitting leaves the tests' event loop running.
class QuietController : public MainWindowController {
protected:
    void terminate() override {}
};

// Runs the event loop until done() holds; false when it still does not after the time-out,
// which is generous because the tests may share the machine with a build.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120'000)
{
    const QDeadlineTimer limit(timeoutMs);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace folivo::uitest
