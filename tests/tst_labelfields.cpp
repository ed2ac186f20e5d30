// The label fields the program works out: the unit price from a 规格 text, the expiry date,
// the GS1 element strings of the traceability barcodes and their reading back, and the
// scale's barcodes.
#include "data/Failure.h"
#include "data/ScaleBarcode.h"
#include "labels/Barcode.h"
#include "labels/Gs1.h"
#include "labels/Gs1ReadBack.h"
#include "labels/LabelFields.h"
#include "labels/Record.h"

#include <QTest>

// Checks the functions that work out label texts. Each _data slot lists rows, and the slot of the
// same name runs once per row, fetching the columns by name. Expected results are whole texts, so
// the unit, the number of decimals and the padding are held along with the value. Input that
// cannot be used has an empty expected text, and the GS1 rows also say what the thrown
// data::Failure must name. Slots build their own settings, records and basis and share no state,
// so rows can be added or reordered without touching the others.
class TestLabelFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The price is divided by the amount in kg or L and shown with two decimals: 3.50 for 500 g is
    // 3.50 / 0.5 = 7.00. A pack is multiplied out first: 330 ml * 24 = 7.92 L, and 39.60 / 7.92 =
    // 5.00.
    void unitPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("expected");
        QTest::newRow("500g") << "3.50" << "500g" << "" << "7.00元/kg";
        QTest::newRow("1.5kg") << "12.00" << "1.5kg" << "" << "8.00元/kg";
        QTest::newRow("500克") << "3.50" << "500克" << "" << "7.00元/kg";
        QTest::newRow("1.5公斤") << "12.00" << "1.5公斤" << "" << "8.00元/kg";
        QTest::newRow("2L") << "9.90" << "2L" << "" << "4.95元/L";
        QTest::newRow("a pack: 330ml*24") << "39.60" << "330ml*24" << "" << "5.00元/L";
        QTest::newRow("330ml x 6, blanks") << "11.88" << " 330 ml x 6" << "" << "6.00元/L";
        QTest::newRow("250毫升") << "2.50" << "250毫升" << "" << "10.00元/L";
        // A basis of the same kind takes the place of the kilogram: 3.50 for 1 kg is 1.75 for 500
        // g, with the basis text after the slash.
        QTest::newRow("per 500g") << "3.50" << "1kg" << "500g" << "1.75元/500g";
        // A volume cannot measure goods sold by weight, so the basis is passed over and the price
        // is given per kg.
        QTest::newRow("per 100ml, sold by weight: the standard unit") << "3.50" << "500g" << "100ml" << "7.00元/kg";
        QTest::newRow("a price with a decimal comma") << "3,50" << "500g" << "" << "7.00元/kg";
        QTest::newRow("no amount") << "3.50" << "箱装" << "" << "";
        // No price per unit exists for an amount of 0, since it would be a division by zero.
        QTest::newRow("an amount of 0") << "3.50" << "0g" << "" << "";
        QTest::newRow("a unit it does not know") << "3.50" << "500 sheets" << "" << "";
        // Reading must not stop at "5g": the unit has to be the whole word, or this would be
        // priced as five grams.
        QTest::newRow("grams of a longer word") << "3.50" << "5gal" << "" << "";
        QTest::newRow("a price that is no number") << "abc" << "500g" << "" << "";
    }

    void unitPrice()
    {
        QFETCH(QString, price);
        QFETCH(QString, sizeText);
        QFETCH(QString, basis);
        QFETCH(QString, expected);
        // Stays as constructed when the row has no basis, which gives the standard kg or L.
        labels::UnitBasis unit;
        if (!basis.isEmpty()) {
            unit.amount = labels::readGoodsAmount(basis);
            // A basis that cannot be read fails the row here, before it could pass as the standard
            // unit.
            QVERIFY(unit.amount);
            unit.text = basis;
        }
        QCOMPARE(labels::unitPriceText(price, sizeText, unit), expected);
    }

    void expiryDate_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("life");
        QTest::addColumn<QString>("expected");
        // 27 days remain in January, then 28 + 31 + 30 + 31 + 30 reach 177 at the end of June, so
        // day 180 is 3 July.
        QTest::newRow("180 days") << "2027-01-04" << "180" << "2027-07-03";
        QTest::newRow("180天, compact date") << "20270104" << "180天" << "2027-07-03";
        QTest::newRow("12个月") << "2027/01/04" << "12个月" << "2028-01-04";
        // Months are counted on the calendar, not as 30 days. 31 February does not exist, so the
        // date falls back to the month's last day.
        QTest::newRow("a month's end") << "2027-01-31" << "1个月" << "2027-02-28";
        QTest::newRow("2年 over a leap day") << "2028-02-29" << "2年" << "2030-02-28";
        QTest::newRow("no date") << "昨天" << "180" << "";
        // The text holds no number to count with, so the result is empty instead of a guess.
        QTest::newRow("no shelf life") << "2027-01-04" << "半年" << "";
        QTest::newRow("an impossible date") << "2027-02-30" << "10" << "";
    }

    void expiryDate()
    {
        QFETCH(QString, made);
        QFETCH(QString, life);
        QFETCH(QString, expected);
        QCOMPARE(labels::expiryDate(made, life), expected);
    }

    void gs1ElementText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::addColumn<QString>("named");     // what the refusal names
        QTest::newRow("EAN-13 as GTIN, dates of the label")
            << "(01)[#条码#](17)[#到期日#](10)[#批号#]" << "(01)06901234567892(17)270703(10)L1" << "";
        // Both this row and the next have 12 digits. 036000291452 ends in a valid UPC-A check
        // digit (3 * 14 + 16 = 58, so 2) and is only padded to 14. 690123456789 would need a 7
        // there, so it is taken as an EAN-13 without its check digit: 26 + 3 * 34 = 128 gives 2,
        // which is appended before the padding.
        QTest::newRow("12 digits printed as EAN-13") << "(01)690123456789" << "(01)06901234567892" << "";
        QTest::newRow("UPC-A") << "(01)036000291452" << "(01)00036000291452" << "";
        // The last digit of 3103 sets three decimals in a field of six digits: 1.25 becomes
        // 001250.
        QTest::newRow("weight in kg, serial") << "(3103)[#净重#](21)[#序号#]" << "(3103)001250(21)7" << "";
        QTest::newRow("YYMMDD as it stands") << "(11)270104" << "(11)270104" << "";
        // Day 00 is kept although no calendar has it, while 30 February two rows below is refused.
        QTest::newRow("a day of 00") << "(17)270700" << "(17)270700" << "";
        QTest::newRow("a wrong check digit") << "(01)6901234567893" << "" << "(01)";
        QTest::newRow("an impossible date") << "(17)2027-02-30" << "" << "(17)";
        QTest::newRow("a batch of Chinese") << "(10)[#中文批号#]" << "" << "(10) 中文批号";
        // The batch has 21 characters, one more than identifier 10 allows.
        QTest::newRow("a batch too long") << "(10)ABCDEFGHIJKLMNOPQRSTU" << "" << "(10)";
        // One empty field beside a filled one is refused, so no barcode goes out with a part
        // missing. When all fields are empty, as in the last row, the result is empty and nothing
        // is thrown.
        QTest::newRow("an empty field among others") << "(01)[#条码#](10)[#空#]" << "" << "(10) 空";
        QTest::newRow("an identifier not written") << "(400)PO123" << "" << "(400)";
        QTest::newRow("no identifier in front") << "[#条码#]" << "" << "(01)";
        QTest::newRow("all fields empty: nothing") << "(10)[#空#](21)[#空二#]" << "" << "";
    }

    void gs1ElementText()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QFETCH(QString, named);
        const labels::Record values{{QStringLiteral("条码"), QStringLiteral("6901234567892")},
                                    {QStringLiteral("到期日"), QStringLiteral("2027-07-03")},
                                    {QStringLiteral("批号"), QStringLiteral("L1")},
                                    {QStringLiteral("净重"), QStringLiteral("1.25")},
                                    {QStringLiteral("序号"), QStringLiteral("7")},
                                    {QStringLiteral("中文批号"), QStringLiteral("二月")},
                                    {QStringLiteral("空"), QString()}};
        QString result, failure;
        try {
            // If this throws, result keeps its empty value, which is what the refusal rows expect.
            result = labels::gs1ElementText(pattern, values);
        } catch (const data::Failure &f) {
            failure = f.message();
        }
        QCOMPARE(result, expected);
        // With nothing to name, a failure must not have occurred at all; this separates an empty
        // result from a refusal.
        if (named.isEmpty()) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        QVERIFY2(failure.contains(named), qPrintable(failure));
    }

    void elementStringsEncodeAndReadBack_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QString>("decoded");  // as a reader gives it
        QTest::addColumn<bool>("carries");
        const QString gs = QString(QChar(29));
        // The batch has no fixed length, so the separator (character 29) ends it. Without it
        // "10L1217" would read as batch L1217 and the serial would be lost. Identifiers 01 and 17
        // have fixed lengths and need none.
        QTest::newRow("raw, group separator after the batch")
            << "gs1datamatrix" << "0106901234567892" "17270703" "10L1" + gs + "217" << true;
        QTest::newRow("with its symbology identifier") << "gs1128" << "]C101069012345678921727070310L1" + gs + "217" << true;
        QTest::newRow("bracketed") << "gs1datamatrix" << "(01)06901234567892(17)270703(10)L1(21)7" << true;
        QTest::newRow("another serial") << "gs1datamatrix" << "0106901234567892" "17270703" "10L1" + gs + "218" << false;
        QTest::newRow("not GS1 at all") << "gs1datamatrix" << "hello" << false;
        // The decoded text equals the element string character for character, yet false is
        // expected: equal text alone does not make this call answer true.
        QTest::newRow("a plain DataMatrix must read as it is") << "datamatrix" << "(01)06901234567892(17)270703(10)L1(21)7" << false;
    }

    void elementStringsEncodeAndReadBack()
    {
        QFETCH(QString, symbology);
        QFETCH(QString, decoded);
        QFETCH(bool, carries);
        const QString elements = QStringLiteral("(01)06901234567892(17)270703(10)L1(21)7");
        if (labels::isGs1Symbology(symbology)) {
            const labels::BarcodeSymbol symbol = labels::encodeBarcode(symbology, elements);
            QVERIFY(!symbol.bars.isEmpty());
        }
        QCOMPARE(labels::readBackCarries(symbology, elements, decoded), carries);
    }

    void digitalLink()
    {
        // The GTIN, batch and serial form the path and the expiry date goes to the query, although
        // 17 stands before 10 in the input. The slash inside the batch must become %2F, or it
        // would split the path.
        QCOMPARE(labels::gs1DigitalLink(QStringLiteral("(01)06901234567892(17)270703(10)A/1(21)7")),
                 QStringLiteral("https://id.gs1.org/01/06901234567892/10/A%2F1/21/7?17=270703"));
        const labels::BarcodeSymbol qr = labels::encodeBarcode(QStringLiteral("gs1qr"), QStringLiteral("https://id.gs1.org/01/06901234567892"));
        QVERIFY(qr.twoDimensional);
    }

    void scaleBarcodes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("plu");  // empty: not the scale's
        QTest::addColumn<QString>("value");
        // The prefix, the layout and one check digit make up the whole code: 20, 00123, 01234, 6.
        // Leading zeros are kept because PLU and value are texts.
        QTest::newRow("PPPPPVVVVV") << "20" << "PPPPPVVVVV" << "2000123012346" << "00123" << "01234";
        QTest::newRow("another prefix") << "21" << "PPPPPVVVVV" << "2000123012346" << "" << "";
        QTest::newRow("a wrong check digit") << "20" << "PPPPPVVVVV" << "2000123012345" << "" << "";
        QTest::newRow("too short") << "20" << "PPPPPVVVVV" << "200012301234" << "" << "";
        QTest::newRow("letters") << "20" << "PPPPPVVVVV" << "20001230123X" << "" << "";
        // The length follows from the settings: 1 + 16 + 1 = 18 digits, with the check digit 7
        // left out of the value.
        QTest::newRow("18 digits: PLU, price and weight") << "2" << "PPPPPPVVVVVVVVVV" << "212345600123401257" << "123456" << "0012340125";
        QTest::newRow("PLU after the value") << "28" << "VVVVPPPPPP" << "2812340004567" << "000456" << "1234";
    }

    void scaleBarcodes()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, layout);
        QFETCH(QString, barcode);
        QFETCH(QString, plu);
        QFETCH(QString, value);
        data::ScaleSettings scale;
        scale.prefix = prefix;
        scale.layout = layout;
        const std::optional<data::ScaleReading> reading = data::readScaleBarcode(scale, barcode);
        // A code that is not the scale's must give no reading at all, not one with empty fields.
        QCOMPARE(bool(reading), !plu.isEmpty());
        if (reading) {
            QCOMPARE(reading->plu, plu);
            QCOMPARE(reading->value, value);
        }
    }
};

QTEST_GUILESS_MAIN(TestLabelFields)
#include "tst_labelfields.moc"
