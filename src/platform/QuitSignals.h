#pragma once

#include <QObject>

class QSocketNotifier;

namespace folivo {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill, a closed terminal) into a Qt signal
// on the main thread, so the window can save what it holds and close as when the user closes
// it. Only one may exist.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void quitRequested(int signal);

private:
    QSocketNotifier* m_notifier = nullptr;
};

// The command line's side: no event loop to wake, only the run's own looks at each step.
// From the first call on (the first line of main, before any thread starts), SIGTERM, SIGINT
// and SIGHUP no longer end the process: each waits for the next caughtQuitSignal(), which
// takes it. A signal the caller ignores (a background job of a script) stays ignored.
// Calling it again changes nothing. Later signals add nothing: a run killed midway would
// leave its intermediate files behind, unencrypted pages among them.
void catchQuitSignals();
// The first of those signals that came since catchQuitSignals (or the last forget), or 0.
int caughtQuitSignal();
// For a process that starts another run after one was stopped (the tests): drops the one
// taken and any still waiting.
void forgetQuitSignal();

} // namespace folivo
