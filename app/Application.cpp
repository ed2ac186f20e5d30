/*
 * Turns an exception thrown during event delivery into a message: notify() catches it, and
 * report() passes the text to the installed reporter.
 */
#include "app/Application.h"

#include "data/Failure.h"

#include <cstdio>
#include <exception>

namespace app {

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

void Application::setErrorReporter(ErrorReporter reporter)
{
    m_reporter = std::move(reporter);
}

void Application::report(const QString &message) noexcept
{
    // Reporting may itself fail (no dialog service during shutdown): never let that escape.
    try {
        // An empty reporter tests false here, so setting one brings back standard error.
        if (m_reporter)
            m_reporter(message);
        else
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    } catch (...) {
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        report(data::Failure::messageOf(e));
    } catch (...) {
        report(QCoreApplication::translate("Application", "Unknown error"));
    }
    // After an exception the event counts as not handled.
    return false;
}

} // namespace app
