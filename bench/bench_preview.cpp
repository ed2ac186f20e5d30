// The preview of a large run: 100,000 goods in the main window's list, 打印全部 with the
// preview on, one label each on the 40 × 30 mm roll template. It prints the time from the
// command to the first pages painted in the preview, the time to turn to the last page, the
// window's memory before and at its largest, and the longest stall of the event loop while
// the preview is open. It asserts nothing about time.
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "testsupport/Files.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/SqliteFile.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include "ui/LabelPreview.h"
#include "ui/MainWindow.h"
#include "ui/PrintProgressDialog.h"
#include "ui/QtDialogs.h"

#include "app/Application.h"
#include "translations/Translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Both the size handed to make_demo and the row count the fill loop waits for, so the two cannot
// drift apart.
const int goodsCount = 100000;

/// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Key carries its colon here, so the extra 1 skips the tab after it. The kernel gives kB:
    // "VmRSS:", a tab and "204800 kB" come out as 200.0. A file that won't open or a key without a
    // line gives -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    app::Application application(argc, argv);
    translations::installChinese(application);
    testsupport::OdbcRegistry registry;
    if (testsupport::OdbcRegistry::sqliteDriver().isEmpty()) {
        std::fprintf(stderr, "bench_preview: the SQLite ODBC driver is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    // The file name is the dbleft prefix "acc_" joined to the account name "Bench", as both are
    // written to system.ini below.
    if (QProcess::execute(bin + QStringLiteral("/make_demo"),
                          {QStringLiteral("--bench"), QString::number(goodsCount), dir.filePath(QStringLiteral("acc_Bench"))})
        != 0) {
        std::fprintf(stderr, "bench_preview: make_demo failed\n");
        return 1;
    }
    testsupport::sqliteExec(dir.filePath(QStringLiteral("sys.db")),
                            QStringLiteral("create table accset(name text); insert into accset values ('Bench');"));
    QFile::copy(bin + QStringLiteral("/barcode.mdb"), dir.filePath(QStringLiteral("barcode.mdb")));
    // QFile::copy takes the permissions of the source along, so a read-only source would otherwise
    // leave a read-only copy.
    QFile::setPermissions(dir.filePath(QStringLiteral("barcode.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    testsupport::putFile(dir.filePath(QStringLiteral("install.ini")),
                         "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n");
    {
        // The inner scope ends the IniFile before the program directory is set and the window is
        // built.
        data::IniFile ini(dir.filePath(QStringLiteral("system.ini")));
        const QString db = QStringLiteral("db");
        ini.writeText(db, QStringLiteral("sysdb"), dir.filePath(QStringLiteral("sys.db")));
        ini.writeText(db, QStringLiteral("dbleft"), dir.filePath(QStringLiteral("acc_")));
        ini.writeText(db, QStringLiteral("selztname"), QStringLiteral("Bench"));
        ini.writeText(db, QStringLiteral("selReport"), QStringLiteral("热敏标签40x30"));
        ini.writeText(db, QStringLiteral("IsPrintPreview"), QStringLiteral("1"));
        ini.writeText(db, QStringLiteral("PrintQuantity"), QStringLiteral("1"));
    }
    data::setProgramDir(dir.path() + u'/');

    ui::QtDialogs dialogs;
    labels::setDialogs(&dialogs);
    // Held by a plain pointer and deleted at the end of main, while the dialogs, the temporary
    // directory and the application still exist.
    auto *window = new ui::Tfrmmain;
    window->showMaximized();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;

    // Every goods name matches "%".
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("edtname"));
    name->setText(QStringLiteral("%"));
    window->btnFindByNameClick();
    QElapsedTimer fill;
    fill.start();
    // Runs events until the list is full. The timer is only a limit of 120 s, not a figure; after
    // it the run goes on with the rows it has, and the printed row count shows that.
    while (window->goodsModel()->rowCount() < goodsCount && fill.elapsed() < 120000)
        QTest::qWait(50);
    const int rows = window->goodsModel()->rowCount();
    QTest::qWait(500);
    const double before = statusMb("VmRSS:");

    // -1 stands for "not reached". firstPages is also the switch between waiting for the first
    // paint and measuring stalls.
    double firstPages = -1, lastPage = -1, atPreview = -1;
    qint64 longestStall = 0;
    int pages = 0;
    QElapsedTimer clock;
    QElapsedTimer tick;
    QTimer watch;
    watch.setInterval(5);
    // Started just before btnPrintAllClick and stopped just after it, so it fires only from event
    // loops run inside that call.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<ui::LabelPreviewDialog *>(QApplication::activeModalWidget());
        // A stall is the gap between two ticks, normally about 5 ms: a loop blocked for 40 ms
        // shows up as a gap of at least 40. Gaps up to the first paint don't count.
        if (preview && firstPages >= 0)
            longestStall = std::max(longestStall, tick.elapsed());
        // Restarted before the page turn below, so the time that turn blocks the loop falls into
        // the next gap and counts as a stall.
        tick.restart();
        if (!preview || firstPages >= 0 || preview->view()->pagesRendered() == 0)
            return;
        firstPages = clock.nsecsElapsed() / 1e6;
        atPreview = statusMb("VmRSS:");
        pages = preview->view()->pageCount();
        QElapsedTimer turn;
        turn.start();
        preview->view()->showPage(pages - 1);
        // Called within the timed span, so that the figure takes in pending rendering and not just
        // the change of page.
        preview->view()->renderPending();
        lastPage = turn.nsecsElapsed() / 1e6;
        // Nobody is there to close the dialog. The 300 ms leave room for more ticks to sample
        // stalls, and with preview as the context the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(300, preview, &QDialog::reject);
    });
    // Both clocks start before the click, so firstPages holds all the work from the command on.
    clock.start();
    tick.start();
    watch.start();
    window->btnPrintAllClick();
    watch.stop();

    // A run of 2,000 labels printed to a PDF file, laid out on the job's thread: the longest
    // stall of the window's event loop meanwhile.
    const int runLabels = 2000;
    double runMs = -1;
    qint64 runStall = 0;
    {
        testsupport::ScriptedDialogs scripted;
        scripted.messageAnswers = {true};
        scripted.printDialogAnswer = true;
        const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
        // Sends the job to a file in the temporary directory, so no real printer is needed.
        scripted.onPrintDialog = [&pdf](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        };
        // system.ini switched the preview on for the first part; this run has to go straight to
        // the printer.
        window->findChild<QCheckBox *>(QStringLiteral("chkPrintPreview"))->setChecked(false);
        auto *list = window->findChild<ui::GoodsListView *>(QStringLiteral("lv1"));
        const QAbstractItemModel *model = list->model();
        // Selects rows 0 to 1999 across all columns and drops any earlier selection. The list must
        // hold at least 2,000 rows for the second index to be valid.
        list->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(runLabels - 1, model->columnCount() - 1)),
                                       QItemSelectionModel::ClearAndSelect);
        QTimer stallWatch;
        stallWatch.setInterval(5);
        QObject::connect(&stallWatch, &QTimer::timeout, [&] {
            // While the job runs, that is while its progress shows.
            if (qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget()))
                runStall = std::max(runStall, tick.elapsed());
            // Restarted on ticks without the progress dialog too, so the first gap counted reaches
            // back one tick at most, not to the start of the run.
            tick.restart();
        });
        QElapsedTimer run;
        run.start();
        tick.restart();
        stallWatch.start();
        window->btnPrintClick();
        runMs = run.nsecsElapsed() / 1e6;
        // The size is 0 for a missing file as well as for an empty one. Either is only reported;
        // the exit code stays 0.
        if (QFileInfo(pdf).size() <= 0)
            std::fprintf(stderr, "bench_preview: the run wrote no PDF\n");
    }

    std::printf("bench_preview: %d goods in the list, %d pages in the preview\n", rows, pages);
    std::printf("  打印全部 to the first pages painted: %.0f ms\n", firstPages);
    std::printf("  turning to the last page:           %.1f ms\n", lastPage);
    // The last figure is the peak of the whole process, read at the end, so it also covers the
    // look-up and the PDF run.
    std::printf("  window memory before / at the preview / largest: %.0f / %.0f / %.0f MB\n", before, atPreview,
                statusMb("VmHWM:"));
    std::printf("  longest event-loop stall with the preview open: %lld ms\n", static_cast<long long>(longestStall));
    std::printf("  %d labels printed to a PDF file: %.0f ms, longest event-loop stall while the job ran %lld ms\n", runLabels, runMs,
                static_cast<long long>(runStall));
    delete window;
    return 0;
}
