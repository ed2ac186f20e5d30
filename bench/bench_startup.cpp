// Start-up benchmark: the time from process start to the main window shown with its show
// sequence done, against a server port that refuses at once, and the peak memory.
// It prints its figures and asserts nothing about time.
#include "data/ProgramDir.h"
#include "testsupport/Controls.h"
#include "testsupport/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Style.h"

#include "app/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

/// Seconds since this process started, from /proc/self/stat (field 22, in clock ticks).
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char **argv)
{
    app::Application app(argc, argv);
    QTemporaryDir dir;
    data::setProgramDir(dir.path() + u'/');
    // FreeTDS on a port where nothing listens: the connect fails at once.
    QFile install(dir.filePath(QStringLiteral("install.ini")));
    install.open(QIODevice::WriteOnly);
    install.write("[install]\nodbc_attributes=TDS_Version=7.4;Port=1;\n");
    install.close();
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                dir.filePath(QStringLiteral("barcode.mdb")));

    ui::installStyle(app);
    testsupport::ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    QPointer<ui::Tfrmmain> window = new ui::Tfrmmain;
    window->showMaximized();
    // The show sequence runs from the event loop; it ends with the focus in the barcode box
    // or, with the refused connect, in the error box.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!dialogs.shown.isEmpty() || testsupport::control<QLineEdit>(window, "edtBarcode")->hasFocus())
            app.quit();
    });
    poll.start(1);
    app.exec();
    const double shown = secondsSinceProcessStart();
    const double windowMs = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("startup: process start to main window shown: %.1f ms\n", shown * 1000.0);
    std::printf("startup: window construction to show sequence done: %.1f ms\n", windowMs);
    std::printf("startup: peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("startup: error shown: %s\n",
                dialogs.shown.isEmpty() ? "none" : qPrintable(dialogs.shown.first().text));
    std::fflush(stdout);
    if (window)
        window->close();
    return 0;
}
