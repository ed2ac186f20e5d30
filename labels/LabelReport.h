#pragma once

#include "labels/DialogSeam.h"
#include "labels/Record.h"
#include "labels/RenderCache.h"
#include "labels/Template.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace labels {

class TLabelReport;

/// The page of @p tpl as @p device's page layout, with no margins, so that the painter's
/// origin is the paper's top-left corner.
void applyPageLayout(QPagedPaintDevice *device, const Template &tpl);

/// Where the report's Print and PrintPreview go: the program's one print path, from the
/// printing layer above the engine (printing/ReportPrinting.h), installed once at start-up or
/// by a test. Without one, Print and PrintPreview fail.
class ReportPrintPath
{
public:
    virtual ~ReportPrintPath() = default;
    /// The print dialog (when @p showPrintDialog), then the print job; false when the user
    /// cancelled.
    virtual bool print(TLabelReport &report, bool showPrintDialog) = 0;
    /// The modal preview of the report's records; returns when it has closed.
    virtual void preview(TLabelReport &report) = 0;
};
void setReportPrintPath(ReportPrintPath *path);
/// The installed print path, or null.
ReportPrintPath *installedReportPrintPath();

/// A declared field of the detail record set. Setting its text writes into the record that
/// is being appended.
class LabelField
{
public:
    LabelField(TLabelReport *report, QString name) : m_report(report), m_name(std::move(name)) {}
    const QString &name() const { return m_name; }
    void setText(const QString &text);

private:
    TLabelReport *m_report;
    QString m_name;
};

/// The detail record set: the label records of one generation, in order.
class LabelRecordset
{
public:
    explicit LabelRecordset(TLabelReport *report) : m_report(report) {}
    /// Starts a new record; its fields are empty until set.
    void Append();
    /// Stores the record started by Append. Without a pending record it does nothing.
    void Post();
    int recordCount() const { return int(m_records.size()); }
    const Record &record(int i) const { return m_records[size_t(i)]; }
    const std::vector<Record> &records() const { return m_records; }

private:
    friend class TLabelReport;
    friend class LabelField;
    TLabelReport *m_report;
    std::vector<Record> m_records;
    Record m_pending;
    bool m_hasPending = false;
};

class LabelDetailGrid
{
public:
    explicit LabelDetailGrid(LabelRecordset *set) : m_set(set) {}
    LabelRecordset &Recordset() { return *m_set; }

private:
    LabelRecordset *m_set;
};

/// The report-level (floating) controls.
class LabelControls
{
public:
    explicit LabelControls(TLabelReport *report) : m_report(report) {}
    /// Adds a control of @p kind with default settings and returns it. The pointer stays
    /// valid until the next change of the report's controls.
    Control *Add(ControlKind kind);
    int count() const;
    Control *at(int i);

private:
    TLabelReport *m_report;
};

/// A section being laid out (one page of labels).
struct LabelSection
{
    int pageIndex = 0;
};

/// The report object: one template definition, its detail record set, and generation of the
/// labels for preview, printing and export.
/// All member functions are to be called from the UI thread only.
class TLabelReport : public QObject
{
    Q_OBJECT
public:
    explicit TLabelReport(QObject *parent = nullptr);
    ~TLabelReport() override;

    void Clear();
    /// Replaces the definition by the template text. On bad text it returns false, the
    /// definition is empty and lastError() says what is wrong and where.
    bool LoadFromStr(const QString &data);
    QString SaveToStr() const;
    QString lastError() const { return m_lastError; }

    /// Empties the detail record set; it takes records with the declared fields.
    void PrepareRecordset();
    /// The declared field of that name, or nullptr when the template declares none.
    LabelField *FieldByName(const QString &name);
    LabelDetailGrid &DetailGrid() { return m_grid; }
    LabelControls &FloatControls() { return m_floatControls; }

    double DesignPaperWidth() const;   ///< in the template's unit, as oriented
    double DesignPaperLength() const;  ///< in the template's unit, as oriented
    int DisplayMode() const { return int(m_displayMode); }
    /// A control of the label or a floating control with that name, or nullptr.
    Control *ControlByName(const QString &name);

    /// A modal preview of the records through the installed print path; returns when it has
    /// closed. Throws data::Failure when a record cannot be laid out (a barcode that cannot be
    /// encoded).
    void PrintPreview(bool showModal);
    /// What the preview of the records shows: their pages, painted as they are viewed, with
    /// @p print as the preview's print command. The report must outlive the preview.
    PreviewSource previewSource(std::function<bool()> print);
    /// The print dialog (when @p showPrintDialog), then printing, through the installed print
    /// path. Throws data::Failure on a record that cannot be laid out or a printer that fails;
    /// nothing is printed then.
    void Print(bool showPrintDialog);
    /// Writes the records to a PDF file without dialogs, laid out in @p mode: Export for a
    /// document, Print for a print job that goes to a file. Throws data::Failure on error.
    void exportPdf(const QString &path, labels::DisplayMode mode = labels::DisplayMode::Export);
    /// Paints every page of the records onto @p device in @p mode; returns the page count.
    /// @p deviceName names the device in the failure when it cannot be painted on.
    int render(QPagedPaintDevice *device, labels::DisplayMode mode, const QString &deviceName = QString());
    /// Paints every page for printing into an image of the fed page at @p dpiX × @p dpiY (white
    /// ground, barcodes on that grid) and hands each to @p page in order; returns the page
    /// count (0 without records). Throws data::Failure as render() does.
    int renderImages(int dpiX, int dpiY, const std::function<void(const QImage &)> &page);
    /// Paints page @p page (0-based, of pageCount()) with the painter's origin at the page's
    /// top-left corner, laid out at @p dpiX × @p dpiY in @p mode; checks that page's barcodes
    /// only. The preview paints each page this way as it is viewed. Throws data::Failure as
    /// render() does, and for a page the report does not have.
    void renderPage(int page, QPainter &painter, int dpiX, int dpiY, labels::DisplayMode mode);

    /// The name of the template the report was loaded from, for messages; set by the print run.
    const QString &templateName() const { return m_templateName; }
    void setTemplateName(const QString &name) { m_templateName = name; }
    /// A printer the print dialog starts on (the one last used for the template); empty for
    /// the system's default. After Print() the printer that was printed on, if any.
    const QString &printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }

    /// A report of its own with the same definition, names and records from @p firstRecord on,
    /// and no event handlers connected: a print job lays it out on a thread of its own while
    /// this report stays with the window. Copies of the records share their texts.
    std::unique_ptr<TLabelReport> detachedCopy(size_t firstRecord = 0) const;

    int pageCount() const;
    const Template &definition() const { return m_template; }
    Template &definition() { return m_template; }
    void setDefinition(const Template &t) { m_template = t; }
    LabelRecordset &recordset() { return m_recordset; }
    const LabelRecordset &recordset() const { return m_recordset; }

    /// The largest number of records one generation takes; Append beyond it throws.
    static constexpr int maxRecords = 1000000;

Q_SIGNALS:
    void OnInitialize();
    void OnSectionFormat(labels::LabelSection *pSender);

private:
    /// One generation: pages are begun by @p beginPage (which returns the painter to use) and
    /// ended by @p endPage; painting is laid out at dpiX × dpiY.
    /// Only the pages from @p firstPage to before @p lastPage (-1: to the end) are laid out,
    /// and only their barcodes checked; returns the number of pages laid out.
    int generate(labels::DisplayMode mode, int dpiX, int dpiY,
                 const std::function<QPainter *(int page)> &beginPage,
                 const std::function<void(QPainter *)> &endPage, int firstPage = 0, int lastPage = -1);

    friend class LabelField;
    friend class LabelControls;
    friend class LabelRecordset;

    Template m_template;
    QString m_lastError;
    LabelRecordset m_recordset{this};
    LabelDetailGrid m_grid{&m_recordset};
    LabelControls m_floatControls{this};
    std::vector<std::unique_ptr<LabelField>> m_fields;
    QString m_templateName;
    QString m_printerName;
    labels::DisplayMode m_displayMode = labels::DisplayMode::Design;
    /// What painting this report's labels reuses; on the report's thread only (a detached
    /// copy painted on a worker has its own).
    RenderCache m_renderCache;
};

} // namespace labels
