// The labels a shop prints by the price-marking rules, run as the built executable from a
// program folder of its own on an SQLite account set: goods fields from install.ini on the
// price tag with the unit price, the food label with the fields given at printing and its
// serial numbers across runs, the goods whose price changed since their last label, and a
// scale's barcode. PDFs are read back with pdftotext, zbar and ZXing-cpp.
#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"
#include "labels/Gs1.h"
#include "testsupport/FaultySink.h"
#include "testsupport/Files.h"
#include "testsupport/MatrixCodes.h"
#include "testsupport/Messages.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Outcome of one run of the executable. The status stays -1 unless the process ended by itself, so
// a timeout or a crash can never pass for the exit codes 0, 1 or 2 that the tests compare with.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs a helper program and returns its standard output. Its exit code and error stream are not
// looked at: a program that cannot start or finds nothing gives an empty string, and the caller's
// comparison of the text or barcodes then fails.
QString tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// A ZPL printer's answer to ~HS: ready.
QByteArray zplReady()
{
    // Each of the three lines is framed by STX and ETX and closed by CR LF. The literals are split
    // after \x02 because a hex escape takes in every hex digit that follows it, so "\x02030" would
    // be read as one oversized character.
    return "\x02" "030,0,0,0560,000,0,0,0,000,0,0,0\x03\r\n"
           "\x02" "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"
           "\x02" "1234,0\x03\r\n";
}

// The goods fields are mapped in the order origin, grade, and the look-up test expects its extra
// columns in that order. The scale section describes thirteen digits: the prefix 20, five P digits
// that pick the goods, five V digits for the value and the closing check digit.
const QString baseIni = QStringLiteral("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"
                                       "[goods fields]\n产地=l_goods.origin\n等级=l_goods.grade\n"
                                       "[price_tag]\n物价员=王芳\n"
                                       "[scale]\nprefix=20\nlayout=PPPPPVVVVV\n");

} // namespace

// Drives the executable from outside. A test builds a program folder, runs the program there with
// command-line arguments, then checks the exit code, the CSV or error text and what the printed
// PDF reads back as. State that has to last between runs, such as serial numbers and recorded
// prices, lives in that folder, so the runs of one test share it while separate folders do not
// affect each other.
class TestPriceTags : public QObject
{
    Q_OBJECT

private:
    // Holds every program folder and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Counts the folders handed out and serves as the name of the next one, so no two calls of
    // folder() get the same directory.
    int m_folders = 0;

    /// A program folder with the executable, the starter store, @p ini as install.ini and one
    /// account set Shop whose l_goods has origin and grade.
    QString folder(const QString &ini = baseIni)
    {
        const QString dir = m_root.filePath(QString::number(++m_folders));
        QDir().mkpath(dir);
        const QString bin = QCoreApplication::applicationDirPath();
        QFile::copy(bin + QStringLiteral("/barcode-labels"), dir + QStringLiteral("/barcode-labels"));
        // QFile::copy carries over the permissions of its source, so they are set anew here: the
        // program must be executable, and the copied store below must be writable even when the
        // build's copy is read-only.
        QFile::setPermissions(dir + QStringLiteral("/barcode-labels"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(bin + QStringLiteral("/barcode.mdb"), dir + QStringLiteral("/barcode.mdb"));
        QFile::setPermissions(dir + QStringLiteral("/barcode.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        testsupport::putFile(dir + QStringLiteral("/install.ini"), ini.toUtf8());
        testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                QStringLiteral("create table accset(name text); insert into accset values ('Shop');"));
        // The sample rows are chosen for their specs and codes. Each goods has a unit of its own,
        // so changing one unit's price touches one goods. A001 and A004 have specs that give an
        // amount, 500g and 330ml*24, while A003 has 箱装, which gives none. 00123 does not contain
        // A00, which keeps it out of the prints that select by that text, and its five digits can
        // stand in a scale barcode.
        testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), testsupport::accountSetSchema() + QStringLiteral(
            "alter table l_goods add column origin varchar(20);"
            "alter table l_goods add column grade varchar(10);"
            "insert into l_goodsunit values (1, '袋', 3.5, 3.2, 3.1, 3.0, 2.9, 2.8);"
            "insert into l_goodsunit values (2, '公斤', 8, 7, 7, 7, 7, 7);"
            "insert into l_goodsunit values (3, '箱', 20, 19, 19, 19, 19, 19);"
            "insert into l_goodsunit values (4, '瓶', 2, 1.8, 1.8, 1.8, 1.8, 1.8);"
            "insert into l_goods values (1, 'A001', '五常大米', '大米', '500g', '6901234567892', 1, null, '四川', '一级');"
            "insert into l_goods values (2, '00123', '红富士苹果', '苹果', '1kg', '6901234567915', 2, null, '陕西', '特级');"
            "insert into l_goods values (3, 'A003', '矿泉水', '水', '箱装', '6901234567908', 3, null, '浙江', '合格');"
            "insert into l_goods values (4, 'A004', '冰红茶', '红茶', '330ml*24', '6901234567922', 4, null, '广东', '');"));
        // The account set's file is found by joining dbleft and the name listed in accset:
        // ".../acc_" and "Shop" give the acc_Shop file created above. The two must keep matching
        // when either is renamed.
        data::IniFile system(dir + QStringLiteral("/system.ini"));
        system.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), dir + QStringLiteral("/sys.db"));
        system.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), dir + QStringLiteral("/acc_"));
        system.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));
        system.writeText(QStringLiteral("db"), QStringLiteral("PrintQuantity"), QStringLiteral("1"));
        return dir;
    }

    // Runs the folder's executable to its end and collects the exit code and both streams. Each
    // call is a new process, so whatever a later call still knows was stored by the earlier one.
    static Run run(const QString &dir, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The output is decoded as UTF-8 below, so the child gets a UTF-8 locale whatever the
        // machine's own is; otherwise the Chinese texts might not compare equal. The environment
        // has to be set before start().
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        process.start(dir + QStringLiteral("/barcode-labels"), arguments);
        if (!process.waitForFinished(120000))
            return {};
        const Run done{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
        // Every failing run is also checked for the wording of its message, so tests that expect a
        // refusal need not ask for it themselves. qFail marks the current test as failed but does
        // not leave it: the caller still gets the result and goes on.
        if (done.status != 0) {
            if (const QString problem = testsupport::notChineseFirst(done.err); !problem.isEmpty())
                QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        }
        return done;
    }

    static QString pdfText(const QString &pdf)
    {
        // With -raw the text comes in the order of the page's content stream instead of a rebuilt
        // layout, and the final "-" sends it to standard output, where tool() picks it up.
        return tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    }

    /// Every barcode of the PDF at 300 dpi: zbar's linear ones and ZXing-cpp's DataMatrix.
    static QStringList barcodes(const QString &pdf)
    {
        // The page images are named after the PDF, for example tag.pdf-page-1.png. Several PDFs in
        // one folder therefore keep their pages apart, and the name filter below finds those of
        // this PDF.
        const QString prefix = pdf + QStringLiteral("-page");
        tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
        QStringList decoded;
        const QFileInfo info(prefix);
        for (const QString &page : QDir(info.path()).entryList({info.fileName() + QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            const QString png = info.path() + u'/' + page;
            // With --raw zbarimg prints the bare data without the symbology's name in front, so a
            // result can be compared directly with the barcode cell of a look-up.
            decoded += tool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}).split(u'\n', Qt::SkipEmptyParts);
            decoded += testsupport::decodeMatrixCodes(png);
        }
        return decoded;
    }

    /// The CSV rows of a --lookup, header first, each split into its cells.
    static QList<QStringList> csv(const QString &out)
    {
        // Cells are split at every comma with no handling of quotes, which fits the sample goods
        // because none of their values holds a comma. Empty cells are kept, so column numbers stay
        // right even where a grade is empty. A list of one row means a header alone, that is,
        // nothing found.
        QList<QStringList> rows;
        for (const QString &line : out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows << line.split(u',');
        return rows;
    }

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, which could not build their
    // folders anyway.
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void priceTagShowsTheGoodsFieldsAndTheUnitPrice_data()
    {
        QTest::addColumn<QString>("extraIni");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // A price of 3.50 for 500g is 3.50 / 0.5 = 7.00 per kg. No member price is mapped here, so
        // its label must not appear on the tag.
        QTest::newRow("500g at 3.50")
            << QString() << QStringLiteral("A001")
            << QStringList{QStringLiteral("五常大米"), QStringLiteral("产地：四川"), QStringLiteral("等级：一级"),
                           QStringLiteral("规格：500g"), QStringLiteral("计价单位：袋"), QStringLiteral("单价：7.00元/kg"),
                           QStringLiteral("零售价 ￥3.50"), QStringLiteral("12315"), QStringLiteral("王芳")}
            << QStringList{QStringLiteral("会员价")};
        // The multiplied spec counts as a whole: 24 x 330 ml is 7.92 L, and 2.00 / 7.92 = 0.2525,
        // shown as 0.25 per litre. Counting a single can would give 6.06.
        QTest::newRow("a pack of 24 cans by the litre") << QString() << QStringLiteral("A004")
                                                        << QStringList{QStringLiteral("单价：0.25元/L")} << QStringList{};
        // The basis of 500g equals the spec, so the unit price is the retail price itself, 3.50.
        // lprice5 is the last price in the unit's row, 2.80. The origin must be gone because this
        // mapping takes the place of the base one.
        QTest::newRow("member price mapped, unit basis 500g")
            << QStringLiteral("[goods fields]\n会员价=l_goodsunit.lprice5\n[price_tag]\nunit_basis=500g\n") << QStringLiteral("A001")
            << QStringList{QStringLiteral("会员价：￥2.80"), QStringLiteral("单价：3.50元/500g")}
            << QStringList{QStringLiteral("产地")};
    }

    void priceTagShowsTheGoodsFieldsAndTheUnitPrice()
    {
        QFETCH(QString, extraIni);
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        // A section of the administrator's kind replaces the one above it whole.
        QString ini = baseIni;
        if (!extraIni.isEmpty())
            ini = QStringLiteral("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n") + extraIni;
        const QString dir = folder(ini);

        const Run lookup = run(dir, {QStringLiteral("--lookup"), QStringLiteral("code"), code});
        QVERIFY2(lookup.status == 0, qPrintable(lookup.err));
        const QList<QStringList> rows = csv(lookup.out);
        // The header and one goods: the full code must pick out a single row, since the checks
        // below read row 1 and expect a single barcode.
        QCOMPARE(rows.size(), 2);
        if (extraIni.isEmpty()) {
            // The goods fields stand after the last column, in the order install.ini gives them.
            QCOMPARE(rows.at(0).mid(13), (QStringList{QStringLiteral("产地"), QStringLiteral("等级")}));
            QCOMPARE(rows.at(1).value(13), code == u"A001" ? QStringLiteral("四川") : QStringLiteral("广东"));
        }

        const QString pdf = dir + QStringLiteral("/tag.pdf");
        const Run print = run(dir, {QStringLiteral("--print"), QStringLiteral("code"), code, QStringLiteral("--template"),
                                    QStringLiteral("价签60x40"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.status == 0, qPrintable(print.err));
        const QString text = pdfText(pdf);
        for (const QString &part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
        for (const QString &part : notShown)
            QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in:\n") + text));
        // Cell 7 of the look-up is the goods' barcode. Comparing whole lists also proves that the
        // tag carries this one symbol and no other.
        QCOMPARE(barcodes(pdf), QStringList{rows.at(1).value(7)});
    }

    void goodsFieldsOnTheSuitesSqlServer()
    {
        // The suite's SQL Server through FreeTDS: the columns are quoted by that driver's rule.
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("pw"));
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"),
                           testsupport::accountSetSchema()
                               + QStringLiteral("alter table l_goods add column origin varchar(20);"
                                                "alter table l_goods add column grade varchar(10);"
                                                "insert into l_goodsunit values (1, '袋', 3.5, 3.2, 3.1, 3.0, 2.9, 2.8);"
                                                "insert into l_goods values (1, 'A001', '五常大米', '大米', '500g', "
                                                "'6901234567892', 1, null, '四川', '一级');"));
        // folder() prepares an SQLite setup. Its install.ini is then replaced and its system.ini
        // changed, so what stays in use is the executable and its store; the goods come from the
        // server.
        const QString dir = folder();
        QVERIFY(testsupport::putFile(dir + QStringLiteral("/install.ini"),
                                     "[install]\nodbc_driver=" + testsupport::OdbcRegistry::freetdsDriver().toUtf8()
                                         + "\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                         + ";TDS_Version=7.4;Timeout=30;\nencryption=off\n"
                                           "[goods fields]\n产地=l_goods.origin\n等级=l_goods.grade\n"));
        const data::CredentialCipher cipher;
        data::IniFile ini(dir + QStringLiteral("/system.ini"));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = QStringLiteral("sa");
        settings.password = QStringLiteral("pw");
        // The print run below names no template on its command line, so the price tag has to come
        // from this setting.
        settings.templateName = QStringLiteral("价签60x40");
        settings.printQuantity = QStringLiteral("1");
        data::saveDbSettings(ini, cipher, settings);
        // On a server these are database names, not file paths: they overwrite the paths that
        // folder() stored, and acc_ with Shop gives the database acc_Shop added above.
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("KalvexSys"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));

        const Run lookup = run(dir, {QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901234567892")});
        QVERIFY2(lookup.status == 0, qPrintable(lookup.err));
        const QList<QStringList> rows = csv(lookup.out);
        // value(1) yields an empty list when no goods was found, so the comparison fails with a
        // message where at(1) would abort the test program.
        QCOMPARE(rows.value(1).mid(13), (QStringList{QStringLiteral("四川"), QStringLiteral("一级")}));
        const QString pdf = dir + QStringLiteral("/tag.pdf");
        const Run print = run(dir, {QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901234567892"),
                                    QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.status == 0, qPrintable(print.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("产地：四川")) && text.contains(QStringLiteral("单价：7.00元/kg")), qPrintable(text));

        // A column this server lacks is refused at connect, naming it and the file.
        QVERIFY(testsupport::putFile(dir + QStringLiteral("/install.ini"),
                                     testsupport::fileBytes(dir + QStringLiteral("/install.ini")) + "会员价=l_goodsunit.vipprice\n"));
        const Run refused = run(dir, {QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901234567892")});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("l_goodsunit.vipprice")) && refused.err.contains(QStringLiteral("install.ini")),
                 qPrintable(refused.err));
    }

    // The text A00 selects A001, A003 and A004. A003's spec has no amount to compute a unit price
    // from, so the program names its code and spec on the error stream, yet the run still succeeds
    // and prints its label along with the others.
    void aSpecWithoutAnAmountNamesItsGoods()
    {
        const QString dir = folder();
        const QString pdf = dir + QStringLiteral("/tags.pdf");
        const Run print = run(dir, {QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A00"), QStringLiteral("--template"),
                                    QStringLiteral("价签60x40"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.status == 0, qPrintable(print.err));
        QVERIFY2(print.err.contains(QStringLiteral("A003")) && print.err.contains(QStringLiteral("箱装")), qPrintable(print.err));
        // Goods whose unit price could be worked out must not be mentioned, otherwise the clerk
        // could not tell which spec to correct.
        QVERIFY2(!print.err.contains(QStringLiteral("A001")), qPrintable(print.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("矿泉水")) && text.contains(QStringLiteral("单价：7.00元/kg")), qPrintable(text));
    }

    void goodsFieldsThatCannotBeUsedAreRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("named");
        // Each row holds one mapping line and the texts its refusal must quote, so the message
        // leads the administrator to the entry at fault.
        QTest::newRow("a column the account set lacks")
            << QStringLiteral("产地=l_goods.nosuch") << QStringList{QStringLiteral("l_goods.nosuch"), QStringLiteral("install.ini")};
        QTest::newRow("more than a column") << QStringLiteral("产地=l_goods.origin from l_goods; --")
                                            << QStringList{QStringLiteral("产地"), QStringLiteral("install.ini")};
        QTest::newRow("a table the look-ups do not join")
            << QStringLiteral("产地=accset.name") << QStringList{QStringLiteral("accset.name")};
        QTest::newRow("a field the program fills") << QStringLiteral("单价=l_goods.origin") << QStringList{QStringLiteral("单价")};
        QTest::newRow("a name that breaks [#…#]") << QStringLiteral("产#地=l_goods.origin") << QStringList{QStringLiteral("产#地")};
    }

    void goodsFieldsThatCannotBeUsedAreRefused()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, named);
        // The tested line is the sole goods field, so a refusal can come from nothing else. The
        // code A would match goods of the sample data if the mapping were accepted.
        const QString dir = folder(QStringLiteral("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n[goods fields]\n") + line + u'\n');
        const Run r = run(dir, {QStringLiteral("--lookup"), QStringLiteral("code"), QStringLiteral("A")});
        QCOMPARE(r.status, 2);
        // The refusal must come before any output: not even the CSV header may have been written.
        QVERIFY(r.out.isEmpty());
        for (const QString &part : named)
            QVERIFY2(r.err.contains(part), qPrintable(r.err));
    }

    void aScaleBarcodeFindsItsGoods_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("code");
        // 2000123012346 splits into 20, 00123, 01234 and 6. The check digit follows from weights 1
        // and 3 in turn: 10 + 3 x 8 = 34, and 6 more reach 40. The same digits ending in 5, as in
        // the last row, are therefore no valid EAN-13.
        QTest::newRow("20, PLU 00123, price 12.34") << QStringLiteral("2000123012346") << QStringLiteral("00123");
        QTest::newRow("the goods' own barcode still") << QStringLiteral("6901234567892") << QStringLiteral("A001");
        QTest::newRow("a wrong check digit is no scale's") << QStringLiteral("2000123012345") << QString();
    }

    void aScaleBarcodeFindsItsGoods()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, code);
        // Static, so the folder is built for the first data row and used again by the others; that
        // works because this test makes look-ups and changes no data.
        static const QString dir = folder();
        const Run r = run(dir, {QStringLiteral("--lookup"), QStringLiteral("barcode"), barcode});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QList<QStringList> rows = csv(r.out);
        // A barcode that finds nothing is no error: the run ends with 0 and prints the header
        // alone, hence one row instead of two.
        QCOMPARE(rows.size(), code.isEmpty() ? 1 : 2);
        if (!code.isEmpty())
            QCOMPARE(rows.at(1).value(0), code);
    }

    void foodLabelTakesTheGivenFieldsAndNumbersAcrossRuns()
    {
        const QString dir = folder();
        // The arguments shared by all runs of this test. The variants below are made by editing
        // this list, so they differ from the accepted run in the batch alone.
        const QStringList print = {QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901234567892"),
                                   QStringLiteral("--template"), QStringLiteral("食品标签60x40"), QStringLiteral("--copies"),
                                   QStringLiteral("2"), QStringLiteral("--set"), QStringLiteral("批号=L2027A"),
                                   QStringLiteral("--set"), QStringLiteral("生产日期=2027-01-04"), QStringLiteral("--set"),
                                   QStringLiteral("保质期=180")};
        // The serial expected on the next label. It rises by two with each accepted run, because
        // every run prints two copies, and it is 5 after the loop.
        int next = 1;
        for (const QString &name : {QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}) {
            const QString pdf = dir + u'/' + name;
            const Run r = run(dir, print + QStringList{QStringLiteral("--pdf"), pdf});
            QVERIFY2(r.status == 0, qPrintable(r.err));
            const QString text = pdfText(pdf);
            // 180 days after 2027-01-04 is 2027-07-03: the start is day 4 of the year, and day 184
            // is 3 July.
            QVERIFY2(text.contains(QStringLiteral("到期日：2027-07-03")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("批号：L2027A")), qPrintable(text));
            QStringList serials;
            for (auto it = QRegularExpression(QStringLiteral("序号：(\\d+)")).globalMatch(text); it.hasNext();)
                serials << it.next().captured(1);
            // Each copy is a label of its own; the second run goes on after the first.
            QCOMPARE(serials, (QStringList{QString::number(next), QString::number(next + 1)}));

            // The DataMatrix carries the GTIN, the dates, the batch and the label's serial.
            QStringList carried;
            for (const QString &symbol : barcodes(pdf)) {
                // Every decoded symbol must parse as GS1 elements, so a symbol of another kind on
                // the label would fail here as well.
                const auto elements = labels::parseGs1Elements(symbol);
                QVERIFY2(elements, qPrintable(symbol));
                QString line;
                for (const labels::Gs1Element &e : *elements)
                    line += QStringLiteral("(%1)%2").arg(e.ai, e.value);
                carried << line;
            }
            // The order in which a decoder reports symbols says nothing about the labels, so the
            // lines are sorted. Text order equals number order here because the serials 1 to 4
            // have one digit each.
            carried.sort();
            QCOMPARE(carried, (QStringList{
                QStringLiteral("(01)06901234567892(11)270104(17)270703(10)L2027A(21)%1").arg(next),
                QStringLiteral("(01)06901234567892(11)270104(17)270703(10)L2027A(21)%1").arg(next + 1)}));
            next += 2;
        }

        // A field the template asks for and the run does not give: refused, naming it, and no
        // number is used up.
        const QString refusedPdf = dir + QStringLiteral("/refused.pdf");
        QStringList withoutBatch = print;
        // Removes the --set in front of the batch while the batch can still be found. In the
        // reverse order indexOf would return -1 and the wrong position would be removed.
        withoutBatch.removeAt(withoutBatch.indexOf(QStringLiteral("批号=L2027A")) - 1);
        withoutBatch.removeAll(QStringLiteral("批号=L2027A"));
        Run r = run(dir, withoutBatch + QStringList{QStringLiteral("--pdf"), refusedPdf});
        // Refusals at printing end with 1, while a mapping in install.ini that cannot be used ends
        // with 2.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("批号")) && r.err.contains(QStringLiteral("--set")), qPrintable(r.err));
        QVERIFY(!QFile::exists(refusedPdf));

        // A batch GS1 cannot carry: refused naming the goods and the field.
        QStringList chinese = print;
        // The value is exchanged in place, so its --set stays in front of it. GS1 limits element
        // (10) to a small set of Latin letters, digits and signs, which has no Chinese characters.
        chinese[chinese.indexOf(QStringLiteral("批号=L2027A"))] = QStringLiteral("批号=二月批");
        r = run(dir, chinese + QStringList{QStringLiteral("--pdf"), refusedPdf});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("A001")) && r.err.contains(QStringLiteral("(10) 批号")), qPrintable(r.err));
        QVERIFY(!QFile::exists(refusedPdf));

        const QString last = dir + QStringLiteral("/last.pdf");
        // Shows that neither refused run used up numbers: the first label gets 5, which follows
        // directly on the 3 and 4 of the second PDF.
        r = run(dir, print + QStringList{QStringLiteral("--pdf"), last});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(pdfText(last).contains(QStringLiteral("序号：%1").arg(next)), qPrintable(pdfText(last)));
    }

    void changedListsTheGoodsPrintedBeforeTheChange()
    {
        const QString dir = folder();
        // Stands in for a label printer and must live until the last run that prints to it. It
        // replies to the status query ~HS with the ready answer, so the program sees a printer
        // that can take labels.
        testsupport::FaultySink printer;
        printer.answer("~HS", zplReady());
        const QStringList toPrinter = {QStringLiteral("--template"), QStringLiteral("价签60x40"), QStringLiteral("--printer"),
                                       printer.uri()};
        // Nothing printed yet: nothing to re-label.
        Run r = run(dir, {QStringLiteral("--lookup"), QStringLiteral("changed"), QString()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(csv(r.out).size(), 1);

        // Two goods printed, then the prices of one printed and one never printed change.
        r = run(dir, QStringList{QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A00")} + toPrinter);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Unit 1 belongs to A001 and unit 2 to 00123. sqliteExec returns an empty string on
        // success, so comparing with QString() shows the database's message if the update fails.
        QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"),
                                         QStringLiteral("update l_goodsunit set sprice = 3.8 where unitid = 1;"
                                                        "update l_goodsunit set sprice = 9 where unitid = 2;")),
                 QString());
        r = run(dir, {QStringLiteral("--lookup"), QStringLiteral("changed"), QString()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QList<QStringList> rows = csv(r.out);
        QCOMPARE(rows.size(), 2);
        // In this look-up the old and the new price stand in columns 13 and 14, ahead of the goods
        // fields, so the origin moves from 13 to 15.
        QCOMPARE(rows.at(0).mid(13, 2), (QStringList{QStringLiteral("原价"), QStringLiteral("新价")}));
        // 00123 has a new price too but no recorded label to compare it with, so A001 is the
        // single row.
        QCOMPARE(rows.at(1).value(0), QStringLiteral("A001"));
        QCOMPARE(rows.at(1).mid(13, 3), (QStringList{QStringLiteral("3.50"), QStringLiteral("3.80"), QStringLiteral("四川")}));

        // Printing them records the new price: they leave the list.
        r = run(dir, QStringList{QStringLiteral("--print"), QStringLiteral("changed"), QString()} + toPrinter);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        r = run(dir, {QStringLiteral("--lookup"), QStringLiteral("changed"), QString()});
        QCOMPARE(csv(r.out).size(), 1);
        // The run is in the history as the clerk knows it, and reprints with today's data: its
        // goods are found among all goods, no longer among the changed ones.
        const QString newest = run(dir, {QStringLiteral("--history")}).out.section(u'\n', 0, 0);
        QVERIFY2(newest.contains(QStringLiteral("变价商品")), qPrintable(newest));
        // The price moves once more, from 3.80 to 3.90, so that the reprint can show which data it
        // used: 3.80 would mean the values of the recorded run, 3.90 those of today.
        QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), QStringLiteral("update l_goodsunit set sprice = 3.9 where unitid = 1;")),
                 QString());
        const QString reprinted = dir + QStringLiteral("/reprint.pdf");
        r = run(dir, {QStringLiteral("--reprint"), newest.section(u'\t', 0, 0), QStringLiteral("--today"), QStringLiteral("--pdf"), reprinted});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(pdfText(reprinted).contains(QStringLiteral("零售价 ￥3.90")), qPrintable(pdfText(reprinted)));
    }
};

// Creates a core application without a GUI, which is enough for applicationDirPath() and QProcess,
// so the test needs no display. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPriceTags)
#include "tst_pricetags.moc"
