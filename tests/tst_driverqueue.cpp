// What a CUPS driver queue images is, dot for dot, what the raw path sends: labels are printed
// through CUPS's Zebra ZPL driver (203 and 300 dpi) and an LPrint driverless ZPL printer on a
// private scheduler, what their printers receive is decoded back into bitmaps and compared
// with the raw ZPL of the same labels, dot by dot.
#include "ReportFixture.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/LabelBitmap.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterLanguage.h"
#include "printing/ReadBack.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"

#include <QTest>

#include <map>
#include <memory>

using namespace labels;
using testsupport::ReceivedLabel;

namespace {

// One row of test data. Its three texts are handed to loadGoods() by load() and end up in the
// template's fields and codes.
struct Goods
{
    QString code, name, barcode;
};

// The last two entries are identical, so one label occurs twice in a row. A stream may carry the
// pair as two labels or as one with a copy count of 2, and expand() makes both forms compare
// alike. The size of this list is also the number of labels the test expects from each queue.
const QList<Goods> goods = {
    {QStringLiteral("A001"), QStringLiteral("矿泉水550ml"), QStringLiteral("6901028075862")},
    {QStringLiteral("A002"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")},
    {QStringLiteral("A002"), QStringLiteral("绿茶"), QStringLiteral("6910048002680")},
};

/// A roll label of every kind of content: the 40 × 30 mm label with a QR code of Chinese text
/// beside its EAN-13 and a frame of hairlines, or the label turned on the roll.
Template labelOf(const QString &kind)
{
    // A kind other than "50x30" starts from the 40 × 30 template; "qr" and "rotated" then alter
    // it, and an unknown kind passes through as the plain label.
    Template tpl = standardTemplate(kind == u"50x30" ? QStringLiteral("热敏标签50x30") : QStringLiteral("热敏标签40x30"));
    if (kind == u"qr") {
        Control qr;
        qr.kind = ControlKind::Barcode;
        qr.symbology = QStringLiteral("qr");
        qr.text = QStringLiteral("[#编码#] [#名称#]");
        qr.left = 0.1;
        qr.top = 0.1;
        qr.width = 0.9;
        qr.height = 0.9;
        Control frame;
        // Lengths are in centimetres: 0.02 + 3.96 = 3.98 of 4.0 across and 0.02 + 2.96 = 2.98 of
        // 3.0 down, so the frame keeps the same narrow margin on all four sides.
        frame.kind = ControlKind::Box;
        frame.left = frame.top = 0.02;
        frame.width = 3.96;
        frame.height = 2.96;
        frame.lineWidth = 0;
        tpl.controls << qr << frame;
    } else if (kind == u"rotated") {
        // Paper and layout hold the label size separately, so both change together: 4.0 × 3.0
        // becomes 3.0 wide and 4.0 high.
        tpl.paper.width = tpl.layout.labelWidth = 3.0;
        tpl.paper.height = tpl.layout.labelHeight = 4.0;
        // Only the width is capped, to stay under the new 3.0 cm label width; positions remain as
        // the template has them.
        for (Control &control : tpl.controls)
            control.width = std::min(control.width, 2.9);
        for (Control &control : tpl.controls)
            if (control.kind == ControlKind::Barcode) {
                // The code moves to the lower part of the tall label: 0.05 + 2.9 = 2.95 of 3.0
                // across and 1.8 + 2.0 = 3.8 of 4.0 down.
                control.left = 0.05;
                control.top = 1.8;
                control.width = 2.9;
                control.height = 2.0;
            }
        tpl.printer.rotatedOnRoll = true;
    }
    return tpl;
}

void load(TLabelReport &report, const Template &tpl, const QList<Goods> &list)
{
    loadGoods(report, tpl, QStringLiteral("试样"), list, QStringLiteral("2.50"));
}

QList<QImage> expand(const QList<ReceivedLabel> &labels)
{
    // Unfolds copy counts into one image per printed label, in stream order: a label with copies 2
    // gives two equal images.
    QList<QImage> out;
    for (const ReceivedLabel &label : labels)
        for (int i = 0; i < label.copies; ++i)
            out.append(label.image);
    return out;
}

/// The labels of @p report as the raw path sends them: its ZPL, decoded.
QList<QImage> rawLabels(TLabelReport &report, int dpi)
{
    QByteArray zpl;
    // Each bitmap is sent with a count of 1, so equal neighbours stay separate here. Decoding the
    // ZPL again, rather than keeping the bitmaps, puts both sides of the comparison through the
    // same decoder.
    renderCheckedBitmaps(report, dpi, false, nullptr, [&](const QImage &bitmap) {
        zpl += zplLabel(bitmap, 1, dpi, LabelPrinterSettings());
    });
    return expand(testsupport::decodeZpl(zpl));
}

/// The dots where @p a and @p b differ; a dot beyond one image's edge counts as white there.
int differingDots(const QImage &a, const QImage &b, QPoint *first)
{
    int count = 0;
    const int width = std::max(a.width(), b.width());
    const int height = std::max(a.height(), b.height());
    // The bounds are tested before the pixel is read, so an image padded with white on the right
    // or at the bottom does not differ from a narrower one. Grey values below 128 count as black.
    const auto black = [](const QImage &image, int x, int y) {
        return x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
    };
    // Rows run outermost, so the first difference is the topmost one and the leftmost in its row.
    // Without a difference, first is left untouched.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(a, x, y) != black(b, x, y) && count++ == 0)
                *first = QPoint(x, y);
    return count;
}

} // namespace

class TestDriverQueue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testsupport::CupsServer> m_cups;
    std::unique_ptr<testsupport::LprintServer> m_lprint;
    std::map<QString, std::unique_ptr<testsupport::SocketSink>> m_sinks;

    // Creates the sink on first use and keeps it under the queue's name. received() looks it up by
    // the same name, so the uri given to a queue must come from the sink of that name.
    testsupport::SocketSink &sink(const QString &queue)
    {
        auto &slot = m_sinks[queue];
        if (!slot)
            slot = std::make_unique<testsupport::SocketSink>();
        return *slot;
    }

    QList<QImage> received(const QString &queue, int expected)
    {
        // Joins all streams before decoding, since labels may be spread over several connections,
        // and starts from scratch on each poll because more data may have arrived.
        const auto decoded = [&] {
            QByteArray joined;
            for (const QByteArray &stream : sink(queue).streams())
                joined += stream;
            return expand(testsupport::decodeZpl(joined));
        };
        // Polls every 200 ms for up to 60 s of waiting. On a timeout the labels so far are
        // returned, and the caller's size check reports the shortfall.
        for (int waited = 0; waited < 60000 && decoded().size() < expected; waited += 200)
            QTest::qWait(200);
        // The loop ends as soon as enough labels are in; this pause lets surplus ones arrive, so
        // that they too fail the size check.
        QTest::qWait(300);
        const QList<QImage> labels = decoded();
        // The next row may use the same queue and must start from an empty sink.
        sink(queue).clear();
        return labels;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(testsupport::CupsServer::available() && testsupport::LprintServer::available(),
                 "cupsd, lpadmin and lprint are needed: run scripts/setup.sh");
        m_cups = std::make_unique<testsupport::CupsServer>();
        // libcups takes its server from this variable, so print calls of this process reach the
        // private scheduler, not the machine's own.
        qputenv("CUPS_SERVER", m_cups->server().toUtf8());
        const QString zebra = QStringLiteral("drv:///sample.drv/zebra.ppd");
        m_cups->addQueue(QStringLiteral("Zebra203"), sink(QStringLiteral("Zebra203")).uri(), zebra);
        m_cups->addQueue(QStringLiteral("Zebra300"), sink(QStringLiteral("Zebra300")).uri(), zebra,
                         {QStringLiteral("Resolution=300dpi")});
        m_lprint = std::make_unique<testsupport::LprintServer>();
        // This path has two hops: the CUPS queue prints to the LPrint printer zpl2, and that one
        // writes to the sink. The sink is still named after the CUPS queue, for received().
        m_lprint->addPrinter(QStringLiteral("zpl2"), sink(QStringLiteral("LPrint")).uri(), QStringLiteral("zpl_2inch-203dpi-dt"));
        m_cups->addQueue(QStringLiteral("LPrint"), m_lprint->printerUri(QStringLiteral("zpl2")), QStringLiteral("everywhere"));
        // Gives anything sent while the printer was being set up two seconds to arrive, then drops
        // it, so it cannot be counted among the first job's labels.
        sink(QStringLiteral("LPrint")).waitForStreams(1, 2000);
        sink(QStringLiteral("LPrint")).clear();
    }

    void cleanupTestCase()
    {
        // Senders go before receivers: CUPS forwards to LPrint, and both write to the sinks.
        m_cups.reset();
        m_lprint.reset();
        m_sinks.clear();
    }

    /// Every dot the driver's printer receives is the dot the raw ZPL of the label carries.
    void driverQueueImagesTheRawLabel_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("kind");
        // The dpi column is both the resolution the raw labels are rendered at and the one the
        // queue must report.
        QTest::newRow("Zebra 203 dpi, 40 × 30 mm") << "Zebra203" << 203 << "40x30";
        QTest::newRow("Zebra 203 dpi, 50 × 30 mm") << "Zebra203" << 203 << "50x30";
        QTest::newRow("Zebra 203 dpi, QR code and hairline frame") << "Zebra203" << 203 << "qr";
        QTest::newRow("Zebra 300 dpi, 40 × 30 mm") << "Zebra300" << 300 << "40x30";
        QTest::newRow("Zebra 300 dpi, turned on the roll") << "Zebra300" << 300 << "rotated";
        QTest::newRow("LPrint 203 dpi, QR code and hairline frame") << "LPrint" << 203 << "qr";
        QTest::newRow("LPrint 203 dpi, 50 × 30 mm") << "LPrint" << 203 << "50x30";
    }

    void driverQueueImagesTheRawLabel()
    {
        QFETCH(QString, queue);
        QFETCH(int, dpi);
        QFETCH(QString, kind);
        TLabelReport report;
        load(report, labelOf(kind), goods);
        const QList<QImage> raw = rawLabels(report, dpi);
        QCOMPARE(raw.size(), goods.size());

        const PrintedJob job = printOnPrinter(report, queue, LabelPrinterSettings());
        // Checked before the dots, since images of different resolutions cannot be compared dot by
        // dot.
        QCOMPARE(job.dpi, dpi);
        const QList<QImage> printed = received(queue, goods.size());
        // Together with the check on raw, this keeps both indexes in the loop below within range.
        QCOMPARE(printed.size(), goods.size());
        for (int i = 0; i < printed.size(); ++i) {
            QPoint first;
            const int differing = differingDots(printed[i], raw[i], &first);
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("label %1: %2 dots differ, the first at (%3, %4); printed %5 × %6, raw %7 × %8")
                                                    .arg(i).arg(differing).arg(first.x()).arg(first.y())
                                                    .arg(printed[i].width()).arg(printed[i].height())
                                                    .arg(raw[i].width()).arg(raw[i].height())));
        }
    }
};

QTEST_MAIN(TestDriverQueue)
#include "tst_driverqueue.moc"
