#pragma once

#include "data/GoodsLookup.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {
enum class LookupKind;
}

namespace labels {

struct PrintRequest;
struct PrintedJob;

/// One goods item of a run as it was printed: the thirteen cells of its list row and how
/// many labels it got.
struct HistoryGoods
{
    QStringList cells;
    int copies = 0;
};

/// One print run that reached a printer.
struct HistoryRun
{
    qint64 id = 0;
    QDateTime when;          ///< UTC
    QString accountSet;      ///< the account set the goods came from
    QString lookup;          ///< the look-up kind's history key (data/LookupKinds.h)
    QString lookupText;      ///< what was looked up: the barcode, the order number, ...
    QString templateName;
    QString printer;
    int jobId = 0;           ///< the CUPS job; 0 for a printer reached directly
    QString end;             ///< completed, accepted, cancelled, empty or failed
    QString endText;         ///< why it failed, in the clerk's words; empty otherwise
    int labels = 0;          ///< labels of the run, copies included
    int goodsCount = 0;      ///< goods items of the run (goods may be left unread)
    QString counter;         ///< the counter that printed it (the shared history's runs)
    /// The run's id across the chain, with which it goes up to the shared history exactly
    /// once; empty for a counter without a shared store.
    QString uid;
    QList<HistoryGoods> goods;

    /// The look-up in the clerk's words: "采购订单 CG20261201-001".
    QString lookupTitle() const;
    /// How the job ended in the clerk's words: "已完成", "打印失败：缺纸".
    QString endTitle() const;
};

/// The goods of @p request as it is about to print (its rows and their copies), without
/// where it went: the caller adds the account set, the look-up, the printer and the end.
HistoryRun historyDraft(const PrintRequest &request, const QList<int> &copies);

/// Fills in the job of @p run: how it ended (@p job, or @p failure when it failed).
void setHistoryEnd(HistoryRun &run, const QString &printer, const PrintedJob *job, const QString &failure);

/// The print history, in the template store file beside the templates (tables print_runs and
/// print_run_goods of its own). Like the template store, every call opens its own connection
/// from the store's connection text; a run is written in one transaction, so a run killed
/// half way leaves the history as it was. Every failure throws the data layer's
/// data::Failure naming the file. All member functions are to be called from one thread at a
/// time.
class PrintHistory
{
public:
    explicit PrintHistory(QString storeConnectionText);

    const QString &connectionText() const { return m_connectionText; }

    /// Writes @p run with its goods; returns its id. A run with a uid is also put in the spool
    /// of runs for the shared history (table shared_spool), in the same transaction, so that
    /// no recorded run misses the upload.
    qint64 record(const HistoryRun &run);
    /// The last @p limit runs, newest first, without their goods. @p search, when not empty,
    /// keeps the runs whose look-up text, or one of whose goods' code, name or barcode,
    /// contains it (letter case of ASCII ignored; % and _ are plain characters).
    QList<HistoryRun> recent(int limit, const QString &search = QString()) const;
    /// The run @p id with its goods, in the order they were printed; nothing when there is
    /// no such run.
    std::optional<HistoryRun> find(qint64 id) const;
    /// The sales price on the last label of each goods item printed from @p accountSet, by
    /// goods code: the runs that reached the printer (completed or handed over), the newest
    /// run's price for goods printed more than once. What the changed look-up compares with.
    data::PrintedPrices lastPrintedPrices(const QString &accountSet) const;
    /// Deletes the runs older than @p keepDays days before @p now; returns how many.
    qint64 prune(int keepDays, const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    QString m_connectionText;
};

/// The goods a reprint prints: each one's cells (as printed, or as they are today) and the
/// copies it got then.
struct ReprintGoods
{
    QList<QStringList> cells;
    QList<int> copies;
};

/// The goods of @p run at @p positions (0-based, in the run's order; all when empty), as
/// printed. A position the run does not have throws a refusal.
ReprintGoods reprintAsPrinted(const HistoryRun &run, const QList<int> &positions);
/// The same goods with today's cells: @p today gives a goods code's cells now, or nothing when
/// the goods is no longer found; then the reprint is refused, naming every such goods.
ReprintGoods reprintToday(const HistoryRun &run, const QList<int> &positions,
                          const std::function<std::optional<QStringList>(const QString &code)> &today);
/// A print request over @p goods (which must outlive it) with @p templateName, every goods
/// item with the copies it got then.
PrintRequest reprintRequest(const ReprintGoods &goods, const QString &templateName);

/// The look-up kinds as the history names them (the table of data/LookupKinds.h).
/// lookupKindOfKey() throws a refusal for another key.
QString lookupKey(data::LookupKind kind);
data::LookupKind lookupKindOfKey(const QString &key);

/// The days the history keeps: install.ini in @p dir, [history] keep_days, 1 to 36500,
/// default 90. Throws data::Failure naming the file for another value.
int historyKeepDays(const QString &dir);

} // namespace labels
