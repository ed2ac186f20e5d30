#pragma once

#include <QObject>

class QLabel;
class QWidget;

namespace data {
class Connection;
class Query;
struct GoodsQuery;
} // namespace data

namespace ui {

class GoodsModel;

/// The goods list's fill routine (the main window's QueryDataList).
///
/// A fill reads the result in chunks (at most 2,000 rows or 50 ms each) and lets pending
/// user-interface events run between chunks, so the window repaints, shows the progress in
/// the row count label and answers input. The rows are collected aside and replace the
/// list's rows at once when the result has been read; until then the list shows its earlier
/// rows, frozen (no repaint), and sorts or prints started meanwhile work on those.
///
/// A fill started while another one runs (from an event handled between chunks) supersedes
/// it: the earlier fill stops at its next chunk boundary without touching the query again,
/// since the query then belongs to the newer fill, and its rows are dropped.
/// All member functions are to be called from the UI thread only.
class GoodsFiller : public QObject
{
    Q_OBJECT
public:
    explicit GoodsFiller(QObject *parent = nullptr);

    /// Runs @p q on @p query over @p connection and replaces @p model's rows with the result;
    /// then sets @p lblinfo to " 当前数据条数：" and the row count and closes @p query.
    /// A failing open throws data::Failure before the list or the label change. A failure
    /// while reading throws as well and leaves the earlier rows and label text. The view is
    /// redrawn again however the fill ends.
    void fill(data::Query &query, data::Connection &connection, const data::GoodsQuery &q,
              GoodsModel &model, QWidget *frozenView, QLabel *lblinfo);

    /// True while a fill is reading its result.
    bool isFilling() const { return m_depth > 0; }

Q_SIGNALS:
    /// Emitted when a fill has replaced the list's rows.
    void fillFinished();

private:
    quint64 m_generation = 0;
    int m_depth = 0;
    /// The label's text before the outermost running fill began, for a fill that ends
    /// without a result.
    QString m_infoBefore;
};

} // namespace ui
