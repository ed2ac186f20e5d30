#include "labels/LabelReport.h"

#include "data/Failure.h"
#include "labels/Barcode.h"
#include "labels/DialogSeam.h"
#include "labels/Renderer.h"
#include "labels/TemplateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScopeGuard>

#include <cmath>

namespace labels {

/// The page of the template as the device's page layout, with no margins, so that the
/// painter's origin is the paper's top-left corner.
/// - A roll label is a page of the label's own size, width across the head and length along
///   the feed, portrait: CUPS gets the label's own media (Custom.40x30mm or the matching
///   size of the driver). A wider-than-tall page given as a portrait size plus landscape would
///   reach the printer as the turned media plus "landscape", and the label would print across
///   the gaps of the roll.
/// - A sheet keeps its portrait paper, turned by the orientation when the template says so,
///   as office printers expect.
void applyPageLayout(QPagedPaintDevice *device, const Template &tpl)
{
    QPageLayout layout;
    if (isRollLabel(tpl)) {
        const QSizeF feed = feedPageSizeMm(tpl);
        const QString name = QStringLiteral("%1 x %2 mm").arg(feed.width()).arg(feed.height());
        layout = QPageLayout(QPageSize(feed, QPageSize::Millimeter, name, QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    } else {
        const QSizeF oriented = pageSizeMm(tpl);
        const QSizeF portrait(qMin(oriented.width(), oriented.height()),
                              qMax(oriented.width(), oriented.height()));
        layout = QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                             oriented.width() > oriented.height() ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                             QMarginsF(), QPageLayout::Millimeter);
    }
    layout.setMode(QPageLayout::FullPageMode);
    device->setPageLayout(layout);
}


void LabelField::setText(const QString &text)
{
    LabelRecordset &set = m_report->m_recordset;
    if (!set.m_hasPending)
        throw data::Failure(
            QCoreApplication::translate("LabelReport", "No label record is being appended: field \"%1\" cannot be set.").arg(m_name));
    set.m_pending.insert(m_name, text);
}

void LabelRecordset::Append()
{
    Post();
    if (m_records.size() >= size_t(TLabelReport::maxRecords))
        throw data::Failure(QCoreApplication::translate("LabelReport", "Too many labels: one print run takes at most %1 labels.")
                                .arg(TLabelReport::maxRecords));
    m_pending = Record();
    m_hasPending = true;
}

void LabelRecordset::Post()
{
    if (!m_hasPending)
        return;
    // Copies of one goods row arrive as equal records one after another: they share the
    // previous record's data, so a large number of copies costs little memory.
    if (!m_records.empty() && m_records.back() == m_pending)
        m_records.push_back(m_records.back());
    else
        m_records.push_back(std::move(m_pending));
    m_pending = Record();
    m_hasPending = false;
}

Control *LabelControls::Add(ControlKind kind)
{
    if (int(kind) < int(ControlKind::Line) || int(kind) > int(ControlKind::TextBox))
        throw data::Failure(QCoreApplication::translate("LabelReport", "Unknown control kind %1.").arg(int(kind)));
    Control control;
    control.kind = kind;
    QList<Control> &floating = m_report->m_template.floating;
    floating.append(control);
    return &floating.last();
}

int LabelControls::count() const
{
    return int(m_report->m_template.floating.size());
}

Control *LabelControls::at(int i)
{
    QList<Control> &floating = m_report->m_template.floating;
    if (i < 0 || i >= floating.size())
        return nullptr;
    return &floating[i];
}

TLabelReport::TLabelReport(QObject *parent) : QObject(parent) {}

TLabelReport::~TLabelReport() = default;

void TLabelReport::Clear()
{
    m_template = Template();
    m_lastError.clear();
    m_fields.clear();
    PrepareRecordset();
}

bool TLabelReport::LoadFromStr(const QString &data)
{
    Clear();
    data::Parsed<Template> loaded = templateFromText(data);
    if (!loaded) {
        m_lastError = loaded.error();
        return false;
    }
    m_template = std::move(loaded).value();
    return true;
}

QString TLabelReport::SaveToStr() const
{
    return templateToText(m_template);
}

void TLabelReport::PrepareRecordset()
{
    m_recordset.m_records.clear();
    m_recordset.m_records.shrink_to_fit();
    m_recordset.m_pending = Record();
    m_recordset.m_hasPending = false;
}

LabelField *TLabelReport::FieldByName(const QString &name)
{
    if (!m_template.fields.contains(name))
        return nullptr;
    for (const auto &field : m_fields)
        if (field->name() == name)
            return field.get();
    m_fields.push_back(std::make_unique<LabelField>(this, name));
    return m_fields.back().get();
}

double TLabelReport::DesignPaperWidth() const
{
    return pageSizeMm(m_template).width() / mmPerUnit(m_template.unit);
}

double TLabelReport::DesignPaperLength() const
{
    return pageSizeMm(m_template).height() / mmPerUnit(m_template.unit);
}

Control *TLabelReport::ControlByName(const QString &name)
{
    // The newest floating control first: a control added for this generation (the print run's
    // information box) is found even when the template has one of the same name.
    for (qsizetype i = m_template.floating.size() - 1; i >= 0; --i)
        if (m_template.floating[i].name == name)
            return &m_template.floating[i];
    for (Control &control : m_template.controls)
        if (control.name == name)
            return &control;
    return nullptr;
}

std::unique_ptr<TLabelReport> TLabelReport::detachedCopy(size_t firstRecord) const
{
    auto copy = std::make_unique<TLabelReport>();
    copy->m_template = m_template;
    copy->m_templateName = m_templateName;
    copy->m_printerName = m_printerName;
    const std::vector<Record> &records = m_recordset.m_records;
    if (firstRecord < records.size())
        copy->m_recordset.m_records.assign(records.begin() + std::ptrdiff_t(firstRecord), records.end());
    for (const auto &field : m_fields)
        copy->FieldByName(field->name());
    return copy;
}

int TLabelReport::pageCount() const
{
    const qsizetype records = qsizetype(m_recordset.m_records.size());
    if (records == 0)
        return 1;
    const int perPage = labelsPerPage(m_template);
    const int start = qBound(0, m_template.layout.startPosition, perPage - 1);
    return int((start + records + perPage - 1) / perPage);
}

namespace {

void validateControlBarcodes(const QList<Control> &controls, const std::vector<Record> &records,
                             bool useRecords)
{
    forEachBarcodeData(controls, records, useRecords,
                       [](const Control &control, const QString &data, const Record &values, size_t i) {
        try {
            encodeBarcode(control.symbology, data);
        } catch (const data::Failure &failure) {
            const QString goods = recordGoods(values);
            if (goods.isEmpty())
                throw data::Failure(QCoreApplication::translate("LabelReport", "Label %1: the barcode \"%2\" cannot be printed: %3")
                                        .arg(i + 1)
                                        .arg(data, failure.message()));
            throw data::Failure(QCoreApplication::translate("LabelReport", "The barcode \"%1\" of the goods %2 cannot be printed: %3")
                                    .arg(data, goods, failure.message()));
        }
    });
}

/// Encodes every barcode of every record, so that a failure stops the run before anything
/// is printed. Throws data::Failure naming the goods.
void validateRecords(const Template &tpl, const std::vector<Record> &records)
{
    validateControlBarcodes(tpl.controls, records, true);
    validateControlBarcodes(tpl.floating, records, false);
}

} // namespace

int TLabelReport::render(QPagedPaintDevice *device, labels::DisplayMode mode, const QString &deviceName)
{
    if (!device)
        throw data::Failure(QCoreApplication::translate("LabelReport", "There is no device to print the labels on."));
    QPainter painter;
    const auto beginPage = [&](int page) -> QPainter * {
        if (page == 0) {
            applyPageLayout(device, m_template);
            if (!painter.begin(device)) {
                if (!deviceName.isEmpty())
                    throw data::Failure(QCoreApplication::translate("LabelReport", "The printer \"%1\" cannot print.")
                                            .arg(deviceName));
                throw data::Failure(QCoreApplication::translate("LabelReport", "The labels cannot be painted on this device."));
            }
            painter.setRenderHint(QPainter::Antialiasing);
        } else if (!device->newPage()) {
            throw data::Failure(QCoreApplication::translate("LabelReport", "A new page could not be started on the device."));
        }
        return &painter;
    };
    const int pages = generate(mode, device->logicalDpiX(), device->logicalDpiY(), beginPage, [](QPainter *) {});
    if (painter.isActive())
        painter.end();
    return pages;
}

int TLabelReport::renderImages(int dpiX, int dpiY, const std::function<void(const QImage &)> &page)
{
    if (dpiX <= 0 || dpiY <= 0)
        throw data::Failure(QCoreApplication::translate("LabelReport", "The labels cannot be laid out without a resolution."));
    const QSizeF feed = feedPageSizeMm(m_template);
    const QSize size(qMax(1, qRound(feed.width() * dpiX / 25.4)), qMax(1, qRound(feed.height() * dpiY / 25.4)));
    // Bounded like a template's page, so that a damaged template cannot ask for gigabytes.
    if (qint64(size.width()) * size.height() > qint64(64) * 1024 * 1024)
        throw data::Failure(QCoreApplication::translate("LabelReport", "The page of %1 × %2 dots is too large to print as an image.")
                                .arg(size.width()).arg(size.height()));
    QImage image;
    QPainter painter;
    const auto beginPage = [&](int) -> QPainter * {
        image = QImage(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpiX / 0.0254));
        image.setDotsPerMeterY(qRound(dpiY / 0.0254));
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        return &painter;
    };
    const auto endPage = [&](QPainter *) {
        painter.end();
        page(image);
    };
    return generate(labels::DisplayMode::Print, dpiX, dpiY, beginPage, endPage);
}

int TLabelReport::generate(labels::DisplayMode mode, int dpiX, int dpiY,
                           const std::function<QPainter *(int page)> &beginPage,
                           const std::function<void(QPainter *)> &endPage, int firstPage, int lastPage)
{
    // What the event handlers change (the information box added at initialisation, controls
    // hidden while a section is formatted) belongs to this one generation only.
    const Template saved = m_template;
    const labels::DisplayMode savedMode = m_displayMode;
    auto restore = qScopeGuard([this, &saved, savedMode] {
        m_template = saved;
        m_displayMode = savedMode;
    });

    m_displayMode = mode;
    Q_EMIT OnInitialize();

    const std::vector<Record> &records = m_recordset.m_records;
    const int perPage = labelsPerPage(m_template);
    const int start = qBound(0, m_template.layout.startPosition, perPage - 1);
    const int pages = pageCount();
    firstPage = qBound(0, firstPage, pages);
    lastPage = lastPage < 0 ? pages : qBound(firstPage, lastPage, pages);
    // The records of the pages asked for: the first page holds fewer when it starts part-way.
    const size_t first = firstPage == 0 ? 0 : size_t(perPage - start) + size_t(firstPage - 1) * size_t(perPage);
    const size_t end = lastPage == 0 ? 0
        : std::min(records.size(), size_t(perPage - start) + size_t(lastPage - 1) * size_t(perPage));
    if (firstPage == 0 && lastPage == pages) {
        validateRecords(m_template, records);
    } else {
        const std::vector<Record> part(records.begin() + std::ptrdiff_t(std::min(first, records.size())),
                                       records.begin() + std::ptrdiff_t(std::max(end, std::min(first, records.size()))));
        validateRecords(m_template, part);
    }

    // Printing an empty record set would only waste a sheet; preview and export show the page.
    if (records.empty() && mode == labels::DisplayMode::Print)
        return 0;

    const double dotsPerMmX = dpiX / 25.4;
    const double dotsPerMmY = dpiY / 25.4;
    const QTransform base = pageTransform(m_template, dotsPerMmX, dotsPerMmY);
    const RenderContext context{dotsPerMmX, mode, &m_renderCache};
    const Record noValues;

    size_t next = first;
    for (int page = firstPage; page < lastPage; ++page) {
        QPainter &painter = *beginPage(page);
        LabelSection section;
        section.pageIndex = page;
        Q_EMIT OnSectionFormat(&section);

        const auto paintFloating = [&](int layer) {
            painter.setTransform(base);
            for (const Control &control : m_template.floating)
                if (control.layer == layer)
                    paintControl(painter, m_template, control, noValues, context);
        };
        paintFloating(LayerBelow);
        for (int slot = page == 0 ? start : 0; slot < perPage && next < records.size(); ++slot, ++next) {
            const QPointF origin = labelOriginMm(m_template, slot);
            painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()) * base);
            paintLabel(painter, m_template, records[next], context);
        }
        paintFloating(LayerAbove);
        endPage(&painter);
    }
    return lastPage - firstPage;
}

void TLabelReport::renderPage(int page, QPainter &painter, int dpiX, int dpiY, labels::DisplayMode mode)
{
    if (page < 0 || page >= pageCount())
        throw data::Failure(QCoreApplication::translate("LabelReport", "There is no page %1 of the labels.").arg(page + 1));
    generate(mode, dpiX, dpiY, [&painter](int) { return &painter; }, [](QPainter *) {}, page, page + 1);
}

namespace {
ReportPrintPath *g_printPath = nullptr;

ReportPrintPath &printPath()
{
    if (!g_printPath)
        throw data::Failure(QCoreApplication::translate("LabelReport", "No printing is installed: the labels cannot be printed."));
    return *g_printPath;
}
} // namespace

void setReportPrintPath(ReportPrintPath *path)
{
    g_printPath = path;
}

ReportPrintPath *installedReportPrintPath()
{
    return g_printPath;
}

void TLabelReport::Print(bool showPrintDialog)
{
    // A barcode that cannot be encoded stops the run before the user is asked anything.
    validateRecords(m_template, m_recordset.records());
    printPath().print(*this, showPrintDialog);
}

void TLabelReport::PrintPreview(bool showModal)
{
    // The preview is always modal: the caller relies on the call returning when it closes.
    Q_UNUSED(showModal)
    validateRecords(m_template, m_recordset.records());
    printPath().preview(*this);
}

PreviewSource TLabelReport::previewSource(std::function<bool()> print)
{
    PreviewSource source;
    source.pageCount = pageCount();
    source.pageSizeMm = feedPageSizeMm(m_template);
    source.paintPage = [this](int page, QPainter &painter, int dpi) {
        renderPage(page, painter, dpi, dpi, labels::DisplayMode::Preview);
    };
    source.print = std::move(print);
    // The preview's PDF is the print job written to a file: laid out as on paper.
    source.exportPdf = [this](const QString &path) { this->exportPdf(path, labels::DisplayMode::Print); };
    return source;
}

void TLabelReport::exportPdf(const QString &path, labels::DisplayMode mode)
{
    // Written through a temporary file: a failed export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw data::Failure(QCoreApplication::translate("LabelReport", "The PDF file \"%1\" cannot be written: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Barcode labels"));
        render(&writer, mode);
    }
    // A job with no labels writes nothing: an existing file is kept rather than emptied.
    if (file.size() == 0) {
        file.cancelWriting();
        file.commit();
        throw data::Failure(QCoreApplication::translate("labels::TLabelReport",
                                                        "There are no labels to write to the PDF file \"%1\"; "
                                                        "the file was not changed.")
                                .arg(QDir::toNativeSeparators(path)));
    }
    if (!file.commit())
        throw data::Failure(QCoreApplication::translate("LabelReport", "The PDF file \"%1\" cannot be written: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace labels
