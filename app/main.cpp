#include "app/Application.h"
#include "app/Cli.h"
#include "translations/Translations.h"
#include "ui/ColumnViewDialog.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    // A write beyond the file-size limit is then a failed write that names the file, not the
    // end of the process.
    std::signal(SIGXFSZ, SIG_IGN);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (app::isCommandLine(arguments)) {
        // Rendering labels needs fonts and a paint engine, but never a screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Standard error carries the command's own messages only; the toolkit's notes about
        // its environment would read as failures to a script.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        });
        QGuiApplication application(argc, argv);
        translations::installChinese(application);
        return app::runCommandLine(arguments);
    }

    app::Application application(argc, argv);
    translations::installChinese(application);
    application.setErrorReporter(&ui::showDefaultError);
    ui::setApplicationTitle(QStringLiteral("KalvexV7条码打印软件"));
    ui::installStyle(application);
    ui::QtDialogs dialogs;
    labels::setDialogs(&dialogs);

    auto *mainWindow = new ui::Tfrmmain;
    auto *colView = new ui::TfrmColView(mainWindow->findChild<ui::GoodsListView *>(QStringLiteral("lv1")), nullptr);
    mainWindow->setColumnViewDialog(colView);
    QObject::connect(mainWindow, &QObject::destroyed, &application, &QCoreApplication::quit);
    mainWindow->showMaximized();
    const int status = application.exec();
    delete colView;
    labels::setDialogs(nullptr);
    return status;
}
