// The look-up of 100,000 and 1,000,000 goods (or the counts given as arguments) over the
// production path: the FreeTDS ODBC driver, registered as "SQL Server", against the scripted
// TDS server of the tests on 127.0.0.1. The server runs in a child process of its own, so that
// the memory figures are the program's alone. It prints, for the window's fill and the command
// line's CSV beside a plain ODBC read of the same SQL: median times and their ratio, the time
// to the first rows, the peak memory and the bytes the list holds per row. It asserts nothing.
//
// Then the same look-up with the whole connection encrypted (the server's certificate signed
// by a test authority): by FreeTDS itself, and through the program's relay (FreeTDS in plain
// TDS to the relay, the relay in TLS to the server), which is what encryption=require does;
// the ratio of the two is the relay's cost. And the plain look-up through the relay, as
// encryption=off makes it (the relay checking the results only).
#include "LookupBench.h"

#include "data/ConnectionText.h"
#include "data/TdsRelay.h"
#include "data/GoodsQueries.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"
#include "testsupport/TestCertificates.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

/// The child: serves @p goods goods until its standard input closes, encrypting every
/// connection when given a certificate and its key.
int serve(int goods, const QString &certificate, const QString &key)
{
    testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("bench"));
    if (!certificate.isEmpty())
        server.setEncryption(testsupport::TdsServer::Encryption::On, certificate, key);
    server.addDatabase(QStringLiteral("acc_Bench"), testsupport::accountSetSchema() + testsupport::bulkGoodsRows(goods));
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

QList<int> goodsCounts(const QStringList &arguments)
{
    QList<int> counts;
    for (int i = 1; i < arguments.size(); ++i)
        if (const int n = arguments.at(i).toInt(); n > 0)
            counts << n;
    return counts.isEmpty() ? QList<int>{100000, 1000000} : counts;
}

/// Starts the child serving @p goods goods; returns its port, 0 when it did not start.
int startServer(QProcess &server, int goods, const QStringList &tls = {})
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--serve"), QString::number(goods)} + tls);
    if (!server.waitForReadyRead(600000))
        return 0;
    return QString::fromLatin1(server.readLine()).section(u' ', 1).trimmed().toInt();
}

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 3 || argc == 5) && std::string(argv[1]) == "--serve")
        return serve(std::stoi(argv[2]), argc == 5 ? QString::fromLocal8Bit(argv[3]) : QString(),
                     argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registered before the first ODBC call: the driver manager reads it once.
    testsupport::OdbcRegistry registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver()}}};
    if (testsupport::OdbcRegistry::freetdsDriver().isEmpty()) {
        std::fprintf(stderr, "bench_sqlserver: the FreeTDS ODBC driver is not installed\n");
        return 1;
    }
    // The name look-up that every goods name matches.
    const data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QStringLiteral("货品"));
    QTemporaryDir dir;
    const testsupport::TestCertificates certificates = testsupport::TestCertificates::make(dir.path());
    const QString attributes = QStringLiteral("TDS_Version=7.4;Timeout=300;");
    for (const int goods : goodsCounts(app.arguments())) {
        {
            QProcess server;
            const int port = startServer(server, goods);
            if (port == 0) {
                std::fprintf(stderr, "bench_sqlserver: the scripted server did not start\n");
                return 1;
            }
            const QString text = data::suiteConnectionText(
                QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), QStringLiteral("acc_Bench"),
                QStringLiteral("sa"), QStringLiteral("bench"), attributes + QStringLiteral("Port=%1;").arg(port));
            std::printf("sqlserver: %d goods; each login makes the scripted server copy them for the connection\n",
                        goods);
            bench::measureLookup({QStringLiteral("FreeTDS"), text, true}, query);
            // encryption=off: plain TDS through the relay, which checks the results only.
            data::TdsRelay &plain = data::TdsRelay::forTarget(
                {QStringLiteral("127.0.0.1"), port, QString(), false, data::TdsRelay::Mode::Plain});
            const QString conf = QDir(dir.path()).filePath(QStringLiteral("plain.conf"));
            QFile file(conf);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(QStringLiteral("[global]\n[relay]\n\thost = 127.0.0.1\n\tport = %1\n\tencryption = off\n")
                                  .arg(plain.port())
                                  .toUtf8())
                       < 0)
                return 1;
            file.close();
            qputenv("FREETDSCONF", QFile::encodeName(conf));
            bench::measureLookup(
                {QStringLiteral("FreeTDS through the relay, plain"),
                 data::suiteSectionConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                  QStringLiteral("relay"),
                                                  {{QString(), QStringLiteral("database"), QStringLiteral("acc_Bench")}},
                                                  QStringLiteral("sa"), QStringLiteral("bench"), attributes),
                 true},
                query);
            server.closeWriteChannel();
            server.waitForFinished(60000);
        }
        QProcess server;
        const int port = startServer(server, goods, {certificates.forLoopback, certificates.key});
        if (port == 0) {
            std::fprintf(stderr, "bench_sqlserver: the encrypting scripted server did not start\n");
            return 1;
        }
        // The two server sections FreeTDS is given: its own TLS with the certificate checked,
        // and plain TDS to the relay, which checks it.
        data::TdsRelay &relay = data::TdsRelay::forTarget({QStringLiteral("127.0.0.1"), port, certificates.caFile, false});
        const QString conf = QDir(dir.path()).filePath(QStringLiteral("freetds.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QStringLiteral("[global]\n[own-tls]\n\thost = 127.0.0.1\n\tport = %1\n\tencryption = require\n"
                                         "\tca file = %2\n\tcheck certificate hostname = yes\n[relay]\n\thost = 127.0.0.1\n"
                                         "\tport = %3\n\tencryption = off\n")
                              .arg(port)
                              .arg(certificates.caFile)
                              .arg(relay.port())
                              .toUtf8())
                   < 0) {
            std::fprintf(stderr, "bench_sqlserver: %s cannot be written\n", qPrintable(conf));
            return 1;
        }
        file.close();
        qputenv("FREETDSCONF", QFile::encodeName(conf));
        const auto sectionText = [&](const QString &section) {
            return data::suiteSectionConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), section,
                                                    {{QString(), QStringLiteral("database"), QStringLiteral("acc_Bench")}},
                                                    QStringLiteral("sa"), QStringLiteral("bench"), attributes);
        };
        std::printf("sqlserver: %d goods, every connection encrypted\n", goods);
        bench::measureLookup({QStringLiteral("FreeTDS, its own TLS"), sectionText(QStringLiteral("own-tls")), true}, query);
        bench::measureLookup({QStringLiteral("FreeTDS through the relay"), sectionText(QStringLiteral("relay")), true},
                             query);
        server.closeWriteChannel();
        server.waitForFinished(60000);
    }
    return 0;
}
