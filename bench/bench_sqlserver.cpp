// The look-up of 100,000 goods over the production path: the FreeTDS ODBC driver, registered as
// "SQL Server", against the scripted TDS server of the tests on 127.0.0.1. It prints the time
// to the first row, the time to all rows as the list reads them, the plain ODBC loop as the
// yardstick, and the peak memory. It asserts nothing about time.
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/OdbcBaseline.h"
#include "testsupport/LookupCases.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

const int goodsCount = 100000;
const int runs = 3;

/// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Registered before the first ODBC call: the driver manager reads it once.
    testsupport::OdbcRegistry registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::freetdsDriver()}}};
    if (testsupport::OdbcRegistry::freetdsDriver().isEmpty()) {
        std::fprintf(stderr, "bench_sqlserver: the FreeTDS ODBC driver is not installed\n");
        return 1;
    }
    testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("bench"));
    server.addDatabase(QStringLiteral("acc_Bench"),
                       testsupport::accountSetSchema() + testsupport::bulkGoodsRows(goodsCount));
    const QString text = data::suiteConnectionText(
        QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"), QStringLiteral("acc_Bench"), QStringLiteral("sa"),
        QStringLiteral("bench"), QStringLiteral("TDS_Version=7.4;Timeout=30;Port=%1;").arg(server.port()));
    // The name look-up that every goods name matches.
    const data::GoodsQuery query = data::goodsQuery(data::LookupKind::Name, QStringLiteral("货品"));

    try {
        const double rssBefore = statusMegabytes("VmRSS");
        double login = 1e300, first = 1e300, all = 1e300, plain = 1e300;
        size_t rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            data::Connection connection;
            connection.setConnectionText(text);
            connection.open();
            login = std::min(login, msSince(timer));

            // The first row as the list would show it: the query sent, its first answer read.
            timer.restart();
            data::Query firstRows(&connection);
            firstRows.setSql(query.sql);
            for (const QString &value : query.binds)
                firstRows.addBindValue(value);
            firstRows.open();
            data::GoodsRowReader reader(firstRows);
            const data::GoodsRow row = reader.readRow();
            first = std::min(first, msSince(timer));
            if (row[0] != QStringLiteral("G000001"))
                std::fprintf(stderr, "bench_sqlserver: unexpected first row %s\n", qPrintable(row[0]));
            firstRows.close();

            timer.restart();
            rows = data::fetchGoods(connection, query).size();
            all = std::min(all, msSince(timer));

            timer.restart();
            data::plainOdbcScan(text, query.sql, query.binds);
            plain = std::min(plain, msSince(timer));
        }
        const double peak = statusMegabytes("VmHWM") - rssBefore;
        std::printf("sqlserver: %zu rows x %d columns through FreeTDS, best of %d\n", rows, data::goodsColumnCount, runs);
        std::printf("sqlserver: login (the scripted server copies the goods for the connection): %.1f ms\n", login);
        std::printf("sqlserver: time to the first row: %.1f ms\n", first);
        std::printf("sqlserver: all rows read as the list shows them: %.1f ms (%.0f rows/s)\n", all,
                    rows / (all / 1000.0));
        std::printf("sqlserver: plain ODBC loop, login included: %.1f ms\n", plain);
        std::printf("sqlserver: peak memory: %.1f MB above the %.1f MB before, the server's copies included\n", peak,
                    rssBefore);
    } catch (const data::Failure &failure) {
        std::fprintf(stderr, "bench_sqlserver: %s\n", failure.what());
        return 1;
    }
    return 0;
}
