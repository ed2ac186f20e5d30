// The data-access layer against real engines: the SQLite ODBC driver registered as
// "SQL Server", a PostgreSQL server through psqlODBC, and the template store file.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// The same text runs on SQLite and on PostgreSQL, so it keeps to types both accept. The code is a
// primary key, so a test that reuses a fixed code needs the table emptied first, which connect()
// does. The name and price columns allow NULL, which nullsReadAsEmptyAndZero() depends on.
const QString GoodsSchema = QStringLiteral("CREATE TABLE goods (code VARCHAR(40) PRIMARY KEY, name TEXT, price NUMERIC(12,2));");

// Runs the work and turns a thrown data::Failure into its message. Normal completion gives a null
// string, so a test that expects a refusal checks for text in the result. An exception of another
// type passes through.
QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const data::Failure &failure) {
        return failure.message();
    }
    return QString();
}

// Builds a database file with the sqlite3 command-line program instead of the layer under test, so
// the tables exist before a data::Connection touches the file. The statements go in on standard
// input as UTF-8, which the Chinese table and column names need.
void createSqliteFile(const QString &path, const QString &sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path});
    QVERIFY2(sqlite.waitForStarted(), "the sqlite3 program is missing");
    sqlite.write(sql.toUtf8());
    // The program reads statements until its input ends. Closing the channel is what lets it
    // finish; otherwise the wait below would run into its timeout.
    sqlite.closeWriteChannel();
    QVERIFY(sqlite.waitForFinished());
    QCOMPARE(sqlite.exitCode(), 0);
}

} // namespace

// Qt Test runs initTestCase() once, then the test slots in order, each with the rows its _data
// slot supplies. The databases and connection texts are built once and shared, so tests keep apart
// by clearing rows: connect() empties goods, and the tests that add rows to the template table
// delete them again.
class DatabaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Tests that have to hold on each engine take their rows from backends(), so one body runs
    // once per connection text.
    void boundTextRoundTrips_data() { backends(); }
    void boundTextRoundTrips();
    void nullsReadAsEmptyAndZero_data() { backends(); }
    void nullsReadAsEmptyAndZero();
    void columnsByNameInAnyCase_data() { backends(); }
    void columnsByNameInAnyCase();
    void rowsAreCountedToTheEnd_data() { backends(); }
    void rowsAreCountedToTheEnd();
    void executeReturnsRowsAffected_data() { backends(); }
    void executeReturnsRowsAffected();
    void failedTransactionLeavesRows_data() { backends(); }
    void failedTransactionLeavesRows();
    void closeEmitsDisconnectedOnce_data() { backends(); }
    void closeEmitsDisconnectedOnce();

    void refusedOpenGivesDriverMessage_data();
    void refusedOpenGivesDriverMessage();
    void unusableStoreFileIsNamed_data();
    void unusableStoreFileIsNamed();
    void lockedStoreFileIsNamed();
    void ownConnectionTextOpensAndCloses();

private:
    void backends();
    std::unique_ptr<data::Connection> connect(const QString &text);
    QStringList codes(data::Connection &connection);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    // Stays null when no PostgreSQL server is available, so code that adds PostgreSQL rows tests
    // it first.
    std::unique_ptr<testsupport::PgServer> m_pg;
    // Holds the SQLite files and the folders of the unusable-file tests, and is removed from disk
    // together with this object.
    QTemporaryDir m_dir;
    QString m_sqliteText;
    QString m_pgText;
    QString m_storeFile;
    QString m_storeText;
};

void DatabaseTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!testsupport::OdbcRegistry::sqliteDriver().isEmpty(), "the SQLite ODBC driver is not installed");
    QVERIFY2(!testsupport::OdbcRegistry::postgresDriver().isEmpty(), "psqlODBC is not installed");

    // The registry maps the driver name "SQL Server" to the SQLite driver, so the database
    // argument in this connection text is a file path instead of a database name on a server.
    const QString sqliteFile = m_dir.filePath(QStringLiteral("suite.db"));
    createSqliteFile(sqliteFile, GoodsSchema);
    m_sqliteText = data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), sqliteFile,
                                             QStringLiteral("sa"), QStringLiteral("unused"), QStringLiteral("NoCreat=1;"));

    m_storeFile = m_dir.filePath(QStringLiteral("barcode.mdb"));
    // The store file gets the goods table besides its own template table, so the tests shared by
    // the backends can run on it unchanged.
    createSqliteFile(m_storeFile, GoodsSchema + QStringLiteral("CREATE TABLE 模板 (名称 VARCHAR(255), 内容 TEXT);"));
    // Only the folder is passed, with its closing slash; the file name comes from the data layer.
    // The name barcode.mdb given above therefore has to match what that function uses, or the
    // store rows would look for a different file.
    m_storeText = data::templateStoreConnectionText(m_dir.path() + QLatin1Char('/'));

    if (!testsupport::PgServer::available())
        QSKIP("PostgreSQL 15 is not installed");
    m_pg = std::make_unique<testsupport::PgServer>();
    m_pg->createDatabase(QStringLiteral("suite"));
    m_pg->exec(QStringLiteral("suite"), GoodsSchema);
    // The password holds ';' and '}', so this text only works with its value quoted.
    m_pgText = data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("suite"), m_pg->user(), m_pg->password(),
                                         QStringLiteral("Port=%1;").arg(m_pg->port()));
}

// Fills the "text" column that the shared tests fetch. It runs through the _data slots after
// initTestCase(), when the connection texts are already built.
void DatabaseTest::backends()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("sqlite-odbc") << m_sqliteText;
    if (m_pg)
        QTest::newRow("postgres") << m_pgText;
    QTest::newRow("store-file") << m_storeText;
}

// Returns an open connection with an empty goods table, so rows from an earlier test can neither
// clash with the primary key nor change a count. Inside this class the name hides
// QObject::connect, so connecting a signal here would need the qualified name.
std::unique_ptr<data::Connection> DatabaseTest::connect(const QString &text)
{
    auto connection = std::make_unique<data::Connection>();
    connection->setConnectionText(text);
    connection->open();
    data::Query clear(connection.get());
    clear.setSql(QStringLiteral("DELETE FROM goods"));
    clear.execute();
    return connection;
}

// Lists the codes in sorted order, so callers can compare with a fixed list whatever order the
// rows were inserted in.
QStringList DatabaseTest::codes(data::Connection &connection)
{
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT code FROM goods ORDER BY code"));
    query.open();
    QStringList result;
    // open() already stands on the first row, so the loop reads before it calls next(), and an
    // empty table gives an empty list without a special case.
    for (; !query.atEnd(); query.next())
        result << query.text(0);
    return result;
}

// Values sent as parameters have to come back unchanged, whatever quotes, SQL fragments or
// non-ASCII characters they hold, and whatever their length.
void DatabaseTest::boundTextRoundTrips()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    // Longer than one read buffer, so the value arrives in pieces.
    QString longName;
    // A round adds four characters, two Chinese ones, a digit and a quote, so the name ends up
    // 12,000 characters long, or 24,000 bytes in UTF-8.
    for (int i = 0; i < 3000; ++i)
        longName += QStringLiteral("条码%1'").arg(i % 10);
    // Values that just fit the reader's row buffer and just miss it.
    const QList<QPair<QString, QString>> rows{{QStringLiteral("O'Brien"), QStringLiteral("苹果 'Fuji' 红富士")},
                                              {QStringLiteral("长"), longName},
                                              {QStringLiteral("fits"), QString(255, u'瓶')},
                                              {QStringLiteral("misses"), QString(256, u'瓶')},
                                              {QStringLiteral("x"), QStringLiteral("\"; DROP TABLE goods; --")}};
    data::Query insert(connection.get());
    insert.setSql(QStringLiteral("INSERT INTO goods (code, name) VALUES (?, ?)"));
    for (const auto &row : rows) {
        // One query object serves all five inserts. Dropping the previous pair first keeps two
        // values for the two placeholders.
        insert.clearBindings();
        insert.addBindValue(row.first);
        insert.addBindValue(row.second);
        QCOMPARE(insert.execute(), 1);
    }

    data::Query select(connection.get());
    // A column after the long one, read whole too.
    select.setSql(QStringLiteral("SELECT name, code FROM goods WHERE code = ?"));
    for (const auto &row : rows) {
        select.clearBindings();
        select.addBindValue(row.first);
        // Opening the query again without closing it runs it with the new value and replaces the
        // previous result.
        select.open();
        QVERIFY(!select.atEnd());
        QCOMPARE(select.text(0), row.second);
        QCOMPARE(select.text(1), row.first);
        // The code is the primary key, so at most one row matches and a single step must reach the
        // end.
        select.next();
        QVERIFY(select.atEnd());
    }
    select.clearBindings();
    // Pasted between quotes into the statement, this text would make the condition true for all
    // rows. Bound as a value it is merely a code that no row has, so the result is empty.
    select.addBindValue(QStringLiteral("x' OR '1'='1"));
    select.open();
    QVERIFY(select.isEmpty());
}

// A NULL and an empty string both read as empty text, so isNull() is the only way shown here to
// tell them apart. A NULL number reads as 0.0.
void DatabaseTest::nullsReadAsEmptyAndZero()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    data::Query insert(connection.get());
    insert.setSql(QStringLiteral("INSERT INTO goods (code, name, price) VALUES ('n', NULL, NULL), ('v', '', 12.5)"));
    QCOMPARE(insert.execute(), 2);

    data::Query select(connection.get());
    select.setSql(QStringLiteral("SELECT code, name, price FROM goods ORDER BY code"));
    select.open();
    QCOMPARE(select.text(0), QStringLiteral("n"));
    QVERIFY(select.isNull(1));
    QVERIFY(select.isNull(2));
    // QString treats a null and an empty string as equal, so this line checks only that there is
    // no text; the isNull() calls above check the NULL itself.
    QCOMPARE(select.text(1), QString());
    QCOMPARE(select.number(2), 0.0);
    select.next();
    QCOMPARE(select.text(0), QStringLiteral("v"));
    QVERIFY(!select.isNull(1));
    QCOMPARE(select.text(1), QString());
    QCOMPARE(select.number(2), 12.5);
}

// The table is empty here, so the column names and their count must be known from the result's
// description, without a row. Ignoring case matters because PostgreSQL folds the unquoted alias
// FullName to fullname, while SQLite keeps it as written.
void DatabaseTest::columnsByNameInAnyCase()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    data::Query select(connection.get());
    select.setSql(QStringLiteral("SELECT code, name AS FullName, price FROM goods"));
    select.open();
    QCOMPARE(select.columnCount(), 3);
    QCOMPARE(select.column(QStringLiteral("PRICE")), 2);
    QCOMPARE(select.column(QStringLiteral("fullname")), 1);
    QCOMPARE(select.column(QStringLiteral("Code")), 0);
    // An unknown name is a failure that quotes the name, not an index such as -1 that a caller
    // could pass on by accident.
    const QString message = failureOf([&] { select.column(QStringLiteral("brand")); });
    QVERIFY2(message.contains(QStringLiteral("\"brand\"")), qPrintable(message));
}

// The count covers the rows reached so far, not the size of the result. With five rows it is 1
// straight after open() and 5 once the loop has run to the end.
void DatabaseTest::rowsAreCountedToTheEnd()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    data::Query select(connection.get());
    select.setSql(QStringLiteral("SELECT code FROM goods"));
    // A result without rows is still open, and it is at its end at once.
    select.open();
    QVERIFY(select.isOpen());
    QVERIFY(select.atEnd());
    QVERIFY(select.isEmpty());
    QCOMPARE(select.rowsFetched(), 0);

    data::Query insert(connection.get());
    insert.setSql(QStringLiteral("INSERT INTO goods (code) VALUES (?)"));
    for (int i = 0; i < 5; ++i) {
        insert.clearBindings();
        insert.addBindValue(QString::number(i));
        insert.execute();
    }
    // Opening again runs the SELECT afresh, so it sees the new rows, and the row count starts
    // over.
    select.open();
    QVERIFY(!select.isEmpty());
    QCOMPARE(select.rowsFetched(), 1);
    int seen = 0;
    for (; !select.atEnd(); select.next())
        ++seen;
    QCOMPARE(seen, 5);
    // The loop calls next() five times and the fifth call finds no row; that call must not raise
    // the count to 6.
    QCOMPARE(select.rowsFetched(), 5);
}

void DatabaseTest::executeReturnsRowsAffected()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    data::Query insert(connection.get());
    insert.setSql(QStringLiteral("INSERT INTO goods (code, price) VALUES ('a1', 1), ('a2', 2), ('b1', 3)"));
    QCOMPARE(insert.execute(), 3);
    data::Query update(connection.get());
    // The pattern "a%" matches a1 and a2 but not b1, hence 2. The later "zz%" matches nothing,
    // which is reported as 0 and not as a failure.
    update.setSql(QStringLiteral("UPDATE goods SET price = 9 WHERE code LIKE ?"));
    update.addBindValue(QStringLiteral("a%"));
    QCOMPARE(update.execute(), 2);
    update.clearBindings();
    update.addBindValue(QStringLiteral("zz%"));
    QCOMPARE(update.execute(), 0);
}

// A failure thrown inside inTransaction() must undo the work and still reach the caller, and a
// normal return must commit.
void DatabaseTest::failedTransactionLeavesRows()
{
    QFETCH(QString, text);
    auto connection = connect(text);
    data::Query query(connection.get());
    query.setSql(QStringLiteral("INSERT INTO goods (code) VALUES ('kept')"));
    query.execute();

    const QString message = failureOf([&] {
        data::inTransaction(*connection, [&] {
            data::Query work(connection.get());
            work.setSql(QStringLiteral("DELETE FROM goods"));
            QCOMPARE(work.execute(), 1);
            work.setSql(QStringLiteral("INSERT INTO goods (code) VALUES ('lost')"));
            work.execute();
            // Both statements have succeeded by now, so 'kept' can return and 'lost' can vanish
            // only through a rollback.
            throw data::Failure(QStringLiteral("stopped"));
        });
    });
    QCOMPARE(message, QStringLiteral("stopped"));
    QCOMPARE(codes(*connection), QStringList{QStringLiteral("kept")});

    // The second transaction uses the same connection, so this also shows that the failed one was
    // properly ended.
    data::inTransaction(*connection, [&] {
        data::Query work(connection.get());
        work.setSql(QStringLiteral("INSERT INTO goods (code) VALUES ('added')"));
        work.execute();
    });
    // Seen from a second connection, so the commit really reached the database.
    data::Connection other;
    other.setConnectionText(text);
    other.open();
    // The parentheses keep the macro from reading the comma between the braces as an argument
    // separator.
    QCOMPARE(codes(other), (QStringList{QStringLiteral("added"), QStringLiteral("kept")}));
}

// The signal marks the change from open to closed. Closing a connection that was not opened emits
// nothing, and a second close() after a real one adds nothing, so the count stays at 1.
void DatabaseTest::closeEmitsDisconnectedOnce()
{
    QFETCH(QString, text);
    data::Connection connection;
    QSignalSpy spy(&connection, &data::Connection::disconnected);
    connection.close();
    QCOMPARE(spy.count(), 0);

    connection.setConnectionText(text);
    connection.open();
    QVERIFY(connection.isOpen());
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT code FROM goods"));
    query.open();
    connection.close();
    connection.close();
    QCOMPARE(spy.count(), 1);
    QVERIFY(!connection.isOpen());
    // The query's result went with the connection.
    QVERIFY(!query.isOpen());
    QVERIFY(query.atEnd());
    // The query keeps its SQL but has lost its connection, so opening it must fail with a message
    // and not quietly reconnect.
    QVERIFY(!failureOf([&] { query.open(); }).isEmpty());
}

// Each row pairs a connection text that must be refused with a piece of the expected message and
// with a password that must not appear in it.
void DatabaseTest::refusedOpenGivesDriverMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("secret");

    QTest::newRow("unknown driver") << data::suiteConnectionText(QStringLiteral("No Such Driver"), QStringLiteral("h"),
                                                                 QStringLiteral("d"), QStringLiteral("u"),
                                                                 QStringLiteral("hidden-1"), QString())
                                    << QStringLiteral("[unixODBC][Driver Manager]Can't open lib 'No Such Driver' : file not found")
                                    << QStringLiteral("hidden-1");
    // The NoCreat option stops the SQLite driver from making an absent file. Without it the open
    // would succeed on a new, empty database.
    QTest::newRow("missing sqlite file")
        << data::suiteConnectionText(QStringLiteral("SQL Server"), QString(), m_dir.filePath(QStringLiteral("none.db")),
                                     QString(), QStringLiteral("hidden-2"), QStringLiteral("NoCreat=1;"))
        << QStringLiteral("connect failed") << QStringLiteral("hidden-2");
    if (!m_pg)
        return;
    const QString port = QStringLiteral("Port=%1;").arg(m_pg->port());
    QTest::newRow("wrong password") << data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"),
                                                                 QStringLiteral("suite"), m_pg->user(),
                                                                 QStringLiteral("wrong;pass"), port)
                                    << QStringLiteral("FATAL:  password authentication failed for user \"%1\"").arg(m_pg->user())
                                    << QStringLiteral("wrong;pass");
    // The driver names the user, which here is the password too: it must come out masked.
    QTest::newRow("password echoed") << data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"),
                                                                  QStringLiteral("suite"), QStringLiteral("Zq7-secret"),
                                                                  QStringLiteral("Zq7-secret"), port)
                                     << QStringLiteral("password authentication failed for user \"***\"")
                                     << QStringLiteral("Zq7-secret");
    // The login is valid here, so the refusal comes from the database name alone. The real server
    // password is the text that must stay out of the message.
    QTest::newRow("missing database") << data::suiteConnectionText(QStringLiteral("PostgreSQL Unicode"), QStringLiteral("127.0.0.1"),
                                                                   QStringLiteral("nosuch"), m_pg->user(), m_pg->password(), port)
                                      << QStringLiteral("FATAL:  database \"nosuch\" does not exist")
                                      << m_pg->password();
}

void DatabaseTest::refusedOpenGivesDriverMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, secret);
    data::Connection connection;
    connection.setConnectionText(text);
    // If the open succeeded, the message would be empty and the check for the expected text would
    // fail.
    const QString message = failureOf([&] { connection.open(); });
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY2(!message.contains(secret), qPrintable(message));
    QVERIFY(!connection.isOpen());
}

// Each row uses its own folder, so the files do not meet. Empty content means that no file is
// made, and the text "<fifo>" is a marker that asks for a named pipe instead of a file with those
// bytes.
void DatabaseTest::unusableStoreFileIsNamed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("missing") << QStringLiteral("missing") << QByteArray() << QStringLiteral("does not exist");
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and be empty. Four bytes, fifteen characters and one closing byte make 20.
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jet.append(QByteArray(2048, '\x7f'));
    QTest::newRow("jet file") << QStringLiteral("jet") << jet << QStringLiteral("Microsoft Access");
    QTest::newRow("damaged") << QStringLiteral("damaged") << QByteArray(4096, 'x') << QStringLiteral("file is not a database");
    // Reading a pipe that nobody writes to can wait without end, so the refusal has to rest on the
    // kind of file, not on its content.
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QByteArray("<fifo>") << QStringLiteral("is not a regular file");
}

void DatabaseTest::unusableStoreFileIsNamed()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString dir = m_dir.filePath(folder) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("barcode.mdb");
    const bool fifo = content == "<fifo>";
    if (fifo) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (!content.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    const QByteArray before = content;

    // This query has no data::Connection; it is given its own connection text, and the store file
    // is first tried when open() runs.
    data::Query query;
    query.setConnectionText(data::templateStoreConnectionText(dir));
    query.setSql(QStringLiteral("SELECT 名称 FROM 模板"));
    const QString message = failureOf([&] { query.open(); });
    QVERIFY2(message.contains(file), qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(!query.isOpen());
    // Nothing was created or changed.
    QCOMPARE(QFile::exists(file), !content.isEmpty());
    // The pipe is left out because reading it back would block.
    if (!content.isEmpty() && !fifo) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), before);
    }
}

// Inside the transaction the holder's insert takes SQLite's write lock and keeps it until the
// commit. The second query must therefore run within the lambda, on a connection of its own, to
// meet the lock.
void DatabaseTest::lockedStoreFileIsNamed()
{
    data::Connection holder;
    holder.setConnectionText(m_storeText);
    holder.open();
    QString message;
    data::inTransaction(holder, [&] {
        data::Query hold(&holder);
        hold.setSql(QStringLiteral("INSERT INTO 模板 (名称, 内容) VALUES ('held', '')"));
        hold.execute();

        data::Query blocked;
        blocked.setConnectionText(m_storeText);
        blocked.setSql(QStringLiteral("INSERT INTO 模板 (名称, 内容) VALUES (?, ?)"));
        blocked.addBindValue(QStringLiteral("新模板"));
        blocked.addBindValue(QString());
        // The failure is caught here, inside the transaction, so it does not reach inTransaction()
        // and roll back the holder's insert. That is why the cleanup below finds exactly one row,
        // the 'held' one.
        message = failureOf([&] { blocked.execute(); });
    });
    QVERIFY2(message.contains(m_storeFile), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("locked")), qPrintable(message));
    data::Query cleanup(&holder);
    cleanup.setSql(QStringLiteral("DELETE FROM 模板"));
    QCOMPARE(cleanup.execute(), 1);
}

// A query with its own connection text needs no separate open: execute() and open() connect by
// themselves, and close() lets the file go again.
void DatabaseTest::ownConnectionTextOpensAndCloses()
{
    data::Query add;
    add.setConnectionText(m_storeText);
    add.setSql(QStringLiteral("INSERT INTO 模板 (名称, 内容) VALUES (?, ?)"));
    add.addBindValue(QStringLiteral("标准模板"));
    add.addBindValue(QStringLiteral("{\"version\":1}"));
    QCOMPARE(add.execute(), 1);
    add.close();

    data::Query read;
    read.setConnectionText(m_storeText);
    read.setSql(QStringLiteral("SELECT 内容 FROM 模板 WHERE 名称 = ?"));
    read.addBindValue(QStringLiteral("标准模板"));
    read.open();
    QCOMPARE(read.text(read.column(QStringLiteral("内容"))), QStringLiteral("{\"version\":1}"));
    read.close();
    QVERIFY(!read.isOpen());

    // Closed queries hold no lock: another connection can take the write lock at once.
    data::Connection other;
    other.setConnectionText(m_storeText);
    other.open();
    data::inTransaction(other, [&] {
        data::Query remove(&other);
        remove.setSql(QStringLiteral("DELETE FROM 模板 WHERE 名称 = ?"));
        remove.addBindValue(QStringLiteral("标准模板"));
        QCOMPARE(remove.execute(), 1);
    });
}

// This main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
