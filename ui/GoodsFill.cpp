#include "ui/GoodsFill.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/GoodsQueries.h"
#include "ui/GoodsModel.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

// The first chunk is a screenful and more, so that the list shows at once. Between two later
// chunks the window repaints (about 8 ms for a full list), so they run for up to 100 ms: the
// whole read stays within a tenth of a plain read, and the window still answers at once.
constexpr int firstChunkRows = 200;
constexpr int chunkRows = 20000;
constexpr qint64 chunkMilliseconds = 100;

QString countText(qint64 rows)
{
    return QStringLiteral(" 当前数据条数：") + QString::number(rows);
}

QString progressText(qint64 rows)
{
    return QStringLiteral("正在读取… ") + QString::number(rows) + QStringLiteral(" 条");
}

QString interruptedText(qint64 rows)
{
    return QStringLiteral(" 读取中断：已读 ") + QString::number(rows) + QStringLiteral(" 条");
}

/// Runs @p read; a failure (the server gone, the account set closed under the query) says first,
/// in the clerk's words, what failed and what to do, and keeps the driver's text below.
template <typename Read>
void sayingWhatFailed(Read &&read)
{
    try {
        read();
    } catch (const data::Failure &failure) {
        throw data::Failure(QStringLiteral("读取货品数据失败，列表中只有已读到的货品。请检查与服务器的连接，然后重新查询。\n")
                                + data::quotedMiddle(failure.message(), data::quotedLength * 4),
                            failure.cause(), failure.kind());
    }
}

} // namespace

struct GoodsFiller::Running
{
    data::Query *query = nullptr;
    QPointer<data::Connection> connection;
    QPointer<GoodsModel> model;
    QPointer<QLabel> label;
    std::unique_ptr<data::GoodsRowReader> reader;
    qint64 rows = 0;
    bool first = true;
    QMetaObject::Connection closed;
};

GoodsFiller::GoodsFiller(QObject *parent) : QObject(parent)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, [this] {
        if (m_running)
            sayingWhatFailed([this] { readChunk(chunkRows, chunkMilliseconds); });
        scheduleNext();
    });
}

GoodsFiller::~GoodsFiller()
{
    stop();
}

void GoodsFiller::fill(data::Query &query, data::Connection &connection, const data::GoodsQuery &q,
                       GoodsModel &model, QWidget *view, QLabel *lblinfo)
{
    // A running fill stops here: the query is about to be reopened under it.
    if (m_running)
        interrupt();

    query.close();
    query.setConnection(&connection);
    query.setSql(q.sql);
    query.clearBindings();
    for (const QString &value : q.binds)
        query.addBindValue(value);
    query.open();
    auto closeOnFailure = qScopeGuard([&query] { query.close(); });
    auto reader = std::make_unique<data::GoodsRowReader>(query, q.extraColumns, q.rowStep);
    closeOnFailure.dismiss();

    m_running = std::make_unique<Running>();
    m_running->query = &query;
    m_running->connection = &connection;
    m_running->model = &model;
    m_running->label = lblinfo;
    m_running->reader = std::move(reader);
    m_unreadable.clear();
    m_unreadableCount = 0;
    // The account set switched or the server disconnected: the result is gone with it.
    m_running->closed = connect(&connection, &data::Connection::disconnected, this, [this] {
        if (m_running)
            interrupt();
    });

    sayingWhatFailed([this] { readChunk(firstChunkRows, chunkMilliseconds); });
    if (m_running && view)
        view->update();
    scheduleNext();
}

void GoodsFiller::finish()
{
    while (m_running)
        sayingWhatFailed([this] { readChunk(chunkRows, chunkMilliseconds); });
}

void GoodsFiller::scheduleNext()
{
    if (m_running)
        m_next.start();
}

void GoodsFiller::readChunk(int maxRows, qint64 budgetMs)
{
    Running &run = *m_running;
    if (!run.model) {
        stop();
        return;
    }
    // A failing read keeps the rows read so far, says so, and passes the failure on. The
    // first chunk goes into a store of its own, so that a read failing before the first rows
    // leaves the list as it was; later chunks go straight into the list's store.
    data::Query &query = *run.query;
    data::GoodsRows firstRows(run.reader->extraColumns());
    data::GoodsRows &rows = run.first ? firstRows : run.model->rowsToAppend();
    const qsizetype before = rows.size();
    {
        auto onFailure = qScopeGuard([this, &run, &rows, before] {
            if (!run.first && run.model) {
                run.rows += qint64(rows.size() - before);
                run.model->publishAppended();
            }
            interrupt();
        });
        QElapsedTimer clock;
        clock.start();
        // Rows the look-up's step leaves out count towards the time budget, not the chunk.
        qint64 read = 0;
        while (!query.atEnd() && rows.size() - before < maxRows) {
            const data::GoodsCells &cells = run.reader->read();
            if (run.reader->kept())
                rows.append(cells);
            query.next();
            if ((++read & 63) == 0 && clock.elapsed() >= budgetMs)
                break;
        }
        onFailure.dismiss();
    }

    run.rows += qint64(rows.size() - before);
    m_unreadable = run.reader->unreadable();
    m_unreadableCount = run.reader->unreadableCount();
    if (run.first) {
        run.first = false;
        run.model->replaceRows(std::move(firstRows));
    } else {
        run.model->publishAppended();
    }
    if (!query.atEnd()) {
        if (run.label) {
            run.label->setText(progressText(run.rows));
            run.label->repaint();
        }
        return;
    }
    // The end of the result, or the connection's cursors released under the query.
    if (run.connection && run.connection->isOpen())
        complete();
    else
        interrupt();
}

void GoodsFiller::complete()
{
    if (m_running->label)
        m_running->label->setText(countText(m_running->rows));
    stop();
    Q_EMIT fillFinished();
}

void GoodsFiller::interrupt()
{
    // Before its first rows a fill has changed neither the list nor the label.
    if (!m_running->first && m_running->label)
        m_running->label->setText(interruptedText(m_running->rows));
    stop();
}

void GoodsFiller::cancel()
{
    stop();
}

void GoodsFiller::stop()
{
    m_next.stop();
    if (!m_running)
        return;
    disconnect(m_running->closed);
    // The query object outlives the filler's use of it; the reader goes first, as it reads it.
    m_running->reader.reset();
    m_running->query->close();
    m_running.reset();
}

} // namespace ui
