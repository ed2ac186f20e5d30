// The command-line mode, run as the built executable from a program folder of its own on the
// demo account sets: the cipher, the CSV look-up and printing a purchase order to PDF.
#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The slots start the program as a child process and judge it by exit status, standard output,
// standard error and the PDF it leaves behind. initTestCase fills m_dir with a working program
// folder on the demo data, and the first test functions run there. Those that need other goods,
// another server or another driver copy the executable from m_exe into a temporary folder of their
// own and write the settings files beside it, so the shared folder's settings stay as initTestCase
// left them.
class TestCli : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes. It also collects the PDFs and page
    // images of the functions that use the shared folder, so file names must differ between them.
    QTemporaryDir m_dir;
    // Full path of the copy inside m_dir. run() starts it when no other program is named, and the
    // functions with their own folder use it as the source to copy from.
    QString m_exe;

    // What one run left behind. A default-constructed Run, with status -1 and no output, stands
    // for a program that did not start or did not end in time.
    struct Run
    {
        // The exit code after a normal exit, or -1 after a crash, so that neither a crash nor a
        // timeout can pass for one of the exit codes the tests expect.
        int status = -1;
        QString out;
        QString err;
    };

    /// Set for the runs of one test function: variables the program is started with.
    QHash<QString, QString> m_environment;

    // Starts the program, feeds it the input, waits for its end and returns status and both
    // outputs. The input is empty by default, so a program that reads standard input meets its end
    // at once instead of waiting. A failed language check is recorded with qFail, which does not
    // leave the calling test function: the caller goes on with the returned Run.
    Run run(const QStringList &arguments, const QString &program = QString(), const QByteArray &input = QByteArray())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both outputs are decoded as UTF-8 below, so the child gets a UTF-8 locale whatever the
        // machine running the tests is set to.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // Applied on top of the system environment and after LC_ALL, so an entry in m_environment
        // wins over a variable of the same name.
        for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.start(program.isEmpty() ? m_exe : program, arguments);
        process.write(input);
        // Closes the pipe once the pending input is written. Without it a program reading up to
        // the end of its input would hang until the timeout.
        process.closeWriteChannel();
        // Two minutes at most. Also false when the program could not be started. Either way the
        // caller sees status -1 and empty texts, and the language check below is passed over.
        if (!process.waitForFinished(120000))
            return {};
        const Run done{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
        // Every failure of the program reads Chinese first, as the clerk or the script's
        // reader sees it.
        if (done.status != 0) {
            // The helper returns an empty string when the text is in order, otherwise a
            // description of the problem, which becomes the failure message.
            if (const QString problem = testsupport::notChineseFirst(done.err); !problem.isEmpty())
                QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        }
        return done;
    }

    // Runs an outside program such as pdftotext and returns its standard output alone. Exit status
    // and error output are dropped, so a tool that is not installed shows up as an empty result
    // and fails the comparison that follows in the caller. The variables in m_environment are not
    // passed on.
    static QString tool(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(120000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private Q_SLOTS:
    // Runs once before the other slots. If a check in here fails, Qt Test runs none of the test
    // functions, as they all depend on this folder.
    void initTestCase()
    {
        // The executable takes its folder from its own path: copy it beside its files.
        const QString bin = QCoreApplication::applicationDirPath();
        m_exe = m_dir.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(bin + QStringLiteral("/barcode-labels"), m_exe));
        QFile::setPermissions(m_exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(bin + QStringLiteral("/barcode.mdb"), m_dir.filePath(QStringLiteral("barcode.mdb"))));
        // The demo data stay in the build tree and are reached by absolute path, since the program
        // runs from m_dir and not from the build folder.
        const QString demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
        QVERIFY2(QFile::exists(demo + QStringLiteral("/demo_sys.db")), "the build's demo account sets are missing");
        QFile install(m_dir.filePath(QStringLiteral("install.ini")));
        QVERIFY(install.open(QIODevice::WriteOnly));
        // NoCreat=1 tells the SQLite driver not to create a missing database, so a wrong path ends
        // in an error and not in an empty account set.
        install.write("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n");
        install.close();
        // Written through the settings store, in the installation's code page.
        data::IniFile ini(m_dir.filePath(QStringLiteral("system.ini")));
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), demo + QStringLiteral("/demo_sys.db"));
        // A prefix and not a file: the name of an account set is appended to it to find its
        // database. The folders built further down show this, where \"acc_\" and the set \"Shop\"
        // give acc_Shop.
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), demo + QStringLiteral("/demo_"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("PrintQuantity"), QStringLiteral("1"));
    }

    // Checks both directions against one fixed pair of texts, first as arguments and then through
    // standard input. The comparison with a constant also pins the cipher's output: a change to it
    // would leave stored settings unreadable.
    void cipher()
    {
        Run r = run({QStringLiteral("--encipher"), QStringLiteral("127.0.0.1")});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("E62228D20353D8C27501821C12F03ADF\n"));
        // The same digits in lower case: deciphering must accept either case, although enciphering
        // writes capitals.
        r = run({QStringLiteral("--decipher"), QStringLiteral("e62228d20353d8c27501821c12f03adf")});
        QCOMPARE(r.out, QStringLiteral("127.0.0.1\n"));
        r = run({QStringLiteral("--decipher"), QStringLiteral("XYZ0")});
        // Text that cannot be deciphered ends with status 2, unlike the refused input further
        // down, which ends with 1. Scripts can tell the two apart, so the numbers matter.
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("Error: not a Hex String")), qPrintable(r.err));

        // "-": one line of standard input, so that the password is not in the process list.
        r = run({QStringLiteral("--encipher"), QStringLiteral("-")}, QString(), QByteArray("127.0.0.1\r\nrest\n"));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("E62228D20353D8C27501821C12F03ADF\n"));
        // No line end this time: the end of the input has to finish the line as well.
        r = run({QStringLiteral("--decipher"), QStringLiteral("-")}, QString(), QByteArray("E62228D20353D8C27501821C12F03ADF"));
        QCOMPARE(r.out, QStringLiteral("127.0.0.1\n"));
        // 70000 bytes without a line end. The program must refuse them as too long, and not
        // encipher the part it has read.
        r = run({QStringLiteral("--encipher"), QStringLiteral("-")}, QString(), QByteArray(70000, 'a'));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("标准输入的文本太长")), qPrintable(r.err));
    }

    // Two bad numbers times two target paths make four runs. One path holds a file already and the
    // other does not, which shows that the number is checked before the output is touched: the old
    // file keeps its bytes and no new one appears.
    void copiesBelowOneAreRefusedBeforeAnyFile()
    {
        const QString kept = m_dir.filePath(QStringLiteral("kept.pdf"));
        QVERIFY(testsupport::putFile(kept, "%PDF-1.4 an earlier print\n"));
        const QString fresh = m_dir.filePath(QStringLiteral("fresh.pdf"));
        for (const QString &copies : {QStringLiteral("-5"), QStringLiteral("0")}) {
            for (const QString &pdf : {kept, fresh}) {
                // The demo goods contain this barcode, as the look-up test shows, so the refusal
                // can only come from the number of copies.
                const Run r = run({QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901028075862"),
                                   QStringLiteral("--copies"), copies, QStringLiteral("--pdf"), pdf});
                QCOMPARE(r.status, 1);
                // The message must repeat the number as given, for instance -5, so that the user
                // sees which argument was meant.
                QVERIFY2(r.err.contains(QStringLiteral("打印份数必须至少为 1，不能是 %1").arg(copies)), qPrintable(r.err));
            }
        }
        QCOMPARE(testsupport::fileBytes(kept), QByteArray("%PDF-1.4 an earlier print\n"));
        QVERIFY(!QFile::exists(fresh));
        // Not a number at all: a bad argument too, refused the same way.
        const Run r = run({QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901028075862"),
                           QStringLiteral("--copies"), QStringLiteral("two"), QStringLiteral("--pdf"), fresh});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("two")), qPrintable(r.err));
        QVERIFY(!QFile::exists(fresh));
    }

    // One good look-up and two refused ones. Rows end with CR LF, and splitting on that pair also
    // proves it is there: with bare line feeds the output would stay one piece and the count of
    // two would fail.
    void lookupPrintsTheListAsCsv()
    {
        Run r = run({QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901028075862")});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The heading and a single goods item.
        QCOMPARE(lines.size(), 2);
        // The first heading starts with four blanks, which is why that cell stands in quotes while
        // the next one does not.
        QVERIFY(lines.at(0).startsWith(QStringLiteral("\"    货品编码\",货品全称,")));
        // The commas on both sides make this a match of the whole cell and not of digits inside a
        // longer value.
        QVERIFY2(lines.at(1).contains(QStringLiteral(",6901028075862,")), qPrintable(lines.at(1)));

        // Blanks alone count as no search text.
        r = run({QStringLiteral("--lookup"), QStringLiteral("name"), QStringLiteral("   ")});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("请输入查询内容！")));
        // A search field the program does not know is refused, not replaced by a default.
        r = run({QStringLiteral("--lookup"), QStringLiteral("colour"), QStringLiteral("x")});
        QCOMPARE(r.status, 1);
    }

    // Takes the expected labels from the program's own look-up of the order, prints the order
    // twice over, and then reads the PDF back in two ways: its text for the codes and its rendered
    // pages for the barcodes. The look-up must therefore come first.
    void printsAPurchaseOrderToPdf()
    {
        const QString order = QStringLiteral("CG20261201-001");
        const Run lookup = run({QStringLiteral("--lookup"), QStringLiteral("purchase"), order});
        QCOMPARE(lookup.status, 0);
        QStringList codes, barcodes;
        // mid(1) drops the heading. A later check on an empty list would compare nothing with
        // nothing and pass, hence the check that rows remain.
        const QStringList lines = lookup.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            // A plain split at the commas will do as long as no cell of these rows holds a comma
            // or a quote. Cell 0 is the code and cell 7 the barcode.
            const QStringList cells = line.split(u',');
            // Entered twice to match --copies 2. Rows A and B give A, A, B, B, so printing the
            // whole list twice as A, B, A, B would fail the comparison.
            codes << cells.at(0) << cells.at(0);
            barcodes << cells.at(7) << cells.at(7);
        }

        const QString pdf = m_dir.filePath(QStringLiteral("order.pdf"));
        const Run print = run({QStringLiteral("--print"), QStringLiteral("purchase"), order,
                               QStringLiteral("--copies"), QStringLiteral("2"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(print.status == 0, qPrintable(print.err));

        // Every label, in list order, each row twice: the codes as the PDF holds them.
        const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        QStringList printed;
        // Takes the run of non-blank characters after the caption, one match for each label.
        const QRegularExpression code(QStringLiteral("编码：(\\S+)"));
        for (auto it = code.globalMatch(text); it.hasNext();)
            printed << it.next().captured(1);
        QCOMPARE(printed, codes);
        // This text belongs to the preview and must not reach the print.
        QVERIFY(!text.contains(QStringLiteral("此行仅在预览中显示")));

        // The barcodes scan back to the goods' barcodes.
        tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                          m_dir.filePath(QStringLiteral("page"))});
        QStringList decoded;
        for (const QString &page : QDir(m_dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
            for (QString symbol : tool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), m_dir.filePath(page)})
                                      .split(u'\n', Qt::SkipEmptyParts))
                decoded << symbol.section(u':', 1);
        // zbar reports equal symbols of one image once, so compare the distinct barcodes.
        decoded.removeDuplicates();
        barcodes.removeDuplicates();
        // Sorted because the reader need not report symbols in label order. The order of the
        // labels is already settled by the codes above.
        decoded.sort();
        barcodes.sort();
        QCOMPARE(decoded, barcodes);

        // An order that finds no goods is a failure and not an empty PDF.
        const Run none = run({QStringLiteral("--print"), QStringLiteral("purchase"), QStringLiteral("NO-SUCH-ORDER"),
                              QStringLiteral("--pdf"), pdf});
        QCOMPARE(none.status, 1);
        QVERIFY(none.err.contains(QStringLiteral("没有货品数据！")));
        // The order is the one that printed a moment ago, so only the template name can be the
        // cause here.
        const Run noTemplate = run({QStringLiteral("--print"), QStringLiteral("purchase"), order,
                                    QStringLiteral("--template"), QStringLiteral("无此模板"), QStringLiteral("--pdf"), pdf});
        QCOMPARE(noTemplate.status, 1);
        QVERIFY(noTemplate.err.contains(QStringLiteral("报表模板没有定义！")));
    }

    // Prints four goods by one search, three of which have no usable barcode. The whole run must
    // be refused without a PDF; with --skip-invalid the one good item is printed and the others
    // are still named.
    void wrongBarcodesRefuseTheRunUnlessSkipped()
    {
        // A program folder of its own, on one account set with a mistyped EAN-13 among the goods.
        QTemporaryDir folder;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // These two can be shared because they hold nothing about the folder. system.ini names the
        // databases by path and is written anew below.
        for (const char *name : {"barcode.mdb", "install.ini"})
            QVERIFY(QFile::copy(m_dir.filePath(QString::fromLatin1(name)), folder.filePath(QString::fromLatin1(name))));
        // sqliteExec returns an error text, so an empty string means success.
        QCOMPARE(testsupport::sqliteExec(folder.filePath(QStringLiteral("sys.db")),
                                         QStringLiteral("create table accset(name text); insert into accset values ('Shop');")),
                 QString());
        // The check digit decides. For 690123456789 the digits in odd places add up to 26 and
        // those in even places to 34; 26 + 3 * 34 = 128, which needs 2 to reach 130. So A001,
        // ending in 2, is right, while A002 and A003, ending in 0 and 1, are wrong. Two wrong ones
        // show that the message does not stop at the first.
        QCOMPARE(testsupport::sqliteExec(folder.filePath(QStringLiteral("acc_Shop")), testsupport::accountSetSchema() + QStringLiteral(
            "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
            "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, null);"
            "insert into l_goods values (2, 'A002', '坏条码一', '坏', '500ml', '6901234567890', 1, null);"
            "insert into l_goods values (3, 'A003', '坏条码二', '坏', '500ml', '6901234567891', 1, null);"
            "insert into l_goods values (4, 'A004', '无条码', '无', '500ml', null, 1, null);")),
                 QString());
        data::IniFile ini(folder.filePath(QStringLiteral("system.ini")));
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), folder.filePath(QStringLiteral("sys.db")));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), folder.filePath(QStringLiteral("acc_")));
        ini.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));

        const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
        // \"A00\" is the common start of all four codes, so one run covers the good item and the
        // bad ones.
        const QStringList print = {QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A00"),
                                   QStringLiteral("--copies"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf};
        const Run refused = run(print, exe);
        QCOMPARE(refused.status, 1);
        QVERIFY(!QFile::exists(pdf));
        // A goods item without a barcode is refused as well: its label would print without one.
        for (const QString &goods : {QStringLiteral("A002 坏条码一"), QStringLiteral("A003 坏条码二"), QStringLiteral("A004 无条码")})
            QVERIFY2(refused.err.contains(goods), qPrintable(refused.err));
        // The good item must stay out of the message, or the clerk would go looking for an error
        // in it.
        QVERIFY2(!refused.err.contains(QStringLiteral("A001")), qPrintable(refused.err));

        const Run skipped = run(print + QStringList{QStringLiteral("--skip-invalid")}, exe);
        QVERIFY2(skipped.status == 0, qPrintable(skipped.err));
        // Success with a message: the status is 0, yet the items left out are still reported on
        // standard error.
        QVERIFY(skipped.err.contains(QStringLiteral("A002 坏条码一")));
        const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("编码：A001")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("编码：A002")));
        QVERIFY(!text.contains(QStringLiteral("编码：A003")));
        QVERIFY(!text.contains(QStringLiteral("编码：A004")));
    }

    // Looks up and prints one item through a server whose columns have a fixed width. A001 arrives
    // with 16 blanks after it and the 13-digit barcode with 7, and none of them may show in the
    // CSV, on the label or in the barcode.
    void paddedBarcodesOfSqlServerPrint()
    {
        // The suite's SQL Server with codes and barcodes in char(20): they come padded with
        // blanks, and must print as the goods' codes and scan as their barcodes.
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("pw"));
        server.setColumnType(QStringLiteral("code"), QStringLiteral("char(20)"));
        server.setColumnType(QStringLiteral("barcode"), QStringLiteral("char(20)"));
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"),
                           testsupport::accountSetSchema()
                               + QStringLiteral("insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
                                                "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', "
                                                "'6901028075862', 1, null);"));
        QTemporaryDir folder;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("barcode.mdb")), folder.filePath(QStringLiteral("barcode.mdb"))));
        // The FreeTDS driver named by its library; this server has no TLS.
        QVERIFY(testsupport::putFile(folder.filePath(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=" + testsupport::OdbcRegistry::freetdsDriver().toUtf8()
                                         + "\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                         + ";TDS_Version=7.4;Timeout=30;\nencryption=off\n"));
        const data::CredentialCipher cipher;
        data::IniFile ini(folder.filePath(QStringLiteral("system.ini")));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = QStringLiteral("sa");
        settings.password = QStringLiteral("pw");
        settings.templateName = QStringLiteral("标准模板");
        settings.printQuantity = QStringLiteral("1");
        // Stores the login by way of the cipher, in the form the program reads back. The two
        // database names are written afterwards, so nothing saved here can replace them.
        data::saveDbSettings(ini, cipher, settings);
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("KalvexSys"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));

        const Run lookup = run({QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901028075862")}, exe);
        QVERIFY2(lookup.status == 0, qPrintable(lookup.err));
        // value() gives an empty text where at() would stop the test program, so a missing row
        // ends as an ordinary failed comparison.
        const QStringList cells = lookup.out.split(QStringLiteral("\r\n")).value(1).split(u',');
        QCOMPARE(cells.value(0), QStringLiteral("A001"));
        QCOMPARE(cells.value(7), QStringLiteral("6901028075862"));

        const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
        // Searching by the bare barcode must find the item although the column holds it padded.
        const Run print = run({QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901028075862"),
                               QStringLiteral("--pdf"), pdf}, exe);
        QVERIFY2(print.status == 0, qPrintable(print.err));
        const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        // The next caption has to follow after a single blank, which pins where the code ends.
        QVERIFY2(text.contains(QStringLiteral("编码：A001 规格")), qPrintable(text));
        tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
                                          folder.filePath(QStringLiteral("page"))});
        QStringList decoded;
        for (const QString &page : QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files))
            decoded += tool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), folder.filePath(page)})
                           .split(u'\n', Qt::SkipEmptyParts);
        // Compares the kind of barcode along with the digits, and the count: one entry for the one
        // label.
        QCOMPARE(decoded, QStringList{QStringLiteral("EAN-13:6901028075862")});
    }

    // Qt Test calls this after each test function and after each data row, also when one fails or
    // returns early. Without it the driver registry set up in driverFoundOrNamed would still apply
    // to the runs of later functions.
    void cleanup() { m_environment.clear(); }

    // Each row is a driver registry, the driver name the program must settle on, and whether that
    // driver can really connect. Only entries with the %FREETDS% marker point to a library that
    // exists; the others name paths that do not.
    void driverFoundOrNamed_data()
    {
        QTest::addColumn<QByteArray>("registry");  // odbcinst.ini; %FREETDS%: FreeTDS's library
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("reaches");
        // Debian's tdsodbc registers its driver as FreeTDS, and nothing registers SQL Server.
        QTest::newRow("Debian's FreeTDS") << QByteArray("[FreeTDS]\nDriver=%FREETDS%\n") << QStringLiteral("FreeTDS") << true;
        // FreeTDS stands second in the file and is still chosen, so the order of the entries does
        // not decide.
        QTest::newRow("ahead of Microsoft's")
            << QByteArray("[ODBC Driver 18 for SQL Server]\nDriver=/nonexistent/libmsodbcsql-18.so\n"
                          "[FreeTDS]\nDriver=%FREETDS%\n")
            << QStringLiteral("FreeTDS") << true;
        // Here the FreeTDS entry leads nowhere and the SQL Server entry has the working library,
        // so a registered name alone is not enough to be chosen.
        QTest::newRow("SQL Server first") << QByteArray("[FreeTDS]\nDriver=/nonexistent/libtdsodbc.so\n"
                                                        "[SQL Server]\nDriver=%FREETDS%\n")
                                          << QStringLiteral("SQL Server") << true;
        // The PostgreSQL driver is of no use for this server and must be passed over. Microsoft's
        // is named, but its library path is empty ground, so the look-up has to fail.
        QTest::newRow("Microsoft's only") << QByteArray("[PostgreSQL Unicode]\nDriver=/nonexistent/psqlodbcw.so\n"
                                                        "[ODBC Driver 17 for SQL Server]\nDriver=/nonexistent/libmsodbcsql-17.so\n")
                                          << QStringLiteral("ODBC Driver 17 for SQL Server") << false;
        // No driver at all, and a registered one whose library is gone.
        QTest::newRow("none registered") << QByteArray("[SQLite3]\nDriver=/nonexistent/libsqlite3odbc.so\n")
                                         << QStringLiteral("SQL Server") << false;
        // Unlike the row above, the registered name is kept in the message, so the user learns
        // which entry has lost its library.
        QTest::newRow("library missing") << QByteArray("[FreeTDS]\nDriver=/nonexistent/libtdsodbc.so\n")
                                         << QStringLiteral("FreeTDS") << false;
    }

    // Runs once for each row. It gives the program a registry of its own through the environment,
    // asks with --paths which driver it picked, and then tries a look-up. Rows that cannot connect
    // must produce a message about the driver.
    void driverFoundOrNamed()
    {
        QFETCH(QByteArray, registry);
        QFETCH(QString, chosen);
        QFETCH(bool, reaches);
        // Started for the failing rows too, so that their failure comes from the driver and not
        // from a server that does not answer.
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("pw"));
        server.addDatabase(QStringLiteral("KalvexSys"),
                           QStringLiteral("create table accset(name varchar(50)); insert into accset values ('Shop');"));
        server.addDatabase(QStringLiteral("acc_Shop"),
                           testsupport::accountSetSchema()
                               + QStringLiteral("insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
                                                "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', "
                                                "'6901028075862', 1, null);"));
        QTemporaryDir folder;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("odbc"))));
        QVERIFY(testsupport::putFile(folder.filePath(QStringLiteral("odbc/odbcinst.ini")),
                                     registry.replace("%FREETDS%", testsupport::OdbcRegistry::freetdsDriver().toUtf8())));
        // unixODBC looks for the file named by ODBCSTINI in the folder named by ODBCSYSINI. Both
        // are set so that the drivers registered on the test machine have no influence.
        m_environment.insert(QStringLiteral("ODBCSYSINI"), folder.filePath(QStringLiteral("odbc")));
        m_environment.insert(QStringLiteral("ODBCINSTINI"), QStringLiteral("odbcinst.ini"));
        // No odbc_driver: the program chooses among the registered drivers.
        QVERIFY(testsupport::putFile(folder.filePath(QStringLiteral("install.ini")),
                                     "[install]\nodbc_attributes=Port=" + QByteArray::number(server.port())
                                         + ";TDS_Version=7.4;Timeout=30;\nencryption=off\n"));
        const data::CredentialCipher cipher;
        data::IniFile ini(folder.filePath(QStringLiteral("system.ini")));
        data::DbSettings settings;
        settings.serverIp = QStringLiteral("127.0.0.1");
        settings.userName = QStringLiteral("sa");
        settings.password = QStringLiteral("pw");
        data::saveDbSettings(ini, cipher, settings);
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("KalvexSys"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));

        const Run paths = run({QStringLiteral("--paths")}, exe);
        QCOMPARE(paths.status, 0);
        // Cuts out what follows the caption up to the second line end: the driver name and the
        // line below it.
        const QString driverLine = paths.out.section(QStringLiteral("ODBC 驱动："), 1).section(u'\n', 0, 1);
        // The line end is part of the comparison, so a longer name that merely starts with the
        // expected one does not pass.
        QVERIFY2(driverLine.startsWith(chosen + u'\n'), qPrintable(paths.out));
        // The output must also mention the setting by which a driver can be named outright.
        QVERIFY2(driverLine.contains(QStringLiteral("odbc_driver")), qPrintable(driverLine));

        const Run lookup = run({QStringLiteral("--lookup"), QStringLiteral("barcode"), QStringLiteral("6901028075862")}, exe);
        if (reaches) {
            QVERIFY2(lookup.status == 0, qPrintable(lookup.err));
            QCOMPARE(lookup.out.split(QStringLiteral("\r\n")).value(1).section(u',', 0, 0), QStringLiteral("A001"));
            return;
        }
        // A driver to install, named with its package; never a password to check.
        QCOMPARE(lookup.status, 2);
        QVERIFY2(lookup.err.contains(QStringLiteral("ODBC 驱动“%1”").arg(chosen)), qPrintable(lookup.err));
        QVERIFY2(lookup.err.contains(QStringLiteral("tdsodbc")), qPrintable(lookup.err));
        // Only the first line is held to this, as it is the one that tells the user what to do.
        QVERIFY2(!lookup.err.section(u'\n', 0, 0).contains(QStringLiteral("密码")), qPrintable(lookup.err));
        // The driver manager marks its own messages this way; its original text must be kept below
        // the Chinese one.
        QVERIFY2(lookup.err.contains(QStringLiteral("[unixODBC]")), qPrintable(lookup.err));
    }

    // The PostgreSQL row is added only where such a server can be started. Elsewhere it is absent
    // and the function runs on SQLite alone.
    void aBadPriceIsNamedAndItsGoodsRefused_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("SQLite") << false;
        if (testsupport::PgServer::available())
            QTest::newRow("PostgreSQL") << true;
    }

    // One goods list is loaded into either database, and from there on the same checks apply. A
    // price that is no number must leave its cell empty in the look-up and be named, and must stop
    // a print unless --skip-invalid is given.
    void aBadPriceIsNamedAndItsGoodsRefused()
    {
        QFETCH(bool, postgres);
        // A program folder of its own, on one account set whose sales prices are text, one of
        // them no number.
        QTemporaryDir folder;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("barcode.mdb")), folder.filePath(QStringLiteral("barcode.mdb"))));
        // PostgreSQL would not take 'abc' into a numeric column, so the column is made text. The
        // replacement depends on the exact words in the schema; if those change it does nothing.
        // Only A002 uses unit 2 with the bad price. The three barcodes have right check digits
        // (for 690123456790, 27 + 3 * 25 = 102, hence 8), so the price is the only ground for
        // refusal.
        const QString goods = testsupport::accountSetSchema().replace(QStringLiteral("sprice numeric"),
                                                                      QStringLiteral("sprice varchar(20)"))
            + QStringLiteral("insert into l_goodsunit values (1, '瓶', '3', 2.5, 2.4, 2.3, 2.2, 2.1);"
                             "insert into l_goodsunit values (2, '箱', 'abc', 2.5, 2.4, 2.3, 2.2, 2.1);"
                             "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, null);"
                             "insert into l_goods values (2, 'A002', '坏价格', '坏', '1箱', '6901234567908', 2, null);"
                             "insert into l_goods values (3, 'A003', '绿茶', '绿', '500ml', '6901234567915', 1, null);");
        data::IniFile ini(folder.filePath(QStringLiteral("system.ini")));
        // Declared outside the branch so that the server outlives it and is still there for the
        // runs below.
        std::unique_ptr<testsupport::PgServer> pg;
        if (postgres) {
            pg = std::make_unique<testsupport::PgServer>();
            pg->createDatabase(QStringLiteral("sys"));
            // The account set is spelt in lower case here, since PostgreSQL folds unquoted names
            // to lower case. Prefix and name then agree with the database however it is quoted.
            pg->createDatabase(QStringLiteral("acc_shop"));
            pg->exec(QStringLiteral("sys"), QStringLiteral("create table accset(name varchar(50)); insert into accset values ('shop');"));
            pg->exec(QStringLiteral("acc_shop"), goods);
            QVERIFY(testsupport::putFile(folder.filePath(QStringLiteral("install.ini")),
                                         QStringLiteral("[install]\nodbc_driver=PostgreSQL Unicode\nodbc_attributes=Port=%1;\n")
                                             .arg(pg->port()).toUtf8()));
            const data::CredentialCipher cipher;
            // Address, user and password are stored enciphered, while the database names below are
            // plain text.
            ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), cipher.encipher(QStringLiteral("127.0.0.1")));
            ini.writeText(QStringLiteral("db"), QStringLiteral("name"), cipher.encipher(pg->user()));
            ini.writeText(QStringLiteral("db"), QStringLiteral("pwd"), cipher.encipher(pg->password()));
            ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("sys"));
            ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("acc_"));
        } else {
            QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("install.ini")), folder.filePath(QStringLiteral("install.ini"))));
            QCOMPARE(testsupport::sqliteExec(folder.filePath(QStringLiteral("sys.db")),
                                             QStringLiteral("create table accset(name text); insert into accset values ('shop');")),
                     QString());
            QCOMPARE(testsupport::sqliteExec(folder.filePath(QStringLiteral("acc_shop")), goods), QString());
            ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), folder.filePath(QStringLiteral("sys.db")));
            ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), folder.filePath(QStringLiteral("acc_")));
        }
        ini.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));

        // The look-up lists every goods item, the bad cell empty, and names it.
        const Run lookup = run({QStringLiteral("--lookup"), QStringLiteral("code"), QStringLiteral("A00")}, exe);
        QVERIFY2(lookup.status == 0, qPrintable(lookup.err));
        QStringList lines = lookup.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The heading and three goods: the item with the bad price is listed, not dropped.
        QCOMPARE(lines.size(), 4);
        lines.removeFirst();
        // Sorting makes the checks independent of the order in which a database returns the rows.
        // The heading has to be gone before that, or it would be sorted in among them.
        lines.sort();
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("A001,冰红茶,红茶,500ml,瓶,3.00,")), qPrintable(lines.at(0)));
        // Two commas after the unit: the price cell is empty, not 0.00, which would look like a
        // real price. The good rows show the text '3' as 3.00.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("A002,坏价格,坏,1箱,箱,,")), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("A003,绿茶,绿,500ml,瓶,3.00,")), qPrintable(lines.at(2)));
        QVERIFY2(lookup.err.contains(QStringLiteral("A002 坏价格")) && lookup.err.contains(QStringLiteral("销售价格"))
                     && lookup.err.contains(QStringLiteral("abc")),
                 qPrintable(lookup.err));
        // The message must open with the count of unreadable values, here 1. This run ends with
        // status 0, so run() does not check the language of its messages and it is done here.
        QVERIFY2(lookup.err.startsWith(QStringLiteral("有 1 个值无法读取")), qPrintable(lookup.err));

        // Printing refuses the run, naming it, unless the others are asked for.
        const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
        const QStringList print = {QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A00"),
                                   QStringLiteral("--copies"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf};
        const Run refused = run(print, exe);
        QCOMPARE(refused.status, 1);
        QVERIFY(!QFile::exists(pdf));
        // Item and column are named together, so the clerk can find the cell to correct.
        QVERIFY2(refused.err.contains(QStringLiteral("A002 坏价格：“销售价格”")), qPrintable(refused.err));
        QVERIFY2(!refused.err.contains(QStringLiteral("A001")), qPrintable(refused.err));

        const Run skipped = run(print + QStringList{QStringLiteral("--skip-invalid")}, exe);
        QVERIFY2(skipped.status == 0, qPrintable(skipped.err));
        QVERIFY(skipped.err.contains(QStringLiteral("A002 坏价格")));
        const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        // A003 comes after the bad item in the list, so its label shows that printing went on past
        // the one left out.
        QVERIFY2(text.contains(QStringLiteral("编码：A001")) && text.contains(QStringLiteral("编码：A003")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("编码：A002")));
    }
};

// Makes a main() with a QCoreApplication and no window system, so the tests need no display.
// initTestCase relies on that object for applicationDirPath().
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
