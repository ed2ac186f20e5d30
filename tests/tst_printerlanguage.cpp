// The printer languages on their own: what the ZPL and TSPL encoders write for a label image,
// read back with the decoders the printing tests use, the darkness each language takes, and
// how the printers' status answers are read.
#include "data/Failure.h"
#include "labels/Template.h"
#include "printing/PrinterDriver.h"
#include "printing/PrinterLanguage.h"
#include "testsupport/PrinterStreams.h"

#include <QPainter>
#include <QTest>

using namespace labels;

namespace {

/// A small label with runs that exercise every form of ZPL's compression: a black bar, white
/// space, a row repeated, a row ending black and one ending white, a width not a multiple of 8.
QImage sampleLabel()
{
    QImage image(203, 61, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 203, 3, Qt::black);      // rows of black to their end
    painter.fillRect(10, 10, 40, 30, Qt::black);    // a block: repeated rows
    painter.fillRect(150, 20, 53, 5, Qt::black);    // rows that end black
    for (int x = 60; x < 140; x += 3)               // bars, as a barcode's
        painter.fillRect(x, 30, 1 + x % 2, 31, Qt::black);
    painter.end();
    return image;
}

QImage mono(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly)
        .convertToFormat(QImage::Format_RGB32);
}

/// The decoded label, cut to @p size (rows are padded to whole bytes with white).
QImage cut(const QImage &decoded, const QSize &size)
{
    return mono(decoded.copy(QRect(QPoint(0, 0), size)));
}

QByteArray zplStatus(const QByteArray &first, const QByteArray &second)
{
    return "\x02" + first + "\x03\r\n\x02" + second + "\x03\r\n\x02" "1234,0\x03\r\n";
}

} // namespace

class TestPrinterLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /// What each encoder writes reads back as the very image, with its copies and settings.
    void encodersRoundTrip_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("darkness");
        QTest::addColumn<QByteArray>("expected");  // a command the stream must hold
        QTest::newRow("ZPL, printer's darkness") << "zpl" << -1 << QByteArray("^PW203\n^LL61\n");
        QTest::newRow("ZPL, darkness 30") << "zpl" << 30 << QByteArray("~SD30\n");
        QTest::newRow("ZPL, darkness 5") << "zpl" << 5 << QByteArray("~SD05\n");
        QTest::newRow("TSPL, printer's darkness") << "tspl" << -1 << QByteArray("SIZE 25.4 mm,7.6 mm\r\nGAP 2.0 mm,0 mm\r\n");
        QTest::newRow("TSPL, darkness 15") << "tspl" << 15 << QByteArray("DENSITY 15\r\n");
    }

    void encodersRoundTrip()
    {
        QFETCH(QString, language);
        QFETCH(int, darkness);
        QFETCH(QByteArray, expected);
        const PrinterDriver *driver = printerDriver(language);
        QVERIFY(driver && driver->encode);
        LabelPrinterSettings settings;
        settings.darkness = darkness;
        const QImage image = sampleLabel();
        const QByteArray stream = driver->encode(image, 4, 203, settings);
        QVERIFY2(stream.contains(expected), stream.left(200).constData());
        QCOMPARE(stream.contains("~SD") || stream.contains("DENSITY"), darkness >= 0);
        const QList<testsupport::ReceivedLabel> labels =
            language == u"zpl" ? testsupport::decodeZpl(stream) : testsupport::decodeTspl(stream);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].copies, 4);
        QCOMPARE(labels[0].image.width(), (image.width() + 7) / 8 * 8);
        QCOMPARE(cut(labels[0].image, image.size()), mono(image));
    }

    /// ZPL's compressed hex: counts as letters, "," and "!" for the rest of a row, ":" for a
    /// repeated row, so a label of few edges is short.
    void zplCompression()
    {
        QImage image(64, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(0, 0, 64, 1, Qt::black);  // FFFF… to the end: "!"
        painter.fillRect(0, 1, 4, 2, Qt::black);   // F then white: "F," twice, the second ":"
        painter.end();
        const QByteArray stream = zplLabel(image, 1, 203, LabelPrinterSettings());
        QVERIFY2(stream.contains("^GFA,32,32,8,!F,:,\n") || stream.contains("^GFA,32,32,8,!F,:,^FS"),
                 stream.constData());
        QVERIFY(stream.contains("^PQ1\n^XZ"));
    }

    /// A darkness the language cannot carry is refused, not lowered.
    void darknessBeyondTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("darkness");
        QTest::addColumn<bool>("refused");
        QTest::newRow("TSPL 15") << "tspl" << 15 << false;
        QTest::newRow("TSPL 16") << "tspl" << 16 << true;
        QTest::newRow("TSPL 30") << "tspl" << 30 << true;
        QTest::newRow("ZPL 30") << "zpl" << 30 << false;
        QTest::newRow("ZPL 31") << "zpl" << 31 << true;
    }

    void darknessBeyondTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, darkness);
        QFETCH(bool, refused);
        const PrinterDriver *driver = printerDriver(language);
        LabelPrinterSettings settings;
        settings.darkness = darkness;
        QString failure;
        try {
            driver->encode(sampleLabel(), 1, 203, settings);
        } catch (const data::Failure &f) {
            failure = f.message();
            QVERIFY(f.isPrinterRefusal());
        }
        QCOMPARE(!failure.isEmpty(), refused);
        if (refused)
            QVERIFY2(failure.contains(QString::number(darkness)) && failure.contains(driver->title), qPrintable(failure));
    }

    /// The status answers of ZPL (~HS) and TSPL (<ESC>!?): what keeps the printer from
    /// printing, nothing while the answer is incomplete.
    void statusAnswers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("problems");
        const QByteArray firstReady = "030,0,0,0560,000,0,0,0,000,0,0,0";
        const QByteArray secondReady = "001,0,0,0,1,2,6,0,00000000,1,000";
        QTest::newRow("ZPL ready") << "zpl" << zplStatus(firstReady, secondReady) << true << QStringList{};
        QTest::newRow("ZPL paper out")
            << "zpl" << zplStatus("030,1,0,0560,000,0,0,0,000,0,0,0", secondReady) << true << QStringList{"out of paper"};
        QTest::newRow("ZPL paused")
            << "zpl" << zplStatus("030,0,1,0560,000,0,0,0,000,0,0,0", secondReady) << true << QStringList{"paused"};
        QTest::newRow("ZPL head up and ribbon out")
            << "zpl" << zplStatus(firstReady, "001,0,1,1,1,2,6,0,00000000,1,000") << true
            << QStringList{"print head open", "out of ribbon"};
        QTest::newRow("ZPL answer cut short")
            << "zpl" << zplStatus(firstReady, secondReady).left(40) << false << QStringList{};
        QTest::newRow("TSPL ready") << "tspl" << QByteArray("\x00", 1) << true << QStringList{};
        QTest::newRow("TSPL printing") << "tspl" << QByteArray("\x20") << true << QStringList{};
        QTest::newRow("TSPL head open") << "tspl" << QByteArray("\x01") << true << QStringList{"print head open"};
        QTest::newRow("TSPL out of paper and ribbon")
            << "tspl" << QByteArray("\x0c") << true << QStringList{"out of paper", "out of ribbon"};
        QTest::newRow("TSPL jam, pause, error")
            << "tspl" << QByteArray("\x92") << true << QStringList{"paper jam", "paused", "printer error"};
        QTest::newRow("TSPL no answer yet") << "tspl" << QByteArray() << false << QStringList{};
    }

    void statusAnswers()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, answer);
        QFETCH(bool, complete);
        QFETCH(QStringList, problems);
        const PrinterDriver *driver = printerDriver(language);
        QVERIFY(driver && driver->readStatus && !driver->statusQuery.isEmpty());
        const std::optional<QStringList> read = driver->readStatus(answer);
        QCOMPARE(read.has_value(), complete);
        if (read)
            QCOMPARE(*read, problems);
    }

    /// One table entry per language, found by the names install.ini and templates use.
    void driverTable()
    {
        QCOMPARE(printerDriver(QStringLiteral(" ZPL ")), printerDriver(QStringLiteral("zpl")));
        QVERIFY(!printerDriver(QStringLiteral("epl")));
        QCOMPARE(&queueDriver(), printerDriver(QStringLiteral("driver")));
        QVERIFY(!queueDriver().speaksToDevice && !queueDriver().encode);
        for (const PrinterDriver *driver : printerDrivers())
            QCOMPARE(driver->speaksToDevice, driver->encode != nullptr);
        QVERIFY(defaultDeviceDriver().speaksToDevice);
        // A template may name exactly the languages of the printer's own.
        QStringList ownLanguages;
        for (const PrinterDriver *driver : printerDrivers())
            if (driver->speaksToDevice)
                ownLanguages << driver->key;
        QCOMPARE(ownLanguages, templateLanguages());
    }
};

QTEST_MAIN(TestPrinterLanguage)
#include "tst_printerlanguage.moc"
