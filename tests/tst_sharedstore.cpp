// The chain's shared template store, on both servers it lives on: a real PostgreSQL started by
// the test, and the scripted SQL Server reached through FreeTDS. Each counter is a program
// folder of its own with the built executable, its install.ini naming the store and the
// counter, the goods from the demo account sets; the flows run through the command line as an
// administrator or a script runs them, printing to a printer's port of the test.
#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/PrintServers.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Only the stem of the name: freshDatabase() appends a number for each test.
const QString storeDatabase = QStringLiteral("labelstore");
const QString readerUser = QStringLiteral("reader");
// The ';' would end the value in an ODBC connection string, so a login with this password works
// only if it is quoted there.
const QString readerPassword = QStringLiteral("read;only");

// What one call of the program left behind. A status of -1 means that it did not finish in time or
// did not exit normally, which no exit code of the program can be confused with.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// The two servers live as long as the test object, while each test gets a database of its own and,
// inside m_dir, new counter folders. Most tests run once per server: their _data slot calls
// initServers(), and the body hands the fetched server name to the helpers, which choose the
// server by it.
class TestSharedStore : public QObject
{
    Q_OBJECT

private:
    // Declared before the servers, so it is constructed first and destroyed after them.
    testsupport::OdbcRegistry m_registry;
    // Stays null where PostgreSQL is not available. initServers() then adds no row for it, and
    // this is what keeps the helpers from using the null pointer.
    std::unique_ptr<testsupport::PgServer> m_pg;
    std::unique_ptr<testsupport::TdsServer> m_tds;
    QTemporaryDir m_dir;
    // Counts up over the whole run and is not reset between tests, so database names and the
    // folder names built from them do not repeat.
    int m_databases = 0;
    QString m_database;  ///< the store's database of the current test

    /// A fresh, empty database on @p server for one test, so that no test sees another's store.
    void freshDatabase(const QString &server)
    {
        // The third call, for example, gives "labelstore3".
        m_database = storeDatabase + QString::number(++m_databases);
        if (server == QLatin1String("PostgreSQL")) {
            // The database has no tables yet when the rights are granted. The second statement
            // therefore matters most: it covers tables that the same role creates later. Both
            // places of %1 take the reader's name.
            m_pg->createDatabase(m_database);
            // The reader may read the store's tables, and no more: its own rights decide.
            m_pg->exec(m_database, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1;"
                                                  "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1;")
                                       .arg(readerUser));
        } else {
            // Nothing is granted here: the reader's limits on this server were set once, by
            // addReadOnlyLogin() in initTestCase().
            m_tds->addDatabase(m_database, QString());
        }
    }

    /// A counter's program folder: the executable, a local store, and install.ini naming the
    /// store on @p server, logging in as @p user.
    QString counter(const QString &server, const QString &name, const QString &user = QString(),
                    const QString &password = QString())
    {
        // Server, database and counter make the folder unique, as in "Po-labelstore3-A柜".
        // QFile::copy does not overwrite, so a name used twice would leave the older files in
        // place.
        const QString dir = m_dir.filePath(QStringLiteral("%1-%2-%3").arg(server.left(2), m_database, name));
        QDir().mkpath(dir);
        const QString bin = QCoreApplication::applicationDirPath();
        // Each counter runs its own copy, so that the program finds the install.ini, system.ini
        // and local store lying beside it.
        QFile::copy(bin + QStringLiteral("/barcode-labels"), dir + QStringLiteral("/barcode-labels"));
        QFile::setPermissions(dir + QStringLiteral("/barcode-labels"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::copy(bin + QStringLiteral("/barcode.mdb"), dir + QStringLiteral("/barcode.mdb"));
        const bool pg = server == QLatin1String("PostgreSQL");
        // Without a user the counter logs in as the server's administrator, and a password passed
        // alone is ignored.
        const QString login = user.isEmpty() ? (pg ? m_pg->user() : QStringLiteral("sa")) : user;
        const QString secret = user.isEmpty() ? (pg ? m_pg->password() : QStringLiteral("tds;Secret")) : password;
        const data::CredentialCipher cipher;
        QString ini = QStringLiteral("[install]\ncounter_name=%1\n[shared_store]\n").arg(name);
        ini += pg ? QStringLiteral("odbc_driver=PostgreSQL Unicode\n")
                  : QStringLiteral("odbc_driver=%1\nencryption=off\n").arg(testsupport::OdbcRegistry::freetdsDriver());
        // The port is filled in first; the call with three texts then fills %2 to %4 in one pass,
        // so a percent sign inside a value is not taken for a placeholder. The password goes into
        // the file enciphered.
        ini += QStringLiteral("server=127.0.0.1\nport=%1\ndatabase=%2\nuser=%3\npassword=%4\n")
                   .arg(pg ? m_pg->port() : m_tds->port())
                   .arg(m_database, login, cipher.encipher(secret));
        // The goods come from the demo account sets, through the suite's own connection.
        ini.replace(QStringLiteral("[shared_store]"),
                    QStringLiteral("odbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n[shared_store]"));
        testsupport::putFile(dir + QStringLiteral("/install.ini"), ini.toUtf8());
        const QString demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
        data::IniFile system(dir + QStringLiteral("/system.ini"));
        system.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), demo + QStringLiteral("/demo_sys.db"));
        // A prefix, not a file: the name of the account set is appended to it. shopCounter() shows
        // the same with "acc_" and Shop, which make "acc_Shop".
        system.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), demo + QStringLiteral("/demo_"));
        system.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));
        system.writeText(QStringLiteral("db"), QStringLiteral("PrintQuantity"), QStringLiteral("1"));
        return dir;
    }

    // Runs the program in @p dir to its end and collects what it printed. After 60 seconds it
    // gives up with status -1 and empty texts, and the QProcess destructor kills the program.
    static Run run(const QString &dir, const QStringList &arguments)
    {
        QProcess process;
        process.start(dir + QStringLiteral("/barcode-labels"), arguments);
        if (!process.waitForFinished(60000))
            return {};
        const Run done{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                       QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
        // Every failing call is also checked for a message that puts Chinese first, so the tests
        // need not do it one by one. qFail() records the failure but does not leave the calling
        // test, which goes on with the result.
        if (done.status != 0) {
            if (const QString problem = testsupport::notChineseFirst(done.err); !problem.isEmpty())
                QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
        }
        return done;
    }

    /// The --templates line of @p name, split into its columns; empty when it is not listed.
    static QStringList listed(const QString &dir, const QString &name)
    {
        const Run r = run(dir, {QStringLiteral("--templates")});
        for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
            // As the tests use them, the columns are 0 name, 1 revision, 2 state and 3 the author
            // as login@counter.
            const QStringList columns = line.split(u'\t');
            if (columns.value(0) == name)
                return columns;
        }
        // A command that failed ends here too. Callers use value(), which gives an empty text on
        // an empty list, so their comparison fails instead of reading out of range.
        return {};
    }

    /// A template file: the starter template 标准模板 exported from @p dir, its title changed
    /// to @p mark so that revisions differ.
    QString templateFile(const QString &dir, const QString &mark)
    {
        // The mark also names the file, so a second call with the same mark in the same folder
        // would write over the first.
        const QString file = dir + QStringLiteral("/%1.json").arg(mark);
        const Run r = run(dir, {QStringLiteral("--export-template"), QStringLiteral("标准模板"), file});
        // A null path tells the caller that the export failed, which means the store must have
        // been set up before.
        if (r.status != 0)
            return QString();
        // The title is replaced in the raw bytes, wherever it occurs, without parsing the JSON.
        // This leaves the rest as exported, so the file can later be compared byte for byte.
        QByteArray text = testsupport::fileBytes(file);
        text.replace("标准模板", mark.toUtf8());
        testsupport::putFile(file, text);
        return file;
    }

    /// The --history lines of @p dir printed by @p counterName, each split into its columns.
    static QList<QStringList> runsOf(const QString &dir, const QString &counterName)
    {
        QList<QStringList> runs;
        // Not a pure read: for a counter that still has runs in its spool, --history also sends
        // them to the server. Asking at A leaves B's spool alone.
        for (const QString &line : run(dir, {QStringLiteral("--history")}).out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList columns = line.split(u'\t');
            // Column 9 is the counter that printed. The tests also use 0 for the run's id, 4 for
            // the template and 5 for the printer.
            if (columns.value(9) == counterName)
                runs << columns;
        }
        return runs;
    }

    void stopServer(const QString &server)
    {
        if (server == QLatin1String("PostgreSQL"))
            m_pg->stop();
        else
            m_tds->stop();
    }

    // The install.ini of each counter holds the port written before the stop, so the server has to
    // come back on the same port and with its data.
    void startServer(const QString &server)
    {
        if (server == QLatin1String("PostgreSQL"))
            m_pg->start();
        else
            m_tds->start();
    }

    // Adds one row per usable server. The value doubles as the row's name, so a report shows which
    // server a failure belongs to.
    void initServers()
    {
        QTest::addColumn<QString>("server");
        if (m_pg)
            QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
        QTest::newRow("SQL Server") << QStringLiteral("SQL Server");
    }

private Q_SLOTS:
    // Without FreeTDS the SQL Server rows cannot run, and a failure here makes Qt Test skip all
    // the tests. Without PostgreSQL only its rows are left out.
    void initTestCase()
    {
        QVERIFY2(!testsupport::OdbcRegistry::freetdsDriver().isEmpty(), "the FreeTDS ODBC driver is not installed");
        if (testsupport::PgServer::available()) {
            m_pg = std::make_unique<testsupport::PgServer>();
            // A role belongs to the whole PostgreSQL server and not to one database, so it is
            // created once; freshDatabase() grants its rights in each new database.
            m_pg->exec(QStringLiteral("postgres"),
                       QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2';").arg(readerUser, readerPassword));
        }
        m_tds = std::make_unique<testsupport::TdsServer>(QStringLiteral("sa"), QStringLiteral("tds;Secret"));
        m_tds->addReadOnlyLogin(readerUser, readerPassword);
    }

    void initCreatesTheStoreOnce_data() { initServers(); }
    // Setting up the store a second time must succeed and change nothing, which is shown by
    // comparing the complete listing before and after.
    void initCreatesTheStoreOnce()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = counter(server, QStringLiteral("总店一号柜"));
        // Before the store exists the server says what is missing.
        const Run before = run(a, {QStringLiteral("--templates")});
        // A store that does not exist yet gives 2, whereas the requests refused in the tests below
        // give 1.
        QCOMPARE(before.status, 2);

        const Run first = run(a, {QStringLiteral("--init-shared-store")});
        QVERIFY2(first.status == 0, qPrintable(first.err));
        QVERIFY_CHINESE_FIRST(first.out);
        const QStringList starter = listed(a, QStringLiteral("标准模板"));
        // The starter template is there from the beginning: revision 1, published, with the
        // administrator's login and this counter as its author.
        QCOMPARE(starter.mid(1, 3), (QStringList{QStringLiteral("1"), QStringLiteral("已发布"),
                                                 QStringLiteral("%1@总店一号柜").arg(server == QLatin1String("PostgreSQL")
                                                                                      ? m_pg->user()
                                                                                      : QStringLiteral("sa"))}));
        const QString listing = run(a, {QStringLiteral("--templates")}).out;

        const Run again = run(a, {QStringLiteral("--init-shared-store")});
        QCOMPARE(again.status, 0);
        QVERIFY2(again.out.contains(QStringLiteral("没有改动")), qPrintable(again.out));
        QCOMPARE(run(a, {QStringLiteral("--templates")}).out, listing);
    }

    void publishedAtOneCounterReachesTheOther_data() { initServers(); }
    // Follows one template from A's import, through draft and publication, to B's export.
    void publishedAtOneCounterReachesTheOther()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = counter(server, QStringLiteral("A柜"));
        const QString b = counter(server, QStringLiteral("B柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        const QString file = templateFile(a, QStringLiteral("促销价签"));
        QVERIFY(!file.isEmpty());

        const Run imported = run(a, {QStringLiteral("--import-template"), file, QStringLiteral("促销价签")});
        QVERIFY2(imported.status == 0, qPrintable(imported.err));
        // The draft is already in B's listing. Only its state tells it apart from a published
        // template.
        QCOMPARE(listed(b, QStringLiteral("促销价签")).value(2), QStringLiteral("草稿"));
        const Run published = run(a, {QStringLiteral("--publish"), QStringLiteral("促销价签")});
        QVERIFY2(published.status == 0, qPrintable(published.err));
        const QStringList atB = listed(b, QStringLiteral("促销价签"));
        // Still 1: publishing changes the state and adds no revision.
        QCOMPARE(atB.value(1), QStringLiteral("1"));
        QCOMPARE(atB.value(2), QStringLiteral("已发布"));
        QVERIFY2(atB.value(3).endsWith(QStringLiteral("@A柜")), qPrintable(atB.join(u'|')));

        // B gets the text A saved, byte for byte.
        const QString exported = b + QStringLiteral("/out.json");
        QCOMPARE(run(b, {QStringLiteral("--export-template"), QStringLiteral("促销价签"), exported}).status, 0);
        QCOMPARE(testsupport::fileBytes(exported), testsupport::fileBytes(file));
        // A name the server does not have is refused, naming it.
        const Run missing = run(b, {QStringLiteral("--export-template"), QStringLiteral("无此模板"), exported});
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("无此模板")), qPrintable(missing.err));
    }

    void saveOnAnOldRevisionIsRefused_data() { initServers(); }
    // A imports revision 1, B saves revision 2 on top of it, and A then tries to save with base 1
    // once more. The base says which revision the author started from, and the save is refused
    // when the latest has moved on.
    void saveOnAnOldRevisionIsRefused()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = counter(server, QStringLiteral("A柜"));
        const QString b = counter(server, QStringLiteral("B柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        const QString first = templateFile(a, QStringLiteral("第一稿"));
        const QString second = templateFile(b, QStringLiteral("第二稿"));
        const QString third = templateFile(a, QStringLiteral("第三稿"));
        QCOMPARE(run(a, {QStringLiteral("--import-template"), first, QStringLiteral("价签")}).status, 0);
        const Run atB = run(b, {QStringLiteral("--import-template"), second, QStringLiteral("价签"), QStringLiteral("--base"),
                                QStringLiteral("1")});
        QVERIFY2(atB.status == 0, qPrintable(atB.err));

        // A still works on revision 1: refused, naming B, and nothing saved.
        const Run stale = run(a, {QStringLiteral("--import-template"), third, QStringLiteral("价签"), QStringLiteral("--base"),
                                  QStringLiteral("1")});
        QCOMPARE(stale.status, 1);
        QVERIFY2(stale.err.contains(QStringLiteral("B柜")) && stale.err.contains(QStringLiteral("2")), qPrintable(stale.err));
        const QStringList latest = listed(a, QStringLiteral("价签"));
        QCOMPARE(latest.value(1), QStringLiteral("2"));
        QVERIFY(latest.value(3).endsWith(QStringLiteral("@B柜")));
        // The revision number alone would not show whether A's refused text had slipped in, so the
        // latest text is exported and compared with B's file.
        const QString exported = a + QStringLiteral("/latest.json");
        QCOMPARE(run(a, {QStringLiteral("--export-template"), QStringLiteral("价签"), exported}).status, 0);
        QCOMPARE(testsupport::fileBytes(exported), testsupport::fileBytes(second));

        // Without --base an import goes on top of the latest: the designer's 覆盖.
        QCOMPARE(run(a, {QStringLiteral("--import-template"), third, QStringLiteral("价签")}).status, 0);
        // Without a base there is nothing to be stale against, so the same file that was refused
        // now becomes revision 3.
        QCOMPARE(listed(a, QStringLiteral("价签")).value(1), QStringLiteral("3"));
    }

    void twoCountersSavingAtOnceOneWins_data() { initServers(); }
    // The race version of the test above: both counters name the same, current base, and the store
    // has to let exactly one through.
    void twoCountersSavingAtOnceOneWins()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = counter(server, QStringLiteral("A柜"));
        const QString b = counter(server, QStringLiteral("B柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        const QString base = templateFile(a, QStringLiteral("底稿"));
        QCOMPARE(run(a, {QStringLiteral("--import-template"), base, QStringLiteral("价签")}).status, 0);
        const QString fromA = templateFile(a, QStringLiteral("甲稿"));
        const QString fromB = templateFile(b, QStringLiteral("乙稿"));

        // The import before the loop made revision 1. Each round adds one, so in round 2 both
        // build on revision 2 and the listing must then show 3.
        for (int round = 1; round <= 3; ++round) {
            const QString onTop = QString::number(round);
            // Started directly and not through run(), which would wait for the first program to
            // end before the second begins.
            QProcess first, second;
            first.start(a + QStringLiteral("/barcode-labels"), {QStringLiteral("--import-template"), fromA,
                                                                 QStringLiteral("价签"), QStringLiteral("--base"), onTop});
            second.start(b + QStringLiteral("/barcode-labels"), {QStringLiteral("--import-template"), fromB,
                                                                  QStringLiteral("价签"), QStringLiteral("--base"), onTop});
            QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
            const QList<int> codes{first.exitCode(), second.exitCode()};
            const QStringList errors{QString::fromUtf8(first.readAllStandardError()),
                                     QString::fromUtf8(second.readAllStandardError())};
            // One success and one refusal. Two successes would mean a lost text, and an exit code
            // other than 0 or 1 fails here as well.
            QVERIFY2(codes.count(0) == 1 && codes.count(1) == 1, qPrintable(errors.join(u'\n')));
            // Codes and errors are in the same order, so the position of the 1 finds the loser's
            // message.
            const QString loser = errors.at(codes.indexOf(1));
            // Checked by hand because these programs did not go through run().
            QVERIFY_CHINESE_FIRST(loser);
            QVERIFY2(loser.contains(QStringLiteral("柜")), qPrintable(loser));
            // Exactly one revision more, and it is the winner's text.
            QCOMPARE(listed(a, QStringLiteral("价签")).value(1), QString::number(round + 1));
        }
    }

    /// A counter (see counter()) whose goods come from an SQLite account set Shop of its own:
    /// A001 大米, 500g, ¥3.50.
    QString shopCounter(const QString &server, const QString &name)
    {
        // Starts from an ordinary counter, whose goods come from the demo sets, and redirects it
        // to its own account set further down.
        const QString dir = counter(server, name);
        // On failure QCOMPARE leaves with a plain return, which does not compile in a function
        // returning a QString; the lambda gives it a void function to return from. A failure
        // inside is recorded, and the rest of shopCounter() still runs.
        [&] {
            QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                             QStringLiteral("create table accset(name text); insert into accset values ('Shop');")),
                     QString());
            QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"),
                                             testsupport::accountSetSchema()
                                                 + QStringLiteral("insert into l_goodsunit values (1, '袋', 3.5, 3, 3, 3, 3, 3);"
                                                                  "insert into l_goods values (1, 'A001', '大米', '米', '500g', "
                                                                  "'6901234567892', 1, null);")),
                     QString());
        }();
        // Overwrites the two values that counter() wrote. The prefix ends in "acc_", so the set
        // named Shop is looked for in the file "acc_Shop" created above.
        data::IniFile system(dir + QStringLiteral("/system.ini"));
        system.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), dir + QStringLiteral("/sys.db"));
        system.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), dir + QStringLiteral("/acc_"));
        return dir;
    }

    void aPriceChangeIsSeenAtEveryCounter_data() { initServers(); }
    // A prints a price tag, then the price changes. B has to learn from the shared store what A's
    // tag says, since its own folder knows nothing of that print.
    void aPriceChangeIsSeenAtEveryCounter()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = shopCounter(server, QStringLiteral("A柜"));
        const QString b = shopCounter(server, QStringLiteral("B柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        testsupport::SocketSink printer;
        const Run printed = run(a, {QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A001"), QStringLiteral("--template"),
                                    QStringLiteral("价签60x40"), QStringLiteral("--printer"), printer.uri(),
                                    QStringLiteral("--force-media")});
        QVERIFY2(printed.status == 0, qPrintable(printed.err));
        // Each counter has an account set of its own, so the new price has to be entered in both.
        // B compares the price printed by A with the one in its own set.
        for (const QString &dir : {a, b})
            QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"),
                                             QStringLiteral("update l_goodsunit set sprice = 3.8 where unitid = 1;")),
                     QString());
        // B never printed A001: the tag at the shelf is A's, and B lists it for re-labelling.
        const Run changed = run(b, {QStringLiteral("--lookup"), QStringLiteral("changed"), QString()});
        QVERIFY2(changed.status == 0, qPrintable(changed.err));
        const QStringList lines = changed.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The output is a header line and one line for the goods, ended by CRLF.
        QCOMPARE(lines.size(), 2);
        // The last two columns are the price on the tag and the price now: 3.50 as A printed it
        // and 3.80 after the update.
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("A001,")) && lines.at(1).endsWith(QStringLiteral(",3.50,3.80")),
                 qPrintable(lines.at(1)));
    }

    void serialNumbersGoOnAcrossCounters_data() { initServers(); }
    // The numbers must come from the store and not from the counters: A prints, B prints, A prints
    // again, and the sequence runs on without a gap or a repeat.
    void serialNumbersGoOnAcrossCounters()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        // Two counters printing from SQLite account sets of their own, numbering their food
        // labels from the one store.
        const QStringList counters{shopCounter(server, QStringLiteral("A柜")), shopCounter(server, QStringLiteral("B柜"))};
        QCOMPARE(run(counters.at(0), {QStringLiteral("--init-shared-store")}).status, 0);
        const auto serials = [](const QString &dir, const QString &pdf) {
            // Two copies in one print have to carry two different numbers, so each call uses up
            // two.
            const Run r = run(dir, {QStringLiteral("--print"), QStringLiteral("code"), QStringLiteral("A001"), QStringLiteral("--template"),
                                    QStringLiteral("食品标签60x40"), QStringLiteral("--copies"), QStringLiteral("2"),
                                    QStringLiteral("--set"), QStringLiteral("批号=B1"), QStringLiteral("--set"),
                                    QStringLiteral("生产日期=2027-01-04"), QStringLiteral("--set"), QStringLiteral("保质期=30"),
                                    QStringLiteral("--pdf"), dir + u'/' + pdf});
            // Returning the error text as the list lets the comparison show why the print failed.
            if (r.status != 0)
                return QStringList{r.err};
            QProcess text;
            // Reads the printed numbers out of the PDF itself, "-" sending the text to standard
            // output. If pdftotext cannot be started, the text stays empty and so does the list,
            // which fails the comparison.
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), dir + u'/' + pdf, QStringLiteral("-")});
            text.waitForFinished(60000);
            QStringList found;
            const QString out = QString::fromUtf8(text.readAllStandardOutput());
            for (auto it = QRegularExpression(QStringLiteral("序号：(\\d+)")).globalMatch(out); it.hasNext();)
                found << it.next().captured(1);
            return found;
        };
        QCOMPARE(serials(counters.at(0), QStringLiteral("1.pdf")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(serials(counters.at(1), QStringLiteral("2.pdf")), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
        // A's own last number was 2, but B has taken 3 and 4 in the meantime, so A goes on with 5.
        QCOMPARE(serials(counters.at(0), QStringLiteral("3.pdf")), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    }

    void readOnlyLoginReadsAndCannotImport_data() { initServers(); }
    // The reader's login may list and export, while import and publish are refused by the server
    // and leave the listing as it was.
    void readOnlyLoginReadsAndCannotImport()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString admin = counter(server, QStringLiteral("总部"));
        QCOMPARE(run(admin, {QStringLiteral("--init-shared-store")}).status, 0);
        // Logs in with the password that contains a semicolon, so every command that succeeds here
        // also shows that it reached the server whole.
        const QString reader = counter(server, QStringLiteral("只读柜"), readerUser, readerPassword);
        QCOMPARE(listed(reader, QStringLiteral("标准模板")).value(2), QStringLiteral("已发布"));
        const QString exported = reader + QStringLiteral("/starter.json");
        QCOMPARE(run(reader, {QStringLiteral("--export-template"), QStringLiteral("标准模板"), exported}).status, 0);

        const QString listing = run(admin, {QStringLiteral("--templates")}).out;
        // The two commands that write, each tried on its own, so that neither can hide behind the
        // other's refusal.
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("--import-template"), exported, QStringLiteral("新价签")},
              QStringList{QStringLiteral("--publish"), QStringLiteral("标准模板")}}) {
            const Run refused = run(reader, arguments);
            QCOMPARE(refused.status, 1);
            // The message has to say which server refused, which right was lacking and for which
            // login: what an administrator needs in order to grant it.
            QVERIFY2(refused.err.contains(QStringLiteral("127.0.0.1")) && refused.err.contains(QStringLiteral("INSERT"))
                         && refused.err.contains(readerUser),
                     qPrintable(refused.err));
        }
        QCOMPARE(run(admin, {QStringLiteral("--templates")}).out, listing);
    }

    void oneHistoryForTheChainThroughAnOutage_data() { initServers(); }
    // One long flow, whose counts build on each other. B's runs at the server go from 1 to 4 after
    // the first outage and to 8 after the second, and the printer's streams from 1 to 5 up to A's
    // reprint. A step added in between shifts the numbers after it.
    void oneHistoryForTheChainThroughAnOutage()
    {
        QFETCH(QString, server);
        freshDatabase(server);
        const QString a = counter(server, QStringLiteral("A柜"));
        const QString b = counter(server, QStringLiteral("B柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        const QString file = templateFile(a, QStringLiteral("促销价签"));
        QCOMPARE(run(a, {QStringLiteral("--import-template"), file, QStringLiteral("促销价签")}).status, 0);
        QCOMPARE(run(a, {QStringLiteral("--publish"), QStringLiteral("促销价签")}).status, 0);

        // B prints A's template, which it never had: its run is in A's history with B's name.
        testsupport::SocketSink printer;
        const QStringList print{QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901028075862"),
                                QStringLiteral("--template"), QStringLiteral("促销价签"), QStringLiteral("--printer"),
                                printer.uri(), QStringLiteral("--force-media")};
        const Run first = run(b, print);
        QVERIFY2(first.status == 0, qPrintable(first.err));
        QCOMPARE(printer.waitForStreams(1).size(), 1);
        // Asked at A, so a run found here must have come through the server.
        QList<QStringList> atA = runsOf(a, QStringLiteral("B柜"));
        QCOMPARE(atA.size(), 1);
        QCOMPARE(atA.first().value(4), QStringLiteral("促销价签"));
        QCOMPARE(atA.first().value(5), printer.uri());

        // The server stops: B prints from its copy of the template, says so once, keeps the runs.
        // Started again whatever fails while it is stopped.
        const auto restart = qScopeGuard([&] { startServer(server); });
        // The guard above fires at the end of the test even when the server is already back, so
        // starting a running server has to be harmless.
        stopServer(server);
        // Three prints, each a new process. The notice must appear once in each of them, and
        // nothing may be said about the print records, since the runs are only waiting in the
        // spool.
        for (int i = 0; i < 3; ++i) {
            const Run offline = run(b, print);
            QVERIFY2(offline.status == 0, qPrintable(offline.err));
            QVERIFY_CHINESE_FIRST(offline.err);
            QCOMPARE(offline.err.count(QStringLiteral("无法连接共享模板库")), 1);
            QVERIFY2(!offline.err.contains(QStringLiteral("上的打印记录")), qPrintable(offline.err));
        }
        QCOMPARE(printer.waitForStreams(4).size(), 4);
        // One run from before the stop and three made during it. The first line listed is one of
        // the latter, and its id begins with L.
        const QList<QStringList> ownRuns = runsOf(b, QStringLiteral("B柜"));  // B's own history meanwhile
        QCOMPARE(ownRuns.size(), 4);
        QVERIFY2(ownRuns.first().value(0).startsWith(u'L'), qPrintable(ownRuns.first().join(u'|')));
        startServer(server);
        // The server is back, but B has not run since, so its three runs are still in its spool
        // and A sees only the first.
        QCOMPARE(runsOf(a, QStringLiteral("B柜")).size(), 1);

        // B's upload is killed once after the server has taken the runs and before B's spool
        // knew it: the spool as it was before the upload comes back, and goes up again.
        const QString store = b + QStringLiteral("/barcode.mdb");
        // Taken while the three runs are still waiting. Putting this copy back later makes B
        // forget that it has already sent them.
        const QString before = b + QStringLiteral("/before-upload.mdb");
        QVERIFY(QFile::copy(store, before));
        QCOMPARE(run(b, {QStringLiteral("--history")}).status, 0);
        // The one run known before and the three just uploaded.
        QCOMPARE(runsOf(a, QStringLiteral("B柜")).size(), 4);
        // The file has to be removed first because QFile::copy refuses to overwrite.
        QVERIFY(QFile::remove(store) && QFile::copy(before, store));
        // Sends the same three runs a second time. The server must recognise them, so the count
        // stays at 4 and does not rise to 7.
        QCOMPARE(run(b, {QStringLiteral("--history")}).status, 0);
        atA = runsOf(a, QStringLiteral("B柜"));
        QCOMPARE(atA.size(), 4);
        QStringList ids;
        for (const QStringList &columns : atA)
            ids << columns.value(0);
        // Four lines could still be one run listed twice and another lost; four different ids rule
        // that out.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 4);

        // A reprints one of B's runs: B's printer is B's name for it, so A must name its own.
        const QString runOfB = atA.first().value(0);
        // A run of another counter cannot be reprinted without naming a printer. The refusal has
        // to say whose run it is and which option is needed.
        const Run unnamed = run(a, {QStringLiteral("--reprint"), runOfB});
        QCOMPARE(unnamed.status, 1);
        QVERIFY2(unnamed.err.contains(QStringLiteral("B柜")) && unnamed.err.contains(QStringLiteral("--printer")),
                 qPrintable(unnamed.err));
        const Run reprinted = run(a, {QStringLiteral("--reprint"), runOfB, QStringLiteral("--printer"), printer.uri(),
                                      QStringLiteral("--template"), QStringLiteral("热敏标签40x30")});
        QVERIFY2(reprinted.status == 0, qPrintable(reprinted.err));
        QCOMPARE(printer.waitForStreams(5).size(), 5);
        // The reprint counts as a run of A, the counter that printed it, although the original was
        // B's.
        QCOMPARE(runsOf(a, QStringLiteral("A柜")).size(), 1);

        // Killed for real at moments during the upload of more runs: still each exactly once.
        stopServer(server);
        // Four more runs wait in B's spool, so that the interrupted uploads below have something
        // to send.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(run(b, print).status, 0);
        startServer(server);
        // The three delays aim at different moments of the work. Where a kill really lands depends
        // on the machine, so the test asserts nothing about the single attempts.
        for (int delayMs : {30, 60, 120}) {
            QProcess upload;
            upload.start(b + QStringLiteral("/barcode-labels"), {QStringLiteral("--history")});
            // The delay counts from the moment the program runs, not from the request to start it.
            QVERIFY(upload.waitForStarted());
            QTest::qWait(delayMs);
            upload.kill();
            upload.waitForFinished();
        }
        // One undisturbed call sends whatever the killed ones left. The 4 earlier runs and the 4
        // new ones make 8, neither fewer through loss nor more through repetition.
        QCOMPARE(run(b, {QStringLiteral("--history")}).status, 0);
        QCOMPARE(runsOf(a, QStringLiteral("B柜")).size(), 8);
    }

    // Checked on one server only and without data rows, so the server's name is written out here.
    void importRefusesWhatIsNoTemplate()
    {
        freshDatabase(QStringLiteral("SQL Server"));
        const QString a = counter(QStringLiteral("SQL Server"), QStringLiteral("A柜"));
        QCOMPARE(run(a, {QStringLiteral("--init-shared-store")}).status, 0);
        const QString file = a + QStringLiteral("/not-a-template.json");
        // Well-formed JSON, but "controls" is a number. The import has to look at the content and
        // not merely parse it.
        testsupport::putFile(file, "{\"controls\": 5}");
        const Run r = run(a, {QStringLiteral("--import-template"), file, QStringLiteral("坏模板")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("not-a-template.json")), qPrintable(r.err));
        // The refusal must come before anything is stored, not even a draft under that name.
        QVERIFY(listed(a, QStringLiteral("坏模板")).isEmpty());
    }
};

// The QCoreApplication created here is needed by counter(), which asks it for the folder holding
// the built executable and the starter store.
QTEST_GUILESS_MAIN(TestSharedStore)
#include "tst_sharedstore.moc"
