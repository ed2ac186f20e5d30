#pragma once

#include "labels/DialogSeam.h"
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
class QPrinter;
class QWidget;

namespace labels {

/// One label record: field name → text. A record holds a dozen fields at most, so a flat list
/// searched in order is both smaller and faster than a hash; a hash's fixed cost per record
/// would dominate a job of many labels. Copies of a record share its data.
class Record
{
public:
    using Entry = std::pair<QString, QString>;

    class const_iterator
    {
    public:
        explicit const_iterator(QList<Entry>::const_iterator it) : m_it(it) {}
        const QString &key() const { return m_it->first; }
        const QString &value() const { return m_it->second; }
        const Entry &operator*() const { return *m_it; }
        const_iterator &operator++() { ++m_it; return *this; }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        QList<Entry>::const_iterator m_it;
    };

    Record() = default;
    Record(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    /// The text of @p name; @p fallback when the record has no such field.
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        for (const Entry &entry : m_entries)
            if (entry.first == name)
                return entry.second;
        return fallback;
    }
    bool contains(const QString &name) const
    {
        for (const Entry &entry : m_entries)
            if (entry.first == name)
                return true;
        return false;
    }
    /// Sets the text of @p name, adding the field when the record has none of that name.
    void insert(const QString &name, const QString &text) { (*this)[name] = text; }
    QString &operator[](const QString &name)
    {
        for (Entry &entry : m_entries)
            if (entry.first == name)
                return entry.second;
        m_entries.append({name, QString()});
        return m_entries.last().second;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const
    {
        QStringList names;
        for (const Entry &entry : m_entries)
            names << entry.first;
        return names;
    }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

    /// The same fields with the same texts, in any order.
    bool operator==(const Record &other) const
    {
        if (m_entries.size() != other.m_entries.size())
            return false;
        for (const Entry &entry : m_entries) {
            bool found = false;
            for (const Entry &theirs : other.m_entries)
                if (theirs.first == entry.first) {
                    found = theirs.second == entry.second;
                    break;
                }
            if (!found)
                return false;
        }
        return true;
    }
    bool operator!=(const Record &other) const { return !(*this == other); }

private:
    QList<Entry> m_entries;
};

/// The goods a record stands for, as the clerk knows them: its 编码 and 名称, blank-separated;
/// empty when it has neither.
QString recordGoods(const Record &record);

/// Calls @p visit once for every barcode that @p controls print over @p records: for each
/// visible barcode control, once per run of equal non-empty data (copies of one goods item
/// follow each other, so a run is looked at once), with the first record of the run and its
/// index. With @p useRecords false (controls printed with no record) each control is visited
/// once with empty values.
void forEachBarcodeData(const QList<Control> &controls, const std::vector<Record> &records, bool useRecords,
                        const std::function<void(const Control &control, const QString &data,
                                                 const Record &values, size_t index)> &visit);

class TLabelReport;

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

    /// A modal preview of the records; returns when it has closed. Throws data::Failure when
    /// a record cannot be laid out (a barcode that cannot be encoded).
    void PrintPreview(bool showModal);
    /// What the preview of the records shows: their pages, painted as they are viewed, with
    /// @p print as the preview's print command. The report must outlive the preview.
    PreviewSource previewSource(std::function<bool()> print);
    /// The print dialog (when @p showPrintDialog), then printing. Throws data::Failure on a
    /// record that cannot be laid out or a printer that fails; nothing is printed then.
    void Print(bool showPrintDialog);
    /// Prints without a dialog to @p printer (already set up: a CUPS printer or a PDF file).
    void printTo(QPrinter *printer);
    /// Writes the records to a PDF file without dialogs, laid out in @p mode: Export for a
    /// document, Print for a print job that goes to a file. Throws data::Failure on error.
    void exportPdf(const QString &path, labels::DisplayMode mode = labels::DisplayMode::Export);
    /// Paints every page of the records onto @p device in @p mode; returns the page count.
    int render(QPagedPaintDevice *device, labels::DisplayMode mode);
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

    /// Print(): false when the user cancelled the print dialog.
    bool printWithDialog(bool showPrintDialog);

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
};

} // namespace labels
