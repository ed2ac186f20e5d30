#include "ui/GoodsFill.h"

#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "ui/GoodsModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

constexpr int chunkRows = 2000;
constexpr qint64 chunkMilliseconds = 50;

QString countText(qint64 rows)
{
    return QStringLiteral(" 当前数据条数：") + QString::number(rows);
}

QString progressText(qint64 rows)
{
    return QStringLiteral("正在读取… ") + QString::number(rows) + QStringLiteral(" 条");
}

} // namespace

GoodsFiller::GoodsFiller(QObject *parent) : QObject(parent) {}

void GoodsFiller::fill(data::Query &query, data::Connection &connection, const data::GoodsQuery &q,
                       GoodsModel &model, QWidget *frozenView, QLabel *lblinfo)
{
    // Any fill still on the stack stops reading from here on: the query is about to be
    // closed and reopened under it.
    const quint64 generation = ++m_generation;
    const bool nested = m_depth > 0;

    {
        // If the query fails to open, the superseded fill has shown its progress: the label
        // goes back to what it said before that fill.
        auto restoreLabel = qScopeGuard([this, nested, lblinfo] {
            if (nested && lblinfo)
                lblinfo->setText(m_infoBefore);
        });
        query.close();
        query.setConnection(&connection);
        query.setSql(q.sql);
        query.clearBindings();
        for (const QString &value : q.binds)
            query.addBindValue(value);
        query.open();
        restoreLabel.dismiss();
    }

    if (!nested && lblinfo)
        m_infoBefore = lblinfo->text();

    {
        // Leaves the frozen state and the depth count however the fill ends; restores the label
        // when the fill ends without a result of its own and no newer fill took over.
        struct Guard
        {
            GoodsFiller *filler;
            QPointer<QWidget> view;
            QPointer<QLabel> label;
            quint64 generation;
            bool done = false;
            ~Guard()
            {
                --filler->m_depth;
                if (view)
                    view->setUpdatesEnabled(true);
                if (!done && label && filler->m_generation == generation)
                    label->setText(filler->m_infoBefore);
            }
        } guard{this, frozenView, lblinfo, generation};
        ++m_depth;
        if (frozenView)
            frozenView->setUpdatesEnabled(false);

        QPointer<GoodsModel> modelAlive(&model);
        std::vector<data::GoodsRow> rows;
        {
            // A failed read closes the query, unless a newer fill owns it by then.
            auto closeOnFailure = qScopeGuard([this, &query, generation] {
                if (m_generation == generation)
                    query.close();
            });
            const data::GoodsRowReader reader(query);
            QElapsedTimer chunk;
            chunk.start();
            int inChunk = 0;
            while (!query.atEnd()) {
                rows.push_back(reader.read());
                query.next();
                ++inChunk;
                if (inChunk >= chunkRows || ((inChunk & 63) == 0 && chunk.elapsed() >= chunkMilliseconds)) {
                    if (guard.label)
                        guard.label->setText(progressText(qint64(rows.size())));
                    QCoreApplication::processEvents();
                    // Superseded (the query is the newer fill's now) or the list is gone: stop
                    // without touching the query.
                    if (m_generation != generation || !modelAlive) {
                        closeOnFailure.dismiss();
                        return;
                    }
                    inChunk = 0;
                    chunk.restart();
                }
            }
            closeOnFailure.dismiss();
        }

        const qint64 count = qint64(rows.size());
        model.replaceRows(std::move(rows));
        if (guard.label)
            guard.label->setText(countText(count));
        query.close();
        guard.done = true;
    }
    // Outside the guard, so that a receiver already sees the fill ended.
    Q_EMIT fillFinished();
}

} // namespace ui
