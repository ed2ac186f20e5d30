// The main window offscreen: the show and close sequences with their settings, the failure
// behaviour of both, the connect sequence and the look-ups on real SQLite ODBC account sets.
#include "FileSizeLimit.h"
#include "data/ConnectionText.h"
#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "designer/DesignDocument.h"
#include "designer/LabelDesigner.h"
#include "labels/LabelReport.h"
#include "printing/PrintHistory.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TestMain.h"
#include "ui/DesignWindow.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include "ui/HistoryWindow.h"
#include "ui/MainWindow.h"
#include "ui/TemplateManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QAction>
#include <QPrinter>
#include <QRadioButton>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

/// A system database listing three account sets, and the sets "Shop" and "总店" with three goods.
void makeAccountSets(const QString &dir)
{
    // Store2 is listed but gets no database file, so it is the set whose connection must fail. The
    // rows also fix the positions used later in the box: Shop 0, 总店 1, Store2 2.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                     QStringLiteral("create table accset(name text);"
                                                    "insert into accset values ('Shop'), ('总店'), ('Store2');")),
             QString());
    // The tests compare these values literally. The ids 1, 2 and 3 are what the order lines refer
    // to, so an order line for goods 3 must come out as B001.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_brand values (1, '康师傅');"
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, 1);"
        "insert into l_goods values (2, 'A002', '绿茶', '绿茶', '500ml', '6901234567908', 1, 1);"
        "insert into l_goods values (3, 'B001', '矿泉水', '水', '550ml', '6901234567915', 1, 2);")),
             QString());
    // A set whose database name is Chinese: the connection text carries it whole.
    QVERIFY(QFile::copy(dir + QStringLiteral("/acc_Shop"), dir + QStringLiteral("/acc_总店")));
}

} // namespace

// Each test builds its own installation in a temporary folder, then drives a real main window in
// it. The order matters: newFolder() first, then makeAccountSets() and connectSettings() where a
// connection is wanted, and start() last, because the show sequence reads system.ini and connects
// straight away. Dialogs don't block: m_dialogs answers them and keeps what was shown for the
// checks. Tests that wait for the QPointer to become null after close() prove that the window
// deletes itself.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Empty until newFolder() runs. Replacing it deletes the former test's folder with all its
    // files, so no settings or databases carry over.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the queued answers and the record of dialogs shown. The record grows through a whole
    // test, so tests call clear() before counting messages of a later step.
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;

    // Needs newFolder() to have run, since it dereferences m_dir. The file itself need not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    /// A new executable folder: the template store from the build, the SQLite ODBC driver as
    /// the installation's driver.
    void newFolder()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // QTemporaryDir gives its path without a trailing slash, and the program folder is passed
        // with one here, as it is wherever the template store's connection text is built.
        data::setProgramDir(m_dir->path() + u'/');
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                    path(QStringLiteral("barcode.mdb")));
        // NoCreat=1 keeps the SQLite driver from creating a database file that is missing. Without
        // it, opening Store2 or the bare prefix would succeed on a new empty file, and the tests
        // expecting those connections to fail would break.
        QVERIFY(putFile(path(QStringLiteral("install.ini")),
                        "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        // The old object is destroyed before the new one is built. Assigning alone would construct
        // the second while the first still lives and run the first one's destructor last.
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
    }

    /// Shows a main window and waits until its show sequence has run.
    QPointer<ui::Tfrmmain> start()
    {
        // The window has no parent and nobody here deletes it; closing it does. The QPointer turns
        // null at that moment, so a test can watch for it without touching a dead object.
        QPointer<ui::Tfrmmain> window = new ui::Tfrmmain;
        window->showMaximized();
        // The callers check boxes and messages right after start() without waiting, so the show
        // sequence has to be finished here. The second pass takes up events that handlers of the
        // first one have posted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return window;
    }

    void connectSettings(const QByteArray &extra = QByteArray())
    {
        // The dbleft value is a prefix: the set name is appended to it, so acc_ and Shop give the
        // file acc_Shop. The extra text lands inside the [db] section, so its lines must be keys
        // of that section unless it opens another one.
        QVERIFY(putFile(path(QStringLiteral("system.ini")),
                  "[db]\nsysdb=" + path(QStringLiteral("sys.db")).toUtf8() + "\ndbleft="
                      + path(QStringLiteral("acc_")).toUtf8() + "\n" + extra));
    }

private Q_SLOTS:
    /// The order quantity: where the account set's order lines have the column, an order
    /// look-up shows it as 数量 and 按订单数量 prints each line as often as it says; where they
    /// do not, neither the column nor the choice is there.
    /// 打印记录 reprints a run with the data as printed, or with today's from its own look-up.
    void historyReprintsAsPrintedOrToday()
    {
        newFolder();
        makeAccountSets(m_dir->path());
        // One order line for goods 1, so today's look-up of CG-1 finds exactly A001 under its
        // present name.
        QCOMPARE(testsupport::sqliteExec(path(QStringLiteral("acc_Shop")),
                                         QStringLiteral("insert into p_order values (1, 'CG-1');"
                                                        "insert into p_ORDERDETAIL values (1, 1);")),
                 QString());
        connectSettings("selztname=Shop\nIsPrintPreview=0\nPrintQuantity=1\n");
        QPointer<ui::Tfrmmain> w = start();
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("Shop");
        run.lookup = QStringLiteral("purchase");
        run.lookupText = QStringLiteral("CG-1");
        // Taken from the window's own box, so the recorded run names a template that exists in
        // this folder's store.
        run.templateName = testsupport::control<QComboBox>(w, "cbbPrintFile")->currentText();
        // No printer of the test's printing system: the reprint goes to the window's choice,
        // and the print dialog writes a file.
        run.printer = QString();
        run.end = QStringLiteral("completed");
        // The cells follow the 13 columns of the goods list: 0 is the code, 1 the name, 7 the
        // barcode. The name differs on purpose from 冰红茶 in the account set; that difference alone
        // tells a reprint of the recorded data from one with today's data.
        QStringList cells(13);
        cells[0] = QStringLiteral("A001");
        cells[1] = QStringLiteral("旧名称茶");
        cells[7] = QStringLiteral("6901234567892");
        run.goods.append({cells, 1});
        // The run is written to the template store in this folder before the history window is
        // opened, so that window finds it when it loads.
        labels::PrintHistory(data::templateStoreConnectionText(m_dir->path() + u'/')).record(run);

        // Both lambdas below capture this by reference and read it when they run. Setting a new
        // name before a click therefore sends that reprint to its own file and makes printedText()
        // read the same one.
        QString pdf;
        m_dialogs->printDialogAnswer = true;
        m_dialogs->onPrintDialog = [&](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
        };
        // Needs the pdftotext program on the path; the dash makes it write the text to standard
        // output. Each call reads the PDF afresh.
        const auto printedText = [&] {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            text.waitForFinished(30000);
            return QString::fromUtf8(text.readAllStandardOutput());
        };
        w->findChild<QAction *>(QStringLiteral("actHistory"))->trigger();
        auto *history = w->findChild<ui::TfrmHistory *>();
        QVERIFY(history);
        pdf = path(QStringLiteral("as-printed.pdf"));
        testsupport::control<QPushButton>(history, "btnReprintRun")->click();
        // The reprint asked first: its count, no printer of the run to start on, the data.
        const auto question = std::find_if(m_dialogs->shown.cbegin(), m_dialogs->shown.cend(),
                                           [](const auto &s) { return s.kind == QLatin1String("question"); });
        QVERIFY(question != m_dialogs->shown.cend());
        QCOMPARE(question->question.labels, 1);
        QCOMPARE(question->question.printer, QString());
        // Today's data is offered but not preselected, so the first reprint, accepted unchanged,
        // must show the name as it was recorded.
        QVERIFY(question->question.offerToday && !question->question.today);
        QVERIFY2(printedText().contains(QStringLiteral("旧名称茶")), qPrintable(printedText()));
        pdf = path(QStringLiteral("today.pdf"));
        testsupport::control<QRadioButton>(history, "rbToday")->setChecked(true);
        testsupport::control<QPushButton>(history, "btnReprintRun")->click();
        // With today's data the purchase look-up runs again for CG-1, so the present name replaces
        // the recorded one. Checking that the old name is absent rules out a page with both.
        QVERIFY2(printedText().contains(QStringLiteral("冰红茶")), qPrintable(printedText()));
        QVERIFY(!printedText().contains(QStringLiteral("旧名称茶")));
        history->close();
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
    }

    /// A reprint starts on the run's printer where the run printed well, and on none where it
    /// failed there; 取消 prints nothing.
    void aReprintStartsOnTheRunsPrinterOnlyWhereItPrinted_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("startsOn");
        // Both rows record the same printer and differ only in how the run ended, so a different
        // preselection can come only from the end state.
        const QString direct = QStringLiteral("socket://127.0.0.1:9");
        QTest::newRow("completed") << QStringLiteral("completed") << direct;
        QTest::newRow("failed") << QStringLiteral("failed") << QString();
    }

    void aReprintStartsOnTheRunsPrinterOnlyWhereItPrinted()
    {
        QFETCH(QString, end);
        QFETCH(QString, startsOn);
        newFolder();
        // Replaces the file newFolder() wrote, so the driver lines have to be repeated. The
        // printer section must be there before start(); it is what the question's printer list is
        // checked against.
        QVERIFY(putFile(path(QStringLiteral("install.ini")), "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"
                                                             "[printer socket://127.0.0.1:9]\nlanguage=zpl\n"));
        makeAccountSets(m_dir->path());
        connectSettings("selztname=Shop\nIsPrintPreview=0\nPrintQuantity=1\n");
        QPointer<ui::Tfrmmain> w = start();
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("Shop");
        run.lookup = QStringLiteral("purchase");
        run.lookupText = QStringLiteral("CG-1");
        run.templateName = testsupport::control<QComboBox>(w, "cbbPrintFile")->currentText();
        run.printer = QStringLiteral("socket://127.0.0.1:9");
        run.end = end;
        QStringList cells(13);
        cells[0] = QStringLiteral("A001");
        cells[7] = QStringLiteral("6901234567892");
        // append() takes a copy of the cells, so the list can be changed and used again for the
        // next goods. The counts 3 and 2 give the 5 labels and the 2 种货品 expected in the question.
        run.goods.append({cells, 3});
        cells[0] = QStringLiteral("A002");
        run.goods.append({cells, 2});
        labels::PrintHistory(data::templateStoreConnectionText(m_dir->path() + u'/')).record(run);

        w->findChild<QAction *>(QStringLiteral("actHistory"))->trigger();
        auto *history = w->findChild<ui::TfrmHistory *>();
        QVERIFY(history);
        // An empty optional in the answer queue stands for 取消.
        m_dialogs->printAnswers = {std::nullopt};
        testsupport::control<QPushButton>(history, "btnReprintRun")->click();
        // The question has to be the only dialog: after 取消 neither a print dialog nor an error may
        // follow.
        QCOMPARE(m_dialogs->shown.size(), 1);
        const labels::PrintQuestion &asked = m_dialogs->shown.first().question;
        QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("question"));
        QCOMPARE(asked.labels, 5);
        QVERIFY(asked.printers.contains(QStringLiteral("socket://127.0.0.1:9")));
        QCOMPARE(asked.printer, startsOn);
        QVERIFY2(asked.what.contains(QStringLiteral("CG-1")) && asked.what.contains(QStringLiteral("2 种货品")),
                 qPrintable(asked.what));
        // 取消: nothing printed, nothing recorded.
        QCOMPARE(labels::PrintHistory(data::templateStoreConnectionText(m_dir->path() + u'/')).recent(10).size(), 1);
        history->close();
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
    }

    void orderQuantitiesOnlyWhereTheSchemaHasThem_data()
    {
        QTest::addColumn<bool>("withColumn");
        QTest::newRow("order lines with quantities") << true;
        QTest::newRow("order lines without") << false;
    }

    void orderQuantitiesOnlyWhereTheSchemaHasThem()
    {
        QFETCH(bool, withColumn);
        newFolder();
        makeAccountSets(m_dir->path());
        // The quantities cover three cases: a plain 3, a whole number written as 2.0, and 0. The
        // lines are entered as goods 1, 3, 2, so the row order of the list can be told from the
        // order of the goods ids.
        const QString lines = withColumn
            ? QStringLiteral("alter table p_ORDERDETAIL add column qty numeric;"
                             "insert into p_ORDERDETAIL values (1, 1, 3), (1, 3, 2.0), (1, 2, 0);")
            : QStringLiteral("insert into p_ORDERDETAIL values (1, 1), (1, 3), (1, 2);");
        QCOMPARE(testsupport::sqliteExec(path(QStringLiteral("acc_Shop")),
                                         QStringLiteral("insert into p_order values (1, 'CG-1');") + lines),
                 QString());
        connectSettings("selztname=Shop\nIsPrintPreview=1\nPrintQuantity=1\n");
        QPointer<ui::Tfrmmain> w = start();
        auto *copies = testsupport::control<QComboBox>(w, "cbbCopys");
        // findText() gives -1 for a missing entry, so the choice must be present exactly when the
        // column is. The current text stays at 1 from PrintQuantity either way.
        QCOMPARE(copies->findText(QStringLiteral("按订单数量")) >= 0, withColumn);
        QCOMPARE(copies->currentText(), QStringLiteral("1"));

        testsupport::control<QLineEdit>(w, "edtOrder")->setText(QStringLiteral("CG-1"));
        testsupport::control<QPushButton>(w, "btnOrderFind")->click();
        auto *list = testsupport::control<ui::GoodsListView>(w, "lv1");
        auto *model = list->model();
        // The rows may arrive after the click has returned, so the count is waited for.
        QTRY_COMPARE(model->rowCount(), 3);
        // The quantity is added behind the 13 fixed columns, which puts it at index 13. Row 1 is
        // the line for goods 3, whose 2.0 is shown as 2.
        QCOMPARE(model->columnCount(), withColumn ? 14 : 13);
        if (withColumn) {
            QCOMPARE(model->headerData(13, Qt::Horizontal).toString(), QStringLiteral("数量"));
            QCOMPARE(model->index(1, 13).data().toString(), QStringLiteral("2"));
        }

        // Typed in as text, because without the column the entry is not in the list to be picked.
        // This way the second case reaches the refusal as well.
        copies->setEditText(QStringLiteral("按订单数量"));
        testsupport::control<QToolButton>(w, "btnPrintAll")->click();
        const auto &records = testsupport::control<labels::TLabelReport>(w, "ReportBarCode")->DetailGrid().Recordset().records();
        if (withColumn) {
            // One record stands for one label. Quantities 3, 2 and 0 in list order give A001 three
            // times, B001 twice and A002 not at all, five records in total.
            QStringList codes;
            for (const labels::Record &record : records)
                codes << record.value(QStringLiteral("编码"));
            QCOMPARE(codes, QStringList({"A001", "A001", "A001", "B001", "B001"}));
            // A quantity that is no whole number is said, naming the goods, and nothing printed.
            QCOMPARE(testsupport::sqliteExec(path(QStringLiteral("acc_Shop")),
                                             QStringLiteral("update p_ORDERDETAIL set qty = 1.5 where goodsid = 3;")),
                     QString());
            // The update changes only the database; the list still holds the old quantities until
            // the order is looked up again.
            testsupport::control<QPushButton>(w, "btnOrderFind")->click();
            QTRY_COMPARE(model->index(1, 13).data().toString(), QStringLiteral("1.5"));
            // Both records are emptied first: the message count must cover this print alone, and
            // the five records of the print before would otherwise hide that nothing was added.
            m_dialogs->clear();
            testsupport::control<labels::TLabelReport>(w, "ReportBarCode")->Clear();
            testsupport::control<QToolButton>(w, "btnPrintAll")->click();
            QCOMPARE(m_dialogs->messages().size(), 1);
            QVERIFY2(m_dialogs->messages().first().contains(QStringLiteral("B001")) && m_dialogs->messages().first().contains(QStringLiteral("1.5")),
                     qPrintable(m_dialogs->messages().first()));
            // A001 still has the whole quantity 3, yet it is not printed either: one bad line
            // stops the whole job before the first record.
            QCOMPARE(testsupport::control<labels::TLabelReport>(w, "ReportBarCode")->DetailGrid().Recordset().recordCount(), 0);
        } else {
            QVERIFY2(m_dialogs->messages().join(u' ').contains(QStringLiteral("按订单数量打印只用于")),
                     qPrintable(m_dialogs->messages().join(u' ')));
            QCOMPARE(records.size(), 0);
        }
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
    }

    // With no system.ini in the folder, every value seen in the boxes is a default. The close
    // sequence then has to write all of them, not just changed ones.
    void firstStartGivesDefaultsAndCloseWritesEveryKey()
    {
        newFolder();
        QPointer<ui::Tfrmmain> w = start();
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtIP")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtUsername")->text(), QStringLiteral("sa"));
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtpwd")->text(), QString());
        QVERIFY(!testsupport::control<QCheckBox>(w, "chkPrintPreview")->isChecked());
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbCopys")->currentText(), QStringLiteral("1"));
        QCOMPARE(testsupport::control<ui::GoodsListView>(w, "lv1")->columnWidths(), QVector<int>(13, 130));
        // The connection was attempted with these values: the system database is empty, so
        // the driver refuses it and the error box shows the driver's message once.
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->shown.first().caption, QStringLiteral("KalvexV7条码打印软件"));
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::Error);
        QVERIFY(testsupport::control<data::Connection>(w, "connDB")->connectionText().contains(QStringLiteral("Server=127.0.0.1;Database=;Uid=sa;Pwd=;")));

        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
        // Read only after the window is gone, when the close sequence has finished writing. Server
        // and user name are stored enciphered, so they are compared after deciphering.
        const data::IniFile ini(path(QStringLiteral("system.ini")));
        const data::CredentialCipher cipher;
        QCOMPARE(cipher.decipher(ini.readText(QStringLiteral("db"), QStringLiteral("serverip"), QString())), QStringLiteral("127.0.0.1"));
        QCOMPARE(cipher.decipher(ini.readText(QStringLiteral("db"), QStringLiteral("name"), QString())), QStringLiteral("sa"));
        const QByteArray text = fileBytes(path(QStringLiteral("system.ini")));
        // Keys given without a value are checked only for being there. The two with values are
        // stored as plain text and mirror the unchecked preview box and the single copy seen
        // above.
        for (const char *key : {"serverip=", "name=", "pwd=", "selztname=", "selReport=",
                                "IsPrintPreview=0", "PrintQuantity=1"})
            QVERIFY2(text.contains(key), key);
        // The widths are stored under the column numbers 0 to 12. The fallback of -1 makes a
        // missing key fail the comparison.
        for (int i = 0; i < 13; ++i)
            QCOMPARE(ini.readInteger(QStringLiteral("colview"), QString::number(i), -1), 130);
    }

    void damagedCredentialEndsTheShowSequence()
    {
        newFolder();
        // The server entry cannot be deciphered, while PrintQuantity is valid. If the sequence
        // went on after the failure, the 7 would show up in the copies box.
        QVERIFY(putFile(path(QStringLiteral("system.ini")), "[db]\nserverip=NOT-HEX\nPrintQuantity=7\n"));
        QPointer<ui::Tfrmmain> w = start();
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("Error: not a Hex String（%1 中 [db] 的 serverip）.")
                                 .arg(QDir::toNativeSeparators(path(QStringLiteral("system.ini"))))});
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::Error);
        // Nothing after the failing step ran: design state, no template choice, no connection.
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbCopys")->currentText(), QStringLiteral("2"));
        QVERIFY(testsupport::control<QCheckBox>(w, "chkPrintPreview")->isChecked());
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbPrintFile")->count(), 0);
        QVERIFY(testsupport::control<data::Connection>(w, "connDB")->connectionText().isEmpty());
        // The next close writes fresh values from the boxes, and the next start is clean.
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
        m_dialogs->clear();
        w = start();
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtIP")->text(), QStringLiteral("127.0.0.1"));
        // Only the message about the damaged entry is looked for. The file names no system
        // database, so the connection attempt of this start may still report its own error.
        QVERIFY(m_dialogs->messages().filter(QStringLiteral("Error: not a Hex String")).isEmpty());
        w->close();
    }

    void closeWriteErrorOffersRetryOrLeave()
    {
        newFolder();
        QPointer<ui::Tfrmmain> w = start();
        // The start without settings has already shown a connection error; it must not count among
        // the dialogs of the close sequence.
        m_dialogs->clear();
        const QString ini = path(QStringLiteral("system.ini"));
        QVERIFY(putFile(ini, "[db]\r\n"));
        {
            // The file may not grow: the close sequence's save cannot be written.
            testsupport::FileSizeLimit limit(QFileInfo(ini).size());
            // Esc (nothing chosen) stays in the window.
            QVERIFY(!w->close());
            QVERIFY(!w.isNull());
            QCOMPARE(m_dialogs->choices().size(), 1);
            const auto &shown = m_dialogs->shown.first();
            QCOMPARE(shown.choices, QStringList({QStringLiteral("重试"), QStringLiteral("不保存退出"), QStringLiteral("取消")}));
            QCOMPARE(shown.defaultChoice, 0);
            QCOMPARE(shown.icon, labels::MessageIcon::Error);
            QVERIFY_CHINESE_FIRST(shown.text);
            // It names the file and says why, with the system's own text last.
            QVERIFY2(shown.text.startsWith(QStringLiteral("设置没有保存：无法写入设置文件“%1”，原因：文件").arg(ini)), qPrintable(shown.text));
            QVERIFY2(shown.text.contains(QStringLiteral("(File too large)")), qPrintable(shown.text));
            QCOMPARE(m_dialogs->messages(), QStringList());

            // 重试 tries once more and says so once more; 不保存退出 closes.
            m_dialogs->clear();
            // The answers are positions in the list of choices: 0 is 重试, which fails again and
            // asks again, and 1 is 不保存退出. That makes two dialogs for one close().
            m_dialogs->choiceAnswers << 0 << 1;
            QVERIFY(w->close());
            QCOMPARE(m_dialogs->choices().size(), 2);
        }
        QTRY_VERIFY(w.isNull());
        // The failed saves must leave the old file byte for byte, neither cut short nor partly
        // written.
        QCOMPARE(fileBytes(ini), QByteArray("[db]\r\n"));
    }

    void closeRetrySavesOnceTheFileCanBeWritten()
    {
        newFolder();
        QPointer<ui::Tfrmmain> w = start();
        m_dialogs->clear();
        const QString ini = path(QStringLiteral("system.ini"));
        QVERIFY(putFile(ini, "[db]\r\n"));
        // Held by pointer so that the limit can be lifted in the middle of the test while the same
        // window stays open.
        auto limit = std::make_unique<testsupport::FileSizeLimit>(QFileInfo(ini).size());
        QVERIFY(!w->close());
        // The clerk frees the disk; the next close saves.
        limit.reset();
        m_dialogs->clear();
        QVERIFY(w->close());
        QCOMPARE(m_dialogs->choices(), QStringList());
        QTRY_VERIFY(w.isNull());
        QVERIFY(fileBytes(ini).contains("PrintQuantity=1"));
        // Key 12 is the last of the 13 column widths, so the save got as far as the last column.
        QVERIFY(fileBytes(ini).contains("12=130"));
    }

    void connectsListsAccountSetsAndLooksUp()
    {
        newFolder();
        makeAccountSets(m_dir->path());
        // Lower case on purpose: the listed name is Shop, and the box must end up showing the
        // listed spelling.
        connectSettings("selztname=shop\n");
        QPointer<ui::Tfrmmain> w = start();
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(testsupport::control<QToolButton>(w, "btnConnect")->text(), QStringLiteral("断开服务器"));
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtIP")->echoMode(), QLineEdit::Password);
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel0")->text(), QStringLiteral(" 状态：已连接数据服务器"));
        // The saved name in another letter case selects the listed entry.
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbzt")->count(), 3);
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbzt")->currentText(), QStringLiteral("Shop"));
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel2")->text(), QStringLiteral("帐套数据：Shop 已正确连接！"));
        QVERIFY(testsupport::control<QLineEdit>(w, "edtBarcode")->hasFocus());

        // Typed key by key and ended with Return, so the look-up starts from the box itself and
        // not from a direct call of the handler.
        QTest::keyClicks(testsupport::control<QLineEdit>(w, "edtBarcode"), QStringLiteral("6901234567892"));
        QTest::keyClick(testsupport::control<QLineEdit>(w, "edtBarcode"), Qt::Key_Return);
        QTRY_COMPARE(w->goodsModel()->rowCount(), 1);
        QCOMPARE(testsupport::control<QLabel>(w, "lblinfo")->text(), QStringLiteral(" 当前数据条数：1"));
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtBarcode")->text(), QStringLiteral("6901234567892"));

        // Blank input is refused; the barcode look-up puts the focus back into its box.
        testsupport::control<QLineEdit>(w, "edtname")->setText(QStringLiteral("   "));
        w->btnFindByNameClick();
        // Messages add up over the test, so the newest one is checked. The refused look-up leaves
        // the earlier row in the list.
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("请输入查询内容！"));
        QCOMPARE(w->goodsModel()->rowCount(), 1);

        // Disconnect: the look-ups refuse, the list stays.
        w->btnConnectClick();
        QCOMPARE(testsupport::control<QToolButton>(w, "btnConnect")->text(), QStringLiteral("连接服务器"));
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel0")->text(), QStringLiteral(" 状态：已断开接数据库"));
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel2")->text(), QStringLiteral("帐套数据：Shop 未正确连接！"));
        QCOMPARE(testsupport::control<QLineEdit>(w, "edtIP")->echoMode(), QLineEdit::Normal);
        // The box still holds the barcode typed above, so the refusal is due to the closed
        // connection and not to blank input.
        w->btnFindBarCodeClick();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("没有连接到数据库！"));
        QCOMPARE(w->goodsModel()->rowCount(), 1);

        // Picking a set while disconnected opens its account connection all the same.
        testsupport::control<QComboBox>(w, "cbbzt")->setCurrentIndex(1);
        w->cbbztChange();
        // The account connection is separate from the one to the data server: it opens here while
        // panel 0 goes on saying disconnected, and the look-up below works with it alone.
        QVERIFY(testsupport::control<data::Connection>(w, "connZT")->isOpen());
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel2")->text(), QStringLiteral("帐套数据：总店 已正确连接！"));
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel0")->text(), QStringLiteral(" 状态：已断开接数据库"));
        testsupport::control<QLineEdit>(w, "edtBarcode")->setText(QStringLiteral("6901234567908"));
        w->btnFindBarCodeClick();
        QTRY_COMPARE(w->goodsModel()->rowCount(), 1);
        // The row count was 1 before this look-up too, so the name is what shows that the result
        // is new and comes from the set just picked.
        QCOMPARE(w->goodsModel()->row(0)[1], QStringLiteral("绿茶"));

        // A set not on disk: the account connection fails with the driver's message.
        const int before = m_dialogs->messages().size();
        testsupport::control<QComboBox>(w, "cbbzt")->setCurrentIndex(2);
        bool failed = false;
        try {
            w->cbbztChange();
        } catch (const data::Failure &failure) {
            failed = true;
            QVERIFY2(failure.message().contains(QStringLiteral("SQLite")), qPrintable(failure.message()));
        }
        QVERIFY(failed);
        QVERIFY(!testsupport::control<data::Connection>(w, "connZT")->isOpen());
        QCOMPARE(m_dialogs->messages().size(), before);
        w->close();
    }

    void copiesDesignsSavesAndPrintsATemplate()
    {
        // The clerk's path: copy the standard template in a manager, add a text in the designer,
        // save, choose the copy in the main window and print the selected row with preview.
        newFolder();
        makeAccountSets(m_dir->path());
        connectSettings("IsPrintPreview=1\n");
        QPointer<ui::Tfrmmain> w = start();
        testsupport::control<QLineEdit>(w, "edtBarcode")->setText(QStringLiteral("6901234567892"));
        w->btnFindBarCodeClick();
        QTRY_COMPARE(w->goodsModel()->rowCount(), 1);

        w->btnDesignClick();
        ui::Tfrmselect *manager = w->findChild<ui::Tfrmselect *>();
        QVERIFY(manager);
        QTRY_VERIFY(testsupport::control<QListWidget>(manager, "lst1")->count() > 0);
        testsupport::control<QListWidget>(manager, "lst1")->setCurrentRow(0);
        QCOMPARE(testsupport::control<QListWidget>(manager, "lst1")->currentItem()->text(), QStringLiteral("标准模板"));
        m_dialogs->inputAnswers << QStringLiteral("我的价签");
        manager->btnAddClick();
        // The copy made in the manager appears at the end of the main window's box without a
        // restart.
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbPrintFile")->findText(QStringLiteral("我的价签")), testsupport::control<QComboBox>(w, "cbbPrintFile")->count() - 1);

        testsupport::control<QListWidget>(manager, "lst1")->setCurrentRow(testsupport::control<QListWidget>(manager, "lst1")->count() - 1);
        manager->btnDesignClick();
        ui::TfrmDesign *designer = nullptr;
        // The designer is a window of its own, so it is searched for among the top-level widgets
        // and not among the manager's children.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ui::TfrmDesign *>(top))
                designer = d;
        QVERIFY(designer);
        QTRY_VERIFY(designer->isVisible());
        const int added = testsupport::control<labels::TLabelDesigner>(designer, "Designer1")->addControl(labels::ControlKind::TextBox, QRectF(2, 2, 30, 5));
        QVERIFY(added >= 0);
        // The definition is changed in a local copy and handed back whole as one edit of the
        // document. The index from addControl() picks the new control in it, which is why a
        // negative result is ruled out first.
        labels::Template edited = testsupport::control<labels::TLabelDesigner>(designer, "Designer1")->definition();
        edited.controls[added].text = QStringLiteral("本店特价");
        testsupport::control<labels::TLabelDesigner>(designer, "Designer1")->document()->edit(QStringLiteral("Text"), edited);
        testsupport::control<labels::TLabelDesigner>(designer, "Designer1")->requestSave();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("保存成功！"));
        designer->close();

        testsupport::control<QComboBox>(w, "cbbPrintFile")->setCurrentIndex(testsupport::control<QComboBox>(w, "cbbPrintFile")->findText(QStringLiteral("我的价签")));
        testsupport::control<ui::GoodsListView>(w, "lv1")->selectRow(0);
        QString pdf = path(QStringLiteral("preview.pdf"));
        // Stays in place if the preview never opens, so the later comparison with an empty string
        // fails in that case as well as on an export error.
        QString exportError = QStringLiteral("not called");
        m_dialogs->previewHook = [&](const std::function<void(QPrinter *)> &,
                                     const std::function<void(const QString &)> &exportPdf) {
            exportError.clear();
            // The failure is caught inside the hook, so it does not travel back through the
            // window's print code but reaches the check below as text.
            try {
                exportPdf(pdf);
            } catch (const data::Failure &failure) {
                exportError = failure.message();
            }
        };
        w->btnPrintClick();
        QCOMPARE(exportError, QString());
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The first text comes from the saved edit of the template, the second from the selected
        // goods row; both must be on the same label.
        QVERIFY2(printed.contains(QStringLiteral("本店特价")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("冰红茶")));
        w->close();
    }

    void hostileAccountSetNameIsLeftOutWithOneMessage()
    {
        newFolder();
        makeAccountSets(m_dir->path());
        // A row that anyone with rights on the system database could add.
        const QString hostile = QStringLiteral("分店;NoCreat=0;x=");
        QCOMPARE(testsupport::sqliteExec(path(QStringLiteral("sys.db")),
                                         QStringLiteral("insert into accset values ('%1');").arg(hostile)),
                 QString());
        // No name is saved, yet Shop, the first one listed, is connected, as the last panel shows
        // below.
        connectSettings();
        QPointer<ui::Tfrmmain> w = start();
        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString message = m_dialogs->messages().first();
        QVERIFY2(message.contains(hostile) && message.contains(QStringLiteral("帐套名称")), qPrintable(message));
        auto *cbbzt = testsupport::control<QComboBox>(w, "cbbzt");
        // Four rows are in the table now; the three others stay usable although one is refused.
        QCOMPARE(cbbzt->count(), 3);
        QCOMPARE(cbbzt->findText(hostile), -1);
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel2")->text(), QStringLiteral("帐套数据：Shop 已正确连接！"));
        // Typed into the box by hand, it is refused before any connection is tried.
        cbbzt->setEditText(hostile);
        try {
            w->cbbztChange();
            // Reached only if no exception came; QFAIL then ends the test.
            QFAIL("the name was connected to");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("帐套名称")), qPrintable(failure.message()));
        }
        // Shop was connected before, so this also shows that a refused name does not leave the
        // former set open. The folder check after it proves that no file was created under the
        // part of the name before the semicolon.
        QVERIFY(!testsupport::control<data::Connection>(w, "connZT")->isOpen());
        QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("acc_分店*")}).isEmpty());
        w->close();
    }

    // A saved name that is not listed selects nothing, so the set name is empty and the database
    // becomes the bare acc_ prefix. No such file exists and NoCreat=1 forbids making one, which
    // gives the single error message.
    void savedNameNotListedUsesThePrefixAlone()
    {
        newFolder();
        makeAccountSets(m_dir->path());
        connectSettings("selztname=Elsewhere\n");
        QPointer<ui::Tfrmmain> w = start();
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbzt")->currentIndex(), -1);
        QVERIFY(testsupport::control<data::Connection>(w, "connZT")->connectionText().contains(
            QStringLiteral("Database=%1;").arg(path(QStringLiteral("acc_")))));
        QCOMPARE(m_dialogs->messages().size(), 1);  // the prefix alone is no database
        w->close();
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output has to
// be included after it; without that the test would not link.
BARCODE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
