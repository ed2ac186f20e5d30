// Printing on the printers of a shop's counter, through a CUPS scheduler, an LPrint server and
// socket sinks that this test starts itself: CUPS's own Zebra ZPL driver at 203 and 300 dpi,
// an LPrint driverless ZPL printer behind an IPP queue, CUPS's DYMO driver, a PostScript
// office queue, raw ZPL and TSPL queues and a label printer reached directly at socket://.
// What each printer would receive is decoded back into bitmaps; every label is measured and
// its barcodes are read with zbarimg.
#include "ProgramFolder.h"
#include "ReportFixture.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterDestination.h"
#include "printing/PrinterDriver.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/TcpPort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace labels;
using testsupport::ReceivedLabel;

namespace {

struct Goods
{
    QString code, name, barcode;
};

// Two EAN-13 goods and one whose barcode is a shop's own code (Code 128); the second is
// printed twice, so that a run holds copies.
const QList<Goods> goods = {
    {QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")},
    {QStringLiteral("A002"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")},
    {QStringLiteral("A002"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")},
    {QStringLiteral("A003"), QStringLiteral("圆珠笔"), QStringLiteral("123")},
};

QStringList expectedScans(const Goods &g)
{
    return {(g.barcode.size() == 13 ? QStringLiteral("EAN-13:") : QStringLiteral("CODE-128:")) + g.barcode};
}

Template rollTemplate()
{
    return standardTemplate(QStringLiteral("热敏标签40x30"));
}

Control &barcodeOf(Template &tpl)
{
    for (Control &control : tpl.controls)
        if (control.kind == ControlKind::Barcode)
            return control;
    qFatal("no barcode");
}

/// Loads @p tpl into @p report as the print run does and appends one record per goods.
void load(TLabelReport &report, const Template &tpl, const QString &name, const QList<Goods> &list)
{
    loadGoods(report, tpl, name, list, QStringLiteral("2.50"));
}

QList<ReceivedLabel> expand(const QList<ReceivedLabel> &labels)
{
    QList<ReceivedLabel> out;
    for (const ReceivedLabel &label : labels)
        for (int i = 0; i < label.copies; ++i)
            out.append({label.image, 1, label.origin, label.speed});
    return out;
}

int dots(double mm, int dpi)
{
    return qRound(mm * dpi / 25.4);
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::CupsServer> m_cups;
    std::unique_ptr<testsupport::LprintServer> m_lprint;
    std::map<QString, std::unique_ptr<testsupport::SocketSink>> m_sinks;
    QTemporaryDir m_programDir;

    using Run = ProgramRun;

    /// Runs the built program from a folder of its own on the demo account sets, printing
    /// through @p cupsServer.
    Run run(const QStringList &arguments, const QString &cupsServer)
    {
        return runProgram(m_programDir, arguments, cupsServer);
    }

    testsupport::SocketSink &sink(const QString &queue)
    {
        auto &slot = m_sinks[queue];
        if (!slot)
            slot = std::make_unique<testsupport::SocketSink>();
        return *slot;
    }

    /// The labels that @p queue's sink received for one job of @p expected labels: the
    /// streams of all its connections (a host may ask for the printer's status on one of its
    /// own), decoded in @p language, once that many labels have arrived or after a minute.
    QList<ReceivedLabel> received(const QString &queue, const QString &language, int expected)
    {
        const auto decoded = [&] {
            QByteArray joined;
            for (const QByteArray &stream : sink(queue).streams())
                joined += stream;
            return expand(language == u"tspl"   ? testsupport::decodeTspl(joined)
                          : language == u"dymo" ? testsupport::decodeDymo(joined)
                                                : testsupport::decodeZpl(joined));
        };
        for (int waited = 0; waited < 60000 && decoded().size() < expected; waited += 200)
            QTest::qWait(200);
        // A moment more, so that labels beyond the expected ones would be seen too.
        QTest::qWait(300);
        const QList<ReceivedLabel> labels = decoded();
        sink(queue).clear();
        return labels;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(testsupport::CupsServer::available() && testsupport::LprintServer::available(),
                 "cupsd, lpadmin and lprint are needed: run scripts/setup.sh");
        setUpProgramFolder(m_programDir, QByteArray(), true);
        m_cups = std::make_unique<testsupport::CupsServer>();
        // Before the first call into libcups, which keeps the server it found.
        qputenv("CUPS_SERVER", m_cups->server().toUtf8());
        const QString zebra = QStringLiteral("drv:///sample.drv/zebra.ppd");
        m_cups->addQueue(QStringLiteral("Zebra203"), sink(QStringLiteral("Zebra203")).uri(), zebra);
        m_cups->addQueue(QStringLiteral("Zebra300"), sink(QStringLiteral("Zebra300")).uri(), zebra,
                         {QStringLiteral("Resolution=300dpi")});
        m_cups->addQueue(QStringLiteral("Dymo"), sink(QStringLiteral("Dymo")).uri(),
                         QStringLiteral("drv:///sample.drv/dymo.ppd"));
        m_cups->addQueue(QStringLiteral("Office"), sink(QStringLiteral("Office")).uri(),
                         QStringLiteral("drv:///sample.drv/generic.ppd"));
        m_cups->addQueue(QStringLiteral("RawZpl"), sink(QStringLiteral("RawZpl")).uri());
        m_cups->addQueue(QStringLiteral("RawTspl"), sink(QStringLiteral("RawTspl")).uri());
        m_cups->addQueue(QStringLiteral("Stopped"), sink(QStringLiteral("Stopped")).uri());
        m_cups->admin(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("out of labels"), QStringLiteral("Stopped")});
        m_cups->addQueue(QStringLiteral("Rejecting"), sink(QStringLiteral("Rejecting")).uri());
        m_cups->admin(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("head open"), QStringLiteral("Rejecting")});

        m_lprint = std::make_unique<testsupport::LprintServer>();
        m_lprint->addPrinter(QStringLiteral("zpl2"), sink(QStringLiteral("LPrint")).uri(), QStringLiteral("zpl_2inch-203dpi-dt"));
        m_cups->addQueue(QStringLiteral("LPrint"), m_lprint->printerUri(QStringLiteral("zpl2")), QStringLiteral("everywhere"));
        // LPrint knocks at the device once when the printer is added.
        sink(QStringLiteral("LPrint")).waitForStreams(1, 2000);
        sink(QStringLiteral("LPrint")).clear();
    }

    void cleanupTestCase()
    {
        m_cups.reset();
        m_lprint.reset();
        m_sinks.clear();
    }

    /// The roll label on every label printer: one 40 mm × 30 mm label per record, width across
    /// the head, every barcode readable.
    void rollLabelOnEveryQueue_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("language");  // what the printer receives
        QTest::addColumn<int>("dpi");
        QTest::newRow("CUPS Zebra ZPL driver, 203 dpi") << "Zebra203" << "zpl" << 203;
        QTest::newRow("CUPS Zebra ZPL driver, 300 dpi") << "Zebra300" << "zpl" << 300;
        QTest::newRow("LPrint driverless ZPL") << "LPrint" << "zpl" << 203;
        QTest::newRow("raw queue, ZPL") << "RawZpl" << "zpl" << 203;
        QTest::newRow("raw queue, TSPL") << "RawTspl" << "tspl" << 203;
        QTest::newRow("socket:// printer, ZPL") << "socket" << "zpl" << 203;
    }

    void rollLabelOnEveryQueue()
    {
        QFETCH(QString, queue);
        QFETCH(QString, language);
        QFETCH(int, dpi);
        TLabelReport report;
        load(report, rollTemplate(), QStringLiteral("热敏标签40x30"), goods);
        LabelPrinterSettings settings;
        if (language == u"tspl")
            settings.driver = printerDriver(QStringLiteral("tspl"));
        const QString printer = queue == u"socket" ? sink(queue).uri() : queue;

        const PrintedJob job = printOnPrinter(report, printer, settings);
        QCOMPARE(job.dpi, dpi);
        const QList<ReceivedLabel> labels = received(queue, language, goods.size());
        QCOMPARE(labels.size(), goods.size());
        for (int i = 0; i < labels.size(); ++i) {
            const QImage &image = labels[i].image;
            // Across the head 40 mm (rows are whole bytes, so up to 7 dots more), along the
            // feed 30 mm.
            QVERIFY2(qAbs(image.width() - dots(40, dpi)) <= 8,
                     qPrintable(QStringLiteral("label %1 is %2 dots across").arg(i).arg(image.width())));
            QVERIFY2(qAbs(image.height() - dots(30, dpi)) <= 3,
                     qPrintable(QStringLiteral("label %1 is %2 dots long").arg(i).arg(image.height())));
            QCOMPARE(testsupport::scanBarcodes(image), expectedScans(goods[i]));
        }
    }

    /// A QR code, and labels designed upright but fed turned: the program turns the content,
    /// the printer gets the label with its width across the head.
    void qrAndRotatedOnRoll_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSizeF>("fedMm");  // across the head × along the feed
        const QSizeF roll(40, 30);
        QTest::newRow("QR code, CUPS Zebra 203 dpi") << "Zebra203" << "zpl" << 203 << "qr" << roll;
        QTest::newRow("QR code, raw ZPL") << "RawZpl" << "zpl" << 203 << "qr" << roll;
        QTest::newRow("rotated on the roll, CUPS Zebra 300 dpi") << "Zebra300" << "zpl" << 300 << "rotated" << roll;
        QTest::newRow("rotated on the roll, raw ZPL") << "RawZpl" << "zpl" << 203 << "rotated" << roll;
        // The DYMO driver has no custom sizes: its 1.4 × 3.5 in address label, designed across.
        QTest::newRow("DYMO address label, rotated on the roll")
            << "Dymo" << "dymo" << 300 << "dymo" << QSizeF(35.56, 88.9);
    }

    void qrAndRotatedOnRoll()
    {
        QFETCH(QString, queue);
        QFETCH(QString, language);
        QFETCH(int, dpi);
        QFETCH(QString, kind);
        QFETCH(QSizeF, fedMm);
        Template tpl = rollTemplate();
        QStringList expected = expectedScans(goods[0]);
        if (kind == u"qr") {
            Control &code = barcodeOf(tpl);
            code.symbology = QStringLiteral("qr");
            code.field.clear();
            code.text = QStringLiteral("[#编码#] [#名称#]");
            code.left = 1.3;
            code.top = 1.4;
            code.width = 1.5;
            code.height = 1.5;
            expected = {QStringLiteral("QR-Code:A001 矿泉水550ml")};
        } else {
            // Designed upright: the paper is the label as it is read, turned on the roll.
            tpl.paper.width = tpl.layout.labelWidth = fedMm.height() / 10;
            tpl.paper.height = tpl.layout.labelHeight = fedMm.width() / 10;
            for (Control &control : tpl.controls)
                control.width = std::min(control.width, tpl.paper.width - 0.1);
            // Clear of the 5.3 mm at each end of the label that DYMO's driver leaves unprinted.
            Control &code = barcodeOf(tpl);
            code.left = kind == u"dymo" ? 0.7 : 0.05;
            code.width = std::min(4.0, tpl.paper.width - 0.1);
            code.top = tpl.paper.height * 0.45;
            code.height = tpl.paper.height * 0.5;
            tpl.printer.rotatedOnRoll = true;
        }
        TLabelReport report;
        load(report, tpl, QStringLiteral("试样"), {goods[0]});
        QCOMPARE(printOnPrinter(report, queue, LabelPrinterSettings()).dpi, dpi);
        const QList<ReceivedLabel> labels = received(queue, language, 1);
        QCOMPARE(labels.size(), 1);
        const QImage &image = labels[0].image;
        // Rows are whole bytes; DYMO's driver sends only the width inside its margins of 0.5 mm.
        const int across = dots(fedMm.width(), dpi);
        QVERIFY2(qAbs(image.width() - across) <= std::max(8, across / 25) && qAbs(image.height() - dots(fedMm.height(), dpi)) <= 3,
                 qPrintable(QStringLiteral("the label is %1 × %2 dots").arg(image.width()).arg(image.height())));
        QCOMPARE(testsupport::scanBarcodes(image), expected);
    }

    /// The A4 sheet of 24 labels keeps its portrait sheet on the office printer.
    void a4SheetOnOfficeQueue()
    {
        TLabelReport report;
        const QList<Goods> three = {goods[0], goods[1], goods[3]};
        load(report, standardTemplate(QStringLiteral("标准模板")), QStringLiteral("标准模板"), three);
        printOnPrinter(report, QStringLiteral("Office"), LabelPrinterSettings());
        const QList<QByteArray> streams = sink(QStringLiteral("Office")).waitForStreams(1, 60000);
        sink(QStringLiteral("Office")).clear();
        QCOMPARE(streams.size(), 1);
        const QList<QImage> pages = testsupport::rasterisePostScript(streams.first(), 300);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(qAbs(pages[0].width() - dots(210, 300)) <= 3 && qAbs(pages[0].height() - dots(297, 300)) <= 3,
                 qPrintable(QStringLiteral("the page is %1 × %2").arg(pages[0].width()).arg(pages[0].height())));
        QStringList expected;
        for (const Goods &g : three)
            expected += expectedScans(g);
        expected.sort();
        QCOMPARE(testsupport::scanBarcodes(pages[0]), expected);
    }

    /// What is refused before anything reaches a printer.
    void refusals_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("unknown printer")
            << "NoSuch" << "" << QStringList{"\"NoSuch\"", "Zebra203", "LPrint", "RawTspl"};
        QTest::newRow("stopped queue") << "Stopped" << "" << QStringList{"\"Stopped\"", "stopped", "out of labels"};
        QTest::newRow("queue that rejects jobs")
            << "Rejecting" << "" << QStringList{"\"Rejecting\"", "does not accept", "head open"};
        QTest::newRow("no media of the label's size")
            << "Dymo" << "" << QStringList{"\"Dymo\"", "40 × 30 mm", "试样"};
        QTest::newRow("label wider than the printer's media")
            << "LPrint" << "wide" << QStringList{"\"LPrint\"", "120 × 30 mm", "试样"};
        QTest::newRow("A4 sheet on a roll label printer's driver queue")
            << "Zebra203" << "a4" << QStringList{"\"Zebra203\"", "标准模板", "roll", "A001 矿泉水550ml"};
        QTest::newRow("A4 sheet on a raw label printer queue")
            << "RawZpl" << "a4" << QStringList{"\"RawZpl\"", "标准模板", "roll", "A001 矿泉水550ml"};
        QTest::newRow("EAN-13 modules below 2 dots at 203 dpi")
            << "Zebra203" << "narrow" << QStringList{"6901028075862", "A001", "矿泉水550ml", "试样", "203 dpi"};
    }

    void refusals()
    {
        QFETCH(QString, queue);
        QFETCH(QString, change);
        QFETCH(QStringList, message);
        Template tpl = change == u"a4" ? standardTemplate(QStringLiteral("标准模板")) : rollTemplate();
        if (change == u"wide") {
            tpl.paper.width = tpl.layout.labelWidth = 12.0;
        } else if (change == u"narrow") {
            barcodeOf(tpl).width = 2.0;
        }
        TLabelReport report;
        load(report, tpl, change == u"a4" ? QStringLiteral("标准模板") : QStringLiteral("试样"), {goods[0]});
        QString failure;
        try {
            printOnPrinter(report, queue, LabelPrinterSettings());
        } catch (const data::Failure &f) {
            failure = f.message();
            QVERIFY(f.isPrinterRefusal());
        }
        for (const QString &part : message)
            QVERIFY2(failure.contains(part), qPrintable(failure));
        QTest::qWait(300);
        for (const auto &entry : m_sinks)
            QVERIFY2(entry.second->streams().isEmpty(), qPrintable(entry.first));
    }

    /// --copies order: a purchase order whose lines carry quantities, printed straight to a
    /// label printer's port; every goods item comes out as many times as its lines add up to.
    void commandLinePrintsOrderQuantities()
    {
        const QStringList order = {QStringLiteral("purchase"), QStringLiteral("CG20261201-002")};
        const Run lookup = run(QStringList{QStringLiteral("--lookup")} + order, m_cups->server());
        QCOMPARE(lookup.status, 0);
        const QStringList lines = lookup.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);
        QVERIFY2(lines.first().endsWith(QStringLiteral(",数量")), qPrintable(lines.first()));
        std::map<QString, int> expected;  // scanned barcode → labels
        int total = 0;
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(u',');
            QCOMPARE(cells.size(), 14);
            const int quantity = cells.at(13).toInt();
            expected[QStringLiteral("EAN-13:") + cells.at(7)] += quantity;
            total += quantity;
        }
        QVERIFY(total > int(lines.size()));  // more labels than lines: the quantities count

        const Run printed = run(QStringList{QStringLiteral("--print")} + order
                                    + QStringList{QStringLiteral("--copies"), QStringLiteral("order"),
                                                  QStringLiteral("--printer"), sink(QStringLiteral("socket")).uri()},
                                m_cups->server());
        QVERIFY2(printed.status == 0, qPrintable(printed.err));
        const QList<ReceivedLabel> labels = received(QStringLiteral("socket"), QStringLiteral("zpl"), total);
        QCOMPARE(labels.size(), total);
        // One scan per distinct label image: the copies of a goods item are the same dots.
        std::map<QString, int> counted;
        QList<QPair<QImage, QString>> scanned;
        for (const ReceivedLabel &label : labels) {
            QString code;
            for (const auto &known : std::as_const(scanned))
                if (known.first == label.image)
                    code = known.second;
            if (code.isEmpty()) {
                code = testsupport::scanBarcodes(label.image).join(u' ');
                scanned.append({label.image, code});
            }
            ++counted[code];
        }
        QCOMPARE(counted, expected);

        // The run is in the print history, and reprints from it: one goods item as printed,
        // then the whole run with today's data.
        const Run listed = run({QStringLiteral("--history"), QStringLiteral("CG20261201-002")}, m_cups->server());
        QCOMPARE(listed.status, 0);
        const QStringList fields = listed.out.section(u'\n', 0, 0).split(u'\t');
        QCOMPARE(fields.value(2), QStringLiteral("总店"));  // the set the look-up opened
        QCOMPARE(fields.value(3), QStringLiteral("采购订单 CG20261201-002"));
        QCOMPARE(fields.value(5), sink(QStringLiteral("socket")).uri());
        QCOMPARE(fields.value(6), QString::number(total));
        QCOMPARE(fields.value(7), QStringLiteral("已完成"));
        const QStringList first = lines.at(1).split(u',');
        const int firstCopies = expected[QStringLiteral("EAN-13:") + first.at(7)];
        const Run one = run({QStringLiteral("--reprint"), fields.value(0), QStringLiteral("--goods"), first.at(0)},
                            m_cups->server());
        QVERIFY2(one.status == 0, qPrintable(one.err));
        const QList<ReceivedLabel> again = received(QStringLiteral("socket"), QStringLiteral("zpl"), firstCopies);
        QCOMPARE(again.size(), firstCopies);
        QCOMPARE(testsupport::scanBarcodes(again.first().image), QStringList{QStringLiteral("EAN-13:") + first.at(7)});
        const Run whole = run({QStringLiteral("--reprint"), fields.value(0), QStringLiteral("--today")}, m_cups->server());
        QVERIFY2(whole.status == 0, qPrintable(whole.err));
        QCOMPARE(received(QStringLiteral("socket"), QStringLiteral("zpl"), total).size(), total);
        const Run after = run({QStringLiteral("--history")}, m_cups->server());
        QCOMPARE(after.out.count(u'\n'), listed.out.count(u'\n') + 2);

        // A look-up that gives no order is refused before anything is printed.
        const Run refused = run({QStringLiteral("--print"), QStringLiteral("barcode"), QStringLiteral("6901028075862"),
                                 QStringLiteral("--copies"), QStringLiteral("order"), QStringLiteral("--printer"),
                                 sink(QStringLiteral("socket")).uri()},
                                m_cups->server());
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("--copies order")), qPrintable(refused.err));
        QTest::qWait(300);
        QVERIFY(sink(QStringLiteral("socket")).streams().isEmpty());
    }

    /// The command line prints a purchase order on the roll label printer, one label per goods
    /// row, each 40 mm across and 30 mm along with the goods' barcode.
    void commandLinePrintsPurchaseOrder()
    {
        const QStringList order = {QStringLiteral("purchase"), QStringLiteral("CG20261201-001")};
        const Run lookup = run(QStringList{QStringLiteral("--lookup")} + order, m_cups->server());
        QCOMPARE(lookup.status, 0);
        QStringList expected;
        const QStringList lines = lookup.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        for (const QString &line : lines)
            expected << QStringLiteral("EAN-13:") + line.split(u',').value(7);
        QVERIFY(expected.size() >= 2);

        const Run printed = run(QStringList{QStringLiteral("--print")} + order
                                    + QStringList{QStringLiteral("--printer"), QStringLiteral("Zebra203")},
                                m_cups->server());
        QCOMPARE(printed.status, 0);
        const QList<ReceivedLabel> labels = received(QStringLiteral("Zebra203"), QStringLiteral("zpl"), expected.size());
        QCOMPARE(labels.size(), expected.size());
        for (int i = 0; i < labels.size(); ++i) {
            QCOMPARE(labels[i].image.size(), QSize(320, 240));
            QCOMPARE(testsupport::scanBarcodes(labels[i].image), QStringList{expected[i]});
        }

        // The same labels as a PDF of what that printer will image, and nothing printed.
        const QString pdf = m_programDir.filePath(QStringLiteral("as-printed.pdf"));
        const Run previewed = run(QStringList{QStringLiteral("--print")} + order
                                      + QStringList{QStringLiteral("--printer"), QStringLiteral("Zebra203"),
                                                    QStringLiteral("--pdf"), pdf},
                                  m_cups->server());
        QVERIFY2(previewed.status == 0, qPrintable(previewed.err));
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("203"), QStringLiteral("-gray"), pdf,
                                                    m_programDir.filePath(QStringLiteral("page"))});
        QVERIFY(pdftoppm.waitForFinished(60000));
        const QStringList pages = QDir(m_programDir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QImage page(m_programDir.filePath(pages[i]));
            // 40 mm is 319.7 dots: pdftoppm cuts the fraction.
            QVERIFY2(qAbs(page.width() - 320) <= 1 && page.height() == 240, qPrintable(pages[i]));
            QCOMPARE(testsupport::scanBarcodes(page), QStringList{expected[i]});
        }
        QVERIFY(sink(QStringLiteral("Zebra203")).streams().isEmpty());
    }

    /// An unknown printer, or none at all, ends the run with the reason; nothing is printed.
    void commandLineRefusesPrinter_data()
    {
        QTest::addColumn<bool>("noServer");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("message");
        // The command line speaks Chinese.
        QTest::newRow("unknown printer") << false << "NoSuch" << QStringList{"没有打印机“NoSuch”", "Zebra203", "RawZpl"};
        // The printing system named by CUPS_SERVER is not there: said so, with its address.
        QTest::newRow("no printing system") << true << "Zebra203" << QStringList{"“Zebra203”", "无法连接打印系统“127.0.0.1"};
    }

    void commandLineRefusesPrinter()
    {
        QFETCH(bool, noServer);
        QFETCH(QString, printer);
        QFETCH(QStringList, message);
        testsupport::TcpPort closed;
        const QString server = noServer ? QStringLiteral("127.0.0.1:%1").arg(closed.port()) : m_cups->server();
        const Run r = run({QStringLiteral("--print"), QStringLiteral("purchase"), QStringLiteral("CG20261201-001"),
                           QStringLiteral("--printer"), printer},
                          server);
        // Every refusal about the printer exits 3.
        QCOMPARE(r.status, 3);
        for (const QString &part : message)
            QVERIFY2(r.err.contains(part), qPrintable(r.err));
        QTest::qWait(300);
        for (const auto &entry : m_sinks)
            QVERIFY2(entry.second->streams().isEmpty(), qPrintable(entry.first));
    }

    /// The installation's printer settings: the section of every printer, the printer's own
    /// keys over it, and what the printer then receives.
    void printerSettings()
    {
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("install.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[printer]\nlanguage=tspl\ngap_mm=3\n[printer RawTspl]\ndarkness=12\n[printer Bad]\ndpi=many\n"
                  "[printer Cal]\noffset_x_mm=1.5\noffset_y_mm=-0.5\nspeed=3\n[printer Far]\noffset_x_mm=11\n"
                  "[printer Fast]\nspeed=15\n");
        ini.close();
        const LabelPrinterSettings defaults = LabelPrinterSettings::load(QDir::tempPath() + QStringLiteral("/none"), QStringLiteral("RawTspl"));
        QVERIFY(!defaults.driver);
        QCOMPARE(defaults.jobWaitS, 120);
        QCOMPARE(defaults.dpi, 203);
        QCOMPARE(defaults.darkness, -1);
        const LabelPrinterSettings settings = LabelPrinterSettings::load(dir.path(), QStringLiteral("RawTspl"));
        QCOMPARE(settings.driver, printerDriver(QStringLiteral("tspl")));
        QCOMPARE(settings.gapMm, 3.0);
        QCOMPARE(settings.darkness, 12);
        QVERIFY_THROWS_EXCEPTION(data::Failure, LabelPrinterSettings::load(dir.path(), QStringLiteral("Bad")));
        QCOMPARE(settings.offsetXMm, 0.0);
        QCOMPARE(settings.speed, -1);
        const LabelPrinterSettings cal = LabelPrinterSettings::load(dir.path(), QStringLiteral("Cal"));
        QCOMPARE(cal.offsetXMm, 1.5);
        QCOMPARE(cal.offsetYMm, -0.5);
        QCOMPARE(cal.offsetXDots(300), 18);
        QCOMPARE(cal.speed, 3);
        for (const char *bad : {"Far", "Fast"})
            QVERIFY_THROWS_EXCEPTION(data::Failure, LabelPrinterSettings::load(dir.path(), QLatin1String(bad)));

        TLabelReport report;
        load(report, rollTemplate(), QStringLiteral("热敏标签40x30"), {goods[0]});
        printOnPrinter(report, QStringLiteral("RawTspl"), settings, 3);
        const QList<QByteArray> streams = sink(QStringLiteral("RawTspl")).waitForStreams(1, 60000);
        QCOMPARE(streams.size(), 1);
        QVERIFY(streams[0].contains("SIZE 40.0 mm,30.0 mm\r\nGAP 3.0 mm,0 mm\r\n"));
        QVERIFY(streams[0].contains("DENSITY 12\r\n"));
        const QList<ReceivedLabel> labels = received(QStringLiteral("RawTspl"), QStringLiteral("tspl"), 1);
        QCOMPARE(labels.size(), 3);
    }

    /// A printer's calibration: the whole label moves by the offset on the printer's dots
    /// (the printer's own origin commands, or the bitmap of a driver queue) and the speed goes
    /// out in the printer's language, to a driver queue through its driver's speed option.
    void calibrationMovesTheLabel_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("language");
        QTest::newRow("raw ZPL") << "RawZpl" << "zpl";
        QTest::newRow("raw TSPL") << "RawTspl" << "tspl";
        QTest::newRow("socket:// ZPL") << "socket" << "zpl";
        QTest::newRow("CUPS Zebra driver") << "Zebra203" << "zpl";
    }

    void calibrationMovesTheLabel()
    {
        QFETCH(QString, queue);
        QFETCH(QString, language);
        const QString printer = queue == u"socket" ? sink(queue).uri() : queue;
        LabelPrinterSettings settings;
        if (language == u"tspl")
            settings.driver = printerDriver(QStringLiteral("tspl"));
        const auto printOnce = [&](const LabelPrinterSettings &s) {
            TLabelReport report;
            load(report, rollTemplate(), QStringLiteral("热敏标签40x30"), {goods[0]});
            printOnPrinter(report, printer, s, 1);
            const QList<ReceivedLabel> labels = received(queue, language, 1);
            return labels.value(0);
        };
        const ReceivedLabel plain = printOnce(settings);
        LabelPrinterSettings calibrated = settings;
        calibrated.offsetXMm = 2.0;   // 16 dots to the right at 203 dpi
        calibrated.offsetYMm = -1.0;  // 8 dots up
        calibrated.speed = 4;
        const ReceivedLabel moved = printOnce(calibrated);
        QVERIFY(!plain.image.isNull() && !moved.image.isNull());
        if (queue == u"Zebra203") {
            // The driver gets a page of the label's size with the label's dots moved on it.
            const auto inked = [](const QImage &image) {
                QRect box;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (qGray(image.pixel(x, y)) < 128)
                            box |= QRect(x, y, 1, 1);
                return box;
            };
            const QRect before = inked(plain.image);
            const QRect after = inked(moved.image);
            QVERIFY2(after.topLeft() - before.topLeft() == QPoint(16, -8),
                     qPrintable(QStringLiteral("%1,%2 → %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
            QCOMPARE(moved.image.size(), plain.image.size());
        } else {
            QCOMPARE(moved.origin - plain.origin, QPoint(16, -8));
            QCOMPARE(moved.image, plain.image);
        }
        // The driver queue gets the speed through its own option, which its filter writes.
        QCOMPARE(plain.speed, 0);
        QCOMPARE(moved.speed, 4);
    }

    /// The printer's grid as CUPS gives it, for PPD queues and driverless ones.
    void resolutionsFromCups()
    {
        QCOMPARE(findPrinter(QStringLiteral("Zebra203"))->dpiX, 203);
        QCOMPARE(findPrinter(QStringLiteral("Zebra300"))->dpiX, 300);
        QCOMPARE(findPrinter(QStringLiteral("LPrint"))->dpiX, 203);
        QVERIFY(findPrinter(QStringLiteral("RawZpl"))->raw);
        QVERIFY(!findPrinter(QStringLiteral("Zebra203"))->raw);
        QVERIFY(!findPrinter(QStringLiteral("NoSuch")));
        QCOMPARE(minimumModuleDots(QStringLiteral("ean13"), 203 / 25.4), 2);
        QCOMPARE(minimumModuleDots(QStringLiteral("ean13"), 300 / 25.4), 3);
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
