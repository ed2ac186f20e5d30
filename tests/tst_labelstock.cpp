// The label stock catalogue: the product templates of the installed catalogue package read
// whole, a few products checked against their sizes, and the reader's answer to bad files.

#include "labels/LabelStock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using labels::LabelStock;

namespace {

// Takes the first stock whose brand and part both match exactly, case included. The pointer leads
// into the caller's list, so that list must outlive it and stay unchanged. It is null when nothing
// matches, and callers check this before use.
const LabelStock *find(const QList<LabelStock> &stocks, const QString &brand, const QString &part)
{
    for (const LabelStock &s : stocks)
        if (s.brand == brand && s.part == part)
            return &s;
    return nullptr;
}

// A table with A4 as its sole paper, so the parser tests do not depend on an installed paper list
// and any other name, such as B7, is unknown.
labels::PaperSizes a4()
{
    return {{QStringLiteral("A4"), QSizeF(210, 297)}};
}

// Puts the body inside the XML declaration and the root element. The root counts as one more level
// and one more element, which matters to the tests of the limits.
QByteArray templates(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "\n</Glabels-templates>\n";
}

} // namespace

// The tests come in two groups. Those on the installed package read real files and skip or depend
// on what is there, while the parser tests pass small XML texts to parseStockFile and need nothing
// installed. Parsing leaves equivalents open, resolveEquivalents fills them in, and
// loadStockCatalogue gives the finished list of a folder together with its problems.
class TestLabelStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installedCatalogueReadsWhole();
    void knownProducts_data();
    void knownProducts();
    void unitsAndShapes_data();
    void unitsAndShapes();
    void badFilesRefusedNamingFile_data();
    void badFilesRefusedNamingFile();
    void deepAndLargeFilesRefused();
    void equivalentWithoutOriginalIsNamed();
    void search_data();
    void search();
    void sizesFoundInTheInstalledCatalogue();
};

void TestLabelStock::installedCatalogueReadsWhole()
{
    const QDir dir(labels::systemStockFolder());
    // The package is optional on a build machine, so its absence skips the test instead of failing
    // it.
    if (!dir.exists())
        QSKIP("the label catalogue package is not installed");
    // Every Template element of the package becomes one stock: none refused, none lost.
    int elements = 0;
    for (const QString &file : dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files)) {
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Counts by plain text search, independently of the parser under test. The blank after the
        // name keeps longer element names that begin the same way out of the count.
        elements += int(f.readAll().count("<Template "));
    }
    const labels::StockCatalogue catalogue = labels::loadStockCatalogue(dir.path());
    // Checked before the counts, so a refused file shows its own message and not just a wrong
    // total.
    QVERIFY2(catalogue.problems.isEmpty(), qPrintable(catalogue.problems.join(QLatin1Char('\n'))));
    QCOMPARE(catalogue.stocks.size(), elements);
    // Without a lower bound, a folder with no template files would pass as 0 == 0.
    QVERIFY(elements > 1000);
    for (const LabelStock &s : catalogue.stocks) {
        // A stock still pointing to another one here would have no sizes of its own; after
        // loading, every link must be resolved.
        QVERIFY2(s.equivalentOf.isEmpty(), qPrintable(s.title()));
        QVERIFY2(s.labelWidthMm > 0 && s.labelHeightMm > 0 && s.columns >= 1 && s.rows >= 1, qPrintable(s.title()));
        QVERIFY2(s.paperWidthMm > 0 && s.paperHeightMm > 0, qPrintable(s.title()));
    }
    // Comparing addresses shows that both calls give the same object, so the catalogue is not
    // built anew and references into it stay good between calls.
    QCOMPARE(&labels::stockCatalogue() == &labels::stockCatalogue(), true);
    // The program's catalogue: the built-in thermal rolls, then every stock of the package.
    int rolls = 0;
    // Only the built-in stocks on paper "Other" are counted as rolls. The other built-in ones are
    // not added to the package's stocks, as the total of elements + rolls below shows.
    for (const LabelStock &s : labels::builtInStocks())
        rolls += s.paper == QLatin1String("Other") ? 1 : 0;
    QVERIFY(rolls > 0);
    QCOMPARE(labels::stockCatalogue().stocks.size(), elements + rolls);
    // Index rolls is the first place after the built-in rolls, so this holds the order: rolls
    // first, then the package's stocks in their loaded order.
    QCOMPARE(labels::stockCatalogue().stocks.at(rolls).title(), catalogue.stocks.first().title());
}

void TestLabelStock::knownProducts_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QSizeF>("label");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Gaps are the clear space between labels, not the distance from one label's edge to the next
    // one's.
    QTest::addColumn<QSizeF>("gaps");
    QTest::addColumn<double>("round");
    // L7160 is an equivalent of 7160; the catalogue draws its outline 181.4 pt (64.0 mm) wide
    // for the maker's 63.5 mm label.
    QTest::newRow("Avery L7160") << "Avery" << "L7160" << "A4" << QSizeF(63.99, 38.1) << 3 << 7 << QSizeF(2.05, 0) << 1.76;
    QTest::newRow("Avery 5160") << "Avery" << "5160" << "US-Letter" << QSizeF(66.68, 25.4) << 3 << 10 << QSizeF(3.97, 0) << 1.59;
    // A roll is a grid of one label, so both gaps are 0.
    QTest::newRow("Brother DK-1201 roll") << "Brother" << "DK-1201" << "Other" << QSizeF(28.93, 89.96) << 1 << 1 << QSizeF(0, 0) << 1.41;
}

void TestLabelStock::knownProducts()
{
    if (!QDir(labels::systemStockFolder()).exists())
        QSKIP("the label catalogue package is not installed");
    QFETCH(QString, brand);
    QFETCH(QString, part);
    QFETCH(QString, paper);
    QFETCH(QSizeF, label);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QSizeF, gaps);
    QFETCH(double, round);
    // The catalogue is one lasting object, so the pointer stays good to the end of the test. The
    // check after it stops the row before a null pointer is used.
    const LabelStock *s = find(labels::stockCatalogue().stocks, brand, part);
    QVERIFY(s);
    QCOMPARE(s->paper, paper);
    // Catalogue sizes are converted to millimetres and seldom come out round, so they are compared
    // within 0.01 mm: 181.4 pt is 63.994 mm and matches 63.99.
    QVERIFY2(qAbs(s->labelWidthMm - label.width()) < 0.01, qPrintable(QString::number(s->labelWidthMm)));
    QVERIFY2(qAbs(s->labelHeightMm - label.height()) < 0.01, qPrintable(QString::number(s->labelHeightMm)));
    QCOMPARE(s->columns, columns);
    QCOMPARE(s->rows, rows);
    QVERIFY2(qAbs(s->gapXMm - gaps.width()) < 0.01, qPrintable(QString::number(s->gapXMm)));
    QVERIFY2(qAbs(s->gapYMm - gaps.height()) < 0.01, qPrintable(QString::number(s->gapYMm)));
    QVERIFY2(qAbs(s->cornerRadiusMm - round) < 0.01, qPrintable(QString::number(s->cornerRadiusMm)));
    if (paper == QLatin1String("A4"))
        QCOMPARE(QSizeF(s->paperWidthMm, s->paperHeightMm), QSizeF(210, 297));
    // The grid fits its paper.
    QVERIFY(s->marginLeftMm + columns * s->labelWidthMm + (columns - 1) * s->gapXMm <= s->paperWidthMm + 0.01);
    // A grid of n rows has n - 1 gaps. For L7160 that is 7 * 38.1 + 6 * 0 = 266.7 mm, which leaves
    // 30.3 mm of the A4 height for the margins. The 0.01 mm allows for rounding.
    QVERIFY(s->marginTopMm + rows * s->labelHeightMm + (rows - 1) * s->gapYMm <= s->paperHeightMm + 0.01);
}

void TestLabelStock::unitsAndShapes_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("round");
    QTest::addColumn<QSizeF>("gaps");
    // A number without a unit is in points: 72 pt is 25.4 mm. dx and dy are steps from label to
    // label, so the gap is what the label leaves of them: 1.5 in = 38.1 mm, less 25.4 gives 12.7;
    // 15 mm less 12.7 gives 2.3.
    QTest::newRow("points without a unit") << QByteArray("<Label-rectangle width=\"72\" height=\"36pt\"><Layout nx=\"2\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"1.5in\" dy=\"1.5cm\"/></Label-rectangle>")
                                           << QSizeF(25.4, 12.7) << 0.0 << QSizeF(12.7, 2.3);
    // A pica is 12 points, so 6 pc is 72 pt or 25.4 mm.
    QTest::newRow("mm and picas") << QByteArray("<Label-rectangle width=\"40mm\" height=\"6pc\" round=\"2mm\"><Layout nx=\"1\" ny=\"1\"/></Label-rectangle>")
                                  << QSizeF(40, 25.4) << 2.0 << QSizeF(0, 0);
    // The radius becomes a square of the diameter, 2 * 12.7 = 25.4 mm, with the radius as its
    // corner rounding. The gap is 30 - 25.4 = 4.6 mm.
    QTest::newRow("round label") << QByteArray("<Label-round radius=\"0.5in\"><Layout nx=\"3\" ny=\"1\" dx=\"30mm\"/></Label-round>")
                                 << QSizeF(25.4, 25.4) << 12.7 << QSizeF(4.6, 0);
    // Width and height cut the disc down: a radius of 30 mm alone would give 60 x 60. The rounding
    // is limited to half the shorter side, 50 / 2 = 25.
    QTest::newRow("CD business card") << QByteArray("<Label-cd radius=\"30mm\" hole=\"10mm\" width=\"50mm\" height=\"60mm\"/>")
                                      << QSizeF(50, 60) << 25.0 << QSizeF(0, 0);
    // An ellipse is held as a rectangle rounded by half its shorter side, 20 / 2 = 10. Without a
    // Layout element the gaps are 0.
    QTest::newRow("ellipse") << QByteArray("<Label-ellipse width=\"40mm\" height=\"20mm\"/>") << QSizeF(40, 20) << 10.0 << QSizeF(0, 0);
    // Half of the 8 mm side is 4 mm, the largest radius the corners can have; 9 mm is reduced to
    // it and the file is not refused.
    QTest::newRow("corner radius beyond half the label") << QByteArray("<Label-rectangle width=\"10mm\" height=\"8mm\" round=\"9mm\"/>")
                                                         << QSizeF(10, 8) << 4.0 << QSizeF(0, 0);
}

void TestLabelStock::unitsAndShapes()
{
    QFETCH(QByteArray, label);
    QFETCH(QSizeF, size);
    QFETCH(double, round);
    QFETCH(QSizeF, gaps);
    const auto parsed = labels::parseStockFile(
        templates("<Template brand=\"X\" part=\"1\" size=\"A4\">" + label + "</Template>"), QStringLiteral("t.xml"), a4());
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    // The reference below needs at least one stock, so the count is checked first.
    QCOMPARE(parsed.value().size(), 1);
    const LabelStock &s = parsed.value().first();
    QVERIFY2(qAbs(s.labelWidthMm - size.width()) < 0.001 && qAbs(s.labelHeightMm - size.height()) < 0.001,
             qPrintable(QStringLiteral("%1 x %2").arg(s.labelWidthMm).arg(s.labelHeightMm)));
    QVERIFY2(qAbs(s.cornerRadiusMm - round) < 0.001, qPrintable(QString::number(s.cornerRadiusMm)));
    QVERIFY2(qAbs(s.gapXMm - gaps.width()) < 0.001 && qAbs(s.gapYMm - gaps.height()) < 0.001,
             qPrintable(QStringLiteral("%1 %2").arg(s.gapXMm).arg(s.gapYMm)));
}

void TestLabelStock::badFilesRefusedNamingFile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    // Rows with a null reason ask only for the file and line; a null text is contained in every
    // message.
    QTest::newRow("not XML") << QByteArray("<Glabels-templates><Template") << QString();
    QTest::newRow("other root") << QByteArray("<svg/>") << QStringLiteral("svg");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("unknown paper") << templates("<Template brand=\"X\" part=\"9\" size=\"B7\"><Label-rectangle width=\"1mm\" height=\"1mm\"/></Template>")
                                   << QStringLiteral("B7");
    QTest::newRow("bad length") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"><Label-rectangle width=\"abc\" height=\"1mm\"/></Template>")
                                << QStringLiteral("abc");
    // 3000 mm is 3 m, above the bound. The message must quote the length as the file writes it,
    // unit included.
    QTest::newRow("length beyond 2 m") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"><Label-rectangle width=\"3000mm\" height=\"1mm\"/></Template>")
                                       << QStringLiteral("3000mm");
    // Where no single value is to blame, the message names the product by brand and part.
    QTest::newRow("no label size") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"><Label-rectangle/></Template>")
                                   << QStringLiteral("X 9");
    QTest::newRow("grid of a million") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"><Label-rectangle width=\"1mm\" height=\"1mm\"><Layout nx=\"1000000\" ny=\"1\"/></Label-rectangle></Template>")
                                       << QStringLiteral("1000000");
    QTest::newRow("no label") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"/>") << QStringLiteral("X 9");
    QTest::newRow("no product code") << templates("<Template brand=\"X\" size=\"A4\"/>") << QString();
    // The message must name the outer product, X 9, and not the inner X 8.
    QTest::newRow("template in a template") << templates("<Template brand=\"X\" part=\"9\" size=\"A4\"><Template brand=\"X\" part=\"8\" size=\"A4\"/></Template>")
                                            << QStringLiteral("X 9");
}

void TestLabelStock::badFilesRefusedNamingFile()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    const auto parsed = labels::parseStockFile(xml, QStringLiteral("/somewhere/bad-templates.xml"), a4());
    QVERIFY(!parsed.ok());
    // The message opens with the full path and a line number, also for an empty file, so that the
    // place can be found among many template files.
    QVERIFY2(parsed.error().startsWith(QLatin1String("/somewhere/bad-templates.xml, line ")), qPrintable(parsed.error()));
    QVERIFY2(parsed.error().contains(reason), qPrintable(parsed.error()));
}

void TestLabelStock::deepAndLargeFilesRefused()
{
    // The root element around the nested ones makes the depth maxStockDepth + 1. All elements are
    // closed, so the file is well-formed and its depth is what there is to refuse.
    const QByteArray deep = templates(QByteArray("<a>").repeated(labels::maxStockDepth) + QByteArray("</a>").repeated(labels::maxStockDepth));
    const auto nested = labels::parseStockFile(deep, QStringLiteral("deep.xml"), a4());
    QVERIFY(!nested.ok());
    QVERIFY2(nested.error().contains(QLatin1String("deep.xml")), qPrintable(nested.error()));

    // These elements stand side by side, so the depth stays small and the number of elements is
    // the limit that is passed. The message must state that limit.
    const QByteArray many = templates(QByteArray("<Meta/>").repeated(labels::maxStockElements + 1));
    const auto large = labels::parseStockFile(many, QStringLiteral("many.xml"), a4());
    QVERIFY(!large.ok());
    QVERIFY2(large.error().contains(QString::number(labels::maxStockElements)), qPrintable(large.error()));

    // A file above the size bound is named among the catalogue's problems; the others load.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big-templates.xml")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte more than the bound, the smallest size that has to be refused.
    big.write(QByteArray(int(labels::maxStockFileBytes) + 1, ' '));
    // Closing writes out what the file object still buffers; the loader opens the files by name
    // and must find them complete.
    big.close();
    QFile good(dir.filePath(QStringLiteral("good-templates.xml")));
    QVERIFY(good.open(QIODevice::WriteOnly));
    // Size "Other" brings its own width and height, because the temporary folder holds no list of
    // papers.
    good.write(templates("<Template brand=\"X\" part=\"1\" size=\"Other\" width=\"40mm\" height=\"30mm\"><Label-rectangle width=\"40mm\" height=\"30mm\"/></Template>"));
    good.close();
    const labels::StockCatalogue catalogue = labels::loadStockCatalogue(dir.path());
    QCOMPARE(catalogue.stocks.size(), 1);
    QCOMPARE(catalogue.problems.size(), 1);
    QVERIFY2(catalogue.problems.first().contains(QLatin1String("big-templates.xml")), qPrintable(catalogue.problems.first()));
}

void TestLabelStock::equivalentWithoutOriginalIsNamed()
{
    // Part 2 points to part 1, which exists, and part 3 to part 7, which does not. Parsing accepts
    // both, as links are followed only afterwards, in resolveEquivalents.
    const auto parsed = labels::parseStockFile(
        templates("<Template brand=\"X\" part=\"1\" size=\"A4\"><Label-rectangle width=\"20mm\" height=\"10mm\"/></Template>"
                  "<Template brand=\"X\" part=\"2\" equiv=\"1\"/><Template brand=\"X\" part=\"3\" equiv=\"7\"/>"),
        QStringLiteral("e.xml"), a4());
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QStringList problems;
    const QList<LabelStock> stocks = labels::resolveEquivalents(parsed.value(), &problems);
    // Three templates go in and two stocks come out: the one without its original is left out and
    // reported, and does not stop the rest.
    QCOMPARE(stocks.size(), 2);
    const LabelStock *two = find(stocks, QStringLiteral("X"), QStringLiteral("2"));
    QVERIFY(two);
    // Part 2 gives neither size nor paper in the XML, so both values must have come from part 1.
    QCOMPARE(two->labelWidthMm, 20.0);
    QCOMPARE(two->paper, QStringLiteral("A4"));
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(QLatin1String("X 3")), qPrintable(problems.first()));
}

void TestLabelStock::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // Words are matched without regard to case, and a stock must match all of them: "avery" alone
    // finds four parts, the code narrows them to one.
    QTest::newRow("maker and code") << "avery l7160" << QStringList{QStringLiteral("L7160")};
    QTest::newRow("grid and paper") << "3 x 8 a4" << QStringList{QStringLiteral("3x8 A4")};
    // Two numbers can also mean the grid: L7160 has 3 columns and 7 rows.
    QTest::newRow("grid with ×") << "3×7" << QStringList{QStringLiteral("L7160")};
    QTest::newRow("roll size") << "60x40" << QStringList{QStringLiteral("60×40")};
    QTest::newRow("sides swapped") << "40x60" << QStringList{QStringLiteral("60×40")};
    QTest::newRow("with ×") << "60×40" << QStringList{QStringLiteral("60×40")};
    QTest::newRow("with blanks") << "60 x 40" << QStringList{QStringLiteral("60×40")};
    QTest::newRow("with *") << "60*40" << QStringList{QStringLiteral("60×40")};
    QTest::newRow("with X") << "60X40" << QStringList{QStringLiteral("60×40")};
    // Decimals ask for precision: 63.5 finds the label, while 63.4 in the next row does not,
    // although it is just 0.1 mm away. Whole numbers are looser, as
    // sizesFoundInTheInstalledCatalogue shows with its 0.5 mm.
    QTest::newRow("decimals to their last digit") << "63.5x38.1" << QStringList{QStringLiteral("L7160")};
    QTest::newRow("decimals that differ") << "63.4x38.1" << QStringList{};
    QTest::newRow("maker") << "AVERY" << QStringList{QStringLiteral("L7160"), QStringLiteral("L7163"), QStringLiteral("L7651"), QStringLiteral("L7173")};
    QTest::newRow("maker and size") << "avery 99x57" << QStringList{QStringLiteral("L7173")};
    QTest::newRow("product code") << "l7651" << QStringList{QStringLiteral("L7651")};
    QTest::newRow("a size none has") << "50x40" << QStringList{};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

void TestLabelStock::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QStringList found;
    for (const LabelStock &s : labels::searchStocks(labels::builtInStocks(), text))
        found << s.part;
    // The lists are compared unsorted, so the order in which searchStocks gives its hits is held
    // too, as in the row "maker" with its four parts.
    QCOMPARE(found, parts);
}

void TestLabelStock::sizesFoundInTheInstalledCatalogue()
{
    // The catalogue gives its sizes in points, inches and millimetres alike: 60 × 40 mm stocks
    // are found by the size however the sides are ordered, and only those; the rolls of a
    // shop's label printer are among them.
    const QList<LabelStock> stocks = labels::stockCatalogue().stocks;
    // More stocks than the built-in ones must be there, or the search below would say nothing
    // about the package's own sizes.
    QVERIFY(stocks.size() > labels::builtInStocks().size());
    QVERIFY(!stocks.isEmpty());
    const QList<LabelStock> wide = labels::searchStocks(stocks, QStringLiteral("60x40"));
    const QList<LabelStock> tall = labels::searchStocks(stocks, QStringLiteral("40x60"));
    QVERIFY(!wide.isEmpty());
    QCOMPARE(tall.size(), wide.size());
    // The expected number is counted afresh with plain arithmetic, so it changes with the
    // installed package. A side may differ by 0.5 mm: 59.6 x 40.4 counts, 59.4 x 40 does not.
    int expected = 0;
    for (const LabelStock &s : stocks) {
        const bool sized = (std::abs(s.labelWidthMm - 60) <= 0.5 && std::abs(s.labelHeightMm - 40) <= 0.5)
            || (std::abs(s.labelWidthMm - 40) <= 0.5 && std::abs(s.labelHeightMm - 60) <= 0.5);
        expected += sized ? 1 : 0;
    }
    // Equal numbers rule out both missed stocks and extra hits, for instance through a product
    // code that contains the text.
    QCOMPARE(int(wide.size()), expected);
    // The sizes were checked above, so the index is valid in both lists. Swapping the sides must
    // change neither the hits nor their order.
    for (int i = 0; i < wide.size(); ++i)
        QCOMPARE(tall.at(i).title(), wide.at(i).title());
}

QTEST_GUILESS_MAIN(TestLabelStock)
#include "tst_labelstock.moc"
