// Every barcode is read back from the very bitmap that goes to the printer: labels that read
// are handed on, a barcode covered by a picture or cut by the label's edge is refused (or its
// label left out), and each EAN/UPC barcode gets its standing against GS1's retail rule.
// The PDF of a roll label is a 1-bit image on a page of the label's exact size.
#include "ReportFixture.h"
#include "data/Failure.h"
#include "labels/Gs1Standing.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/LabelBitmap.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterLanguage.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDriver.h"
#include "printing/ReadBack.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace labels;

namespace {

struct Goods
{
    QString code, name, barcode;
};

/// A 40 × 30 mm roll label (in mm) with one barcode control of the goods' 条码.
Template rollWithBarcode(const QString &symbology, const QRectF &rectMm)
{
    Template tpl;
    tpl.unit = Unit::Millimetre;
    tpl.paper.width = tpl.layout.labelWidth = 40;
    tpl.paper.height = tpl.layout.labelHeight = 30;
    tpl.fields = QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("条码")};
    Control code;
    code.kind = ControlKind::Barcode;
    code.field = QStringLiteral("条码");
    code.symbology = symbology;
    code.left = rectMm.left();
    code.top = rectMm.top();
    code.width = rectMm.width();
    code.height = rectMm.height();
    code.font.pointSize = 6;
    tpl.controls << code;
    return tpl;
}

void load(TLabelReport &report, const Template &tpl, const QList<Goods> &list)
{
    loadGoods(report, tpl, QStringLiteral("试样"), list);
}

QByteArray blackPicture()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReadBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// The printer's 1-bit label is made straight from the painted rows: dot for dot what
    /// thresholding Qt's grey of the whole label gives, for black, white, greys of
    /// anti-aliased edges, colour and a label painted with transparency; and its rows are the
    /// ZPL and TSPL bitmaps unchanged.
    void labelBitmapIsTheThresholdedGrey_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGB32, as labels are painted") << int(QImage::Format_RGB32);
        QTest::newRow("premultiplied ARGB") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("another format") << int(QImage::Format_RGB888);
    }

    void labelBitmapIsTheThresholdedGrey()
    {
        QFETCH(int, format);
        QImage painted(331, 97, QImage::Format(format));
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            QLinearGradient grey(0, 0, 331, 0);
            grey.setColorAt(0, Qt::black);
            grey.setColorAt(1, Qt::white);
            painter.fillRect(0, 0, 331, 20, grey);
            QLinearGradient colour(0, 0, 331, 0);
            colour.setColorAt(0, Qt::red);
            colour.setColorAt(0.5, Qt::green);
            colour.setColorAt(1, Qt::blue);
            painter.fillRect(0, 20, 331, 20, colour);
            painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 18));
            painter.drawText(QRect(0, 40, 331, 40), Qt::AlignCenter, QStringLiteral("矿泉水 ¥2.50"));
            painter.setBrush(QColor(0, 0, 255, 120));
            painter.drawEllipse(QRect(200, 50, 60, 45));
        }
        const QImage bitmap = labels::labelBitmap(painted);
        const QImage grey = painted.convertToFormat(QImage::Format_Grayscale8);
        int black = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                const bool dark = grey.constScanLine(y)[x] < 128;
                black += dark;
                QCOMPARE(bitmap.pixelIndex(x, y), dark ? 1 : 0);
            }
        QVERIFY(black > 1000);
        int stride = 0;
        const QByteArray rows = labels::monoRows(bitmap, &stride);
        QCOMPARE(stride, (painted.width() + 7) / 8);
        QCOMPARE(rows, labels::monoRows(bitmap.convertToFormat(QImage::Format_RGB32), nullptr));
    }

    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    /// What the printer receives reads back for every symbology, upright and turned on the
    /// roll, at 203 and 300 dpi: no label is refused that a scanner would read.
    void readsBackEverySymbology_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("turned");
        const QString chinese = QStringLiteral("A001 矿泉水550ml");
        QTest::newRow("EAN-13, 203 dpi") << "auto" << "6901028075862" << 203 << false;
        QTest::newRow("EAN-13 of 12 digits, 300 dpi") << "ean13" << "690102807586" << 300 << false;
        QTest::newRow("EAN-13 turned on the roll, 300 dpi") << "ean13" << "6901028075862" << 300 << true;
        QTest::newRow("EAN-8") << "auto" << "96385074" << 203 << false;
        QTest::newRow("UPC-A") << "upca" << "036000291452" << 203 << false;
        QTest::newRow("ITF-14") << "itf14" << "16901028075869" << 203 << false;
        QTest::newRow("Code 128") << "auto" << "A001-x/7" << 203 << false;
        QTest::newRow("Code 128 turned on the roll") << "code128" << "A001-x/7" << 203 << true;
        QTest::newRow("Code 39") << "code39" << "A001-2026" << 300 << false;
        QTest::newRow("QR code of Chinese text") << "qr" << chinese << 203 << false;
        QTest::newRow("Data Matrix of Chinese text") << "datamatrix" << chinese << 300 << false;
    }

    void readsBackEverySymbology()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, data);
        QFETCH(int, dpi);
        QFETCH(bool, turned);
        const bool square = symbology == u"qr" || symbology == u"datamatrix";
        Template tpl = rollWithBarcode(symbology, square ? QRectF(2, 2, 20, 20) : QRectF(1.5, 8, 37, 20));
        tpl.printer.rotatedOnRoll = turned;
        TLabelReport report;
        load(report, tpl, {{QStringLiteral("A001"), QStringLiteral("矿泉水"), data}});
        int handed = -1;
        try {
            handed = renderCheckedBitmaps(report, dpi, false, nullptr, [](const QImage &) {});
        } catch (const data::Failure &failure) {
            QFAIL(qPrintable(failure.message()));
        }
        QCOMPARE(handed, 1);
    }

    /// A barcode covered by a picture, or so long that even one dot a module runs it off the
    /// label, does not read back: the run is refused naming the goods and the template, or
    /// with skipping the label is left out and the others are printed.
    void refusesWhatDoesNotReadBack_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("skip");
        QTest::newRow("covered by a picture") << "picture" << false;
        QTest::newRow("covered by a picture, the others printed") << "picture" << true;
        QTest::newRow("below one dot a module") << "squeezed" << false;
        QTest::newRow("below one dot a module, the others printed") << "squeezed" << true;
    }

    void refusesWhatDoesNotReadBack()
    {
        QFETCH(QString, fault);
        QFETCH(bool, skip);
        Template tpl = rollWithBarcode(QStringLiteral("auto"), QRectF(1.5, 8, 37, 20));
        QList<Goods> list = {{QStringLiteral("A004"), QStringLiteral("散装糖果"), QString()}};
        if (fault == u"picture") {
            Control picture;
            picture.kind = ControlKind::Image;
            picture.image = blackPicture();
            picture.keepAspect = false;
            picture.left = 15;
            picture.top = 8;
            picture.width = 8;
            picture.height = 20;
            tpl.controls << picture;
            list.prepend({QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")});
        } else {
            // 30 characters of Code 128 take 369 modules: at one dot each 46 mm, more than the
            // 40 mm label.
            list.prepend({QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("K9X7W5V3U1T8S6R4Q2P0N9M7L5J3H1")});
        }
        TLabelReport report;
        load(report, tpl, list);

        std::vector<UnreadableLabel> skipped;
        int handed = -1;
        QString refusal;
        try {
            handed = renderCheckedBitmaps(report, 203, skip, &skipped, [](const QImage &) {});
        } catch (const data::Failure &failure) {
            QVERIFY(failure.isRefusal());
            refusal = failure.message();
        }
        if (skip) {
            QCOMPARE(handed, 1);
            QCOMPARE(skipped.size(), size_t(1));
            QCOMPARE(skipped.front().goods, QStringLiteral("A001 矿泉水550ml"));
            QCOMPARE(skipped.front().record, size_t(0));
        } else {
            QCOMPARE(handed, -1);
            for (const QString &part : {QStringLiteral("试样"), QStringLiteral("A001 矿泉水550ml"), list[0].barcode})
                QVERIFY2(refusal.contains(part), qPrintable(refusal));
            QVERIFY2(!refusal.contains(QStringLiteral("A004")), qPrintable(refusal));
        }
    }

    /// The printer receives nothing of a run whose barcode is covered; with skipping it
    /// receives the label that reads and is told which one was left out.
    void printerGetsOnlyWhatReadsBack()
    {
        Template tpl = rollWithBarcode(QStringLiteral("auto"), QRectF(1.5, 8, 37, 20));
        Control picture;
        picture.kind = ControlKind::Image;
        picture.image = blackPicture();
        picture.keepAspect = false;
        picture.left = 15;
        picture.top = 8;
        picture.width = 8;
        picture.height = 20;
        tpl.controls << picture;
        const QList<Goods> list = {{QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")},
                                   {QStringLiteral("A004"), QStringLiteral("散装糖果"), QString()}};
        testsupport::SocketSink sink;
        TLabelReport report;
        load(report, tpl, list);
        QVERIFY_THROWS_EXCEPTION(data::Failure, printOnPrinter(report, sink.uri(), LabelPrinterSettings()));
        QTest::qWait(300);
        QVERIFY(sink.streams().isEmpty());

        PrintJob skipping(sink.uri(), LabelPrinterSettings());
        skipping.setSkipUnreadable(true);
        const PrintedJob job = skipping.print(report);
        QCOMPARE(job.pages, 1);
        QCOMPARE(job.skipped.size(), size_t(1));
        QCOMPARE(job.skipped.front().goods, QStringLiteral("A001 矿泉水550ml"));
        const QList<QByteArray> streams = sink.waitForStreams(1);
        QCOMPARE(streams.size(), 1);
        QCOMPARE(testsupport::decodeZpl(streams.front()).size(), 1);
    }

    /// GS1's retail rule for EAN/UPC at 203 and 300 dpi: the module in whole printer dots,
    /// bars above the digits at least 18.28 mm (EAN-8 14.58 mm), quiet zones of 11 and 7
    /// modules; 2 dots at 203 dpi only under the thermal allowance.
    void gs1Standing_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QRectF>("rectMm");  // in a label of 130 × 60 mm
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("moduleDots");
        QTest::addColumn<int>("standing");
        const int pass = int(Gs1Standing::Pass), thermal = int(Gs1Standing::ThermalOnly), fail = int(Gs1Standing::Fail);
        QTest::newRow("EAN-13, 3 dots at 203 dpi") << "ean13" << QRectF(3, 3, 44, 21.5) << 203 << 3 << pass;
        QTest::newRow("EAN-13, 4 dots at 300 dpi") << "ean13" << QRectF(3, 3, 44, 21.5) << 300 << 4 << pass;
        QTest::newRow("EAN-13, 3 dots at 203 dpi, bars too short") << "ean13" << QRectF(3, 3, 44, 14.5) << 203 << 3 << fail;
        QTest::newRow("EAN-13, 2 dots at 203 dpi, nominal height and wide quiet zones")
            << "ean13" << QRectF(3, 3, 33, 27) << 203 << 2 << thermal;
        QTest::newRow("EAN-13, 2 dots at 203 dpi, 80 % height") << "ean13" << QRectF(3, 3, 33, 21.5) << 203 << 2 << fail;
        QTest::newRow("EAN-13, 2 dots at 203 dpi, quiet zones of 2-dot modules")
            << "ean13" << QRectF(3, 3, 28.4, 27) << 203 << 2 << fail;
        QTest::newRow("EAN-13, 2 dots at 203 dpi, cut by the label's edge")
            << "ean13" << QRectF(-2, 3, 33, 27) << 203 << 2 << fail;
        QTest::newRow("EAN-13, 3 dots at 300 dpi, nominal height") << "ean13" << QRectF(3, 3, 35, 27) << 300 << 3 << thermal;
        QTest::newRow("EAN-13, 8 dots at 203 dpi, too wide") << "ean13" << QRectF(3, 3, 120, 40) << 203 << 8 << fail;
        QTest::newRow("UPC-A, 3 dots at 203 dpi") << "upca" << QRectF(3, 3, 44, 21.5) << 203 << 3 << pass;
        QTest::newRow("EAN-8, 3 dots at 203 dpi") << "ean8" << QRectF(3, 3, 33, 18) << 203 << 3 << pass;
        QTest::newRow("Code 128: not a retail symbol") << "code128" << QRectF(3, 3, 44, 10) << 203 << 2 << int(Gs1Standing::NotRetail);
    }

    void gs1Standing()
    {
        QFETCH(QString, symbology);
        QFETCH(QRectF, rectMm);
        QFETCH(int, dpi);
        QFETCH(int, moduleDots);
        QFETCH(int, standing);
        Template tpl = rollWithBarcode(symbology, rectMm);
        tpl.paper.width = tpl.layout.labelWidth = 130;
        tpl.paper.height = tpl.layout.labelHeight = 60;
        const BarcodeMeasure measure = measureBarcode(tpl, tpl.controls.front(), sampleBarcodeData(symbology), dpi / 25.4);
        const QString text = measureText(measure, dpi);
        QCOMPARE(measure.moduleDots, moduleDots);
        QVERIFY2(int(measure.standing) == standing, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("%1 dpi").arg(dpi)), qPrintable(text));
        if (measure.standing != Gs1Standing::Pass && measure.standing != Gs1Standing::NotRetail)
            QVERIFY2(!measure.reason.isEmpty(), qPrintable(text));
    }

    /// The starter roll template's EAN-13 is 合格 on the common label printers, and its
    /// labels read back.
    void starterRollTemplateIsRetailGrade_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("moduleDots");
        QTest::newRow("203 dpi") << 203 << 3;
        QTest::newRow("300 dpi") << 300 << 4;
    }

    void starterRollTemplateIsRetailGrade()
    {
        QFETCH(int, dpi);
        QFETCH(int, moduleDots);
        const Template tpl = standardTemplate(QStringLiteral("热敏标签50x30"));
        TLabelReport report;
        load(report, tpl, {{QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")}});
        QVERIFY(gs1Warnings(tpl, report.recordset().records(), dpi).isEmpty());
        for (const Control &control : tpl.controls) {
            if (control.kind != ControlKind::Barcode)
                continue;
            const BarcodeMeasure measure = measureBarcode(tpl, control, QStringLiteral("6901028075862"), dpi / 25.4);
            QCOMPARE(measure.moduleDots, moduleDots);
            QCOMPARE(gs1StandingText(measure.standing), QStringLiteral("合格"));
        }
        QCOMPARE(renderCheckedBitmaps(report, dpi, false, nullptr, [](const QImage &) {}), 1);
    }

    /// The PDF of a roll label as the printer images it: a page of the label's exact size in
    /// points and a 1-bit image of the printer's dots.
    void pdfIsTheExactBilevelLabel()
    {
        TLabelReport report;
        load(report, standardTemplate(QStringLiteral("热敏标签50x30")),
             {{QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")},
              {QStringLiteral("A002"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("labels.pdf"));
        LabelPrinterSettings settings;
        settings.driver = &queueDriver();
        const PrintedJob job = writePdfAsPrinted(report, path, QStringLiteral("socket://127.0.0.1:9"), settings);
        QCOMPARE(job.pages, 2);
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QStringLiteral("141.732 x 85.0394 pts")), qPrintable(info));
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n').mid(2);
        int listed = 0;
        for (const QString &line : images) {
            const QStringList columns = line.simplified().split(u' ');
            if (columns.size() < 8)
                continue;
            ++listed;
            // width, height, colour, components, bits per component
            QCOMPARE(columns.mid(3, 5), (QStringList{QStringLiteral("400"), QStringLiteral("240"), QStringLiteral("gray"),
                                                     QStringLiteral("1"), QStringLiteral("1")}));
        }
        QCOMPARE(listed, 2);
    }
};

QTEST_MAIN(TestReadBack)
#include "tst_readback.moc"
