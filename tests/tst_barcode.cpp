/*
 * Checks barcode encoding in two ways: by the fields of the encoded symbol, and by the dots it
 * leaves when painted. Each data-driven test takes its rows from the function of the same name
 * ending in _data, which the Qt test runner calls first. The painting tests pass the symbol from
 * encodeBarcode() through renderPage(), then measure the image or hand it to an outside reader.
 * Symbol coordinates count modules, page coordinates millimetres and image coordinates dots, so
 * the tests convert before they compare. The tests share no state and can run in any order.
 */
#include "labels/Barcode.h"

#include "data/Failure.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using labels::BarcodeSymbol;

namespace {

constexpr double kMmPerInch = 25.4;

bool isInk(QRgb pixel)
{
    // Mid-grey splits the two: 127 counts as ink and 128 as paper, so the soft edge of a digit is
    // ink once it is more than half black.
    return qGray(pixel) < 128;
}

/// Paints @p symbol into @p rectMm on a white page of @p pageMm at @p dpi, where one image
/// pixel is one printer dot, the way a label printer's page is painted.
QImage renderPage(const BarcodeSymbol &symbol, const QSizeF &pageMm, const QRectF &rectMm, double dpi,
                  bool showText, QPointF originMm = {})
{
    const double dotsPerMm = dpi / kMmPerInch;
    // Rounded up so that a part of a dot at the right or bottom edge still gets a pixel: 46 mm at
    // 203 dpi are 367.6 dots and give 368.
    QImage image(int(std::ceil(pageMm.width() * dotsPerMm)), int(std::ceil(pageMm.height() * dotsPerMm)),
                 QImage::Format_RGB32);
    // QImage keeps its resolution per metre, and an inch is 0.0254 m, so 203 dpi becomes 7992. Qt
    // turns the point size of a font into pixels by it.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    // Antialiasing turns a bar edge that lies between two dots grey, which barsFallOnWholeDots()
    // looks for. Without it such an edge would be rounded to a dot unnoticed.
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling comes before translating so that the offset is in millimetres, like the rect. The
    // other way round it would count dots.
    painter.scale(dotsPerMm, dotsPerMm);
    painter.translate(originMm);
    labels::FontChoice font;
    font.pointSize = 8;
    labels::paintBarcode(painter, symbol, rectMm, showText, font, Qt::black, dotsPerMm);
    painter.end();
    return image;
}

/// The bounding box of all ink, in pixels.
QRect inkBounds(const QImage &image)
{
    // A null rectangle united with another gives the other, so the first ink dot sets the bounds.
    // Without ink the result stays empty, which the callers rule out before they measure.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

class BarcodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesRetailNumbers_data();
    void encodesRetailNumbers();
    void refusesBadData_data();
    void refusesBadData();
    void resolvesAuto_data();
    void resolvesAuto();
    void ean13HasGs1QuietZones();
    void barsFallOnWholeDots_data();
    void barsFallOnWholeDots();
    void printedSymbolDecodes_data();
    void printedSymbolDecodes();
    void twoDimensionalSymbolsAreSquare_data();
    void twoDimensionalSymbolsAreSquare();
};

void BarcodeTest::encodesRetailNumbers_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("encoded");

    // For twelve digits the weights run 1, 3, 1, 3 from the left: 690123456789 sums to 128, and 2
    // brings it to the next multiple of ten. The next row passes that digit already in place and
    // must come out unchanged.
    QTest::newRow("EAN-13 gets its check digit") << "ean13" << "690123456789" << "6901234567892";
    QTest::newRow("EAN-13 with a correct check digit") << "ean13" << "6901234567892" << "6901234567892";
    // With seven digits the weights start at 3: 9638507 sums to 86, hence the 4.
    QTest::newRow("EAN-8 gets its check digit") << "ean8" << "9638507" << "96385074";
    QTest::newRow("EAN-8 with a correct check digit") << "ean8" << "96385074" << "96385074";
    QTest::newRow("UPC-A gets its check digit") << "upca" << "03600029145" << "036000291452";
    QTest::newRow("ITF-14 gets its check digit") << "itf14" << "1234567890123" << "12345678901231";
    QTest::newRow("ITF-14 with a correct check digit") << "itf14" << "12345678901231" << "12345678901231";
    QTest::newRow("upper-case name") << "EAN13" << "690123456789" << "6901234567892";
}

void BarcodeTest::encodesRetailNumbers()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(QString, encoded);

    const BarcodeSymbol symbol = labels::encodeBarcode(symbology, data);
    QCOMPARE(symbol.data, encoded);
    // The symbol carries its name in lower case whatever the case it was asked for in, which the
    // last row depends on.
    QCOMPARE(symbol.symbology, symbology.toLower());
    QVERIFY(!symbol.bars.isEmpty());
    QVERIFY(!symbol.twoDimensional);
}

void BarcodeTest::refusesBadData_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("reason");

    QTest::newRow("EAN-13 wrong check digit")
        << "ean13" << "6901234567890" << "Error 275: Invalid check digit '0', expecting '2'";
    // Thirteen digits under auto stay EAN-13 even with a wrong check digit, so they are refused
    // here instead of being encoded as Code 128.
    QTest::newRow("auto EAN-13 wrong check digit")
        << "auto" << "6901234567890" << "Error 275: Invalid check digit '0', expecting '2'";
    QTest::newRow("EAN-13 of 11 digits") << "ean13" << "69012345678" << "12 or 13 digits";
    QTest::newRow("EAN-13 of 14 digits") << "ean13" << "69012345678921" << "12 or 13 digits";
    // Twelve characters, so the length is right and the letter alone has to cause the refusal.
    QTest::newRow("EAN-13 with a letter") << "ean13" << "69012345678A" << "12 or 13 digits";
    QTest::newRow("EAN-8 wrong check digit") << "ean8" << "96385070" << "Invalid check digit '0', expecting '4'";
    QTest::newRow("EAN-8 of 6 digits") << "ean8" << "963850" << "7 or 8 digits";
    QTest::newRow("UPC-A wrong check digit") << "upca" << "036000291453" << "Invalid check digit '3', expecting '2'";
    QTest::newRow("ITF-14 wrong check digit") << "itf14" << "12345678901230" << "Invalid check digit '0', expecting '1'";
    QTest::newRow("ITF-14 of 3 digits") << "itf14" << "123" << "13 or 14 digits";
    // The test looks for the data between quotes here as well, so the message must hold an empty
    // pair of quotes.
    QTest::newRow("empty Code 128") << "code128" << "" << "no data";
    QTest::newRow("Code 128 Chinese") << "code128" << QString::fromUtf8("货品") << "ISO/IEC 8859-1";
}

void BarcodeTest::refusesBadData()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(QString, reason);

    try {
        labels::encodeBarcode(symbology, data);
        // Reached when nothing was thrown; without it a row whose data is accepted would pass.
        QFAIL("the data was encoded");
    } catch (const data::Failure &failure) {
        QVERIFY2(failure.message().contains(reason), qPrintable(failure.message()));
        QVERIFY2(failure.message().contains(u'"' + data + u'"'), qPrintable(failure.message()));
        // Under auto the message has to name the symbology chosen from the data, so the name is
        // resolved before its title is looked up.
        const QString title = labels::symbologyTitle(labels::resolveSymbology(symbology, data));
        QVERIFY2(failure.message().contains(title), qPrintable(failure.message()));
    }
}

void BarcodeTest::resolvesAuto_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("valid EAN-13") << "6901234567892" << "ean13";
    QTest::newRow("13 digits, wrong check digit") << "6901234567890" << "ean13";
    // Twelve digits can be a whole UPC-A or an EAN-13 without its check digit. As a UPC-A,
    // 69012345678 would have to end in 7, not 9, so EAN-13 is left; 036000291452 in the next row
    // does fit UPC-A.
    QTest::newRow("12 digits without check digit") << "690123456789" << "ean13";
    QTest::newRow("valid UPC-A") << "036000291452" << "upca";
    QTest::newRow("valid EAN-8") << "96385074" << "ean8";
    // An EAN-8 would have to end in 4 here. Eight digits, unlike thirteen, then fall back to Code
    // 128.
    QTest::newRow("8-digit shop code") << "96385070" << "code128";
    QTest::newRow("short shop code") << "12345" << "code128";
    QTest::newRow("letters") << "A1001-X" << "code128";
    QTest::newRow("14 digits") << "69012345678921" << "code128";
}

void BarcodeTest::resolvesAuto()
{
    QFETCH(QString, data);
    QFETCH(QString, resolved);

    QCOMPARE(labels::resolveSymbology(QStringLiteral("auto"), data), resolved);
    // A name other than auto wins over the data: whatever the row's data, it is merely put in
    // lower case.
    QCOMPARE(labels::resolveSymbology(QStringLiteral("Code39"), data), QStringLiteral("code39"));
}

void BarcodeTest::ean13HasGs1QuietZones()
{
    const BarcodeSymbol symbol = labels::encodeBarcode(QStringLiteral("ean13"), QStringLiteral("6901234567892"));
    // Both values start at the far end, so the first bar replaces them and the bars may come in
    // any order.
    double first = symbol.width, last = 0;
    for (const QRectF &bar : symbol.bars) {
        first = std::min(first, bar.left());
        last = std::max(last, bar.right());
    }
    // In modules: 11 of quiet zone, 95 of bars and 7 of quiet zone make the 113 that
    // barsFallOnWholeDots() divides by.
    QCOMPARE(first, 11.0);
    QCOMPARE(last - first, 95.0);
    QCOMPARE(symbol.width - last, 7.0);
    QVERIFY(!symbol.texts.isEmpty());
}

void BarcodeTest::barsFallOnWholeDots_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<double>("rectWidth");

    QTest::newRow("203 dpi") << 203.0 << QPointF(0, 0) << 40.0;
    // 0.37 mm are 2.96 dots, so bars placed on whole dots of the label instead of the page would
    // come out grey.
    QTest::newRow("203 dpi, label at a fraction of a dot") << 203.0 << QPointF(0.37, 1.13) << 40.0;
    // 31.3 mm at 300 dpi are 369.7 dots, or 3.27 for each of 113 modules, which has to be cut to
    // 3.
    QTest::newRow("300 dpi, narrow rect") << 300.0 << QPointF(0.05, 0) << 31.3;
}

void BarcodeTest::barsFallOnWholeDots()
{
    QFETCH(double, dpi);
    QFETCH(QPointF, origin);
    QFETCH(double, rectWidth);

    const BarcodeSymbol symbol = labels::encodeBarcode(QStringLiteral("ean13"), QStringLiteral("6901234567892"));
    const QRectF rect(2.3, 1.7, rectWidth, 20);
    const QImage image = renderPage(symbol, QSizeF(rectWidth + 6, 25), rect, dpi, true, origin);

    // A row through the bars, above the digits.
    const double dotsPerMm = dpi / kMmPerInch;
    // Without an offset at 203 dpi this is (1.7 + 5) * 7.99, so row 53. The offset counts too,
    // since renderPage() moves the painting by it.
    const int row = int((origin.y() + rect.top() + 5) * dotsPerMm);
    QList<int> runs;  // lengths of alternating ink and paper runs, from the first ink
    int firstInk = -1, lastInk = -1;
    bool ink = false;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, row);
        // Exact black or white is asked for, because isInk() would hide a grey edge by taking it
        // for one of the two.
        QVERIFY2(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255),
                 qPrintable(QStringLiteral("grey dot at column %1").arg(x)));
        const bool here = isInk(pixel);
        if (here && firstInk < 0)
            firstInk = x;
        if (here)
            lastInk = x;
        if (firstInk < 0)
            continue;
        // A change of colour opens a new run. The margin before the first bar was skipped above,
        // as its length need not be a multiple of the module.
        if (runs.isEmpty() || here != ink)
            runs.append(0);
        ++runs.last();
        ink = here;
    }
    if (!ink)
        runs.removeLast();  // the paper after the last bar

    // The module is the largest whole number of dots whose 113-module symbol fits the rect.
    const int module = int(std::floor(rectWidth * dotsPerMm / 113));
    // 40 mm at 203 dpi give 319.7 / 113, cut to 2 dots, and so 190 dots of bars. A module of 0 has
    // to stop here, because the remainder below divides by it.
    QVERIFY(module >= 1);
    QCOMPARE(lastInk - firstInk + 1, 95 * module);
    for (int length : runs)
        QVERIFY2(length % module == 0, qPrintable(QStringLiteral("run of %1 dots").arg(length)));

    // Centred in the rect: the quiet zones on both sides differ by less than a dot plus the
    // GS1 asymmetry of 4 modules.
    const double rectLeftDots = (origin.x() + rect.left()) * dotsPerMm;
    const double rectRightDots = (origin.x() + rect.right()) * dotsPerMm;
    // The room left on each side of the 113 modules. For 40 mm at 203 dpi, 319.7 less 226 dots
    // leave 93.7, about 47 a side. Moving the symbol to a whole dot shifts it by up to half a dot,
    // which changes the difference between the sides by up to one, hence the limit.
    const double leftSpace = firstInk - rectLeftDots - 11 * module;
    const double rightSpace = rectRightDots - (lastInk + 1) - 7 * module;
    QVERIFY2(std::abs(leftSpace - rightSpace) <= 1.0,
             qPrintable(QStringLiteral("%1 vs %2 dots").arg(leftSpace).arg(rightSpace)));
}

void BarcodeTest::printedSymbolDecodes_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("EAN-13") << "ean13" << "690123456789" << "6901234567892";
    QTest::newRow("EAN-8") << "ean8" << "96385074" << "96385074";
    // zbar reports a UPC-A as the EAN-13 it is part of.
    QTest::newRow("UPC-A") << "upca" << "036000291452" << "0036000291452";
    QTest::newRow("Code 128") << "code128" << "A1001-x/7" << "A1001-x/7";
    QTest::newRow("Code 39") << "code39" << "GOODS-42" << "GOODS-42";
    QTest::newRow("ITF-14") << "itf14" << "1234567890123" << "12345678901231";
    QTest::newRow("QR with Chinese text") << "qr" << QString::fromUtf8("货品条码 6901234567892")
                                          << QString::fromUtf8("货品条码 6901234567892");
}

void BarcodeTest::printedSymbolDecodes()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(QString, decoded);

    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // A missing reader fails the test instead of skipping it, so a pass means that the symbol was
    // really read.
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg (zbar-tools) is needed");

    const BarcodeSymbol symbol = labels::encodeBarcode(symbology, data);
    const QRectF rect = symbol.twoDimensional ? QRectF(5, 5, 30, 30) : QRectF(5, 5, 50, 20);
    const QImage image = renderPage(symbol, QSizeF(rect.right() + 5, rect.bottom() + 5), rect, 300, true);

    // Everything, quiet zones and digits included, stays inside the rect.
    const double dotsPerMm = 300 / kMmPerInch;
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    // The limits are widened to whole dots because the rect's edges fall inside one: 5 mm is at
    // 59.06, so dot 59 is allowed, and 55 mm is at 649.6, so 649 is the last column. QRect's right
    // and bottom name the last dot inside, hence the strict comparison.
    QVERIFY2(ink.left() >= std::floor(rect.left() * dotsPerMm) && ink.right() < std::ceil(rect.right() * dotsPerMm)
                 && ink.top() >= std::floor(rect.top() * dotsPerMm)
                 && ink.bottom() < std::ceil(rect.bottom() * dotsPerMm),
             qPrintable(QStringLiteral("ink at %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    QVERIFY(image.save(file));
    QProcess zbar;
    // --raw leaves out the symbology name before the data and -q the summary, so the output is the
    // data and a line end, which trimmed() removes.
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    QVERIFY(zbar.waitForFinished(30000));
    // zbarimg ends with a code other than 0 when it finds no barcode.
    QCOMPARE(zbar.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), decoded);
}

void BarcodeTest::twoDimensionalSymbolsAreSquare_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("quietZone");  // modules on every side

    QTest::newRow("QR") << "qr" << "6901234567892" << 4;
    QTest::newRow("Data Matrix") << "datamatrix" << QString::fromUtf8("货品 6901234567892") << 1;
}

void BarcodeTest::twoDimensionalSymbolsAreSquare()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(int, quietZone);

    const BarcodeSymbol symbol = labels::encodeBarcode(symbology, data);
    QVERIFY(symbol.twoDimensional);
    // A wide rect: the symbol keeps square modules and takes the height.
    const QRectF rect(3, 3, 40, 15);
    const QImage image = renderPage(symbol, QSizeF(46, 21), rect, 203, true);
    const QRect ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    // renderPage() is asked for text here as well; a line of it under the symbol would make the
    // ink taller than it is wide.
    QCOMPARE(ink.width(), ink.height());

    // The module is the largest whole number of dots whose symbol, quiet zones included, fits
    // the rect's height.
    double first = symbol.width, last = 0;
    for (const QRectF &bar : symbol.bars) {
        first = std::min(first, bar.left());
        last = std::max(last, bar.right());
    }
    QVERIFY(first >= quietZone && symbol.width - last >= quietZone);
    // A QR symbol 29 modules high, 21 plus 4 on either side, gets 119.9 / 29, cut to 4 dots a
    // module, and so 84 dots of ink.
    const int module = int(std::floor(rect.height() * 203 / kMmPerInch / symbol.height));
    QVERIFY(module >= 1);
    QCOMPARE(double(ink.width()), (last - first) * module);

    // Centred in the rect, to within a dot.
    const QPointF centre = QRectF(ink).center() - rect.center() * 203 / kMmPerInch;
    QVERIFY2(std::abs(centre.x()) <= 1 && std::abs(centre.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2 dots").arg(centre.x()).arg(centre.y())));
}

// Painting the digits needs fonts and so a GUI application, which the guiless main would not set
// up.
QTEST_MAIN(BarcodeTest)
#include "tst_barcode.moc"
