#include "testsupport/ChildProcess.h"

#include "data/Failure.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QByteArray outputOfChild(const ChildLimits &limits, const std::function<QByteArray()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "<pipe failed>";
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray out;
        if (limits.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            out = "<setuid failed>";
        } else {
            if (limits.fileSize != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = limits.fileSize;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            out = body();
        }
        const char *p = out.constData();
        qsizetype left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                _exit(2);
            p += n;
            left -= n;
        }
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child died>";
    return out;
}

QString failureInChild(const ChildLimits &limits, const std::function<void()> &body)
{
    return QString::fromUtf8(outputOfChild(limits, [&body]() -> QByteArray {
        try {
            body();
        } catch (const data::Failure &failure) {
            return failure.message().toUtf8();
        }
        return QByteArray();
    }));
}

} // namespace testsupport
