#pragma once

#include <QApplication>

namespace app {

/// The application object. Every exception that reaches the event loop is caught here and
/// shown in the default error box; the handler that threw has stopped, the windows stay usable.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace app
