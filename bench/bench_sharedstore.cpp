// The shared template store on both of its servers, a PostgreSQL cluster of its own and the
// scripted SQL Server through FreeTDS, on 127.0.0.1: the template list of 1,000 templates as a
// counter reads it (connect included), a counter's start-up work (the template copy and the
// spool) with the server stopped, and the upload of 1,000 spooled runs of three goods each.
// It prints median times and asserts nothing.
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/SharedStoreSettings.h"
#include "data/SqlDialect.h"
#include "labels/SharedTemplateStore.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "printing/SharedHistory.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/PgServer.h"
#include "testsupport/TdsServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Main starts each server in turn and hands measure its settings with two functions that stop and
// restart it. Measure seeds the shared store, then times the list and two template copies into a
// local store while the server is up. Next it spools runs into that same local store, stops the
// server to time the attempts that fail, and restarts it to time the upload. The steps depend on
// one another: the second copy needs the first, and the upload sends what was spooled before the
// stop.
constexpr int templateCount = 1000;
constexpr int runCount = 1000;

// Times must be at least 1, since an empty list has no middle element. For the odd counts used
// here, index size / 2 is the true median (index 4 of 9); an even count would give the upper of
// the two middle values. An exception from work would leave the function and lose the
// measurements.
double medianMs(int times, const std::function<void()> &work)
{
    QList<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

/// 1,000 templates of the starter's text, each with one revision, in one transaction.
void seedTemplates(const data::SharedStoreSettings &settings)
{
    const QString text = labels::templateToText(labels::standardTemplates().first().second);
    data::Connection connection;
    data::openSharedStore(connection, settings);
    // One transaction around all 2,000 inserts spares the seeding a commit per row.
    data::inTransaction(connection, [&] {
        for (int i = 0; i < templateCount; ++i) {
            // The names run from 价签0000 to 价签0999. They have to be distinct because the revision's
            // insert finds its template by name.
            const QString name = QStringLiteral("价签%1").arg(i, 4, 10, QLatin1Char('0'));
            data::Query insert(&connection);
            insert.setSql(QStringLiteral("INSERT INTO label_templates (name, latest_revision, published_revision, retired) "
                                         "VALUES (?, 1, 1, 0)"));
            insert.addBindValue(name);
            insert.execute();
            data::Query revision(&connection);
            // Selecting the id by name avoids asking for the generated key, which servers do
            // differently. The dialect's expression for the current time is pasted into the SQL,
            // while the values are bound in the order of the question marks: content first, then
            // name.
            revision.setSql(QStringLiteral("INSERT INTO label_revisions (template_id, revision, content, saved_by, "
                                           "counter_name, saved_at) SELECT id, 1, ?, 'bench', 'bench', %1 "
                                           "FROM label_templates WHERE name = ?")
                                .arg(settings.dialect().now));
            revision.addBindValue(text);
            revision.addBindValue(name);
            revision.execute();
        }
    });
}

// The uid is left unset here, so the caller has to give each run its own.
labels::HistoryRun benchRun()
{
    labels::HistoryRun run;
    run.when = QDateTime::currentDateTimeUtc();
    run.accountSet = QStringLiteral("总店");
    run.lookup = QStringLiteral("purchase");
    run.lookupText = QStringLiteral("CG20270104-001");
    run.templateName = QStringLiteral("标准模板");
    run.printer = QStringLiteral("Zebra");
    run.end = QStringLiteral("completed");
    for (int g = 0; g < 3; ++g) {
        labels::HistoryGoods goods;
        for (int c = 0; c < 13; ++c)
            goods.cells << QStringLiteral("值%1-%2").arg(g).arg(c);
        goods.copies = 2;
        run.goods << goods;
    }
    // These totals are written by hand and have to agree with the loop above: 3 goods × 2 copies =
    // 6 labels.
    run.labels = 6;
    run.goodsCount = 3;
    return run;
}

// The start function has to bring the server back on the same port with its data, because the
// store and the history go on using the settings they were built with.
void measure(const char *server, data::SharedStoreSettings settings, const std::function<void()> &stop,
             const std::function<void()> &start)
{
    labels::SharedTemplateStore store(settings);
    // The seeding writes straight into the store's tables, so the store is initialized first.
    store.initialize({});
    seedTemplates(settings);
    int listed = 0;
    // Listed keeps the size of the last list, so the line printed shows how many templates were
    // really read.
    const double list = medianMs(9, [&] { listed = int(store.list().size()); });
    std::printf("%s: template list of %d templates from the server, connect included: %.1f ms (median of 9)\n", server,
                listed, list);

    QTemporaryDir dir;
    const QString cacheFile = dir.filePath(QStringLiteral("barcode.mdb"));
    // The cache and the spool work on a copy in the temporary directory, which leaves the database
    // beside the program untouched.
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"), cacheFile);
    const QString localText = data::templateStoreConnectionText(dir.path() + u'/');
    labels::TemplateStore cache(localText);
    QElapsedTimer timer;
    timer.start();
    // Timed once rather than as a median, because only the first call finds the local store
    // without these templates.
    labels::refreshTemplateCache(store, cache);
    std::printf("%s: first copy of the %d published templates into the local store: %.0f ms\n", server, templateCount,
                double(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    labels::refreshTemplateCache(store, cache);
    std::printf("%s: copy brought up to date again, nothing changed: %.0f ms\n", server, double(timer.nsecsElapsed()) / 1e6);

    labels::PrintHistory history(localText);
    for (int i = 0; i < runCount; ++i) {
        labels::HistoryRun run = benchRun();
        // All the runs have the same content, so the uid is what tells them apart.
        run.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        history.record(run);
    }
    labels::SharedHistory shared(settings, localText);

    stop();
    const double away = medianMs(5, [&] {
        // Each step has its own try block, so that a refused template copy doesn't skip the upload
        // attempt and the time covers both refusals.
        try {
            labels::refreshTemplateCache(store, cache);
        } catch (const data::Failure &) {
        }
        try {
            shared.upload();
        } catch (const data::Failure &) {
        }
    });
    std::printf("%s: start-up work with the server stopped (template copy and spool tried, both refused): %.1f ms "
                "(median of 5); %d runs still spooled\n",
                server, away, shared.spooled());
    // The restart happens before the timer is reset, so it doesn't count towards the upload.
    start();

    timer.restart();
    const int sent = shared.upload();
    std::printf("%s: upload of %d spooled runs (3 goods each): %.0f ms, %d sent, %d left\n", server, runCount,
                double(timer.nsecsElapsed()) / 1e6, sent, shared.spooled());
}

data::SharedStoreSettings settingsFor(const QString &driver, int port, const QString &database, const QString &user,
                                      const QString &password, bool freeTds)
{
    data::SharedStoreSettings s;
    s.configured = true;
    s.odbcDriver = driver;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.database = database;
    s.user = user;
    s.password = password;
    s.counterName = QStringLiteral("bench");
    s.connection.odbcDriver = driver;
    // The port is given twice, as a number above and inside the attribute text. For port 1433 with
    // FreeTDS the text becomes TDS_Version=7.4;Timeout=30;Port=1433; and for PostgreSQL just Port=
    // and the number.
    s.connection.odbcAttributes = (freeTds ? QStringLiteral("TDS_Version=7.4;Timeout=30;") : QString())
        + QStringLiteral("Port=%1;").arg(port);
    s.connection.encryption = QStringLiteral("off");
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the servers, the registry outlives them and every connection that measure
    // opens.
    testsupport::OdbcRegistry registry;
    {
        // The enclosing block ends this server before the PostgreSQL part begins, so neither is
        // measured while the other runs.
        testsupport::TdsServer tds(QStringLiteral("sa"), QStringLiteral("bench"));
        tds.addDatabase(QStringLiteral("labelstore"), QString());
        measure("SQL Server (scripted, FreeTDS)",
                settingsFor(testsupport::OdbcRegistry::freetdsDriver(), tds.port(), QStringLiteral("labelstore"),
                            QStringLiteral("sa"), QStringLiteral("bench"), true),
                [&] { tds.stop(); }, [&] { tds.start(); });
    }
    // Where PostgreSQL isn't available its part is skipped without a message and the exit code is
    // still 0.
    if (testsupport::PgServer::available()) {
        testsupport::PgServer pg;
        pg.createDatabase(QStringLiteral("labelstore"));
        measure("PostgreSQL 15 (psqlODBC)",
                settingsFor(QStringLiteral("PostgreSQL Unicode"), pg.port(), QStringLiteral("labelstore"), pg.user(),
                            pg.password(), false),
                [&] { pg.stop(); }, [&] { pg.start(); });
    }
    return 0;
}
