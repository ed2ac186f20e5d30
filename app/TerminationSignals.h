#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

/// SIGTERM and SIGHUP (what a desktop's logout, a closed terminal or `kill` sends) as a signal
/// of the event loop, so that the window closes through its close sequence and saves what
/// Ctrl+Q saves, instead of the process ending where it stands.
///
/// The handler only writes the signal's number to a socket pair; a notifier on the UI thread
/// reads it and emits received(). Install it before the event loop starts: a signal that
/// comes earlier waits in the socket until the loop runs. One object at a time; it restores
/// the default actions when destroyed. UI thread only.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace app
