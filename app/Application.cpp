#include "app/Application.h"

#include "data/Failure.h"
#include "ui/ErrorBox.h"

#include <exception>

namespace app {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Reporting may itself fail (no dialog service during shutdown): never let that escape.
    try {
        return QApplication::notify(receiver, event);
    } catch (const data::Failure &failure) {
        try { ui::showDefaultError(failure.message()); } catch (...) {}
    } catch (const std::exception &e) {
        try { ui::showDefaultError(QString::fromLocal8Bit(e.what())); } catch (...) {}
    } catch (...) {
        try { ui::showDefaultError(QStringLiteral("Unknown error")); } catch (...) {}
    }
    return false;
}

} // namespace app
