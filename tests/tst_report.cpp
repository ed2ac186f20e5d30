/*
 * Tests how a label report takes in records, lays them out in its display modes and delivers pages
 * as PDF, preview or print job, and how it refuses bad input. Many tests load the standard
 * template with a few records, attach handlers that add and hide an information box, run one way
 * of output, then compare what the handlers recorded with what the PDF holds. The PDFs are read
 * back with the command-line tools pdftotext and pdftoppm, which must be on the path. Dialogs are
 * answered by scripted hooks. The temporary folder and the print path set up in initTestCase() are
 * shared, while each test builds its own report.
 */
#include "labels/LabelReport.h"

#include "data/Failure.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/ReportPrinting.h"
#include "testsupport/QtPrinting.h"
#include "testsupport/ScriptedDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using labels::Record;
using labels::TLabelReport;

namespace {

// Written into the box and later searched for in the PDF text, so it must not occur in the
// template or in the records.
const QString infoText = QStringLiteral("信息框样张");

// Waits up to two minutes (120000 ms). A program that does not finish leaves only a warning, and
// the caller gets whatever had reached standard output by then, possibly nothing.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        qWarning("%s did not finish", qPrintable(program));
    return process.readAllStandardOutput();
}

// The "-" argument makes pdftotext write to standard output, which is where run() collects it.
QString pdfText(const QString &pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

/// Blue pixels of page 1 of @p pdf in the strip at the paper's bottom where the information
/// box sits (the last 0.5 cm).
int blueInBottomStrip(const QString &pdf)
{
    // With -singlefile pdftoppm adds no page number, so the image of "export.pdf" is
    // "export.pdf-page.png", beside the PDF.
    const QString prefix = pdf + QStringLiteral("-page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    // -1 differs from a count of zero, so a page that was never rendered fails both the "> 50" and
    // the "== 0" check.
    if (page.isNull())
        return -1;
    int blue = 0;
    // At the 100 dpi asked for above, 0.5 cm is 0.5 / 2.54 * 100 = 19.7, cut to 19 pixel rows.
    const int top = page.height() - int(0.5 / 2.54 * 100);
    for (int y = top; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(page.pixel(x, y));
            // White paper fails on red and green and black text fails on blue. An edge pixel
            // blended half with white, about (128, 128, 255), is not counted either.
            if (c.blue() > 150 && c.red() < 120 && c.green() < 120)
                ++blue;
        }
    return blue;
}

Record goods(const QString &code, const QString &name, const QString &barcode)
{
    return {{QStringLiteral("编码"), code}, {QStringLiteral("名称"), name}, {QStringLiteral("条码"), barcode},
            {QStringLiteral("销售价"), QStringLiteral("2.50")}};
}

// Append() has to come first, because setting a field with no pending record throws; Post() then
// stores the record. Names that the report has no field for are skipped silently.
void append(TLabelReport &report, const Record &values)
{
    report.DetailGrid().Recordset().Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (labels::LabelField *field = report.FieldByName(it.key()))
            field->setText(it.value());
    report.DetailGrid().Recordset().Post();
}

/// The standard template with @p count good records.
void loadStandard(TLabelReport &report, int count)
{
    report.Clear();
    QVERIFY(report.LoadFromStr(labels::templateToText(labels::standardTemplates().first().second)));
    report.PrepareRecordset();
    for (int i = 0; i < count; ++i)
        append(report, goods(QStringLiteral("SP%1").arg(i), QStringLiteral("绿茶%1").arg(i),
                             QStringLiteral("690123%1").arg(200000 + i)));
}

/// What the print run does with the report's events: an information box at every
/// initialisation, hidden when the report is laid out for printing on paper. It also records
/// what the handlers saw.
struct InfoBoxHandlers
{
    int initialisations = 0;
    QList<int> sectionModes;
    QList<int> boxesPerSection;

    void attach(TLabelReport &report)
    {
        QObject::connect(&report, &TLabelReport::OnInitialize, &report, [this, &report] {
            ++initialisations;
            labels::Control *box = report.FloatControls().Add(labels::ControlKind::TextBox);
            box->left = 0.2;
            // In centimetres: the box starts 0.4 above the paper's bottom edge and is 0.35 high,
            // so it ends 0.05 above the edge, inside the 0.5 strip that blueInBottomStrip() scans.
            box->top = report.DesignPaperLength() - 0.4;
            box->width = report.DesignPaperWidth() - 0.3;
            box->height = 0.35;
            box->text = infoText;
            // The highest byte is blue here, not red: the pixel test expects this box to come out
            // blue.
            box->color = 0xFF0000;
            box->font.pointSize = 8;
            box->name = QStringLiteral("InfoBox");
            box->layer = 1;
            box->textAlign = 34;
        });
        QObject::connect(&report, &TLabelReport::OnSectionFormat, &report, [this, &report](labels::LabelSection *) {
            sectionModes << report.DisplayMode();
            int boxes = 0;
            // Counts boxes by name whether visible or not, and before the hiding below, so a print
            // run still records 1 for each section.
            for (int i = 0; i < report.FloatControls().count(); ++i)
                boxes += report.FloatControls().at(i)->name == QLatin1String("InfoBox");
            boxesPerSection << boxes;
            // Mode 3 is Print, as the tests' comparisons show; preview arrives as 2 and export as
            // 4, and both leave the box visible.
            if (report.DisplayMode() == 3)
                if (labels::Control *box = report.ControlByName(QStringLiteral("InfoBox")))
                    box->visible = false;
        });
    }
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eventsPerGeneration();
    void infoBoxInPreviewAndExportOnly();
    void previewThenPrintFromPreview();
    void unencodableBarcodeStopsEverything();
    void printDialog();
    void printerFailure();
    void recordset();
    void appendBeyondLimit();
    void paperAndControls();
    void exportWithoutLabelsKeepsTheFile();

private:
    QTemporaryDir m_dir;
    labels::JobPrintPath m_printPath;
};

// Qt Test runs this before the other slots. The report side is given the address of a member, so
// the print path stays alive through all the tests.
void TestReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    labels::setReportPrintPath(&m_printPath);
}

void TestReport::eventsPerGeneration()
{
    TLabelReport report;
    // One record more than a sheet holds forces a second page, which separates once per generation
    // from once per page.
    loadStandard(report, 25);  // 24 labels per sheet: two pages
    InfoBoxHandlers handlers;
    handlers.attach(report);

    report.exportPdf(m_dir.filePath(QStringLiteral("events.pdf")));
    QCOMPARE(handlers.initialisations, 1);
    // One initialisation but two section events, one for each page, both in export mode.
    QCOMPARE(handlers.sectionModes, (QList<int>{4, 4}));

    QPdfWriter writer(m_dir.filePath(QStringLiteral("events-print.pdf")));
    QCOMPARE(report.render(&writer, labels::DisplayMode::Print), 2);
    QCOMPARE(handlers.initialisations, 2);
    QCOMPARE(handlers.sectionModes, (QList<int>{4, 4, 3, 3}));
    QCOMPARE(handlers.boxesPerSection, (QList<int>{1, 1, 1, 1}));
    // The box added during initialisation is gone after the run. Were it kept, the second
    // generation would have counted two boxes on its pages.
    QCOMPARE(report.FloatControls().count(), 0);
    QCOMPARE(report.DisplayMode(), int(labels::DisplayMode::Design));
}

void TestReport::infoBoxInPreviewAndExportOnly()
{
    TLabelReport report;
    loadStandard(report, 3);
    InfoBoxHandlers handlers;
    handlers.attach(report);

    const QString exported = m_dir.filePath(QStringLiteral("export.pdf"));
    report.exportPdf(exported);
    const QString printed = m_dir.filePath(QStringLiteral("print.pdf"));
    {
        // The inner scope destroys the writer, which finishes the PDF before pdftotext and
        // pdftoppm read it.
        QPdfWriter writer(printed);
        writer.setResolution(300);
        report.render(&writer, labels::DisplayMode::Print);
    }
    QVERIFY(pdfText(exported).contains(infoText));
    QVERIFY(blueInBottomStrip(exported) > 50);
    const QString printedText = pdfText(printed);
    // Finding the last of the three products (绿茶0 to 绿茶2) first proves that text was extracted, so
    // the missing box text below means a hidden box and not an empty result.
    QVERIFY(printedText.contains(QStringLiteral("绿茶2")));
    QVERIFY(!printedText.contains(infoText));
    QCOMPARE(blueInBottomStrip(printed), 0);
}

void TestReport::previewThenPrintFromPreview()
{
    TLabelReport report;
    loadStandard(report, 2);
    InfoBoxHandlers handlers;
    handlers.attach(report);
    testsupport::ScriptedDialogs dialogs;
    int previewPages = 0;
    // Replaced only when the hook reaches the export, so the final comparison with an empty string
    // also fails if the hook never ran.
    QString exportError = QStringLiteral("not called");
    bool printedFromPreview = false;
    const QString printed = m_dir.filePath(QStringLiteral("from-preview.pdf"));
    const QString exported = m_dir.filePath(QStringLiteral("from-preview-export.pdf"));
    // The print dialog of the preview's print command: the user prints to a file.
    dialogs.printDialogAnswer = true;
    // Runs while the dialog is notionally open and redirects the job to a PDF, so no real printer
    // is needed.
    dialogs.onPrintDialog = [&](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
    };
    dialogs.previewSourceHook = [&](const labels::PreviewSource &source) {
        // The preview paints the page in view; then the user prints, then exports.
        previewPages = source.pageCount;
        QImage page(400, 600, QImage::Format_RGB32);
        QPainter painter(&page);
        source.paintPage(0, painter, 96);
        painter.end();
        printedFromPreview = source.print();
        exportError.clear();
        try {
            source.exportPdf(exported);
        } catch (const data::Failure &failure) {
            exportError = failure.message();
        }
    };

    report.PrintPreview(true);
    // The preview and the print dialog opened from it; exporting from the preview opens no further
    // dialog.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("preview"));
    // The title tells how the barcode prints on a 203-dpi label printer: 2 dots a module, too
    // short for GS1's retail rule.
    const QString title = dialogs.shown.first().caption;
    QVERIFY2(title.startsWith(QStringLiteral("打印预览")) && title.contains(QStringLiteral("EAN-13"))
                 && title.contains(QStringLiteral("203 dpi")) && title.contains(QStringLiteral("GS1 不合格")),
             qPrintable(title));
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("print"));
    QCOMPARE(previewPages, 1);
    QVERIFY(printedFromPreview);
    // The preview's PDF is the print job written to a file: laid out as on paper too.
    QCOMPARE(handlers.sectionModes, (QList<int>{2, 3, 3}));
    QCOMPARE(handlers.boxesPerSection, (QList<int>{1, 1, 1}));
    QVERIFY(!pdfText(printed).contains(infoText));
    QCOMPARE(exportError, QString());
    QVERIFY(QFileInfo(exported).size() > 0);
    QVERIFY(!pdfText(exported).contains(infoText));
    QCOMPARE(report.FloatControls().count(), 0);
}

void TestReport::unencodableBarcodeStopsEverything()
{
    TLabelReport report;
    loadStandard(report, 2);
    // The last digit is wrong for EAN-13: 26 + 3 * 34 = 128 for the first twelve digits, so the
    // check digit would be 2, not 0. The bad record follows two good ones, so the whole set has to
    // be checked.
    append(report, goods(QStringLiteral("SP0099"), QStringLiteral("坏条码饼干"), QStringLiteral("6901234567890")));
    testsupport::ScriptedDialogs dialogs;
    dialogs.printDialogAnswer = true;

    const QString path = m_dir.filePath(QStringLiteral("kept.pdf"));
    {
        // The scope closes the file, so its contents are on disk before the export is tried.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier export");
    }
    // Returns the failure's message, or an empty string if the call went through, which is what
    // the isEmpty() checks below rely on.
    auto expectFailure = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const data::Failure &failure) {
            return failure.message();
        }
        return QString();
    };
    const QString message = expectFailure([&] { report.exportPdf(path); });
    // The message has to identify the record to the user by code, name and barcode.
    QVERIFY2(message.contains(QStringLiteral("SP0099")) && message.contains(QStringLiteral("坏条码饼干"))
                 && message.contains(QStringLiteral("6901234567890")),
             qPrintable(message));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier export"));

    QVERIFY(!expectFailure([&] { report.Print(true); }).isEmpty());
    QVERIFY(!expectFailure([&] { report.PrintPreview(true); }).isEmpty());
    // The dialog would have been accepted, so an empty list shows that the barcodes are checked
    // before a preview or print dialog opens.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestReport::printDialog()
{
    TLabelReport report;
    loadStandard(report, 2);
    InfoBoxHandlers handlers;
    handlers.attach(report);
    testsupport::ScriptedDialogs dialogs;
    const QString path = m_dir.filePath(QStringLiteral("printed.pdf"));
    QSizeF offeredPage;
    dialogs.onPrintDialog = [&](QPrinter *printer) {
        // Read before the hook changes the printer, so this is the page size the report itself set
        // up: A4, compared below in rounded millimetres.
        offeredPage = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
    };

    // The cancelled run comes first, while the output file cannot exist yet. No initialisation may
    // have happened either: layout starts only once the dialog is accepted.
    dialogs.printDialogAnswer = false;
    report.Print(true);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(handlers.initialisations, 0);

    dialogs.printDialogAnswer = true;
    report.Print(true);
    QCOMPARE(qRound(offeredPage.width()), 210);
    QCOMPARE(qRound(offeredPage.height()), 297);
    const QString text = pdfText(path);
    QVERIFY(text.contains(QStringLiteral("绿茶1")));
    QVERIFY(!text.contains(infoText));
    // A single entry: the accepted run laid out one page and the cancelled one added nothing.
    QCOMPARE(handlers.sectionModes, (QList<int>{3}));
}

void TestReport::printerFailure()
{
    TLabelReport report;
    loadStandard(report, 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF cannot be opened for writing; this must surface as a
    // data::Failure and not as a job that quietly printed nothing.
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("no-such-folder/out.pdf")));
    QVERIFY_THROWS_EXCEPTION(data::Failure, testsupport::printThroughQt(report, &printer));
}

void TestReport::recordset()
{
    TLabelReport report;
    loadStandard(report, 0);
    QVERIFY(report.FieldByName(QStringLiteral("产地")) == nullptr);
    labels::LabelField *code = report.FieldByName(QStringLiteral("编码"));
    QVERIFY(code);
    // Looking a field up again gives the same object, so callers may keep the pointer. Below, one
    // pointer fills two records in turn, since a field writes to whichever record is pending.
    QCOMPARE(report.FieldByName(QStringLiteral("编码")), code);

    QVERIFY_THROWS_EXCEPTION(data::Failure, code->setText(QStringLiteral("no record yet")));
    labels::LabelRecordset &set = report.DetailGrid().Recordset();
    set.Append();
    code->setText(QStringLiteral("A1"));
    set.Post();
    set.Append();
    code->setText(QStringLiteral("A2"));
    report.FieldByName(QStringLiteral("名称"))->setText(QStringLiteral("红茶"));
    set.Post();
    set.Post();  // nothing pending: no record
    QCOMPARE(set.recordCount(), 2);
    // A record holds just the fields that were set; the others are absent, not stored as empty
    // strings.
    QCOMPARE(set.record(0), (Record{{QStringLiteral("编码"), QStringLiteral("A1")}}));
    QCOMPARE(set.record(1).value(QStringLiteral("名称")), QStringLiteral("红茶"));

    report.PrepareRecordset();
    QCOMPARE(set.recordCount(), 0);
}

void TestReport::appendBeyondLimit()
{
    TLabelReport report;
    loadStandard(report, 0);
    labels::LabelRecordset &set = report.DetailGrid().Recordset();
    for (int i = 0; i < TLabelReport::maxRecords; ++i) {
        // A record posted with no field set still counts, so the limit is reached without filling
        // anything in.
        set.Append();
        set.Post();
    }
    try {
        set.Append();
        QFAIL("Append beyond the limit was accepted");
    } catch (const data::Failure &failure) {
        // The message must state the limit, and the refused Append() must leave the stored records
        // as they were.
        QVERIFY2(failure.message().contains(QString::number(TLabelReport::maxRecords)), qPrintable(failure.message()));
    }
    QCOMPARE(set.recordCount(), TLabelReport::maxRecords);
}

void TestReport::paperAndControls()
{
    TLabelReport report;
    // Works on a copy, so turning the paper does not alter the standard template. Landscape swaps
    // A4's 21.0 by 29.7 cm in the design measurements.
    labels::Template tpl = labels::standardTemplates().first().second;
    tpl.paper.landscape = true;
    report.setDefinition(tpl);
    QCOMPARE(report.DesignPaperWidth(), 29.7);
    QCOMPARE(report.DesignPaperLength(), 21.0);

    QVERIFY(report.ControlByName(QStringLiteral("不存在")) == nullptr);
    QCOMPARE(report.ControlByName(QStringLiteral("条码"))->kind, labels::ControlKind::Barcode);
    labels::Control *floating = report.FloatControls().Add(labels::ControlKind::Ellipse);
    floating->name = QStringLiteral("条码");
    // With the same name in both places, the floating control is found before the template's
    // barcode.
    QCOMPARE(report.ControlByName(QStringLiteral("条码"))->kind, labels::ControlKind::Ellipse);
    QVERIFY_THROWS_EXCEPTION(data::Failure, report.FloatControls().Add(labels::ControlKind(99)));
}

void TestReport::exportWithoutLabelsKeepsTheFile()
{
    TLabelReport report;
    loadStandard(report, 0);
    const QString path = m_dir.filePath(QStringLiteral("kept.pdf"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier export");
    // Closed before the export so that the text is on disk; the same object is reopened below to
    // read it back.
    old.close();
    // A print job with no labels, as the command line's PDF is, writes no page at all.
    QString message;
    try {
        report.exportPdf(path, labels::DisplayMode::Print);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an earlier export"));
    // The wildcard also catches a partial or temporary file left next to the target, so a failed
    // export must clean up after itself.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.pdf*")}, QDir::Files), QStringList{QStringLiteral("kept.pdf")});
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the definition.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
