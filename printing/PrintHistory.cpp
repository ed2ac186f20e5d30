/*
 * Stores finished print runs and their goods in SQLite tables, reads them back, and turns a stored
 * run into a new print request. A run starts as a draft taken from the request, gets its end from
 * the job or the failure text, and is then written with its goods in one transaction. Readers open
 * a connection of their own and return nothing while the tables do not exist, since only writing a
 * run creates them. For a reprint, a run loaded with its goods yields cells and copies, as stored
 * or refreshed by a callback, and these become the request.
 */
#include "printing/PrintHistory.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/LookupKinds.h"
#include "data/Text.h"
#include "data/LayeredIni.h"
#include "labels/PrintRun.h"
#include "printing/PrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace labels {

namespace {

// IF NOT EXISTS leaves a table that is already there untouched, so a column added here does not
// reach existing stores by itself. AUTOINCREMENT never hands out the id of a deleted run again, so
// a higher id is always the later recorded run, even after pruning; the sorting by id relies on
// this.
constexpr char schema[] =
    "CREATE TABLE IF NOT EXISTS print_runs (id INTEGER PRIMARY KEY AUTOINCREMENT, printed_at TEXT NOT NULL, "
    "account_set TEXT, lookup TEXT, lookup_text TEXT, template TEXT, printer TEXT, job_id INTEGER, "
    "job_end TEXT, end_text TEXT, labels INTEGER, goods_count INTEGER)";
// No foreign key ties the goods to their run, so whoever deletes a run must delete its goods too,
// as prune() does.
constexpr char goodsSchema[] =
    "CREATE TABLE IF NOT EXISTS print_run_goods (run_id INTEGER NOT NULL, position INTEGER NOT NULL, "
    "copies INTEGER NOT NULL, code TEXT, name TEXT, barcode TEXT, cells TEXT NOT NULL, "
    "PRIMARY KEY (run_id, position))";

// The primary key lets a uid in only once: recording a second run with the same uid fails the
// insert.
constexpr char spoolSchema[] =
    "CREATE TABLE IF NOT EXISTS shared_spool (run_uid TEXT PRIMARY KEY, run_id INTEGER NOT NULL)";

// readRun() takes these columns by number, so both must change together. The trailing space lets a
// WHERE or ORDER BY be appended directly.
constexpr char runColumns[] =
    "SELECT id, printed_at, account_set, lookup, lookup_text, template, printer, job_id, job_end, end_text, "
    "labels, goods_count FROM print_runs ";

// Fixed width, from year down to milliseconds, and always written in UTC: comparing two such texts
// as strings then compares the times, which prune() does in SQL.
const QString timeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

// Asking for print_runs alone is enough, because record() creates both tables in the same
// transaction.
bool hasTables(data::Connection &connection)
{
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'print_runs'"));
    query.open();
    return !query.atEnd() && query.text(0).toInt() > 0;
}

// Values are bound in the order of the question marks, all as text; SQLite turns number texts into
// integers for the columns declared INTEGER.
void execute(data::Connection &connection, const QString &sql, const QStringList &binds = {})
{
    data::Query query(&connection);
    query.setSql(sql);
    for (const QString &value : binds)
        query.addBindValue(value);
    query.execute();
}

// Expects the row of a query built on runColumns. The goods, the counter and the uid are not among
// the columns and keep their defaults.
HistoryRun readRun(const data::Query &q)
{
    HistoryRun run;
    run.id = q.text(0).toLongLong();
    run.when = QDateTime::fromString(q.text(1), Qt::ISODateWithMs);
    run.accountSet = q.text(2);
    run.lookup = q.text(3);
    run.lookupText = q.text(4);
    run.templateName = q.text(5);
    run.printer = q.text(6);
    run.jobId = q.text(7).toInt();
    run.end = q.text(8);
    run.endText = q.text(9);
    run.labels = q.text(10).toInt();
    run.goodsCount = q.text(11).toInt();
    return run;
}

/// A LIKE pattern that finds @p text anywhere, its own % _ and \ taken as they are.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash goes first; replaced later, it would double the ones just put before % and _.
    // The text 5%_a thus becomes %5\%\_a%, which matches only where 5%_a itself occurs.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString HistoryRun::lookupTitle() const
{
    const data::LookupKindEntry *kind = data::lookupKindByHistoryKey(lookup);
    // A key the table does not know still shows what was looked up, without a title.
    if (!kind)
        return lookupText;
    const QString title = data::lookupText(kind->title);
    return lookupText.isEmpty() ? title : title + QLatin1Char(' ') + lookupText;
}

QString HistoryRun::endTitle() const
{
    if (end == QLatin1String("completed"))
        return QStringLiteral("已完成");
    if (end == QLatin1String("accepted"))
        return QStringLiteral("已交给打印系统");
    if (end == QLatin1String("cancelled"))
        return QStringLiteral("已取消");
    if (end == QLatin1String("empty"))
        return QStringLiteral("没有标签");
    // Reached for "failed" and equally for any end text not listed above.
    return endText.isEmpty() ? QStringLiteral("打印失败") : QStringLiteral("打印失败：") + endText;
}

// The copies go by place in rowIndexes, not by row number: with rows 4 and 7 chosen, copies 2 and
// 3 belong to row 4 and row 7, and the run has 5 labels. A missing entry counts as 0, and a
// negative one adds nothing to the labels.
HistoryRun historyDraft(const PrintRequest &request, const QList<int> &copies)
{
    HistoryRun run;
    run.when = QDateTime::currentDateTimeUtc();
    run.templateName = request.templateName;
    for (qsizetype i = 0; i < request.rowIndexes.size(); ++i) {
        HistoryGoods goods;
        for (int c = 0; c < data::goodsColumnCount; ++c)
            goods.cells << request.cell(request.rowIndexes.at(i), c);
        goods.copies = copies.value(i);
        run.labels += qMax(goods.copies, 0);
        run.goods.append(goods);
    }
    run.goodsCount = int(run.goods.size());
    return run;
}

// Without a job the run counts as failed and keeps the draft's label count and its job id. With a
// job, the failure text is not used.
void setHistoryEnd(HistoryRun &run, const QString &printer, const PrintedJob *job, const QString &failure)
{
    run.printer = printer;
    if (!job) {
        run.end = QStringLiteral("failed");
        run.endText = failure;
        return;
    }
    run.jobId = job->jobId;
    // The job's own count replaces the planned one, as it leaves out labels that were skipped; a
    // count of 0 keeps the plan.
    run.labels = job->labels > 0 ? job->labels : run.labels;
    switch (job->end) {
    case JobEnd::Completed:
        run.end = QStringLiteral("completed");
        break;
    case JobEnd::Accepted:
        run.end = QStringLiteral("accepted");
        break;
    case JobEnd::Cancelled:
        run.end = QStringLiteral("cancelled");
        break;
    case JobEnd::Empty:
        run.end = QStringLiteral("empty");
        break;
    }
}

PrintHistory::PrintHistory(QString storeConnectionText) : m_connectionText(std::move(storeConnectionText)) {}

qint64 PrintHistory::record(const HistoryRun &run)
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    qint64 id = 0;
    data::inTransaction(connection, [&] {
        execute(connection, QString::fromLatin1(schema));
        execute(connection, QString::fromLatin1(goodsSchema));
        execute(connection,
                QStringLiteral("INSERT INTO print_runs (printed_at, account_set, lookup, lookup_text, template, printer, "
                               "job_id, job_end, end_text, labels, goods_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {run.when.toUTC().toString(timeFormat), run.accountSet, run.lookup, run.lookupText, run.templateName,
                 run.printer, QString::number(run.jobId), run.end, run.endText, QString::number(run.labels),
                 QString::number(run.goods.size())});
        // The id must be read before the goods are inserted, because each of those inserts changes
        // last_insert_rowid().
        data::Query last(&connection);
        last.setSql(QStringLiteral("SELECT last_insert_rowid()"));
        last.open();
        id = last.text(0).toLongLong();
        last.close();
        for (qsizetype i = 0; i < run.goods.size(); ++i) {
            const HistoryGoods &goods = run.goods.at(i);
            data::Query insert(&connection);
            insert.setSql(QStringLiteral("INSERT INTO print_run_goods (run_id, position, copies, code, name, barcode, cells) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"));
            // Cells 0, 1 and 7 are stored a second time in columns of their own so that SQL can
            // search and join on them; the JSON array keeps the whole row for a reprint. A row
            // with fewer cells gives empty values here.
            for (const QString &value :
                 {QString::number(id), QString::number(i), QString::number(goods.copies), goods.cells.value(0),
                  goods.cells.value(1), goods.cells.value(7),
                  QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(goods.cells)).toJson(QJsonDocument::Compact))})
                insert.addBindValue(value);
            insert.execute();
        }
        if (!run.uid.isEmpty()) {
            execute(connection, QString::fromLatin1(spoolSchema));
            execute(connection, QStringLiteral("INSERT INTO shared_spool (run_uid, run_id) VALUES (?, ?)"),
                    {run.uid, QString::number(id)});
        }
    });
    connection.close();
    return id;
}

QList<HistoryRun> PrintHistory::recent(int limit, const QString &search) const
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    QList<HistoryRun> runs;
    if (!hasTables(connection))
        return runs;
    data::Query query(&connection);
    QString sql = QString::fromLatin1(runColumns);
    if (!search.isEmpty()) {
        sql += QStringLiteral("WHERE lookup_text LIKE ? ESCAPE '\\' OR id IN (SELECT run_id FROM print_run_goods "
                              "WHERE code LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\') ");
        // One bind for each of the four LIKE marks, added before the limit, whose mark comes last
        // in the statement.
        for (int i = 0; i < 4; ++i)
            query.addBindValue(containsPattern(search));
    }
    sql += QStringLiteral("ORDER BY id DESC LIMIT ?");
    query.setSql(sql);
    // SQLite takes a negative LIMIT as no limit at all, so it is raised to 0, which returns no
    // runs.
    query.addBindValue(QString::number(std::max(limit, 0)));
    query.open();
    for (; !query.atEnd(); query.next())
        runs.append(readRun(query));
    return runs;
}

std::optional<HistoryRun> PrintHistory::find(qint64 id) const
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    if (!hasTables(connection))
        return std::nullopt;
    data::Query query(&connection);
    query.setSql(QString::fromLatin1(runColumns) + QStringLiteral("WHERE id = ?"));
    query.addBindValue(QString::number(id));
    query.open();
    if (query.atEnd())
        return std::nullopt;
    HistoryRun run = readRun(query);
    query.close();
    data::Query goods(&connection);
    goods.setSql(QStringLiteral("SELECT copies, cells FROM print_run_goods WHERE run_id = ? ORDER BY position"));
    goods.addBindValue(QString::number(id));
    goods.open();
    for (; !goods.atEnd(); goods.next()) {
        HistoryGoods item;
        item.copies = goods.text(0).toInt();
        // Text that is not a JSON array gives an empty array, and the item then consists of blank
        // cells only.
        const QJsonArray cells = QJsonDocument::fromJson(goods.text(1).toUtf8()).array();
        for (const QJsonValue &cell : cells)
            item.cells << cell.toString();
        // Short rows are filled up, so code that indexes by goods column finds every cell present.
        while (item.cells.size() < data::goodsColumnCount)
            item.cells << QString();
        run.goods.append(item);
    }
    return run;
}

data::PrintedPrices PrintHistory::lastPrintedPrices(const QString &accountSet) const
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    data::PrintedPrices prices;
    if (!hasTables(connection))
        return prices;
    data::Query query(&connection);
    // Oldest run first, so that for goods printed several times the newest price is inserted last
    // and stays: printed at 9.90 in run 3 and 8.50 in run 7, the goods ends with 8.50.
    query.setSql(QStringLiteral("SELECT g.code, g.cells FROM print_run_goods g JOIN print_runs r ON r.id = g.run_id "
                                "WHERE r.account_set = ? AND r.job_end IN ('completed', 'accepted') "
                                "ORDER BY r.id, g.position"));
    query.addBindValue(accountSet);
    query.open();
    for (; !query.atEnd(); query.next()) {
        const QJsonArray cells = QJsonDocument::fromJson(query.text(1).toUtf8()).array();
        // Cell 5 holds the sales price. The keys are trimmed, so a look-up has to use the trimmed
        // code; a row too short for the cell gives an empty price.
        prices.insert(data::trimmed(query.text(0)), cells.at(5).toString());
    }
    return prices;
}

qint64 PrintHistory::prune(int keepDays, const QDateTime &now)
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    if (!hasTables(connection))
        return 0;
    const QString cutoff = now.toUTC().addDays(-qint64(keepDays)).toString(timeFormat);
    qint64 removed = 0;
    data::inTransaction(connection, [&] {
        // The goods go first, since they are found through their runs; with the runs already
        // deleted the subquery would match nothing and the goods would stay behind. A run printed
        // exactly at the cutoff is kept.
        execute(connection, QStringLiteral("DELETE FROM print_run_goods WHERE run_id IN "
                                           "(SELECT id FROM print_runs WHERE printed_at < ?)"),
                {cutoff});
        data::Query runs(&connection);
        runs.setSql(QStringLiteral("DELETE FROM print_runs WHERE printed_at < ?"));
        runs.addBindValue(cutoff);
        removed = runs.execute();
    });
    return removed;
}

// The order of the positions is the order of the reprint, and a position given twice is printed
// twice.
ReprintGoods reprintAsPrinted(const HistoryRun &run, const QList<int> &positions)
{
    ReprintGoods goods;
    QList<int> chosen = positions;
    if (chosen.isEmpty())
        for (int i = 0; i < run.goods.size(); ++i)
            chosen << i;
    for (const int i : std::as_const(chosen)) {
        if (i < 0 || i >= run.goods.size())
            throw data::Failure::refusal(QCoreApplication::translate("PrintHistory", "The print run %1 has no goods item %2.")
                                             .arg(run.id)
                                             .arg(i + 1));
        goods.cells << run.goods.at(i).cells;
        goods.copies << run.goods.at(i).copies;
    }
    return goods;
}

// Only the cells are exchanged; each item keeps the copies of the earlier run. Missing goods are
// collected through the whole loop, so that one refusal names them all.
ReprintGoods reprintToday(const HistoryRun &run, const QList<int> &positions,
                          const std::function<std::optional<QStringList>(const QString &code)> &today)
{
    ReprintGoods goods = reprintAsPrinted(run, positions);
    QStringList missing;
    for (QStringList &cells : goods.cells) {
        const std::optional<QStringList> now = today(cells.value(0));
        if (now)
            cells = *now;
        else
            missing << QStringLiteral("%1 %2").arg(cells.value(0).trimmed(), cells.value(1));
    }
    if (!missing.isEmpty())
        throw data::Failure::refusal(
            QCoreApplication::translate("PrintHistory", "These goods are no longer found by %1 in the account set %2, "
                                                        "so they cannot be printed with today's data:\n%3")
                .arg(run.lookupTitle(), run.accountSet, missing.join(QLatin1Char('\n'))));
    return goods;
}

// The request's cell function holds a reference to the goods, not a copy, so a temporary must not
// be passed. All rows are chosen, in order.
PrintRequest reprintRequest(const ReprintGoods &goods, const QString &templateName)
{
    PrintRequest request;
    request.rowCount = int(goods.cells.size());
    // The copies of each goods item stand after its cells, where the print run takes a
    // row's copies from.
    request.cell = [&goods](int row, int column) {
        return column == data::goodsColumnCount ? QString::number(goods.copies.value(row))
                                                : goods.cells.value(row).value(column);
    };
    for (int i = 0; i < request.rowCount; ++i)
        request.rowIndexes << i;
    request.templateName = templateName;
    // The column just past the last goods cell, which the cell function above answers with the
    // copies.
    request.copiesColumn = data::goodsColumnCount;
    return request;
}

// This key is what a run stores as its look-up; lookupKindOfKey() turns it back. Changing a key
// leaves the stored runs with one that is no longer known.
QString lookupKey(data::LookupKind kind)
{
    return data::lookupText(data::lookupKindEntry(kind).historyKey);
}

data::LookupKind lookupKindOfKey(const QString &key)
{
    if (const data::LookupKindEntry *kind = data::lookupKindByHistoryKey(key))
        return kind->kind;
    throw data::Failure::refusal(QCoreApplication::translate("PrintHistory", "The print run's look-up \"%1\" is not known.").arg(key));
}

int historyKeepDays(const QString &dir)
{
    const data::LayeredIni ini = data::LayeredIni::installIni(dir);
    const QString text = ini.readText(QStringLiteral("history"), QStringLiteral("keep_days"), QString()).trimmed();
    // A missing or blank setting means the default; it has to be caught here because toInt() would
    // reject an empty text as invalid.
    if (text.isEmpty())
        return 90;
    bool ok = false;
    const int days = text.toInt(&ok);
    // A value such as 0, 36501 or "90 days" is refused rather than replaced by the default, so a
    // mistyped setting never decides what gets pruned.
    if (!ok || days < 1 || days > 36500)
        throw data::Failure(QCoreApplication::translate("PrintHistory", "The history setting keep_days=%1 in %2 is not valid: "
                                                                        "give the days to keep, 1 to 36500.")
                                .arg(text, QDir::toNativeSeparators(ini.path())));
    return days;
}

} // namespace labels
