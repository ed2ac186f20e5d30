/*
 * Paints label templates to PDF pages and to images and checks the outcome from outside: page
 * counts, text and positions with command-line PDF tools, barcodes with barcode readers, shapes
 * and glyphs by their pixels. Tests of whole reports set the definition, prepare the recordset and
 * append records before they export or render; others paint straight onto an image through
 * paintLabel() or paintControl(). The numbered records come from goods(), and the expected values
 * are taken from it too, so both sides change together. The merge and shown-text tests compare
 * strings without painting. Files written on the way share one temporary directory.
 */
#include "labels/Renderer.h"
#include "labels/ShownText.h"

#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/Gs1Standing.h"
#include "printing/ReadBack.h"
#include "testsupport/MatrixCodes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using labels::Record;
using labels::Template;

// Lets a Template travel in a QVariant, which addColumn() and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(labels::Template)

namespace {

/// Runs a command-line tool and returns its standard output; an empty result on failure, with
/// the reason recorded as a test warning.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that does not start, runs past 120 seconds or crashes counts as failed. The exit code
    // is not looked at, so output of a tool that ends with a nonzero code is still returned.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish", qPrintable(program));
        return {};
    }
    return process.readAllStandardOutput();
}

// Joins what two readers find in one picture. A matrix code whose text is already in the list is
// not added again, so a symbol both readers can read counts once and callers can compare the size
// with the number of labels.
QStringList decodeBarcodes(const QString &pngPath)
{
    // With --raw each line is the bare data, without the symbology's name in front.
    const QString out = QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pngPath}));
    QStringList decoded = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // zbar reads no DataMatrix: the food label's GS1 DataMatrix is read by ZXing-cpp.
    for (const QString &text : testsupport::decodeMatrixCodes(pngPath))
        if (!decoded.contains(text))
            decoded << text;
    return decoded;
}

QString pdfText(const QString &pdf, int page)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                  QString::number(page), pdf, QStringLiteral("-")}));
}

int pdfPageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Output without a page count, including the empty result of a failed run, gives -1, which
    // matches no expected count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Page @p page of @p pdf as a PNG at @p dpi; returns its path.
QString pdfPagePng(const QString &pdf, int page, int dpi)
{
    // The page number in the prefix keeps pictures of different pages of one PDF apart.
    const QString prefix = pdf + QStringLiteral("-p%1").arg(page);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    // With -singlefile pdftoppm adds no page number of its own, so the name is known beforehand.
    // The path is returned even when the tool failed.
    return prefix + QStringLiteral(".png");
}

/// The goods item number @p i, as the print run fills its record.
Record goods(int i)
{
    const QString n = QString::number(i);
    // Values carry the item number so that a mix-up of records shows. Item 1 has the code SP0001
    // and the barcode 690123100001; those are 12 digits, and an EAN-13 adds a check digit, which
    // is why the tests look for the barcode inside the decoded text instead of comparing for
    // equality. The 号 after the number keeps the name of item 1 from being found inside that of
    // item 11.
    return {
        {QStringLiteral("编码"), QStringLiteral("SP%1").arg(i, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("名称"), QStringLiteral("矿泉水%1号").arg(n)},
        {QStringLiteral("规格"), QStringLiteral("550ml")},
        {QStringLiteral("单位"), QStringLiteral("瓶")},
        {QStringLiteral("销售价"), QStringLiteral("%1.50").arg(i)},
        {QStringLiteral("条码"), QStringLiteral("690123%1").arg(100000 + i)},
        {QStringLiteral("厂家"), QStringLiteral("农夫山泉")},
        {QStringLiteral("一级批发价"), QStringLiteral("%1.10").arg(i)},
        {QStringLiteral("二级批发价"), QStringLiteral("%1.20").arg(i)},
        {QStringLiteral("三级批发价"), QStringLiteral("%1.30").arg(i)},
        {QStringLiteral("四级批发价"), QStringLiteral("%1.40").arg(i)},
        {QStringLiteral("五级批发价"), QStringLiteral("%1.45").arg(i)},
        // What a food label is given at printing and works out from it.
        {QStringLiteral("生产日期"), QStringLiteral("2027-01-04")},
        {QStringLiteral("保质期"), QStringLiteral("180")},
        {QStringLiteral("到期日"), QStringLiteral("2027-07-03")},
        {QStringLiteral("批号"), QStringLiteral("B%1").arg(i)},
        {QStringLiteral("序号"), n},
    };
}

// Adds goods numbered from first to first + count - 1. The report must already have its definition
// and a prepared recordset.
void appendRecords(labels::TLabelReport &report, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        report.DetailGrid().Recordset().Append();
        const Record values = goods(i);
        // The record holds more fields than a template may declare. FieldByName() gives null for
        // the others, and they are passed over.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (labels::LabelField *field = report.FieldByName(it.key()))
                field->setText(it.value());
        report.DetailGrid().Recordset().Post();
    }
}

/// True when a control of the template shows the field @p name.
bool shows(const Template &tpl, const QString &name)
{
    // A field can be shown in two ways: bound to the control directly, or named as [#name#] within
    // its text. Tests ask this before they expect a value that not every template prints.
    return std::any_of(tpl.controls.begin(), tpl.controls.end(), [&name](const labels::Control &c) {
        return c.field == name || c.text.contains(QStringLiteral("[#%1#]").arg(name));
    });
}

QImage whiteImage(const QSizeF &mm, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    // Rounded up so that a started dot is kept: 50 mm at 203 dpi are 399.6 dots and give 400.
    QImage image(int(std::ceil(mm.width() * dotsPerMm)), int(std::ceil(mm.height() * dotsPerMm)),
                 QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre; 203 dpi become 7992.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined pixels, and inkBounds() would count the dark ones as ink.
    image.fill(Qt::white);
    return image;
}

// Gives the smallest rectangle around all pixels darker than mid-grey, in dots. Pure red has a
// grey of 87 and counts as ink too. An image without ink gives a null QRect, which shapes() relies
// on.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The rectangle is copied as it is, so it is in millimetres only when the template's unit is
// Millimetre, as the callers set it.
labels::Control textBox(const QString &text, double pointSize, QRectF rectMm)
{
    labels::Control c;
    c.kind = labels::ControlKind::TextBox;
    c.text = text;
    c.font.pointSize = pointSize;
    c.left = rectMm.left();
    c.top = rectMm.top();
    c.width = rectMm.width();
    c.height = rectMm.height();
    // Centred both ways, so the middle of the text can be compared with the middle of the
    // rectangle.
    c.textAlign = labels::AlignHCenter | labels::AlignVCenter;
    return c;
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void standardTemplateToPdf_data();
    void standardTemplateToPdf();
    void labelToPng_data();
    void labelToPng();
    void starterLabelsReadBackAndStandAsGs1Asks_data();
    void starterLabelsReadBackAndStandAsGs1Asks();
    void pageLayout();
    void glyphHeight_data();
    void glyphHeight();
    void shapes();
    void damagedPictureIsAnError();
    void mergeText_data();
    void mergeText();
    void shownText_data();
    void shownText();
    void controlCharactersShown();

private:
    // Holds the PDFs and PNGs of all slots and is deleted with the test object. File names must
    // therefore differ between tests and rows; most are built from the row's tag.
    QTemporaryDir m_dir;
};

void TestRender::initTestCase()
{
    // A failure here makes Qt Test skip all the other slots, which could not write their files.
    QVERIFY(m_dir.isValid());
}

void TestRender::standardTemplateToPdf_data()
{
    QTest::addColumn<Template>("tpl");
    // The template's name becomes the row's tag and later the name of its PDF.
    for (const auto &entry : labels::standardTemplates())
        QTest::newRow(entry.first.toUtf8().constData()) << entry.second;
}

void TestRender::standardTemplateToPdf()
{
    QFETCH(Template, tpl);
    labels::TLabelReport report;
    report.setDefinition(tpl);
    report.PrepareRecordset();
    const int perPage = labels::labelsPerPage(tpl);
    appendRecords(report, 1, perPage + 1);  // a full page and one label on the second

    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    report.exportPdf(pdf);
    QCOMPARE(pdfPageCount(pdf), 2);

    const QString first = pdfText(pdf, 1);
    for (int i = 1; i <= perPage; ++i) {
        QVERIFY2(first.contains(goods(i).value(QStringLiteral("名称"))), qPrintable(first));
        QVERIFY(first.contains(goods(i).value(QStringLiteral("销售价"))));
    }
    if (shows(tpl, QStringLiteral("厂家")))
        QVERIFY(first.contains(QStringLiteral("农夫山泉")));
    // 1.45 is the price of item 1, which is on the first page whatever the number of labels per
    // page.
    if (shows(tpl, QStringLiteral("五级批发价")))
        QVERIFY(first.contains(QStringLiteral("五级批发价：1.45")));
    // The extra item must be on the second page only; finding it on the first would mean that the
    // page took more labels than labelsPerPage() says.
    QVERIFY(!first.contains(goods(perPage + 1).value(QStringLiteral("名称"))));
    QVERIFY(pdfText(pdf, 2).contains(goods(perPage + 1).value(QStringLiteral("名称"))));

    QStringList decoded = decodeBarcodes(pdfPagePng(pdf, 1, 300));
    // Together with the loop below, this makes the match one to one: no symbol too many and none
    // missing.
    QCOMPARE(decoded.size(), perPage);
    for (int i = 1; i <= perPage; ++i) {
        const QString data = goods(i).value(QStringLiteral("条码"));
        const auto it = std::find_if(decoded.begin(), decoded.end(),
                                     [&data](const QString &d) { return d.contains(data); });
        QVERIFY2(it != decoded.end(), qPrintable(data + QStringLiteral(" not in ") + decoded.join(QLatin1Char(','))));
        // A decoded symbol is used up by its label, so one barcode printed twice cannot stand for
        // two items.
        decoded.erase(it);
    }
}

void TestRender::labelToPng_data()
{
    QTest::addColumn<Template>("tpl");
    QTest::addColumn<int>("dpi");
    for (const auto &entry : labels::standardTemplates())
        for (int dpi : {203, 300})
            QTest::addRow("%s %d dpi", entry.first.toUtf8().constData(), dpi) << entry.second << dpi;
}

void TestRender::labelToPng()
{
    QFETCH(Template, tpl);
    QFETCH(int, dpi);
    // Template sizes are in the template's own unit, while the image and the painter's coordinates
    // below are in millimetres.
    const double k = labels::mmPerUnit(tpl.unit);
    QImage image = whiteImage(QSizeF(tpl.layout.labelWidth * k, tpl.layout.labelHeight * k), dpi);
    QPainter painter(&image);
    // One painter unit is now a millimetre, about 7.99 dots at 203 dpi. The context below has to
    // be given the same resolution.
    painter.scale(dpi / 25.4, dpi / 25.4);
    labels::RenderContext context;
    context.dotsPerMm = dpi / 25.4;
    context.mode = labels::DisplayMode::Print;
    labels::paintLabel(painter, tpl, goods(7), context);
    painter.end();

    const QString png = m_dir.filePath(QStringLiteral("label-%1-%2.png").arg(QTest::currentDataTag()).arg(dpi));
    QVERIFY(image.save(png));
    const QStringList decoded = decodeBarcodes(png);
    // The macro returns from the slot on failure, so first() is not reached with an empty list.
    QCOMPARE(decoded.size(), 1);
    QVERIFY2(decoded.first().contains(goods(7).value(QStringLiteral("条码"))), qPrintable(decoded.first()));
}

void TestRender::starterLabelsReadBackAndStandAsGs1Asks_data()
{
    QTest::addColumn<Template>("tpl");
    QTest::addColumn<int>("dpi");
    for (const auto &entry : labels::standardTemplates())
        if (entry.first.startsWith(QStringLiteral("价签")) || entry.first.startsWith(QStringLiteral("食品标签")))
            for (int dpi : {203, 300})
                QTest::addRow("%s %d dpi", entry.first.toUtf8().constData(), dpi) << entry.second << dpi;
}

void TestRender::starterLabelsReadBackAndStandAsGs1Asks()
{
    QFETCH(Template, tpl);
    QFETCH(int, dpi);
    labels::TLabelReport report;
    report.setDefinition(tpl);
    report.PrepareRecordset();
    appendRecords(report, 1, 2);
    // Every barcode reads back from the printer's own bitmap (a refusal otherwise)...
    std::vector<labels::UnreadableLabel> skipped;
    // Counts the bitmaps handed over. Two records are loaded, but how many bitmaps they make
    // depends on the template, so only at least one is asked for.
    int pages = 0;
    labels::renderCheckedBitmaps(report, dpi, false, &skipped, [&pages](const QImage &) { ++pages; });
    QVERIFY(pages >= 1);
    QVERIFY(skipped.empty());
    // ...and the EAN-13 of the price tags is 合格, not only under the thermal allowance.
    const QStringList warnings = labels::gs1Warnings(tpl, report.recordset().records(), dpi);
    // The warnings themselves are the failure message, so a failing row tells which rule was
    // missed.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestRender::pageLayout()
{
    // 3 × 2 labels of 50 × 30 mm with gaps and margins; the first sheet is used from its third
    // label on, so 9 records fill slots 2..5 of page 1 and slots 0..4 of page 2.
    Template tpl;
    tpl.unit = labels::Unit::Millimetre;
    // The labels fit the sheet: 5 + 3 × 50 + 2 × 4 = 163 of 170 mm across, and 8 + 2 × 30 + 2 = 70
    // of 80 mm down.
    tpl.paper = {QStringLiteral("Custom"), 170, 80, false, 5, 8, 0, 0};
    tpl.layout = {50, 30, 3, 2, 4, 2, 2};
    tpl.fields = QStringList{QStringLiteral("编码")};
    // The box leaves 2 mm on every side of the 50 × 30 mm label, so its centre, 25 and 15 mm, is
    // the label's own centre.
    labels::Control code = textBox(QString(), 10, QRectF(2, 2, 46, 26));
    code.kind = labels::ControlKind::MergeText;
    code.text = QStringLiteral("[#编码#]");
    tpl.controls = {code};

    labels::TLabelReport report;
    report.setDefinition(tpl);
    report.PrepareRecordset();
    // Numbering starts at 0, so the item number equals the record's index in the loop below.
    appendRecords(report, 0, 9);
    const QString pdf = m_dir.filePath(QStringLiteral("layout.pdf"));
    report.exportPdf(pdf);

    // With -bbox pdftotext writes every word with its box in points, measured from the top left of
    // the page.
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    // A page's words run over many lines, so the dot must match line breaks; the lazy group ends
    // at the nearest closing tag and does not swallow the next page.
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">(.*?)</page>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    constexpr double mmPerPt = 25.4 / 72.0;

    QList<QHash<QString, QPointF>> pages;  // word → centre in mm, per page
    for (auto pm = pageRe.globalMatch(html); pm.hasNext();) {
        const QRegularExpressionMatch page = pm.next();
        QCOMPARE(qRound(page.captured(1).toDouble() * mmPerPt), 170);
        QCOMPARE(qRound(page.captured(2).toDouble() * mmPerPt), 80);
        QHash<QString, QPointF> words;
        for (auto wm = wordRe.globalMatch(page.captured(3)); wm.hasNext();) {
            const QRegularExpressionMatch w = wm.next();
            words.insert(w.captured(5), QPointF((w.captured(1).toDouble() + w.captured(3).toDouble()) / 2,
                                                (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2) * mmPerPt);
        }
        pages.append(words);
    }
    // Checked before the pages are indexed, because a failure returns here.
    QCOMPARE(pages.size(), 2);
    // The words are hash keys, but every code is different, so the size is the number of labels on
    // the page.
    QCOMPARE(pages[0].size(), 4);
    QCOMPARE(pages[1].size(), 5);
    for (int i = 0; i < 9; ++i) {
        const int page = i < 4 ? 0 : 1;
        // Record 3 takes slot 5, the last of the first sheet, and record 4 starts the second at
        // slot 0.
        const int slot = i < 4 ? i + 2 : i - 4;
        // Label width and gap make a pitch of 54 mm across and 32 mm down. Slot 5 is column 2, row
        // 1, so its corner is at 113 and 40 mm.
        const QRectF label(5 + (slot % 3) * 54, 8 + (slot / 3) * 32, 50, 30);
        const QString name = goods(i).value(QStringLiteral("编码"));
        QVERIFY2(pages[page].contains(name), qPrintable(name));
        const QPointF centre = pages[page].value(name);
        // The 2 mm allow for the word's box not being centred exactly. They are far below either
        // pitch, so a label in the wrong slot cannot pass.
        QVERIFY2(qAbs(centre.x() - label.center().x()) < 2 && qAbs(centre.y() - label.center().y()) < 2,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(centre.x()).arg(centre.y())));
    }
}

void TestRender::glyphHeight_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96 dpi") << 96.0;
    QTest::newRow("203 dpi") << 203.0;
    QTest::newRow("600 dpi") << 600.0;
}

void TestRender::glyphHeight()
{
    // A 36-point ideograph is 12.7 mm on its em square at any resolution; its ink is a little
    // less than the em.
    QFETCH(double, dpi);
    Template tpl;
    tpl.unit = labels::Unit::Millimetre;
    QImage image = whiteImage(QSizeF(40, 30), dpi);
    QPainter painter(&image);
    painter.scale(dpi / 25.4, dpi / 25.4);
    labels::RenderContext context;
    context.dotsPerMm = dpi / 25.4;
    labels::paintControl(painter, tpl, textBox(QStringLiteral("国"), 36, QRectF(0, 0, 40, 30)), {}, context);
    painter.end();
    // Back from dots to millimetres, so one range holds for every resolution.
    const double heightMm = inkBounds(image).height() / context.dotsPerMm;
    // 36 points are 36 / 72 × 25.4 = 12.7 mm, which makes the lower bound 9.525 mm. Text sized in
    // dots instead of millimetres would leave the range at some of the resolutions.
    QVERIFY2(heightMm > 0.75 * 12.7 && heightMm < 12.7, qPrintable(QString::number(heightMm)));
}

void TestRender::shapes()
{
    const double dpi = 300;
    const double dpm = dpi / 25.4;
    Template tpl;
    tpl.unit = labels::Unit::Millimetre;
    labels::Control box;
    box.kind = labels::ControlKind::Box;
    box.left = 2, box.top = 2, box.width = 16, box.height = 10;
    box.lineWidth = 1;
    box.filled = true;
    box.fillColor = 0x0000FF;  // red in 0x00BBGGRR
    labels::Control line;
    line.kind = labels::ControlKind::Line;
    // With a height of zero, the thickness can come only from lineWidth: half a millimetre, about
    // 6 dots at 300 dpi.
    line.left = 2, line.top = 16, line.width = 16, line.height = 0;
    line.lineWidth = 0.5;
    // A copy of the filled box, moved to free space below the line. If it were painted, its ink
    // could not be missed.
    labels::Control hidden = box;
    hidden.top = 20;
    hidden.visible = false;
    tpl.controls = {box, line, hidden};

    QImage image = whiteImage(QSizeF(20, 30), dpi);
    QPainter painter(&image);
    painter.scale(dpm, dpm);
    labels::RenderContext context;
    context.dotsPerMm = dpm;
    labels::paintLabel(painter, tpl, {}, context);
    painter.end();

    // Takes millimetres and gives the colour of the dot there. The probes lie well inside an area,
    // away from blended edges.
    auto at = [&](double x, double y) { return QColor(image.pixel(int(x * dpm), int(y * dpm))); };
    QCOMPARE(at(10, 7), QColor(Qt::red));     // fill
    QCOMPARE(at(2.5, 7), QColor(Qt::black));  // the frame, inside the control's rectangle
    QCOMPARE(at(1.5, 7), QColor(Qt::white));
    QCOMPARE(at(10, 16), QColor(Qt::black));  // horizontal line of zero height
    QCOMPARE(at(10, 17), QColor(Qt::white));
    // The strip starts at 19 mm, below the line and above the hidden box, and must hold no ink at
    // all.
    QCOMPARE(inkBounds(image.copy(0, int(19 * dpm), image.width(), int(10 * dpm))), QRect());
}

void TestRender::damagedPictureIsAnError()
{
    // A header that reads, data cut short: the picture cannot be painted, which must not pass
    // for a complete label.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "PNG"));
    Template tpl = labels::standardTemplates().first().second;
    labels::Control control;
    control.kind = labels::ControlKind::Image;
    control.name = QStringLiteral("商标");
    control.width = control.height = 5;
    // The closing chunk of a PNG has 12 bytes, so taking off 16 also damages the chunk before it,
    // while the size in the header can still be read.
    control.image = png.left(png.size() - 16);
    tpl.controls.append(control);

    // The painter is not scaled and the image is never looked at; only the failure matters here.
    QImage image = whiteImage(QSizeF(60, 40), 203);
    QPainter painter(&image);
    labels::RenderContext context;
    context.mode = labels::DisplayMode::Print;
    // Stays empty when nothing is thrown, and the check at the end then fails.
    QString message;
    try {
        labels::paintLabel(painter, tpl, goods(1), context);
    } catch (const data::Failure &failure) {
        message = failure.message();
    }
    QVERIFY2(message.contains(QStringLiteral("\"商标\"")) && message.contains(QStringLiteral("cannot be shown")),
             qPrintable(message));
}

void TestRender::mergeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two fields") << QStringLiteral("[#名称#]/[#单位#]") << QStringLiteral("可乐/瓶");
    // The record has no 售价, so the placeholder disappears and the text around it closes up.
    QTest::newRow("missing field is empty") << QStringLiteral("价[#售价#]元") << QStringLiteral("价元");
    QTest::newRow("repeated") << QStringLiteral("[#单位#][#单位#]") << QStringLiteral("瓶瓶");
    // 名称 is in the record, but without the closing #] this is plain text and is left alone.
    QTest::newRow("unterminated stays") << QStringLiteral("[#名称") << QStringLiteral("[#名称");
    QTest::newRow("no fields") << QStringLiteral("零售价") << QStringLiteral("零售价");
}

void TestRender::mergeText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    labels::Control c;
    c.kind = labels::ControlKind::MergeText;
    c.text = text;
    const Record values{{QStringLiteral("名称"), QStringLiteral("可乐")}, {QStringLiteral("单位"), QStringLiteral("瓶")}};
    // Only the text is resolved; nothing is painted.
    QCOMPARE(labels::resolvedText(c, values), expected);
}

void TestRender::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // This and the 6000 characters of words must stay longer than kShownTextChars, or the rows
    // that expect an ellipsis no longer hold.
    const QString cjk(5000, u'茶');
    const QString words = QStringLiteral("Iced lemon tea ").repeated(400);
    QTest::newRow("short text as it is") << QStringLiteral("冰红茶 500ml\n瓶") << QStringLiteral("冰红茶 500ml\n瓶");
    QTest::newRow("NUL shown, the rest kept") << QStringLiteral("冰红") + QChar(u'\0') + QStringLiteral("茶")
                                             << QStringLiteral("冰红␀茶");
    // Control characters turn into their visible pictures, 0x1B into U+241B for example, while
    // tab, carriage return and line feed stay as they are.
    QTest::newRow("other controls shown") << QStringLiteral("a\x01\x1b\x7f\tb\r\n") << QStringLiteral("a␁␛␡\tb\r\n");
    QTest::newRow("as long as a box shows")
        << cjk.left(labels::kShownTextChars) << cjk.left(labels::kShownTextChars);
    // Here the ellipsis comes on top of the limit, so the result has kShownTextChars + 1
    // characters; data::quoted() counts it within its limit.
    QTest::newRow("longer: cut with an ellipsis") << cjk << cjk.left(labels::kShownTextChars) + u'…';
    QTest::newRow("words cut likewise") << words << words.left(labels::kShownTextChars) + u'…';
    // 𠀀 (U+20000) is two UTF-16 units: the cut falls before it, not between them.
    const QString pairAtCut = QString(labels::kShownTextChars - 1, u'a') + QStringLiteral("𠀀b");
    // The pair would sit on both sides of the cut. It is dropped whole, which leaves one character
    // fewer before the ellipsis.
    QTest::newRow("no half of a surrogate pair")
        << pairAtCut << QString(labels::kShownTextChars - 1, u'a') + u'…';
}

void TestRender::shownText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(labels::shownText(text), shown);
}

void TestRender::controlCharactersShown()
{
    // A NUL inside a name neither vanishes nor ends the text: what follows it is painted too.
    const auto inkWidth = [](const QString &text) {
        Template tpl;
        tpl.unit = labels::Unit::Millimetre;
        QImage image = whiteImage(QSizeF(60, 20), 300);
        QPainter painter(&image);
        painter.scale(300 / 25.4, 300 / 25.4);
        // The context keeps its defaults: the widths are compared only with each other, and all
        // are painted the same way.
        labels::paintControl(painter, tpl, textBox(text, 20, QRectF(0, 0, 60, 20)), {}, labels::RenderContext{});
        painter.end();
        return inkBounds(image).width();
    };
    const int both = inkWidth(QStringLiteral("AB"));
    // Without this, a run that paints no text for AB would make the comparison below meaningless.
    QVERIFY(both > 0);
    // A NUL that vanished would give the same width as AB, and one that ended the text would give
    // only the width of A. Only a visible mark between the two letters makes it wider.
    QVERIFY2(inkWidth(QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B")) > both, "the NUL left no mark");
}

// Painting text needs fonts and so a GUI application object, which this macro creates. The moc
// file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRender)
#include "tst_render.moc"
