#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

/// The handler's end of the socket pair: written by the handler, set and cleared on the UI
/// thread around the handler's life.
std::atomic<int> g_writeEnd{-1};

constexpr int handled[] = {SIGTERM, SIGHUP};

extern "C" void onTerminationSignal(int signal)
{
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full socket already holds a wake-up: this one may be dropped.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

void setAction(void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) {
        // Without the pair the signals keep their default action: the process ends as before.
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    g_writeEnd.store(m_fds[1]);
    setAction(&onTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (m_fds[0] < 0)
        return;
    setAction(SIG_DFL);
    g_writeEnd.store(-1);
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void TerminationSignals::readSignal()
{
    unsigned char number = 0;
    while (::read(m_fds[0], &number, 1) == 1)
        Q_EMIT received(number);
}

} // namespace app
