// The clerk at the counter, driven by real key events offscreen on real SQLite ODBC account
// sets: a scan that finds one goods item and Ctrl+P, goods without a barcode, a damaged record
// of megabytes, a reconnect that fails, and the colour of the reading progress.
#include "data/ProgramDir.h"
#include "labels/LabelReport.h"
#include "printing/PrintHistory.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TestMain.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

/// "Shop": A001 and A002 with good barcodes, D001 with a NULL barcode and D002 with an empty
/// one, and @p extra rows of SQL after them.
void makeShop(const QString &dir, const QString &extra = QString())
{
    // sqliteExec() returns the error text, which is empty on success, hence the comparison with an
    // empty string.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                     QStringLiteral("create table accset(name text); insert into accset values ('Shop');")),
             QString());
    // The file name is the dbleft prefix that start() writes to system.ini followed by the name in
    // accset, so these have to change together. The extra SQL runs last, when the tables exist;
    // its callers number their goods from 5 up to stay clear of these four.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, null);"
        "insert into l_goods values (2, 'A002', '绿茶', '绿茶', '500ml', '6901234567908', 1, null);"
        "insert into l_goods values (3, 'D001', '散装糖', '糖', '1kg', null, 1, null);"
        "insert into l_goods values (4, 'D002', '散装盐', '盐', '1kg', '', 1, null);") + extra),
             QString());
}

} // namespace

// Drives the main window as a clerk would and reads the outcome from its controls, the goods
// model, the report and the scripted dialogs. init() lays out a fresh program folder, each test
// calls start() to add the shop and open the window, and cleanup() deletes the window while the
// folder and the dialogs still exist.
class TestClerk : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // Turns null when the window is deleted, so cleanup() can also run after a test that ended
    // before start() made one.
    QPointer<ui::Tfrmmain> m_window;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    template <typename T>
    T *control(const char *name) const { return testsupport::control<T>(m_window, name); }
    ui::GoodsModel *model() const { return m_window->goodsModel(); }
    const std::vector<labels::Record> &printed() const
    {
        // The grid keeps the labels of the last run that printed. A cancelled run leaves them in
        // place, which the end of aTemplateAsksForItsFieldsAtPrinting() relies on.
        return control<labels::TLabelReport>("ReportBarCode")->DetailGrid().Recordset().records();
    }

    // Acts as a scanner does: types the code into the named box and ends with Return, which starts
    // the look-up. The box is not cleared first, so the characters join whatever it holds.
    void scan(const char *box, const QString &code)
    {
        QLineEdit *edit = control<QLineEdit>(box);
        edit->setFocus();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key goes to the widget that has the focus, not straight to the window, so a shortcut
        // swallowed by that widget makes the test fail.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }

    // The files are written before the window is made, because the tests look up goods right
    // afterwards: the window has to open the account set from system.ini by itself.
    void start(const QString &extraGoods = QString())
    {
        makeShop(m_dir->path(), extraGoods);
        // selztname names the account set to open. IsPrintPreview=1 makes a print end in a
        // preview, and PrintQuantity=2 is why the tests count two labels for each goods item.
        QVERIFY(testsupport::putFile(path(QStringLiteral("system.ini")),
                "[db]\nsysdb=" + path(QStringLiteral("sys.db")).toUtf8() + "\ndbleft="
                    + path(QStringLiteral("acc_")).toUtf8() + "\nselztname=Shop\nIsPrintPreview=1\nPrintQuantity=2\n"));
        m_window = new ui::Tfrmmain;
        m_window->showMaximized();
        // Two rounds, so that work queued during the first is handled too before the window is
        // activated.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // A failed connection would show up here, apart from the messages that the test itself is
        // about.
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The path of a QTemporaryDir has no slash at its end, so one is added.
        data::setProgramDir(m_dir->path() + u'/');
        // Each test gets its own copy of the store, so print history recorded in one does not
        // reach the next.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                            path(QStringLiteral("barcode.mdb"))));
        // NoCreat=1 keeps the SQLite ODBC driver from creating a database file that is missing.
        // aFailedReconnectClearsTheList() needs this: a new, empty sys.db would be opened
        // otherwise.
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        // The old object has to go first: assigning alone would build the new one while the old
        // one still exists and run the old destructor last.
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
    }

    void cleanup()
    {
        delete m_window;
    }

    void aScanOfOneItemThenCtrlPPrintsIt()
    {
        start();
        scan("edtBarcode", QStringLiteral("6901234567908"));
        QCOMPARE(model()->rowCount(), 1);
        // A single hit is selected at once, so Ctrl+P below needs no click in the list.
        QCOMPARE(control<ui::GoodsListView>("lv1")->selectedRowIndexes(), QVector<int>{0});
        // The focus stays for the next scan.
        QVERIFY(control<QLineEdit>("edtBarcode")->hasFocus());
        // Drops what was shown so far, so that the checks below see the print alone.
        m_dialogs->clear();
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("preview"));
        QCOMPARE(int(printed().size()), 2);
        for (const labels::Record &r : printed())
            QCOMPARE(r.value(QStringLiteral("编码")), QStringLiteral("A002"));

        // A look-up of several items selects none of them: the clerk chooses.
        scan("edtCode", QStringLiteral("0"));
        // The code box finds parts of codes: 0 occurs in A001, A002, D001 and D002.
        QCOMPARE(model()->rowCount(), 4);
        QCOMPARE(control<ui::GoodsListView>("lv1")->selectedRowIndexes(), QVector<int>());
    }

    void goodsWithoutABarcodeAreNamedAndLeftOut_data()
    {
        QTest::addColumn<bool>("printOthers");
        QTest::newRow("print the others") << true;
        QTest::newRow("print nothing") << false;
    }

    void goodsWithoutABarcodeAreNamedAndLeftOut()
    {
        QFETCH(bool, printOthers);
        start();
        scan("edtCode", QStringLiteral("0"));
        m_dialogs->clear();
        m_dialogs->messageAnswers << printOthers;
        // Nothing is selected after a look-up of four goods; with Shift added the whole list is
        // printed instead of the selection.
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY_CHINESE_FIRST(messages.first());
        for (const QString &goods : {QStringLiteral("D001 散装糖："), QStringLiteral("D002 散装盐：")})
            QVERIFY2(messages.first().contains(goods), qPrintable(messages.first()));
        QVERIFY2(messages.first().startsWith(QStringLiteral("以下 2 个货品的条码无法编码或没有条码")), qPrintable(messages.first()));
        QVERIFY(!messages.first().contains(QStringLiteral("A001")));
        // The preview comes last if the clerk agreed to print the others; if not, the question
        // stays the last box shown.
        QCOMPARE(m_dialogs->shown.last().kind == QLatin1String("preview"), printOthers);
        if (printOthers) {
            // A001 and A002 with two labels each. The NULL barcode and the empty one are both left
            // out.
            QCOMPARE(int(printed().size()), 2 * 2);
            for (const labels::Record &r : printed())
                QVERIFY(r.value(QStringLiteral("编码")).startsWith(u'A'));
        }
    }

    void aRecordOfMegabytesIsQuotedShort()
    {
        // One goods item whose name and barcode are a megabyte each.
        start(QStringLiteral("insert into l_goods values (5, 'Z001', replace(hex(zeroblob(524288)), '0', '长'), "
                             "'x', 'x', '690' || hex(zeroblob(524288)), 1, null);"));
        scan("edtCode", QStringLiteral("Z001"));
        QCOMPARE(model()->rowCount(), 1);
        // hex() of 524288 zero bytes gives 1048576 characters, each replaced by one Chinese
        // character. The whole name has to reach the model, so that the short message below shows
        // cutting in the message and not in the data.
        QVERIFY(model()->row(0)[1].size() >= 1024 * 1024);
        m_dialogs->clear();
        QElapsedTimer clock;
        clock.start();
        press(Qt::Key_P, Qt::ControlModifier);
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY_CHINESE_FIRST(messages.first());
        QVERIFY2(messages.first().size() < 600, qPrintable(messages.first().left(700)));
        QVERIFY(messages.first().contains(QStringLiteral("Z001 长长长")));
        QVERIFY(messages.first().contains(u'…'));
        // The only goods item selected has no usable barcode, so nothing is left to print and no
        // preview follows.
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("message"));
    }

    void aFailedReconnectClearsTheList()
    {
        start();
        scan("edtCode", QStringLiteral("0"));
        QCOMPARE(model()->rowCount(), 4);
        // F5 is 连接服务器 / 断开服务器.
        press(Qt::Key_F5, Qt::NoModifier);
        // start() left the window connected, so the first F5 disconnects, and the button then
        // names what the next press will do.
        QCOMPARE(control<QToolButton>("btnConnect")->text(), QStringLiteral("连接服务器"));
        // The system database is gone when the clerk connects again.
        QVERIFY(QFile::rename(path(QStringLiteral("sys.db")), path(QStringLiteral("sys.old"))));
        m_dialogs->clear();
        press(Qt::Key_F5, Qt::NoModifier);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY_CHINESE_FIRST(m_dialogs->messages().first());
        // Goods read over the old connection must not stay in the list, where they could still be
        // picked for printing.
        QCOMPARE(model()->rowCount(), 0);
        QCOMPARE(control<QLabel>("lblinfo")->text(), QString());
    }

    void changedGoodsAreListedByTheirButton()
    {
        start();
        // A001 was printed at 2.50; A002 never was. Their unit's price is 3 today.
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("Shop");
        run.lookup = QStringLiteral("code");
        run.lookupText = QStringLiteral("A001");
        run.templateName = QStringLiteral("标准模板");
        run.end = QStringLiteral("completed");
        // The fields go by position: the sixth is the price at printing and the eighth the
        // barcode, and empty strings hold the places without a value.
        run.goods.append({{QStringLiteral("A001"), QStringLiteral("冰红茶"), QStringLiteral("红茶"), QStringLiteral("500ml"),
                           QStringLiteral("瓶"), QStringLiteral("2.50"), QString(), QStringLiteral("6901234567892"),
                           QString(), QString(), QString(), QString(), QString()},
                          1});
        // Recorded in the window's own store after the window has started, so the button has to
        // read the history when it is clicked.
        labels::PrintHistory(m_window->templateStoreConnectionText()).record(run);

        QPushButton *button = control<QPushButton>("btnChanged");
        QCOMPARE(button->text(), QStringLiteral("变价商品"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_dialogs->messages(), QStringList());
        // A002, D001 and D002 have no earlier price on record to differ from, so they stay out.
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->text(0, 0), QStringLiteral("A001"));
        const QStringList captions = model()->rows().captions();
        // The price columns are found by caption, so their order may change. The 3 in l_goodsunit
        // comes out as 3.00.
        QCOMPARE(model()->text(0, int(captions.indexOf(QStringLiteral("原价")))), QStringLiteral("2.50"));
        QCOMPARE(model()->text(0, int(captions.indexOf(QStringLiteral("新价")))), QStringLiteral("3.00"));
    }

    void aTemplateAsksForItsFieldsAtPrinting()
    {
        start();
        QComboBox *templates = control<QComboBox>("cbbPrintFile");
        templates->setCurrentIndex(templates->findText(QStringLiteral("食品标签60x40")));
        // findText() returns -1 for a name that is not in the list, and the test stops here
        // instead of printing without a template.
        QVERIFY(templates->currentIndex() >= 0);
        scan("edtBarcode", QStringLiteral("6901234567908"));
        m_dialogs->clear();
        // The answers are used in order: the production date, the batch and the shelf life in
        // days.
        m_dialogs->inputAnswers = {QStringLiteral("2027-01-04"), QStringLiteral("L1"), QStringLiteral("180")};
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QStringList asked;
        for (const auto &box : m_dialogs->shown)
            if (box.kind == QLatin1String("input"))
                asked << box.text;
        // Three questions for two labels: the values are asked for once a run, not once a label.
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked.at(1).contains(QStringLiteral("批号")), qPrintable(asked.join(u'|')));
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("preview"));
        QCOMPARE(int(printed().size()), 2);
        // 4 January is day 4 of the year; 180 days later is day 184, which is 3 July.
        QCOMPARE(printed().at(0).value(QStringLiteral("到期日")), QStringLiteral("2027-07-03"));
        QCOMPARE(printed().at(1).value(QStringLiteral("批号")), QStringLiteral("L1"));
        QCOMPARE(printed().at(1).value(QStringLiteral("序号")), QStringLiteral("2"));

        // The next run starts on the values given, and a cancelled box prints nothing.
        m_dialogs->clear();
        // One answer for three questions: the second box finds none and counts as cancelled, so
        // the third does not open and two boxes are shown in all.
        m_dialogs->inputAnswers = {QStringLiteral("2027-01-05")};
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.at(0).initial, QStringLiteral("2027-01-04"));
        QCOMPARE(m_dialogs->shown.at(1).initial, QStringLiteral("L1"));
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("input"));
        // Still the date of the first run, not 2027-01-05, as the cancelled run put nothing into
        // the report.
        QCOMPARE(printed().at(0).value(QStringLiteral("生产日期")), QStringLiteral("2027-01-04"));
    }

    void theReadingProgressIsNotInTheColourOfAFailure()
    {
        // Enough goods for the list to fill in steps.
        start(QStringLiteral("with recursive n(i) as (select 10 union all select i + 1 from n where i < 5000) "
                             "insert into l_goods select i, 'M' || i, '货' || i, 'x', 'x', '', 1, null from n;"));
        // 123 occurs inside the barcodes of A001 and A002 and still finds nothing: the barcode box
        // wants the whole code, unlike the code box. The label is now marked notFound, which the
        // next look-up has to clear.
        scan("edtBarcode", QStringLiteral("123"));
        QVERIFY(control<QLabel>("lblinfo")->property("notFound").toBool());
        scan("edtCode", QStringLiteral("M"));
        // The list goes on filling from the event loop after the key press returns, so the label
        // still reports reading here. The mark has to be gone already at this point, not just at
        // the end.
        QVERIFY2(control<QLabel>("lblinfo")->text().startsWith(QStringLiteral("正在读取…")),
                 qPrintable(control<QLabel>("lblinfo")->text()));
        QVERIFY(!control<QLabel>("lblinfo")->property("notFound").toBool());
        // The numbers 10 to 5000 make 4991 goods. QTRY_COMPARE keeps the event loop running while
        // it waits, which lets the remaining steps happen.
        QTRY_COMPARE(model()->rowCount(), 4991);
        QVERIFY(!control<QLabel>("lblinfo")->property("notFound").toBool());
    }
};

BARCODE_TEST_MAIN(TestClerk)
#include "tst_clerk.moc"
