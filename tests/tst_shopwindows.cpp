// The 打印机设置 dialog and the 打印记录 window, driven as a clerk drives them: a printer's
// calibration saved to install.ini and tried on a calibration label at a printer's port, the
// frame of which lands where the offset puts it; the history listed, searched and reprinted.

#include "data/ConnectionText.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "printing/PrintHistory.h"
#include "printing/PrinterSettings.h"
#include "testsupport/Controls.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/TcpPort.h"
#include "testsupport/TestMain.h"
#include "ui/HistoryWindow.h"
#include "ui/PrinterSettingsDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

/// The black dots' bounding box of @p image.
QRect inked(const QImage &image)
{
    // QRect starts out null, and uniting a null rectangle with another gives the other, so the
    // first dark pixel sets the box. An image with no pixel darker than 128 comes back as a null
    // rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    // QRect counts its last column as part of the box: dots from x = 8 to x = 311 give left() 8
    // and right() 311, which the frame checks below rely on.
    return box;
}

} // namespace

// Every test makes its own temporary directory, scripted dialogs and window, so none depends on
// what another saved or printed.
class TestShopWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printerSetupSavesAndPrintsACalibrationLabel();
    void printerSetupSaysHowTheSpeedIsSent();
    void historyListsSearchesAndReprints();
};

void TestShopWindows::printerSetupSavesAndPrintsACalibrationLabel()
{
    // The directory starts empty, so the dialog has no saved calibration to show and must open at
    // its defaults.
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    // The sink's URI is both the printer the dialog opens with and the name its settings are
    // loaded by further down.
    testsupport::SocketSink sink;
    auto *dialog = new ui::TfrmPrinterSetup(dir.path(), QSizeF(40, 30), sink.uri());
    dialog->show();
    auto *x = testsupport::control<QDoubleSpinBox>(dialog, "edtOffsetX");
    auto *y = testsupport::control<QDoubleSpinBox>(dialog, "edtOffsetY");
    auto *speed = testsupport::control<QSpinBox>(dialog, "spnSpeed");
    QCOMPARE(x->value(), 0.0);
    // The displayed text is compared instead of value(), because words stand in for the number
    // while no speed has been chosen.
    QCOMPARE(speed->text(), QStringLiteral("打印机默认"));

    // The label without calibration, then moved 1.5 mm right and 0.5 mm up at speed 3.
    testsupport::control<QPushButton>(dialog, "btnTestLabel")->click();
    // The label arrives over a socket, so the test waits for the stream instead of reading the
    // sink right after the click.
    const QList<QByteArray> plainStream = sink.waitForStreams(1);
    QCOMPARE(plainStream.size(), 1);
    // The first stream has to go, or the next wait for one stream could be met by the uncalibrated
    // label.
    sink.clear();
    x->setValue(1.5);
    y->setValue(-0.5);
    speed->setValue(3);
    testsupport::control<QPushButton>(dialog, "btnTestLabel")->click();
    const QList<QByteArray> movedStream = sink.waitForStreams(1);
    QCOMPARE(movedStream.size(), 1);
    const QList<testsupport::ReceivedLabel> plain = testsupport::decodeZpl(plainStream.first());
    const QList<testsupport::ReceivedLabel> moved = testsupport::decodeZpl(movedStream.first());
    QCOMPARE(plain.size(), 1);
    QCOMPARE(moved.size(), 1);
    // The frame is 1 mm (8 dots at 203 dpi) inside the label's edge.
    const QRect frame = inked(plain.first().image);
    // One dot of tolerance allows for rounding, as 203 dpi is 7.99 dots per millimetre, not
    // exactly 8.
    QVERIFY2(qAbs(frame.left() - 8) <= 1 && qAbs(frame.top() - 8) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(frame.left()).arg(frame.top())));
    // The 40 mm label is 320 dots wide with columns 0 to 319, so the right side of the frame is
    // expected at 320 - 1 - 8 = 311.
    QVERIFY2(qAbs(frame.right() - (320 - 1 - 8)) <= 1, qPrintable(QString::number(frame.right())));
    // The offset shows in the label's origin: 1.5 mm is 12 dots, and -0.5 mm is -4 dots, upwards
    // because y grows downwards.
    QCOMPARE(moved.first().origin - plain.first().origin, QPoint(12, -4));
    QCOMPARE(moved.first().speed, 3);
    QVERIFY(dialogs.messages().isEmpty());

    // Saved, the calibration is the printer's from then on.
    testsupport::control<QPushButton>(dialog, "btnSave")->click();
    // Loading from the directory checks what was written, not what the dialog still holds in its
    // fields.
    const labels::LabelPrinterSettings saved = labels::LabelPrinterSettings::load(dir.path(), sink.uri());
    QCOMPARE(saved.offsetXMm, 1.5);
    QCOMPARE(saved.offsetYMm, -0.5);
    QCOMPARE(saved.speed, 3);
    // Calibration is kept per printer, so a name that was never saved still loads a zero offset.
    QCOMPARE(labels::LabelPrinterSettings::load(dir.path(), QStringLiteral("Other")).offsetXMm, 0.0);

    // A printer that cannot be reached says so, with 重试; a second try that fails again and
    // 关闭 end it.
    {
        testsupport::TcpPort closed;
        auto *printer = testsupport::control<QComboBox>(dialog, "cbbPrinter");
        const QString reachable = printer->currentText();
        printer->setEditText(QStringLiteral("socket://127.0.0.1:%1").arg(closed.port()));
        // The answers are indexes into the offered choices, used in order: 0 picks 重试 after the
        // first failure and 1 picks 关闭 after the second, hence two boxes.
        dialogs.choiceAnswers = {0, 1};
        testsupport::control<QPushButton>(dialog, "btnTestLabel")->click();
        // There is no wait here: both attempts and both boxes have to be over by the time click()
        // returns.
        QCOMPARE(dialogs.shown.size(), 2);
        for (const auto &box : dialogs.shown) {
            QCOMPARE(box.kind, QStringLiteral("failure"));
            QCOMPARE(box.choices, QStringList({QStringLiteral("重试"), QStringLiteral("关闭")}));
            QVERIFY2(box.text.contains(QString::number(closed.port())), qPrintable(box.text));
        }
        // Emptied so that the count of messages for the refused name starts from zero.
        dialogs.clear();
        printer->setEditText(reachable);
    }

    // A name that cannot head an install.ini section is refused before anything is written.
    testsupport::control<QComboBox>(dialog, "cbbPrinter")->setEditText(QStringLiteral("bad]name"));
    // A section header is enclosed in brackets, so the ']' inside this name could end the header
    // early, leaving only "bad" as the section.
    testsupport::control<QPushButton>(dialog, "btnSave")->click();
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages().first().contains(QStringLiteral("bad]name")));
    dialog->close();
}

/// Under the speed, 打印机设置 says how the speed reaches the printer chosen: in the
/// printer's language, through the driver's own option, or not at all.
void TestShopWindows::printerSetupSaysHowTheSpeedIsSent()
{
    QVERIFY2(testsupport::CupsServer::available(), "cupsd and lpadmin are needed: run scripts/setup.sh");
    testsupport::CupsServer cups;
    // The CUPS client library takes its server from this variable, so it is set before the dialog
    // asks about any queue.
    qputenv("CUPS_SERVER", cups.server().toUtf8());
    testsupport::SocketSink zebra, dymo, raw;
    cups.addQueue(QStringLiteral("Zebra"), zebra.uri(), QStringLiteral("drv:///sample.drv/zebra.ppd"));
    cups.addQueue(QStringLiteral("Dymo"), dymo.uri(), QStringLiteral("drv:///sample.drv/dymo.ppd"));
    // Added without a driver, so this queue has no options that could carry a speed.
    cups.addQueue(QStringLiteral("Raw"), raw.uri());
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    auto *dialog = new ui::TfrmPrinterSetup(dir.path(), QSizeF(40, 30), QStringLiteral("Zebra"));
    dialog->show();
    auto *box = testsupport::control<QComboBox>(dialog, "cbbPrinter");
    // The last case reaches the same sink as the Zebra queue but by its URI, past the driver, so
    // the expected words change from the driver's option to ZPL.
    const struct
    {
        QString printer;
        QStringList told;
    } cases[] = {
        {QStringLiteral("Zebra"), {QStringLiteral("zePrintRate"), QStringLiteral("1、2、3、4")}},
        {QStringLiteral("Dymo"), {QStringLiteral("没有速度选项"), QStringLiteral("不会发送")}},
        {QStringLiteral("Raw"), {QStringLiteral("打印机自己的语言"), QStringLiteral("ZPL")}},
        {zebra.uri(), {QStringLiteral("打印机自己的语言"), QStringLiteral("ZPL")}},
    };
    for (const auto &c : cases) {
        box->setEditText(c.printer);
        // The text may come later, so events are processed until there is some. This relies on
        // speedInfo() being empty once the printer changes; otherwise the previous case's words
        // would be checked.
        QTRY_VERIFY(!dialog->speedInfo().isEmpty());
        for (const QString &word : c.told)
            QVERIFY2(dialog->speedInfo().contains(word), qPrintable(c.printer + u": " + dialog->speedInfo()));
        QCOMPARE(testsupport::control<QLabel>(dialog, "lblSpeedInfo")->text(), dialog->speedInfo());
    }
    dialog->close();
    // The environment belongs to the whole process, so the variable must not outlast this server.
    qunsetenv("CUPS_SERVER");
}

void TestShopWindows::historyListsSearchesAndReprints()
{
    QTemporaryDir dir;
    {
        // The store is a SQLite file despite its .mdb name. sqlite3_open creates it, and the
        // handle is closed before the history opens the same file.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(dir.filePath(QStringLiteral("barcode.mdb")).toUtf8().constData(), &db), SQLITE_OK);
        // Only the template table is made here; the test creates no table for the history.
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE 模板 (名称 TEXT, 内容 TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QString store = data::templateStoreConnectionText(dir.path() + u'/');
    labels::PrintHistory history(store);
    for (const QString &order : {QStringLiteral("CG-1"), QStringLiteral("CG-2")}) {
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("总店");
        run.lookup = QStringLiteral("purchase");
        run.lookupText = order;
        run.end = QStringLiteral("completed");
        for (const char *code : {"A1", "B2", "C3"}) {
            // Only the first of the 13 cells is filled, with order and code joined, such as
            // "CG-1B2", so each goods code occurs in one run only.
            QStringList cells(13);
            cells[0] = order + QLatin1String(code);
            run.goods.append({cells, 2});
        }
        history.record(run);
    }

    testsupport::ScriptedDialogs dialogs;
    QList<QPair<QString, QList<int>>> reprints;
    bool today = false;
    // The callback records the request instead of printing. It captures locals by reference, so
    // the window may call it only while this function runs.
    auto *window = new ui::TfrmHistory(store, [&](const labels::HistoryRun &run, const QList<int> &positions, bool t) {
        reprints.append({run.lookupText, positions});
        today = t;
    });
    window->show();
    auto *runs = testsupport::control<QTableWidget>(window, "lvRuns");
    auto *goods = testsupport::control<QTableWidget>(window, "lvRunGoods");
    QCOMPARE(runs->rowCount(), 2);
    QCOMPARE(runs->item(0, 2)->text(), QStringLiteral("采购订单 CG-2"));  // newest first
    QCOMPARE(runs->item(0, 6)->text(), QStringLiteral("已完成"));
    // No run has been clicked yet, so the window itself must have opened the newest run's goods.
    QCOMPARE(goods->rowCount(), 3);

    // "CG-1B2" is a goods code, not an order number, so the search has to look inside the goods of
    // each run.
    QTest::keyClicks(testsupport::control<QLineEdit>(window, "edtHistorySearch"), QStringLiteral("CG-1B2"));
    QCOMPARE(runs->rowCount(), 1);
    QCOMPARE(runs->item(0, 2)->text(), QStringLiteral("采购订单 CG-1"));

    // The selected goods only, with today's data; then the whole run as printed.
    goods->selectionModel()->select(goods->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 2 was selected before row 0, yet {0, 2} is expected below: positions come in list order,
    // not in the order of clicking.
    goods->selectionModel()->select(goods->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    testsupport::control<QRadioButton>(window, "rbToday")->setChecked(true);
    testsupport::control<QPushButton>(window, "btnReprintGoods")->click();
    QCOMPARE(reprints.size(), 1);
    QCOMPARE(reprints.first().first, QStringLiteral("CG-1"));
    QCOMPARE(reprints.first().second, QList<int>({0, 2}));
    QVERIFY(today);
    testsupport::control<QRadioButton>(window, "rbAsPrinted")->setChecked(true);
    testsupport::control<QPushButton>(window, "btnReprintRun")->click();
    QCOMPARE(reprints.size(), 2);
    // An empty list of positions stands for the whole run.
    QVERIFY(reprints.last().second.isEmpty());
    QVERIFY(!today);

    // Nothing selected in the run: said, nothing reprinted.
    goods->clearSelection();
    testsupport::control<QPushButton>(window, "btnReprintGoods")->click();
    // Because an empty list would mean the whole run, an empty selection must stop before the
    // callback.
    QCOMPARE(reprints.size(), 2);
    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("没有选中要重打的货品！")});
    window->close();
}

BARCODE_TEST_MAIN(TestShopWindows)
#include "tst_shopwindows.moc"
