// The main window's connect sequence and look-ups against a real PostgreSQL server that the
// test starts, through psqlODBC registered as "SQL Server": letter case of the saved account
// set, a refused login, and the server stopped or killed in the middle of a large look-up.
#include "data/CredentialCipher.h"
#include "testsupport/Controls.h"
#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TestMain.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include "ui/MainWindow.h"
#include "labels/LabelReport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int bigCount = 60000;
}

class TestPgSession : public QObject
{
    Q_OBJECT

private:
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::postgresDriver()}}};
    std::unique_ptr<testsupport::PgServer> m_pg;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;

    /// A program folder whose settings log in to the test server, with psqlODBC fetching in
    /// cursor steps so that a look-up reads from the server while the list fills.
    QPointer<ui::Tfrmmain> start(const QString &savedSet, const QString &password)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        data::setProgramDir(m_dir->path() + u'/');
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                    m_dir->filePath(QStringLiteral("barcode.mdb")));
        QFile install(m_dir->filePath(QStringLiteral("install.ini")));
        install.open(QIODevice::WriteOnly);
        install.write(QStringLiteral("[install]\nodbc_attributes=Port=%1;UseDeclareFetch=1;Fetch=2000;\n")
                          .arg(m_pg->port()).toUtf8());
        install.close();
        const data::CredentialCipher cipher;
        QFile ini(m_dir->filePath(QStringLiteral("system.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[db]\nserverip=%1\nname=%2\npwd=%3\nsysdb=kalvex_sys\ndbleft=acc_\nselztname=%4\n")
                      .arg(cipher.encipher(QStringLiteral("127.0.0.1")), cipher.encipher(m_pg->user()),
                           cipher.encipher(password), savedSet)
                      .toUtf8());
        ini.close();
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
        QPointer<ui::Tfrmmain> window = new ui::Tfrmmain;
        window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return window;
    }

    /// Starts the name look-up of every goods, runs @p fault once its first rows are on
    /// screen, and waits for the fill to end; returns the failure shown (empty: none).
    QString lookUpWhile(ui::Tfrmmain *w, const std::function<void()> &fault)
    {
        auto *info = testsupport::control<QLabel>(w, "lblinfo");
        m_dialogs->clear();
        testsupport::control<QLineEdit>(w, "edtname")->setText(QStringLiteral("货品"));
        w->btnFindByNameClick();
        if (!info->text().contains(QStringLiteral("正在读取")) || w->goodsModel()->rowCount() == 0)
            return QString();
        fault();
        QElapsedTimer waited;
        waited.start();
        while (info->text().contains(QStringLiteral("正在读取")) && waited.elapsed() < 60000)
            QTest::qWait(10);
        return m_dialogs->messages().value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!testsupport::PgServer::available())
            QSKIP("PostgreSQL is not installed");
        m_pg = std::make_unique<testsupport::PgServer>();
        m_pg->createDatabase(QStringLiteral("kalvex_sys"));
        m_pg->createDatabase(QStringLiteral("acc_shop"));
        m_pg->exec(QStringLiteral("kalvex_sys"),
                   QStringLiteral("create table accset(name varchar(50)); insert into accset values ('shop'), ('gone');"));
        // The suite's tables as the SQLite fixtures have them; the types are standard SQL.
        m_pg->exec(QStringLiteral("acc_shop"), testsupport::accountSetSchema() + QStringLiteral(
            "insert into l_brand values (1, '康师傅');"
            "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
            "insert into l_goods select g, 'G' || g, '货品' || g, '品' || g, '500ml', (6900000000000 + g)::text, 1, 1 from generate_series(1, %1) g;")
            .arg(bigCount));
    }

    void savedNameInAnotherLetterCase()
    {
        QPointer<ui::Tfrmmain> w = start(QStringLiteral("SHOP"), m_pg->password());
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(testsupport::control<QComboBox>(w, "cbbzt")->currentText(), QStringLiteral("shop"));
        QVERIFY(testsupport::control<data::Connection>(w, "connZT")->isOpen());
        QCOMPARE(testsupport::control<QLabel>(w, "stat1_panel2")->text(), QStringLiteral("帐套数据：shop 已正确连接！"));
        // A set listed but without a database: the driver's message; the look-ups then refuse.
        testsupport::control<QComboBox>(w, "cbbzt")->setCurrentIndex(1);
        QString error;
        try {
            w->cbbztChange();
        } catch (const data::Failure &failure) {
            error = failure.message();
        }
        QVERIFY2(error.contains(QStringLiteral("acc_gone")), qPrintable(error));
        w->btnFindBarCodeClick();
        QCOMPARE(m_dialogs->messages().last(), QStringLiteral("没有连接到数据库！"));
        w->close();
    }

    void loginRefused()
    {
        QPointer<ui::Tfrmmain> w = start(QString(), QStringLiteral("wrong-secret"));
        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString message = m_dialogs->messages().first();
        QVERIFY2(message.contains(QStringLiteral("password authentication failed")), qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("wrong-secret")));
        QCOMPARE(testsupport::control<QToolButton>(w, "btnConnect")->text(), QStringLiteral("连接服务器"));
        QVERIFY(!testsupport::control<data::Connection>(w, "connDB")->isOpen());
        w->close();
    }

    void firstRowsAtOnceSupersededAndPrintedWhileReading()
    {
        QPointer<ui::Tfrmmain> w = start(QStringLiteral("shop"), m_pg->password());
        auto *info = testsupport::control<QLabel>(w, "lblinfo");
        const auto lookUpAll = [&] {
            testsupport::control<QLineEdit>(w, "edtname")->setText(QStringLiteral("货品"));
            w->btnFindByNameClick();
            // The handler returns with the first rows on screen; the server streams the rest.
            QVERIFY(w->goodsModel()->rowCount() > 0);
            QVERIFY(w->goodsModel()->rowCount() < bigCount);
            QVERIFY2(info->text().startsWith(QStringLiteral("正在读取… ")), qPrintable(info->text()));
        };

        // A barcode look-up in the middle of the read replaces it; nothing of it comes later.
        lookUpAll();
        testsupport::control<QLineEdit>(w, "edtBarcode")->setText(QStringLiteral("6900000000123"));
        w->btnFindBarCodeClick();
        QTest::qWait(100);
        QCOMPARE(w->goodsModel()->rowCount(), 1);
        QCOMPARE(w->goodsModel()->row(0)[0], QStringLiteral("G123"));
        QCOMPARE(info->text(), QStringLiteral(" 当前数据条数：1"));

        // 打印全部 during a read prints the whole result: the goods with a wrong check digit
        // and the others add up to every row.
        int valid = 0;
        for (qint64 g = 1; g <= bigCount; ++g) {
            const QString digits = QString::number(6900000000000 + g);
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
            valid += (10 - sum % 10) % 10 == digits[12].digitValue();
        }
        lookUpAll();
        m_dialogs->clear();
        m_dialogs->messageAnswers << true;
        w->btnPrintAllClick();
        QCOMPARE(w->goodsModel()->rowCount(), bigCount);
        QCOMPARE(info->text(), QStringLiteral(" 当前数据条数：%1").arg(bigCount));
        const QString question = m_dialogs->messages().value(0);
        QVERIFY2(question.startsWith(QStringLiteral("以下 %1 个货品的条码无法编码").arg(bigCount - valid)), qPrintable(question.left(80)));
        QVERIFY(question.endsWith(QStringLiteral("是否打印其余 %1 个货品的标签？").arg(valid)));
        QCOMPARE(testsupport::control<labels::TLabelReport>(w, "ReportBarCode")->DetailGrid().Recordset().recordCount(), valid);

        // A sort during a read sorts the whole result.
        lookUpAll();
        w->lv1ColumnClick(0);
        QCOMPARE(w->goodsModel()->rowCount(), bigCount);
        QCOMPARE(w->goodsModel()->row(0)[0], QStringLiteral("G9999"));
        w->close();
    }

    void serverStoppedOrKilledDuringALookUp_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("stopped") << false;
        QTest::newRow("killed") << true;
    }

    void serverStoppedOrKilledDuringALookUp()
    {
        QFETCH(bool, kill);
        QPointer<ui::Tfrmmain> w = start(QStringLiteral("shop"), m_pg->password());
        QVERIFY(testsupport::control<data::Connection>(w, "connZT")->isOpen());
        testsupport::control<QLineEdit>(w, "edtBarcode")->setText(QStringLiteral("6900000000007"));
        w->btnFindBarCodeClick();
        QCOMPARE(w->goodsModel()->rowCount(), 1);
        const QString countBefore = testsupport::control<QLabel>(w, "lblinfo")->text();

        const QString error = lookUpWhile(w, [this, kill] { kill ? m_pg->kill() : m_pg->stop(); });
        QVERIFY2(!error.isEmpty(), "the look-up reported no failure");
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::Error);
        QVERIFY(!error.contains(m_pg->password()));
        // The rows read before the failure stay, and the label says the read was cut short.
        const int read = w->goodsModel()->rowCount();
        QVERIFY(read > 0 && read < bigCount);
        QCOMPARE(testsupport::control<QLabel>(w, "lblinfo")->text(), QStringLiteral(" 读取中断：已读 %1 条").arg(read));
        QVERIFY(countBefore != testsupport::control<QLabel>(w, "lblinfo")->text());

        // The server back: a reconnect and the same look-up work again.
        m_pg->start();
        w->btnConnectClick();  // disconnect
        w->btnConnectClick();  // connect
        QVERIFY(testsupport::control<data::Connection>(w, "connZT")->isOpen());
        testsupport::control<QLineEdit>(w, "edtname")->setText(QStringLiteral("货品"));
        w->btnFindByNameClick();
        QTRY_COMPARE_WITH_TIMEOUT(w->goodsModel()->rowCount(), bigCount, 60000);
        QCOMPARE(testsupport::control<QLabel>(w, "lblinfo")->text(), QStringLiteral(" 当前数据条数：%1").arg(bigCount));
        w->close();
    }

    // Last: it makes the price column text, as some account sets have it.
    void aBadPriceAmongGoodOnesIsNamedAndNotPrinted()
    {
        m_pg->exec(QStringLiteral("acc_shop"), QStringLiteral(
            "alter table l_goodsunit alter column sprice type varchar(20);"
            "insert into l_goodsunit values (2, '箱', '12,5元', 2.5, 2.4, 2.3, 2.2, 2.1);"
            "insert into l_goods values (%1, 'G%1', '坏价格', '坏', '1箱', '6901234567892', 2, 1);").arg(bigCount + 1));
        QPointer<ui::Tfrmmain> w = start(QStringLiteral("shop"), m_pg->password());
        m_dialogs->clear();
        // G6000, G60000 and the bad G60001.
        testsupport::control<QLineEdit>(w, "edtCode")->setText(QStringLiteral("G6000"));
        w->btnGoodsCodeFindClick();
        QTRY_COMPARE(w->goodsModel()->rowCount(), 3);
        QTRY_COMPARE(m_dialogs->messages().size(), 1);
        const QString told = m_dialogs->messages().first();
        QVERIFY2(told.contains(QStringLiteral("G%1 坏价格").arg(bigCount + 1)) && told.contains(QStringLiteral("12,5元")),
                 qPrintable(told));
        // The second click on the code sorts descending: the bad one first.
        w->lv1ColumnClick(0);
        QCOMPARE(w->goodsModel()->text(0, 0), QStringLiteral("G%1").arg(bigCount + 1));
        QCOMPARE(w->goodsModel()->text(0, 5), QString());
        QCOMPARE(w->goodsModel()->text(2, 5), QStringLiteral("3.00"));

        // Only the bad one selected: nothing prints, and the box says why.
        m_dialogs->clear();
        testsupport::control<ui::GoodsListView>(w, "lv1")->selectRow(0);
        w->btnPrintClick();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().startsWith(QStringLiteral("以下 1 个货品不能打印：\nG%1 坏价格：“销售价格”").arg(bigCount + 1)),
                 qPrintable(m_dialogs->messages().first()));
        for (const auto &shown : m_dialogs->shown)
            QVERIFY(shown.kind == QLatin1String("message"));
        w->close();
    }
};

BARCODE_TEST_MAIN(TestPgSession)
#include "tst_pgsession.moc"
