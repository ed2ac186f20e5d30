#include "app/Application.h"
#include "app/Cli.h"
#include "app/CliInfo.h"
#include "app/TerminationSignals.h"
#include "data/PrivateFiles.h"
#include "data/SuiteDriver.h"
#include "printing/ReportPrinting.h"
#include "translations/Translations.h"
#include "ui/ColumnViewDialog.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/Style.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QSessionManager>
#include <csignal>
#include <memory>
#include <cstdio>

int main(int argc, char **argv)
{
    // A write beyond the file-size limit is then a failed write that names the file, not the
    // end of the process.
    std::signal(SIGXFSZ, SIG_IGN);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (const QString unknown = app::unknownArgument(arguments); !unknown.isEmpty()) {
        QCoreApplication application(argc, argv);
        translations::installChinese(application);
        std::fprintf(stderr, "%s", app::unknownArgumentText(unknown).toUtf8().constData());
        return 1;
    }

    // Before any connection and any thread: what the ODBC driver manager and a killed run of
    // FreeTDS's configuration would leave behind.
    data::avoidOdbcUserFile();
    data::removeLeftDriverFolders();

    if (app::isCommandLine(arguments)) {
        // Standard error carries the command's own messages only; the toolkit's notes about
        // its environment would read as failures to a script.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        });
        if (app::needsGui(arguments)) {
            // Rendering labels needs fonts and a paint engine, but never a screen: the command
            // line runs the same over ssh, from cron or beside a desktop session, whatever
            // platform the environment names.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication application(argc, argv);
            translations::installChinese(application);
            return app::runCommandLine(arguments);
        }
        QCoreApplication application(argc, argv);
        translations::installChinese(application);
        return app::runCommandLine(arguments);
    }

    if (app::noDisplay()) {
        // Qt would end the process with its own English note about the platform plugin.
        QCoreApplication application(argc, argv);
        translations::installChinese(application);
        std::fprintf(stderr, "%s\n", app::noDisplayText().toUtf8().constData());
        return 2;
    }

    // The desktop matches the window to its menu entry and icon by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.barcodelabels.BarcodeLabels"));
    app::Application application(argc, argv);
    // From here on SIGTERM and SIGHUP wait for the event loop, which closes the window.
    app::TerminationSignals terminationSignals;
    // The installed icon, from the desktop's icon theme; none when run from a build folder.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("barcode-labels")));
    translations::installChinese(application);
    application.setErrorReporter(&ui::showDefaultError);
    ui::setApplicationTitle(QStringLiteral("KalvexV7条码打印软件"));
    ui::installStyle(application);
    ui::QtDialogs dialogs;
    labels::setDialogs(&dialogs);
    labels::JobPrintPath printPath;
    labels::setReportPrintPath(&printPath);

    auto *mainWindow = new ui::Tfrmmain;
    auto *colView = new ui::TfrmColView(mainWindow->findChild<ui::GoodsListView *>(QStringLiteral("lv1")), nullptr);
    mainWindow->setColumnViewDialog(colView);
    QObject::connect(mainWindow, &QObject::destroyed, &application, &QCoreApplication::quit);
    // A termination signal and the desktop's logout close the window as Ctrl+Q does, through
    // the close sequence that saves system.ini. A logout that the clerk cancels there (a
    // designer's 取消) is cancelled. A second signal while the first one's close still asks
    // is the same request.
    QPointer<ui::Tfrmmain> window(mainWindow);
    auto closing = std::make_shared<bool>(false);
    const auto closeWindow = [window, closing]() -> bool {
        if (!window || *closing)
            return true;
        *closing = true;
        const bool closed = window->close();
        *closing = false;
        return closed;
    };
    QObject::connect(&terminationSignals, &app::TerminationSignals::received, mainWindow, [closeWindow] { closeWindow(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, mainWindow, [closeWindow](QSessionManager &manager) {
        if (!closeWindow())
            manager.cancel();
    });
    mainWindow->showMaximized();
    const int status = application.exec();
    delete colView;
    labels::setReportPrintPath(nullptr);
    labels::setDialogs(nullptr);
    return status;
}
