// The look-up of 100,000 and 1,000,000 goods (or the counts given as arguments) over the
// production path: the FreeTDS ODBC driver, registered as "SQL Server", against the scripted
// TDS server of the tests on 127.0.0.1. The server runs in a child process of its own, so that
// the memory figures are the program's alone. It prints, for the window's fill and the command
// line's CSV beside a plain ODBC read of the same SQL: median times and their ratio, the time
// to the first rows, the peak memory and the bytes the list holds per row. It asserts nothing.
#include "LookupBench.h"

#include "data/ConnectionText.h"
#include "data/GoodsQueries.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

/// The child: serves @p goods goods until its standard input closes.
int serve(int goods)
{
    testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("bench"));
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

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--serve")
        return serve(std::stoi(argv[2]));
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
    for (const int goods : goodsCounts(app.arguments())) {
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), QString::number(goods)});
        if (!server.waitForReadyRead(600000)) {
            std::fprintf(stderr, "bench_sqlserver: the scripted server did not start\n");
            return 1;
        }
        const int port = QString::fromLatin1(server.readLine()).section(u' ', 1).trimmed().toInt();
        const QString text = data::suiteConnectionText(
            QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), QStringLiteral("acc_Bench"), QStringLiteral("sa"),
            QStringLiteral("bench"), QStringLiteral("TDS_Version=7.4;Timeout=300;Port=%1;").arg(port));
        std::printf("sqlserver: %d goods; each login makes the scripted server copy them for the connection\n", goods);
        bench::measureLookup({QStringLiteral("FreeTDS"), text, true}, query);
        server.closeWriteChannel();
        server.waitForFinished(60000);
    }
    return 0;
}
