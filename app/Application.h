#pragma once

#include <QApplication>
#include <functional>

namespace app {

/// The windowed program's application object. Every exception that reaches the event loop is
/// caught here and handed to the error reporter (the default error box, installed by the
/// entry); the handler that threw has stopped, the windows stay usable.
class Application : public QApplication
{
public:
    using ErrorReporter = std::function<void(const QString &message)>;

    Application(int &argc, char **argv);
    /// Replaces the reporter; without one, failures are written to standard error.
    void setErrorReporter(ErrorReporter reporter);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &message) noexcept;

    ErrorReporter m_reporter;
};

} // namespace app
