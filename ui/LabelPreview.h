#pragma once

#include "labels/DialogSeam.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTimer>

class QLabel;
class QSpinBox;

namespace ui {

/// The pages of a preview side by side and one below the other, painted as they come into
/// view. Only the pages on screen are laid out; the images of those seen last are kept up to
/// a fixed budget of memory, so a run of 100,000 labels scrolls like one of ten.
/// All member functions are to be called from the UI thread only.
class PreviewPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PreviewPageView(labels::PreviewSource source, QWidget *parent = nullptr);

    int pageCount() const { return m_source.pageCount; }
    /// The page at the top of the view (0-based).
    int currentPage() const;
    /// Scrolls so that @p page is at the top of the view.
    void showPage(int page);
    /// Screen pixels per millimetre of the page at zoom 1 times @p zoom.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// The zoom at which one page fills the view's width.
    double fitWidthZoom() const;
    /// Pages laid out so far (for the benchmark and tests); each page is laid out once while
    /// its image is kept.
    int pagesRendered() const { return m_rendered; }
    /// The bytes of page images kept.
    qint64 cachedBytes() const { return m_cachedBytes; }
    /// The first failure of laying out a page, empty when none.
    QString lastError() const { return m_lastError; }
    /// Lays out the pages in view that are not painted yet, at once.
    void renderPending();

    /// The bytes of page images kept at most.
    static constexpr qint64 cacheBudget = qint64(64) * 1024 * 1024;

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize pageSizePx() const;
    int columns() const;
    int rowPitch() const;
    void updateScrollRange();
    /// The pages whose places are in view.
    QList<int> visiblePages() const;
    QRect pageRect(int page) const;
    QImage renderImage(int page);
    void renderSome();
    void keep(int page, const QImage &image);

    labels::PreviewSource m_source;
    double m_zoom = 1.0;
    QHash<int, QImage> m_cache;
    QList<int> m_order;  ///< cached pages, least recently used first
    qint64 m_cachedBytes = 0;
    QTimer m_renderTimer;
    int m_rendered = 0;
    int m_lastPage = -1;
    QString m_lastError;
};

/// The print preview: page navigation, zoom, printing (Ctrl+P) through the program's own
/// print path, and PDF export.
class LabelPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    LabelPreviewDialog(const QString &title, labels::PreviewSource source, QWidget *parent = nullptr);

    PreviewPageView *view() const { return m_view; }

private:
    void print();
    void exportPdf();
    void pageChanged(int page);

    labels::PreviewSource m_source;
    PreviewPageView *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
};

} // namespace ui
