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

} // namespace folivo
