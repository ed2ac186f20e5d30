#pragma once

#include "data/GoodsRow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;
class QWidget;

namespace data {
class Connection;
class Query;
struct GoodsQuery;
} // namespace data

namespace ui {

class GoodsModel;

/// The goods list's fill routine (the main window's QueryDataList), incremental: the list
/// shows the first rows of a result as soon as they are read and the rest as they come.
///
/// fill() opens the query, reads a first small chunk and puts it into the list in place of
/// the earlier rows, then returns; the rest is read in chunks (at most 20,000 rows or 100 ms
/// each) from the event loop, appended to the list, with the progress in the row count label
/// ("正在读取… N 条"). When the result has been read the label shows " 当前数据条数：" and the
/// row count, the query is closed and fillFinished() is emitted.
///
/// - A fill started while another one reads supersedes it: the earlier one stops and its
///   rows are replaced.
/// - finish() reads the rest at once, for commands that need the whole result (the sort,
///   打印全部).
/// - A connection that closes under a running fill, or a failing read, ends the fill with the
///   rows read so far and says so in the label ("读取中断"); a failing read throws its
///   data::Failure (from fill(), finish() or the event loop, and so to the default error box).
///   A read that fails before the first rows leaves the list and the label as they were.
/// The first rows show as soon as the driver hands them over: FreeTDS streams by nature,
/// psqlODBC with UseDeclareFetch=1;Fetch=2000 in the installation's extra attributes; the
/// SQLite driver and psqlODBC without it read the whole result when the query opens.
/// All member functions are to be called from the UI thread only.
class GoodsFiller : public QObject
{
    Q_OBJECT
public:
    explicit GoodsFiller(QObject *parent = nullptr);
    ~GoodsFiller() override;

    /// Runs @p q on @p query over @p connection into @p model, with the progress and the
    /// count in @p lblinfo; @p view is the list showing @p model (its first rows are painted
    /// at once). A failing open throws data::Failure before the list or the label change
    /// (a superseded fill has stopped by then: its rows stay, marked as not read to the end).
    void fill(data::Query &query, data::Connection &connection, const data::GoodsQuery &q,
              GoodsModel &model, QWidget *view, QLabel *lblinfo);

    /// Reads the rest of the running fill now; returns when the whole result is in the list.
    /// Does nothing when no fill runs.
    void finish();

    /// Stops the running fill where it is, without a word in the label; for an owner that
    /// is about to destroy the query.
    void cancel();

    /// True while a fill is reading its result.
    bool isFilling() const { return m_running != nullptr; }

    /// The cells of the last fill that could not be read (the first hundred), and how many
    /// there were in all; those cells show empty.
    const QVector<data::UnreadableCell> &unreadableCells() const { return m_unreadable; }
    qint64 unreadableCount() const { return m_unreadableCount; }

Q_SIGNALS:
    /// Emitted when a fill has read its whole result into the list.
    void fillFinished();

private:
    struct Running;

    /// Reads up to @p maxRows rows or for @p budgetMs into the list; ends the fill at the
    /// end of the result.
    void readChunk(int maxRows, qint64 budgetMs);
    void scheduleNext();
    void complete();
    /// Ends the running fill early with the rows read so far.
    void interrupt();
    void stop();

    std::unique_ptr<Running> m_running;
    QTimer m_next;
    QVector<data::UnreadableCell> m_unreadable;
    qint64 m_unreadableCount = 0;
};

} // namespace ui
