/*
 * Carries finished print runs from a counter's local store to the chain's server and answers
 * questions about them from there. recordPrintRun() writes a run locally first and then calls
 * upload(), which empties the spool batch by batch; syncWithServer() calls the same upload() after
 * refreshing the templates, so a run left behind goes up later. The reading methods query the
 * server's tables directly. The object holds just the settings and the local connection text: its
 * methods open their own connections, so nothing stays open between calls.
 */
#include "printing/SharedHistory.h"

#include "data/CredentialCipher.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/SqlDialect.h"
#include "labels/SharedTemplateStore.h"
#include "labels/TemplateStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>

namespace labels {

namespace {

using data::executeBound;
using data::textRows;

/// A run from the columns id, printed_at, account_set, lookup, lookup_text, template_name,
/// printer, job_id, run_end, end_text, labels, goods_count, counter_name, run_uid.
HistoryRun runOf(const QStringList &row)
{
    // The columns are taken by position, so the SELECT lists in find() and recent() must keep
    // exactly this order. A missing column reads as an empty string, and a number that does not
    // parse becomes 0.
    HistoryRun run;
    run.id = row.value(0).toLongLong();
    run.when = serverTime(row.value(1));
    run.accountSet = row.value(2);
    run.lookup = row.value(3);
    run.lookupText = row.value(4);
    run.templateName = row.value(5);
    run.printer = row.value(6);
    run.jobId = row.value(7).toInt();
    run.end = row.value(8);
    run.endText = row.value(9);
    run.labels = row.value(10).toInt();
    run.goodsCount = row.value(11).toInt();
    run.counter = row.value(12);
    run.uid = row.value(13);
    return run;
}

// Milliseconds are padded to three digits, so 7 ms is sent as ".007". upload() converts to UTC
// before formatting, because the text itself carries no zone.
const QString serverTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Both texts go into one arg() call, so a "%1" or "%2" inside the server's name or the failure's
// message is not taken for a placeholder.
QString shared(const data::SharedStoreSettings &settings, const data::Failure &failure)
{
    return QCoreApplication::translate("labels::SharedHistory",
                                       "The print history on %1 cannot be reached: %2 The runs printed here are kept "
                                       "and go up once it can.")
        .arg(settings.shownServer(), failure.message().trimmed());
}

} // namespace

SharedHistory::SharedHistory(data::SharedStoreSettings settings, QString localStoreText)
    : m_settings(std::move(settings)), m_localText(std::move(localStoreText))
{
}

int SharedHistory::spooled() const
{
    // The spool table may not exist yet in a local store, and counting its rows would then fail;
    // sqlite_master is asked first, and a store without the table counts as nothing waiting.
    data::Connection local;
    local.setConnectionText(m_localText);
    local.open();
    if (textRows(local, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'shared_spool'"))
            .value(0)
            .value(0)
            .toInt()
        == 0)
        return 0;
    return textRows(local, QStringLiteral("SELECT count(*) FROM shared_spool")).value(0).value(0).toInt();
}

int SharedHistory::upload()
{
    // With nothing spooled the server is not contacted at all, so an idle counter gets no failure
    // here while the server is away. It also keeps the SELECT below from running on a store
    // without the spool table.
    if (spooled() == 0)
        return 0;
    const data::SqlDialect &d = m_settings.dialect();
    data::Connection local;
    local.setConnectionText(m_localText);
    local.open();
    const QList<QStringList> spool
        = textRows(local, QStringLiteral("SELECT run_uid, run_id FROM shared_spool ORDER BY run_id"));
    const PrintHistory history(m_localText);
    data::Connection server;
    data::openSharedStore(server, m_settings);
    const QString columns = QStringLiteral("run_uid, counter_name, printed_at, account_set, lookup, lookup_text, "
                                           "template_name, printer, job_id, run_end, end_text, labels, goods_count");
    // Values are bound as text, so the time and the numbers are cast in the statement; the type
    // name for the time differs by dialect. The 13 placeholders follow the order of the columns
    // above.
    const QString values = QStringLiteral("?, ?, CAST(? AS %1), ?, ?, ?, ?, ?, CAST(? AS INT), ?, ?, CAST(? AS INT), "
                                          "CAST(? AS INT)")
                               .arg(d.timestamp);
    const QString insertRun = d.insertIfAbsentOf(QStringLiteral("label_runs"), columns, values, QStringLiteral("run_uid"));
    int sent = 0;
    // Runs go up in batches, each one server transaction; the batch leaves the spool in one
    // local transaction after the server's commit. A kill between the two leaves runs the
    // server has, which the next upload finds there and does not send again.
    constexpr qsizetype batch = 50;
    // With 120 spooled runs the batches hold 50, 50 and 20, as mid() stops at the end of the list.
    // When a batch throws, the ones before it are already committed and out of the spool.
    for (qsizetype first = 0; first < spool.size(); first += batch) {
        const QList<QStringList> entries = spool.mid(first, batch);
        data::inTransaction(server, [&] {
            for (const QStringList &entry : entries) {
                const QString uid = entry.value(0);
                const std::optional<HistoryRun> run = history.find(entry.value(1).toLongLong());
                if (!run)
                    continue;  // pruned from the local history meanwhile: nothing to send
                // The order must match the columns of the insert. The counter name stored with the
                // run wins over the configured one, so a run keeps the name it was recorded under
                // even if the setting changes before it goes up.
                QStringList bound{uid,
                                  run->counter.isEmpty() ? m_settings.counterName : run->counter,
                                  run->when.toUTC().toString(serverTimeFormat),
                                  run->accountSet,
                                  run->lookup,
                                  run->lookupText,
                                  run->templateName,
                                  run->printer,
                                  QString::number(run->jobId),
                                  run->end,
                                  run->endText,
                                  QString::number(run->labels),
                                  QString::number(run->goodsCount)};
                // Some dialects' insert-if-absent statement names the key a second time, in its
                // test for an existing row, and then needs a 14th value at the end.
                if (d.keyBoundTwice)
                    bound << uid;
                // The number of inserted rows tells whether the run is new. Its goods were
                // committed in the same transaction as the run, so for a run already there they
                // must be skipped too, or they would be stored twice.
                if (executeBound(server, insertRun, bound) != 1)
                    continue;  // the server has it from an upload whose spool entry outlived it
                for (qsizetype i = 0; i < run->goods.size(); ++i) {
                    const HistoryGoods &goods = run->goods.at(i);
                    // The index becomes the position by which find() restores the printed order.
                    // The cells go into one column as a compact JSON array, such as ["A1","Tea"],
                    // which the reading methods parse again.
                    executeBound(server,
                            QStringLiteral("INSERT INTO label_run_goods (run_uid, position, copies, cells) "
                                           "VALUES (?, CAST(? AS INT), CAST(? AS INT), ?)"),
                            {uid, QString::number(i), QString::number(goods.copies),
                             QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(goods.cells))
                                                   .toJson(QJsonDocument::Compact))});
                }
                ++sent;
            }
        });
        // The whole batch is deleted, including runs pruned locally or already on the server;
        // otherwise they would be looked at again at every upload.
        data::inTransaction(local, [&] {
            for (const QStringList &entry : entries)
                executeBound(local, QStringLiteral("DELETE FROM shared_spool WHERE run_uid = ?"), {entry.value(0)});
        });
    }
    return sent;
}

std::optional<HistoryRun> SharedHistory::find(qint64 id) const
{
    data::Connection server;
    data::openSharedStore(server, m_settings);
    const QList<QStringList> found = textRows(
        server,
        QStringLiteral("SELECT id, printed_at, account_set, lookup, lookup_text, template_name, printer, job_id, run_end, "
                       "end_text, labels, goods_count, counter_name, run_uid FROM label_runs WHERE id = CAST(? AS INT)"),
        {QString::number(id)});
    if (found.isEmpty())
        return std::nullopt;
    HistoryRun run = runOf(found.first());
    // Goods hang on the run's uid, not on the id asked for, which is the server's own; the run row
    // must therefore be read first.
    for (const QStringList &row :
         textRows(server, QStringLiteral("SELECT copies, cells FROM label_run_goods WHERE run_uid = ? ORDER BY position"),
              {run.uid})) {
        HistoryGoods goods;
        goods.copies = row.value(0).toInt();
        for (const QJsonValue &cell : QJsonDocument::fromJson(row.value(1).toUtf8()).array())
            goods.cells << cell.toString();
        run.goods << goods;
    }
    return run;
}

data::PrintedPrices SharedHistory::lastPrintedPrices(const QString &accountSet) const
{
    data::Connection server;
    data::openSharedStore(server, m_settings);
    data::PrintedPrices prices;
    // Rows come oldest first, with the id and the position settling equal times, and a later
    // insert for the same code replaces the earlier one: goods printed at 9.90 and then at 12.50
    // end with 12.50. Runs that ended in any other way than the two listed do not count.
    for (const QStringList &row :
         textRows(server,
              QStringLiteral("SELECT g.cells FROM label_run_goods g JOIN label_runs r ON r.run_uid = g.run_uid "
                             "WHERE r.account_set = ? AND r.run_end IN ('completed', 'accepted') "
                             "ORDER BY r.printed_at, r.id, g.position"),
              {accountSet})) {
        const QJsonArray cells = QJsonDocument::fromJson(row.value(0).toUtf8()).array();
        // Cell 0 is the goods code and cell 5 the sales price. A row with fewer cells yields an
        // empty price, since at() past the end of a JSON array gives an undefined value.
        prices.insert(cells.at(0).toString().trimmed(), cells.at(5).toString());
    }
    return prices;
}

data::PrintedPrices lastPrintedPrices(const QString &localStoreText, const data::SharedStoreSettings &shared,
                                      const QString &accountSet)
{
    if (shared.configured) {
        try {
            return SharedHistory(shared, localStoreText).lastPrintedPrices(accountSet);
        } catch (const data::Failure &) {
            // The server is away: the counter goes on with what it printed itself, as it
            // prints from its template copy.
        }
    }
    return PrintHistory(localStoreText).lastPrintedPrices(accountSet);
}

QList<HistoryRun> SharedHistory::recent(int limit, const QString &counter) const
{
    const data::SqlDialect &d = m_settings.dialect();
    data::Connection server;
    data::openSharedStore(server, m_settings);
    QString sql = d.topOf(limit, QStringLiteral("id, printed_at, account_set, lookup, lookup_text, template_name, "
                                                "printer, job_id, run_end, end_text, labels, goods_count, "
                                                "counter_name, run_uid FROM label_runs%1 ORDER BY printed_at DESC, id DESC"));
    // The placeholder has to be filled even without a counter, or "%1" would stay in the SQL. The
    // counter's name itself is bound as a value and not pasted into the text.
    sql = sql.arg(counter.isEmpty() ? QString() : QStringLiteral(" WHERE counter_name = ?"));
    QList<HistoryRun> runs;
    for (const QStringList &row : textRows(server, sql, counter.isEmpty() ? QStringList() : QStringList{counter})) {
        const HistoryRun run = runOf(row);
        runs << run;
    }
    return runs;
}

SharedSync syncWithServer(const data::SharedStoreSettings &settings, const QString &localStoreText)
{
    SharedSync sync;
    try {
        // The steps run in order inside one try: if the templates fail, no upload is attempted,
        // and if the upload fails, templatesChanged keeps its count while reached stays false.
        TemplateStore cache(localStoreText);
        sync.templatesChanged = refreshTemplateCache(SharedTemplateStore(settings), cache);
        sync.runsSent = SharedHistory(settings, localStoreText).upload();
        sync.reached = true;
    } catch (const data::Failure &failure) {
        sync.failure = failure.message().trimmed();
    }
    return sync;
}

QString recordPrintRun(const QString &localStoreText, HistoryRun run, bool upload)
{
    const data::InstallSettings install = data::InstallSettings::load(data::programDir());
    const data::SharedStoreSettings settings = data::SharedStoreSettings::load(
        data::programDir(), data::CredentialCipher(install.credentialKey, install.codePage));
    if (settings.configured) {
        // Set before record(), so that the local history already holds the uid under which the
        // server recognises the run when an upload is repeated.
        run.counter = settings.counterName;
        run.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // Recorded before any contact with the server and outside the try below: a failed upload
    // cannot lose the run, and a failure to record it reaches the caller.
    PrintHistory(localStoreText).record(run);
    if (!settings.configured || !upload)
        return QString();
    try {
        SharedHistory(settings, localStoreText).upload();
    } catch (const data::Failure &failure) {
        return shared(settings, failure);
    }
    return QString();
}

} // namespace labels
