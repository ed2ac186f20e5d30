// Printing from the main window as a clerk does, on a CUPS scheduler of the test's own with
// socket sinks for printers: the printer choice beside 条码模板, the preview's print with the
// checks of printing, the question before a large run, the progress dialog with 取消, the
// status bar line at the end, and 重新打印 after a failed job.
#include "ReportFixture.h"
#include "data/ConnectionText.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "labels/Renderer.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDriver.h"
#include "testsupport/Controls.h"
#include "testsupport/FaultySink.h"
#include "testsupport/Files.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TcpPort.h"
#include "testsupport/TestMain.h"
#include "ui/ElidedLabel.h"
#include "ui/GoodsModel.h"
#include "ui/LabelPreview.h"
#include "ui/MainWindow.h"
#include "ui/PrintFlow.h"
#include "ui/PrintProgressDialog.h"
#include "ui/PrinterPanel.h"

#include <QCheckBox>
#include <QPainter>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <QRegularExpression>

#include <map>
#include <memory>

namespace {

const QString rollTemplate = QStringLiteral("热敏标签40x30");
const QString narrowTemplate = QStringLiteral("窄条码40x30");

/// Three goods with good EAN-13 barcodes.
void makeAccountSets(const QString &dir)
{
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                     QStringLiteral("create table accset(name text); insert into accset values ('Shop');")),
             QString());
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_brand values (1, '康师傅');"
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, 1);"
        "insert into l_goods values (2, 'A002', '绿茶', '绿茶', '500ml', '6901234567908', 1, 1);"
        "insert into l_goods values (3, 'B001', '矿泉水', '水', '550ml', '6901234567915', 1, 1);")),
             QString());
}

int activeJobs(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

/// The roll label with its barcode squeezed to 15 mm: at 203 dpi an EAN-13 needs some 28 mm.
labels::Template narrowBarcodeTemplate()
{
    labels::Template tpl = standardTemplate(rollTemplate);
    for (labels::Control &control : tpl.controls)
        if (control.kind == labels::ControlKind::Barcode)
            control.width = 15 / labels::mmPerUnit(tpl.unit);
    return tpl;
}

} // namespace

class TestWindowPrint : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::CupsServer> m_cups;
    std::map<QString, std::unique_ptr<testsupport::SocketSink>> m_sinks;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    QPointer<ui::Tfrmmain> m_window;
    /// A port held by the test that nothing listens at: a printer that never takes a job.
    std::unique_ptr<testsupport::TcpPort> m_closed;
    int m_closedPort = 0;
    /// A printer's port that takes connections into its backlog and never reads: a CUPS job
    /// to it stays printing.
    testsupport::TcpPort m_neverReads;
    /// The device of the queue "Resets": it reads 1,000 bytes of a job and resets.
    std::unique_ptr<testsupport::FaultySink> m_resets;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    template <typename T>
    T *control(const char *name) const { return testsupport::control<T>(m_window, name); }

    testsupport::SocketSink &sink(const QString &queue)
    {
        auto &slot = m_sinks[queue];
        if (!slot)
            slot = std::make_unique<testsupport::SocketSink>();
        return *slot;
    }

    /// Labels the sink of @p queue received, waiting up to @p waitMs for @p expected of them.
    int labelsAt(const QString &queue, int expected, int waitMs = 30000)
    {
        const auto count = [&] {
            int labels = 0;
            for (const QByteArray &stream : sink(queue).streams())
                for (const testsupport::ReceivedLabel &label : testsupport::decodeZpl(stream))
                    labels += label.copies;
            return labels;
        };
        for (int waited = 0; waited < waitMs && count() < expected; waited += 100)
            QTest::qWait(100);
        return count();
    }

    QString statusLine() const { return control<QLabel>("statPrint")->toolTip(); }

    /// A connected main window on "Shop" with every goods item in the list, the template
    /// @p templateName chosen, @p copies copies and the preview as @p preview says.
    void start(const QString &templateName, const QString &copies, bool preview)
    {
        // system.ini is in the installation's code page, GBK.
        data::IniFile ini(path(QStringLiteral("system.ini")));
        const QString db = QStringLiteral("db");
        ini.writeText(db, QStringLiteral("sysdb"), path(QStringLiteral("sys.db")));
        ini.writeText(db, QStringLiteral("dbleft"), path(QStringLiteral("acc_")));
        ini.writeText(db, QStringLiteral("selztname"), QStringLiteral("Shop"));
        ini.writeText(db, QStringLiteral("selReport"), templateName);
        ini.writeText(db, QStringLiteral("IsPrintPreview"), preview ? QStringLiteral("1") : QStringLiteral("0"));
        ini.writeText(db, QStringLiteral("PrintQuantity"), copies);
        m_window = new ui::Tfrmmain;
        m_window->showMaximized();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QLineEdit *code = control<QLineEdit>("edtCode");
        code->setFocus();
        QTest::keyClick(code, Qt::Key_0);
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_COMPARE(m_window->goodsModel()->rowCount(), 3);
        QTRY_VERIFY(!control<QLabel>("lblPrinterState")->text().contains(QStringLiteral("正在查询")));
    }

    /// Chooses @p printer in the printer box with the keyboard, as a clerk does.
    void choosePrinter(const QString &printer)
    {
        QComboBox *box = control<QComboBox>("cbbPrinter");
        QTRY_VERIFY(box->findText(printer) >= 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != printer; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), printer);
        QTRY_VERIFY(!control<QLabel>("lblPrinterState")->text().contains(QStringLiteral("正在查询")));
    }

    /// 打印全部 with Ctrl+Shift+P, as the tool bar's shortcut runs it; the print dialog
    /// prints on the printer it starts on.
    void printAll()
    {
        m_dialogs->printDialogAnswer = true;
        m_window->btnPrintAllClick();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(testsupport::CupsServer::available(), "cupsd and lpadmin are needed: run scripts/setup.sh");
        m_cups = std::make_unique<testsupport::CupsServer>();
        qputenv("CUPS_SERVER", m_cups->server().toUtf8());
        m_cups->addQueue(QStringLiteral("Zebra203"), sink(QStringLiteral("Zebra203")).uri(),
                         QStringLiteral("drv:///sample.drv/zebra.ppd"));
        m_cups->addQueue(QStringLiteral("RawZpl"), sink(QStringLiteral("RawZpl")).uri());
        m_cups->addQueue(QStringLiteral("Stopped"), sink(QStringLiteral("Stopped")).uri());
        m_cups->admin(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("out of labels"), QStringLiteral("Stopped")});
        m_closed = std::make_unique<testsupport::TcpPort>();
        m_closedPort = m_closed->port();
        m_neverReads.listen();
        const QString abort = QStringLiteral("printer-error-policy=abort-job");
        m_cups->addQueue(QStringLiteral("NeverReads"), QStringLiteral("socket://127.0.0.1:%1").arg(m_neverReads.port()), {}, {abort});
        m_resets = std::make_unique<testsupport::FaultySink>(testsupport::FaultySink::Fault::ResetAfter, 1000);
        m_cups->addQueue(QStringLiteral("Resets"), m_resets->uri(), QStringLiteral("drv:///sample.drv/zebra.ppd"), {abort});
    }

    void cleanupTestCase()
    {
        m_cups.reset();
        m_sinks.clear();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        data::setProgramDir(m_dir->path() + u'/');
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                            path(QStringLiteral("barcode.mdb"))));
        QFile::setPermissions(path(QStringLiteral("barcode.mdb")), QFile::ReadOwner | QFile::WriteOwner);
        labels::TemplateStore(data::templateStoreConnectionText(m_dir->path() + u'/'))
            .addTemplate(narrowTemplate, labels::templateToText(narrowBarcodeTemplate()));
        // A raw queue speaks ZPL here; a direct printer that nothing listens at.
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"
                                     "[printer RawZpl]\nlanguage=zpl\n"
                                     "[printer socket://127.0.0.1:" + QByteArray::number(m_closedPort) + "]\nlanguage=zpl\n"));
        makeAccountSets(m_dir->path());
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
        for (auto &entry : m_sinks)
            entry.second->clear();
    }

    void cleanup()
    {
        delete m_window;
        m_dialogs.reset();
    }

    /// The printer choice shows the printer's state, resolution, media and language, and is
    /// remembered per template.
    void printerChoiceShowsAndRemembers()
    {
        start(rollTemplate, QStringLiteral("1"), false);
        QComboBox *box = control<QComboBox>("cbbPrinter");
        const QString direct = QStringLiteral("socket://127.0.0.1:%1").arg(m_closedPort);
        QTRY_VERIFY(box->findText(direct) >= 0);
        for (const char *queue : {"RawZpl", "Stopped", "Zebra203"})
            QVERIFY2(box->findText(QLatin1String(queue)) >= 0, queue);

        choosePrinter(QStringLiteral("Zebra203"));
        // The whole state: on this small screen the line shows the first facts, elided.
        const auto wholeState = [this] { return control<QLabel>("lblPrinterState")->toolTip(); };
        QString state = wholeState();
        QVERIFY2(state.contains(QStringLiteral("就绪")) && state.contains(QStringLiteral("203 dpi"))
                     && state.contains(QStringLiteral("介质最宽")) && state.contains(QStringLiteral("驱动")),
                 qPrintable(state));
        choosePrinter(QStringLiteral("Stopped"));
        state = wholeState();
        QVERIFY2(state.contains(QStringLiteral("已停止")) && state.contains(QStringLiteral("out of labels")), qPrintable(state));
        choosePrinter(direct);
        state = wholeState();
        QVERIFY2(state.contains(QStringLiteral("直连")) && state.contains(QStringLiteral("ZPL")), qPrintable(state));

        // Another template has a printer of its own; coming back brings the first one back.
        choosePrinter(QStringLiteral("Zebra203"));
        QComboBox *templates = control<QComboBox>("cbbPrintFile");
        templates->setCurrentIndex(templates->findText(narrowTemplate));
        choosePrinter(QStringLiteral("RawZpl"));
        templates->setCurrentIndex(templates->findText(rollTemplate));
        QTRY_COMPARE(box->currentText(), QStringLiteral("Zebra203"));
        const data::IniFile ini(path(QStringLiteral("system.ini")));
        QCOMPARE(ini.readText(QStringLiteral("printers"), rollTemplate, QString()), QStringLiteral("Zebra203"));
        QCOMPARE(ini.readText(QStringLiteral("printers"), narrowTemplate, QString()), QStringLiteral("RawZpl"));

        // And after a restart.
        delete m_window;
        start(narrowTemplate, QStringLiteral("1"), false);
        QTRY_COMPARE(control<QComboBox>("cbbPrinter")->currentText(), QStringLiteral("RawZpl"));
    }

    /// While the window is open the panel follows the printing system: a queue added appears,
    /// a queue stopped shows as stopped and started again as ready, each within 5 s. A direct
    /// printer shows its whole address, and the language the job sends for the template.
    void panelFollowsThePrintingSystem()
    {
        const QString tsplTemplate = QStringLiteral("TSPL标签");
        labels::Template tspl = standardTemplate(rollTemplate);
        tspl.printer.language = QStringLiteral("tspl");
        labels::TemplateStore(data::templateStoreConnectionText(m_dir->path() + u'/'))
            .addTemplate(tsplTemplate, labels::templateToText(tspl));
        start(rollTemplate, QStringLiteral("1"), false);
        QComboBox *box = control<QComboBox>("cbbPrinter");
        const auto state = [this] { return control<ui::ElidedLabel>("lblPrinterState")->fullText(); };

        const QString later = QStringLiteral("Later");
        m_cups->addQueue(later, sink(later).uri());
        QTRY_VERIFY_WITH_TIMEOUT(box->findText(later) >= 0, 5000);
        choosePrinter(later);
        QVERIFY2(state().contains(QStringLiteral("就绪")), qPrintable(state()));
        m_cups->admin(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("paper jam"), later});
        QTRY_VERIFY2_WITH_TIMEOUT(state().contains(QStringLiteral("已停止")) && state().contains(QStringLiteral("paper jam")),
                                  qPrintable(state()), 5000);
        m_cups->admin(QStringLiteral("cupsenable"), {later});
        QTRY_VERIFY2_WITH_TIMEOUT(state().contains(QStringLiteral("就绪")), qPrintable(state()), 5000);
        QCOMPARE(box->currentText(), later);

        // install.ini says ZPL for the direct printer; the template's own TSPL wins, in the
        // panel as in the job.
        const QString direct = QStringLiteral("socket://127.0.0.1:%1").arg(m_closedPort);
        choosePrinter(direct);
        QVERIFY2(state().contains(direct) && state().contains(QStringLiteral("ZPL")), qPrintable(state()));
        QComboBox *templates = control<QComboBox>("cbbPrintFile");
        templates->setCurrentIndex(templates->findText(tsplTemplate));
        choosePrinter(direct);
        QTRY_VERIFY2(state().contains(QStringLiteral("TSPL")), qPrintable(state()));
        labels::TLabelReport report;
        report.setDefinition(tspl);
        const labels::PrintJob job(direct, labels::LabelPrinterSettings::load(m_dir->path() + u'/', direct));
        QCOMPARE(job.driverFor(report).title, QStringLiteral("TSPL"));
    }

    /// With no printer to offer, the line beside the printer box says why: here the printing
    /// system that CUPS_SERVER names cannot be reached.
    void noPrinterSaysWhy()
    {
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        const QByteArray server = qgetenv("CUPS_SERVER");
        const auto restore = qScopeGuard([server] { qputenv("CUPS_SERVER", server); });
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(m_closedPort));
        start(rollTemplate, QStringLiteral("1"), false);
        // The list and its reason arrive from the printing system after the window shows.
        const ui::ElidedLabel *state = control<ui::ElidedLabel>("lblPrinterState");
        const QString expected = QStringLiteral("没有可用的打印机：无法连接打印系统“127.0.0.1:%1”").arg(m_closedPort);
        QTRY_VERIFY2(state->fullText().startsWith(expected), qPrintable(state->fullText()));
        QCOMPARE(control<QComboBox>("cbbPrinter")->count(), 0);
    }

    /// Printing from the preview goes through the checks of printing: nothing reaches the
    /// printer, the clerk is told why with the next steps, and the status bar says so; the
    /// printing system's own English stands only under 详细信息.
    void previewPrintIsChecked_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("system");
        QTest::newRow("barcode too small for 203 dpi")
            << narrowTemplate << QStringLiteral("Zebra203")
            << QStringList{QStringLiteral("203 dpi"), narrowTemplate, QStringLiteral("冰红茶")} << QString();
        QTest::newRow("stopped queue") << rollTemplate << QStringLiteral("Stopped")
                                       << QStringList{QStringLiteral("Stopped"), QStringLiteral("已停止")}
                                       << QStringLiteral("out of labels");
    }

    void previewPrintIsChecked()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, printer);
        QFETCH(QStringList, told);
        QFETCH(QString, system);
        start(templateName, QStringLiteral("1"), true);
        choosePrinter(printer);
        // The clerk closes the box without a next step.
        m_dialogs->messageAnswers = {false};
        bool printed = true;
        int pages = 0;
        m_dialogs->previewSourceHook = [&](const labels::PreviewSource &source) {
            pages = source.pageCount;
            printed = source.print();
        };
        printAll();
        QCOMPARE(pages, 3);
        QVERIFY(!printed);
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        const testsupport::ScriptedDialogs::Shown &box = m_dialogs->shown.last();
        QCOMPARE(box.kind, QStringLiteral("failure"));
        QCOMPARE(box.choices, QStringList({QStringLiteral("重试"), QStringLiteral("换一台打印机"),
                                           QStringLiteral("打开打印机设置"), QStringLiteral("关闭")}));
        for (const QString &text : told) {
            QVERIFY2(messages.first().contains(text), qPrintable(messages.first()));
            QVERIFY2(statusLine().contains(text), qPrintable(statusLine()));
        }
        if (!system.isEmpty()) {
            QVERIFY2(box.details.contains(system), qPrintable(box.details));
            QVERIFY2(!box.text.contains(system), qPrintable(box.text));
            QVERIFY2(!statusLine().contains(system), qPrintable(statusLine()));
        }
        QCOMPARE(labelsAt(printer, 1, 1500), 0);
    }

    /// The same labels from the preview and from the print command reach the printer alike,
    /// and the status bar says where they went.
    void previewPrintsOnTheChosenPrinter()
    {
        start(rollTemplate, QStringLiteral("2"), true);
        choosePrinter(QStringLiteral("RawZpl"));
        m_dialogs->previewSourceHook = [&](const labels::PreviewSource &source) { QVERIFY(source.print()); };
        printAll();
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 6), 6);
        QCOMPARE(statusLine(), QStringLiteral("已打印 6 张到 RawZpl"));
    }

    /// While the window is open a report's own Print and PrintPreview go where its print
    /// commands go: the print flow's job, to the window's printer, told on the status line.
    void reportPrintGoesThroughThePrintFlow()
    {
        start(rollTemplate, QStringLiteral("1"), false);
        choosePrinter(QStringLiteral("RawZpl"));
        struct Goods
        {
            QString code, name, barcode;
        };
        const QList<Goods> list = {{QStringLiteral("A1"), QStringLiteral("矿泉水"), QStringLiteral("6901028075862")},
                                   {QStringLiteral("A2"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")}};
        labels::TLabelReport report;
        loadGoods(report, standardTemplate(rollTemplate), rollTemplate, list);
        m_dialogs->printDialogAnswer = true;
        report.Print(true);
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 2), 2);
        QCOMPARE(statusLine(), QStringLiteral("已打印 2 张到 RawZpl"));

        sink(QStringLiteral("RawZpl")).clear();
        m_dialogs->previewSourceHook = [&](const labels::PreviewSource &source) { QVERIFY(source.print()); };
        report.PrintPreview(true);
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 2), 2);
        QCOMPARE(statusLine(), QStringLiteral("已打印 2 张到 RawZpl"));
    }

    /// More than 1,000 labels are asked about first; no answer sends nothing.
    void aLargeRunAsksFirst()
    {
        start(rollTemplate, QStringLiteral("400"), false);
        choosePrinter(QStringLiteral("RawZpl"));
        m_dialogs->messageAnswers = {false};
        printAll();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("打印 1200 张标签？")});
        // Enter or Esc prints nothing: the default is 取消.
        QCOMPARE(m_dialogs->shown.first().buttons, labels::MessageButtons::OkCancelDefaultCancel);
        // The print dialog is not even shown.
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY2(statusLine().startsWith(QStringLiteral("没有打印")), qPrintable(statusLine()));
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 1, 1500), 0);
    }

    /// A long run shows its progress; Esc in the progress dialog stops it, the window keeps
    /// answering meanwhile, and the status bar says it was cancelled.
    void cancelInTheWindowDuringALongRun()
    {
        start(rollTemplate, QStringLiteral("3000"), false);
        choosePrinter(QStringLiteral("RawZpl"));
        m_dialogs->messageAnswers = {true};
        QString counts;
        QTimer::singleShot(0, this, [&] {
            // Once the dialog shows labels being made, the clerk presses Esc.
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget()), 10000);
            auto *dialog = qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget());
            auto *lbl = dialog->findChild<QLabel *>(QStringLiteral("lblPrintCounts"));
            QTRY_VERIFY_WITH_TIMEOUT(!lbl->text().startsWith(QStringLiteral("已生成 0 张")), 20000);
            counts = lbl->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        printAll();
        QVERIFY2(counts.contains(QStringLiteral("共 9000 张")), qPrintable(counts));
        QVERIFY2(statusLine().startsWith(QStringLiteral("已取消打印")) && statusLine().contains(QStringLiteral("9000")),
                 qPrintable(statusLine()));
        // The Esc above reached the dialog through the event loop while labels were being
        // made, so the window kept answering during the run.
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 1, 1500), 0);
    }

    /// A job that fails says so, with 重新打印 and the other next steps; printing again sends
    /// the labels once more.
    void aFailedJobOffersReprint()
    {
        start(rollTemplate, QStringLiteral("1"), false);
        const QString direct = QStringLiteral("socket://127.0.0.1:%1").arg(m_closedPort);
        choosePrinter(direct);
        m_dialogs->choiceAnswers = {0, 3};
        printAll();
        const QList<testsupport::ScriptedDialogs::Shown> &shown = m_dialogs->shown;
        QCOMPARE(shown.size(), 2);
        for (const auto &box : shown) {
            QCOMPARE(box.kind, QStringLiteral("failure"));
            QCOMPARE(box.choices, QStringList({QStringLiteral("重新打印"), QStringLiteral("换一台打印机"),
                                               QStringLiteral("打开打印机设置"), QStringLiteral("关闭")}));
            // 关闭 is the answer to Enter: only a deliberate press prints again.
            QCOMPARE(box.defaultChoice, 3);
            QVERIFY2(box.text.contains(direct) && box.text.contains(QStringLiteral("重新打印未打印的 3 张")), qPrintable(box.text));
            // The program's own words for the refused connection: nothing for 详细信息.
            QVERIFY2(box.details.isEmpty(), qPrintable(box.details));
        }
        QVERIFY2(statusLine().startsWith(QStringLiteral("打印失败")) && statusLine().contains(direct), qPrintable(statusLine()));
    }
    /// Esc while CUPS has the job: the CUPS job is cancelled, and the status bar says so.
    void cancelWhileCupsPrints()
    {
        start(rollTemplate, QStringLiteral("4"), false);
        choosePrinter(QStringLiteral("NeverReads"));
        QString state;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget()), 10000);
            auto *dialog = qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget());
            auto *lbl = dialog->findChild<QLabel *>(QStringLiteral("lblPrintState"));
            QTRY_VERIFY_WITH_TIMEOUT(lbl->text().startsWith(QStringLiteral("打印机正在打印")), 20000);
            state = lbl->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        printAll();
        QVERIFY2(state.contains(QStringLiteral("作业")), qPrintable(state));
        QVERIFY2(statusLine().startsWith(QStringLiteral("已取消打印：NeverReads 上的作业")), qPrintable(statusLine()));
        QCOMPARE(activeJobs(QStringLiteral("NeverReads")), 0);
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    /// A short run to a printer that does not take it shows its progress after a moment, so
    /// that it can be cancelled; printing again meanwhile is refused.
    void aSlowShortRunCanBeCancelled()
    {
        start(rollTemplate, QStringLiteral("1"), false);
        choosePrinter(QStringLiteral("NeverReads"));
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ui::PrintProgressDialog *>(QApplication::activeModalWidget()), 10000);
            m_window->btnPrintAllClick();
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        printAll();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("上一批标签还在打印，请等它打印完或取消后再打印。")});
        QVERIFY2(statusLine().startsWith(QStringLiteral("已取消打印")), qPrintable(statusLine()));
        QTRY_COMPARE(activeJobs(QStringLiteral("NeverReads")), 0);
    }

    /// A CUPS job whose printer resets after 1,000 bytes of its 30 labels fails. CUPS's driver
    /// had made pages, but the printer told nothing of what it printed, so no label is
    /// credited: 重新打印 sends all 30 again, here to the same queue once its printer works.
    void aFailedCupsJobReprintsTheWholeRun()
    {
        start(rollTemplate, QStringLiteral("10"), false);
        choosePrinter(QStringLiteral("Resets"));
        bool wholeRunOffered = false;
        m_dialogs->choiceAnswers = {0};
        m_dialogs->onMessage = [&](const testsupport::ScriptedDialogs::Shown &box) {
            wholeRunOffered = box.text.contains(QStringLiteral("重新打印会把这 30 张全部再打印一次"))
                && box.text.contains(QStringLiteral("是否重新打印未打印的 30 张标签"));
            // The printer works again.
            m_cups->admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Resets"), QStringLiteral("-v"),
                                                      sink(QStringLiteral("Resets")).uri()});
        };
        printAll();
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("Resets"))
                     && !messages.first().contains(QRegularExpression(QStringLiteral("张中已打印 \\d+ 张"))),
                 qPrintable(messages.first()));
        QVERIFY2(wholeRunOffered, qPrintable(messages.first()));
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("failure"));
        QCOMPARE(m_dialogs->shown.last().choices.first(), QStringLiteral("重新打印"));
        QCOMPARE(labelsAt(QStringLiteral("Resets"), 30), 30);
        // The whole run in its order: ten of each goods item.
        const QStringList run{QStringLiteral("EAN-13:6901234567892"), QStringLiteral("EAN-13:6901234567908"),
                              QStringLiteral("EAN-13:6901234567915")};
        QStringList reprinted;
        for (const QByteArray &stream : sink(QStringLiteral("Resets")).streams())
            for (const testsupport::ReceivedLabel &label : testsupport::decodeZpl(stream))
                for (int copy = 0; copy < label.copies; ++copy)
                    reprinted << testsupport::scanBarcodes(label.image).join(u' ');
        QStringList expected;
        for (int i = 0; i < 30; ++i)
            expected << run[i / 10];
        QCOMPARE(reprinted, expected);
        QCOMPARE(statusLine(), QStringLiteral("已打印 30 张到 Resets"));
    }

    /// A printer reached directly that reads 1,000 bytes and resets after a pause: the bytes
    /// it acknowledged are not labels printed, so 重新打印 offers all 3 and sends the run from
    /// its first label.
    void aResetSocketPrinterReprintsTheWholeRun()
    {
        testsupport::FaultySink printer(testsupport::FaultySink::Fault::ResetAfter, 1000);
        printer.pauseBeforeFault(300);
        QFile ini(path(QStringLiteral("install.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[printer " + printer.uri().toUtf8() + "]\nlanguage=zpl\n");
        ini.close();
        start(rollTemplate, QStringLiteral("1"), false);
        choosePrinter(printer.uri());
        m_dialogs->choiceAnswers = {0, 3};
        printAll();
        const QList<testsupport::ScriptedDialogs::Shown> &shown = m_dialogs->shown;
        QCOMPARE(shown.size(), 2);
        for (const auto &box : shown) {
            QCOMPARE(box.kind, QStringLiteral("failure"));
            QCOMPARE(box.choices.first(), QStringLiteral("重新打印"));
            QVERIFY2(box.text.contains(printer.uri()) && box.text.contains(QStringLiteral("重新打印未打印的 3 张"))
                         && box.text.contains(QStringLiteral("不一定都已打印")),
                     qPrintable(box.text));
        }
        const QList<QByteArray> streams = printer.waitForStreams(2);
        QCOMPARE(streams.size(), 2);
        QCOMPARE(streams.at(1), streams.at(0));
        QVERIFY(streams.at(0).contains("^XA"));
    }

    /// A ZPL printer reached directly that runs out of paper after 2 of 3 labels says so in
    /// its host status: the job names the label that did not print, and 重新打印 sends that
    /// one alone, to the printer with paper again.
    void aZplPrinterOutOfPaperReprintsFromTheLabelItDidNotPrint()
    {
        testsupport::FaultySink printer;
        printer.emulateZplPrinter(2);
        QFile ini(path(QStringLiteral("install.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[printer " + printer.uri().toUtf8() + "]\nlanguage=zpl\n");
        ini.close();
        start(rollTemplate, QStringLiteral("1"), false);
        choosePrinter(printer.uri());
        m_dialogs->choiceAnswers = {0};
        m_dialogs->onMessage = [&](const testsupport::ScriptedDialogs::Shown &) { printer.emulateZplPrinter(-1); };
        printAll();
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("缺纸")) && messages.first().contains(QStringLiteral("3 张标签中它已打印 2 张"))
                     && messages.first().contains(QStringLiteral("重新打印未打印的 1 张")),
                 qPrintable(messages.first()));
        const QList<QByteArray> streams = printer.waitForStreams(2);
        QCOMPARE(streams.size(), 2);
        const QList<testsupport::ReceivedLabel> again = testsupport::decodeZpl(streams.at(1));
        QCOMPARE(again.size(), 1);
        QCOMPARE(testsupport::scanBarcodes(again.first().image), QStringList{QStringLiteral("EAN-13:6901234567915")});
        QCOMPARE(statusLine(), QStringLiteral("已打印 1 张到 %1").arg(printer.uri()));
    }

    /// A sheet template for a roll label printer is asked about; no sends nothing.
    void aSheetForARollPrinterIsAskedAbout()
    {
        start(QStringLiteral("A4不干胶3x8"), QStringLiteral("1"), false);
        choosePrinter(QStringLiteral("RawZpl"));
        m_dialogs->messageAnswers = {false};
        printAll();
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().endsWith(QStringLiteral("仍要打印吗？")) && messages.first().contains(QStringLiteral("RawZpl"))
                     && messages.first().contains(QStringLiteral("A4不干胶3x8")),
                 qPrintable(messages.first()));
        QVERIFY2(statusLine().startsWith(QStringLiteral("没有打印")), qPrintable(statusLine()));
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 1, 1500), 0);
        QCOMPARE(m_dialogs->shown.last().buttons, labels::MessageButtons::OkCancelDefaultCancel);

        // Printed anyway when the clerk says so: the one sheet of three labels.
        m_dialogs->clear();
        m_dialogs->messageAnswers = {true};
        printAll();
        QCOMPARE(labelsAt(QStringLiteral("RawZpl"), 1), 1);
        QCOMPARE(statusLine(), QStringLiteral("已打印 3 张到 RawZpl"));
    }

    /// The preview of a long run paints only the pages in view, keeps page images within its
    /// budget however far the clerk pages, and answers the keys of paging.
    void thePreviewPaintsPagesAsTheyAreViewed()
    {
        labels::PreviewSource source;
        source.pageCount = 100000;
        source.pageSizeMm = QSizeF(40, 30);
        source.layoutDpi = 203;
        QList<int> painted;
        int dpiSeen = 0;
        source.paintPage = [&](int page, QPainter &painter, int dpi) {
            painted << page;
            dpiSeen = dpi;
            // One dot-wide bar on the printer's grid, at the page's left edge.
            painter.fillRect(QRect(0, 0, 8, 240), Qt::black);
        };
        ui::LabelPreviewDialog dialog(QStringLiteral("打印预览"), source);
        dialog.resize(900, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ui::PreviewPageView *view = dialog.view();
        QTRY_VERIFY(!painted.isEmpty());
        QTest::qWait(200);
        const int firstScreen = int(painted.size());
        QVERIFY2(firstScreen < 60, qPrintable(QString::number(firstScreen)));
        QCOMPARE(*std::max_element(painted.begin(), painted.end()), firstScreen - 1);
        QCOMPARE(dpiSeen, 203);
        QCOMPARE(view->lastError(), QString());

        // End goes to the last page, Home back to the first, PgDn a screen further.
        QTest::keyClick(view, Qt::Key_End);
        QTRY_VERIFY(painted.contains(99999));
        auto *number = dialog.findChild<QSpinBox *>(QStringLiteral("pageNumber"));
        QTRY_VERIFY(number->value() > 99900);
        QTest::keyClick(view, Qt::Key_Home);
        QTRY_COMPARE(number->value(), 1);
        QTest::keyClick(view, Qt::Key_PageDown);
        QTRY_VERIFY(number->value() > 1);

        // Paging through a thousand screens keeps the images within the budget.
        for (int i = 0; i < 1000; ++i) {
            view->showPage(i * 97);
            view->renderPending();
        }
        QVERIFY(view->cachedBytes() <= ui::PreviewPageView::cacheBudget);
        QVERIFY(painted.size() > 1000);

        // The page as shown: the bar of the printer's grid, scaled to the screen, in black.
        view->showPage(0);
        view->renderPending();
        const QImage shown = view->viewport()->grab().toImage();
        QVERIFY(!shown.isNull());
        int black = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                black += qGray(shown.pixel(x, y)) < 64;
        QVERIFY(black > 0);
    }
};

BARCODE_TEST_MAIN(TestWindowPrint)
#include "tst_windowprint.moc"
