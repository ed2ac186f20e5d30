#include "ui/LabelPreview.h"

#include "data/Failure.h"
#include "ui/QtDialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int gapPx = 14;
constexpr double minZoom = 0.25;
constexpr double maxZoom = 8.0;
/// A slice of page layout between two turns of the event loop, so that scrolling through a
/// long run never holds the window up.
constexpr int sliceMs = 40;

int layoutDpiOf(const labels::PreviewSource &source)
{
    return source.layoutDpi > 0 ? source.layoutDpi : 600;
}

} // namespace

PreviewPageView::PreviewPageView(labels::PreviewSource source, QWidget *parent)
    : QAbstractScrollArea(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("previewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(0);
    connect(&m_renderTimer, &QTimer::timeout, this, &PreviewPageView::renderSome);
    updateScrollRange();
}

QSize PreviewPageView::pageSizePx() const
{
    const double perMm = logicalDpiX() / 25.4 * m_zoom;
    return QSize(std::max(8, int(std::lround(m_source.pageSizeMm.width() * perMm))),
                 std::max(8, int(std::lround(m_source.pageSizeMm.height() * perMm))));
}

int PreviewPageView::columns() const
{
    const int pitch = pageSizePx().width() + gapPx;
    return std::max(1, (viewport()->width() - gapPx) / pitch);
}

int PreviewPageView::rowPitch() const
{
    return pageSizePx().height() + gapPx;
}

void PreviewPageView::updateScrollRange()
{
    const int rows = (std::max(m_source.pageCount, 1) + columns() - 1) / columns();
    // A scroll bar counts in int: rows beyond its reach are never needed, even 100,000 pages
    // at the largest zoom stay well within it.
    const qint64 height = qint64(rows) * rowPitch() + gapPx;
    const int range = int(std::clamp<qint64>(height - viewport()->height(), 0, INT_MAX / 2));
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(16, rowPitch() / 4));
    const int width = columns() * (pageSizePx().width() + gapPx) + gapPx;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(16);
}

QRect PreviewPageView::pageRect(int page) const
{
    const QSize size = pageSizePx();
    const int cols = columns();
    const int usedWidth = cols * (size.width() + gapPx) - gapPx;
    const int left = std::max(gapPx, (viewport()->width() - usedWidth) / 2);
    const int x = left + (page % cols) * (size.width() + gapPx) - horizontalScrollBar()->value();
    const int y = gapPx + (page / cols) * rowPitch() - verticalScrollBar()->value();
    return QRect(QPoint(x, y), size);
}

QList<int> PreviewPageView::visiblePages() const
{
    QList<int> pages;
    if (m_source.pageCount <= 0)
        return pages;
    const int cols = columns();
    const int top = verticalScrollBar()->value();
    const int firstRow = std::max(0, (top - gapPx) / rowPitch());
    const int lastRow = (top + viewport()->height()) / rowPitch();
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < cols; ++col) {
            const int page = row * cols + col;
            if (page >= m_source.pageCount)
                return pages;
            pages.append(page);
        }
    return pages;
}

int PreviewPageView::currentPage() const
{
    const int top = verticalScrollBar()->value() + rowPitch() / 3;
    return std::clamp(top / rowPitch() * columns(), 0, std::max(0, m_source.pageCount - 1));
}

void PreviewPageView::showPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_source.pageCount - 1));
    verticalScrollBar()->setValue((page / columns()) * rowPitch());
}

void PreviewPageView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, minZoom, maxZoom);
    if (std::abs(zoom - m_zoom) < 1e-6)
        return;
    const int page = currentPage();
    m_zoom = zoom;
    // Images of the old size would only be scaled: lay the pages out again at the new one.
    m_cache.clear();
    m_order.clear();
    m_cachedBytes = 0;
    updateScrollRange();
    showPage(page);
    viewport()->update();
}

double PreviewPageView::fitWidthZoom() const
{
    const double pageMm = std::max(1.0, m_source.pageSizeMm.width());
    return std::clamp((viewport()->width() - 2.0 * gapPx) / (pageMm * logicalDpiX() / 25.4), minZoom, maxZoom);
}

QImage PreviewPageView::renderImage(int page)
{
    const QSize size = pageSizePx();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The page is laid out on the printer's grid and shown at the screen's size: the
    // window-to-viewport mapping scales whatever transform the layout sets.
    const int dpi = layoutDpiOf(m_source);
    painter.setWindow(0, 0, int(std::lround(m_source.pageSizeMm.width() * dpi / 25.4)),
                      int(std::lround(m_source.pageSizeMm.height() * dpi / 25.4)));
    painter.setViewport(0, 0, size.width(), size.height());
    try {
        m_source.paintPage(page, painter, dpi);
    } catch (const data::Failure &failure) {
        if (m_lastError.isEmpty())
            m_lastError = failure.message();
        painter.resetTransform();
        painter.setWindow(0, 0, size.width(), size.height());
        painter.setPen(Qt::red);
        painter.drawText(image.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, failure.message());
    }
    ++m_rendered;
    return image;
}

void PreviewPageView::keep(int page, const QImage &image)
{
    m_cache.insert(page, image);
    m_order.append(page);
    m_cachedBytes += image.sizeInBytes();
    // Least recently seen first out, never the pages on screen.
    const QList<int> shown = visiblePages();
    while (m_cachedBytes > cacheBudget && !m_order.isEmpty()) {
        const int oldest = m_order.first();
        if (shown.contains(oldest))
            break;
        m_order.removeFirst();
        m_cachedBytes -= m_cache.take(oldest).sizeInBytes();
    }
}

void PreviewPageView::renderSome()
{
    QElapsedTimer slice;
    slice.start();
    bool more = false;
    for (const int page : visiblePages()) {
        if (m_cache.contains(page))
            continue;
        if (slice.elapsed() >= sliceMs) {
            more = true;
            break;
        }
        keep(page, renderImage(page));
    }
    viewport()->update();
    if (more)
        m_renderTimer.start();
}

void PreviewPageView::renderPending()
{
    for (const int page : visiblePages())
        if (!m_cache.contains(page))
            keep(page, renderImage(page));
    viewport()->update();
}

void PreviewPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    bool missing = false;
    for (const int page : visiblePages()) {
        const QRect rect = pageRect(page);
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 70));
        const auto found = m_cache.constFind(page);
        if (found != m_cache.constEnd()) {
            painter.drawImage(rect.topLeft(), *found);
            // Seen again: the last to go.
            m_order.removeOne(page);
            m_order.append(page);
        } else {
            painter.fillRect(rect, Qt::white);
            missing = true;
        }
        painter.setPen(QColor(90, 90, 90));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (missing && !m_renderTimer.isActive())
        m_renderTimer.start();
    const int page = currentPage();
    if (page != m_lastPage) {
        m_lastPage = page;
        Q_EMIT currentPageChanged(page);
    }
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void PreviewPageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PreviewPageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PreviewPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(m_source.pageCount - 1);
        return;
    case Qt::Key_PageDown:
        showPage(currentPage() + columns());
        return;
    case Qt::Key_PageUp:
        showPage(currentPage() - columns());
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

LabelPreviewDialog::LabelPreviewDialog(const QString &title, labels::PreviewSource source, QWidget *parent)
    : QDialog(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("labelPreview"));
    setWindowTitle(title);
    auto *bar = new QToolBar(this);
    m_view = new PreviewPageView(m_source, this);

    const auto command = [&](const QString &name, const QString &text, const QKeySequence &keys,
                             const std::function<void()> &run) {
        QAction *action = bar->addAction(text);
        action->setObjectName(name);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setToolTip(text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
        }
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    command(QStringLiteral("printLabels"), tr("Print"), QKeySequence::Print, [this] { print(); });
    command(QStringLiteral("exportPdf"), tr("PDF"), QKeySequence(), [this] { exportPdf(); })
        ->setToolTip(tr("Export to PDF"));
    bar->addSeparator();
    command(QStringLiteral("firstPage"), tr("First page"), QKeySequence(), [this] { m_view->showPage(0); });
    command(QStringLiteral("previousPage"), tr("Previous page"), QKeySequence(),
            [this] { m_view->showPage(m_view->currentPage() - 1); });
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("pageNumber"));
    m_page->setRange(1, std::max(1, m_source.pageCount));
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(std::max(1, m_source.pageCount)), bar);
    bar->addWidget(m_pageCount);
    command(QStringLiteral("nextPage"), tr("Next page"), QKeySequence(),
            [this] { m_view->showPage(m_view->currentPage() + 1); });
    command(QStringLiteral("lastPage"), tr("Last page"), QKeySequence(),
            [this] { m_view->showPage(m_view->pageCount() - 1); });
    bar->addSeparator();
    command(QStringLiteral("zoomOut"), tr("Zoom out"), QKeySequence::ZoomOut, [this] { m_view->setZoom(m_view->zoom() * 0.8); });
    command(QStringLiteral("zoomIn"), tr("Zoom in"), QKeySequence::ZoomIn, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    command(QStringLiteral("fitWidth"), tr("Fit width"), QKeySequence(), [this] { m_view->setZoom(m_view->fitWidthZoom()); });
    command(QStringLiteral("actualSize"), tr("Actual size"), QKeySequence(), [this] { m_view->setZoom(1.0); });
    bar->addSeparator();
    command(QStringLiteral("closePreview"), tr("Close"), QKeySequence(), [this] { reject(); });

    connect(m_page, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_view->currentPage() != value - 1)
            m_view->showPage(value - 1);
    });
    connect(m_view, &PreviewPageView::currentPageChanged, this, &LabelPreviewDialog::pageChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // Small labels are shown larger than life, so that their text can be read.
    if (m_source.pageSizeMm.width() < 80)
        m_view->setZoom(2.0);
    m_view->setFocus();
}

void LabelPreviewDialog::pageChanged(int page)
{
    const QSignalBlocker block(m_page);
    m_page->setValue(page + 1);
}

void LabelPreviewDialog::print()
{
    if (!m_source.print)
        return;
    try {
        if (m_source.print())
            accept();
    } catch (const data::Failure &failure) {
        QMessageBox::critical(this, windowTitle(), failure.message());
    }
}

void LabelPreviewDialog::exportPdf()
{
    if (!m_source.exportPdf)
        return;
    QString path = QFileDialog::getSaveFileName(this, tr("Export to PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    path = pdfFileName(path);
    try {
        m_source.exportPdf(path);
    } catch (const data::Failure &failure) {
        QMessageBox::critical(this, windowTitle(), failure.message());
    }
}

} // namespace ui
