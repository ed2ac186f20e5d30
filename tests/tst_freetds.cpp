// Opening the suite's server through FreeTDS when the server is not there or never answers:
// the open must end with the driver's message, within the login time-out.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/TcpPort.h"

#include <QElapsedTimer>
#include <QtTest>

class FreeTdsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusedPortFailsAtOnce();
    void silentServerTimesOut();

private:
    QString openFailure(int port, int loginTimeout, qint64 *elapsedMs);

    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver()}}};
};

void FreeTdsTest::initTestCase()
{
    QVERIFY2(!testsupport::OdbcRegistry::freetdsDriver().isEmpty(), "the FreeTDS ODBC driver is not installed");
}

QString FreeTdsTest::openFailure(int port, int loginTimeout, qint64 *elapsedMs)
{
    data::Connection connection;
    connection.setLoginTimeout(loginTimeout);
    connection.setConnectionText(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                           QStringLiteral("KalvexSys"), QStringLiteral("sa"),
                                                           QStringLiteral("tds;Secret"),
                                                           QStringLiteral("Port=%1;TDS_Version=7.4;").arg(port)));
    QElapsedTimer timer;
    timer.start();
    QString message;
    try {
        connection.open();
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    *elapsedMs = timer.elapsed();
    if (connection.isOpen())
        return QStringLiteral("<opened>");
    return message;
}

void FreeTdsTest::refusedPortFailsAtOnce()
{
    // Held but not listening: every connection to it is refused.
    testsupport::TcpPort refused;
    qint64 elapsed = 0;
    const QString message = openFailure(refused.port(), 30, &elapsed);
    QVERIFY2(message.contains(QStringLiteral("[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Secret")), qPrintable(message));
    // Nothing to wait for: far less than the 30-second time-out.
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
}

void FreeTdsTest::silentServerTimesOut()
{
    // The kernel completes the handshake for the backlog, so the driver is connected to a
    // server that never says a word.
    testsupport::TcpPort silent;
    silent.listen();
    qint64 elapsed = 0;
    const QString message = openFailure(silent.port(), 3, &elapsed);
    QVERIFY2(message.startsWith(QStringLiteral("[FreeTDS][SQL Server]")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Secret")), qPrintable(message));
    QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(FreeTdsTest)
#include "tst_freetds.moc"
