#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace folivo {

namespace {

int g_pipe[2] = {-1, -1};

// Only a write is safe in a signal handler; the main loop does the rest.
void onSignal(int signal)
{
    const unsigned char code = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &code, 1);
}

std::atomic<int> g_caught{0};

// The signals folivo-cli takes, blocked in every thread from the first line of main (threads
// inherit the mask of the thread that starts them) and taken off the queue by the run itself
// when it looks. A handler would run on whichever thread the kernel picks, at the same time as
// the run's last look before an output is moved into place, and neither could tell which came
// first; taken this way, a signal counts at the first look after it came, wherever that is.
struct QuitSet {
    sigset_t signals;
};

const QuitSet& quitSet()
{
    static const QuitSet set = [] {
        QuitSet made;
        sigemptyset(&made.signals);
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction old = {};
            // A signal the caller ignores (a background job of a script) stays ignored.
            if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
                sigaddset(&made.signals, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &made.signals, nullptr);
        // A program a library starts must not inherit signals it could never receive.
        ::pthread_atfork(nullptr, nullptr,
                         [] { ::pthread_sigmask(SIG_UNBLOCK, &quitSet().signals, nullptr); });
        return made;
    }();
    return set;
}

std::atomic<bool> g_catching{false};

} // namespace

void catchQuitSignals()
{
    quitSet();
    g_catching.store(true);
}

int caughtQuitSignal()
{
    if (const int caught = g_caught.load())
        return caught;
    if (!g_catching.load())
        return 0;
    const struct timespec now = {};
    const int signal = ::sigtimedwait(&quitSet().signals, nullptr, &now);
    if (signal <= 0)
        return 0;
    int none = 0;
    g_caught.compare_exchange_strong(none, signal);
    return g_caught.load();
}

void forgetQuitSignal()
{
    if (g_catching.load()) {
        const struct timespec now = {};
        while (::sigtimedwait(&quitSet().signals, nullptr, &now) > 0) {
        }
    }
    g_caught.store(0);
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char code = 0;
        while (::read(g_pipe[0], &code, 1) == 1)
            Q_EMIT quitRequested(code);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace folivo
