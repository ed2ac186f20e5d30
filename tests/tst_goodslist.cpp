// The goods list: price texts, the header-click sort, in-place editing of the code, and the
// fill routine against an account set on the SQLite ODBC driver.

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsQueries.h"
#include "data/GoodsRow.h"
#include "data/GoodsRows.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

/// A row with @p code as caption and @p texts in columns 1, 2, ...; other columns empty.
data::GoodsRow goodsRow(const QString &code, const QStringList &texts = {})
{
    data::GoodsRow row;
    row[0] = code;
    // Texts land one column right of their index, as column 0 is the code: {"", "", "z"} puts z in
    // column 3. A row has thirteen cells, so callers pass at most twelve texts.
    for (int i = 0; i < texts.size(); ++i)
        row[size_t(i + 1)] = texts.at(i);
    return row;
}

// Reads through the model in its present row order, so a call after sortByColumn() shows where the
// sort put the rows.
QStringList column(const ui::GoodsModel &model, int c)
{
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i)
        texts << model.text(i, c);
    return texts;
}

// Has to stay larger than the first chunk a fill reads, or the tests that look at a fill still
// running would find it finished. The codes are padded to five digits.
const int fixtureGoods = 5000;

} // namespace

// The fill tests share one connection, query, view, label and filler, built once in
// initTestCase(). Each of them has to end with the connection open and no fill running, because
// the next one starts from that state. The sorting and editing tests build their own model or view
// instead.
class GoodsListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls this before each test function and each data row, so a locale set by one row,
    // such as de_DE, does not reach the next.
    void init() { QLocale::setDefault(QLocale::c()); }

    void priceTexts_data();
    void priceTexts();
    void decimalPriceTexts_data();
    void decimalPriceTexts();
    void decimalPriceTextsAreThoseOfTheirNumbers();

    void headerClicksToggleTheSort_data();
    void headerClicksToggleTheSort();
    void textOrder_data();
    void textOrder();
    void equalRowsKeepTheirOrder();
    void pricesSortAsNumbers_data();
    void pricesSortAsNumbers();
    void selectionFollowsItsRows();
    void editedCodeIsKept();
    void storeKeepsLongCellsMarksAndAnExtraColumn();

    void fillShowsTheResult();
    void failingFillLeavesTheList_data();
    void failingFillLeavesTheList();
    void newerFillSupersedesARunningOne();
    void finishReadsTheRestAtOnce();
    void aClosedConnectionEndsTheFill();

private:
    void fill(const data::GoodsQuery &query);

    // Registered before any connection opens: the driver manager reads it once.
    testsupport::OdbcRegistry m_registry{{{QStringLiteral("SQL Server"), testsupport::OdbcRegistry::sqliteDriver()}}};
    // Members are destroyed in reverse order: the filler goes before the label, view and query it
    // works on, the query before the connection it points to, and the connection before the
    // directory that holds its file. Keep this order when adding members.
    QTemporaryDir m_dir;
    std::unique_ptr<data::Connection> m_connection;
    std::unique_ptr<data::Query> m_query;
    std::unique_ptr<ui::GoodsListView> m_view;
    std::unique_ptr<QLabel> m_info;
    std::unique_ptr<ui::GoodsFiller> m_filler;
};

void GoodsListTest::initTestCase()
{
    // QtTest runs no test function after a failed initTestCase(), so a missing driver gives this
    // one message instead of a failure in each fill test.
    QVERIFY2(!testsupport::OdbcRegistry::sqliteDriver().isEmpty(), "the SQLite ODBC driver is not installed");
    const QString file = m_dir.filePath(QStringLiteral("acc_Big"));
    // The recursive select counts i from 1 while i < 5000, so the last step yields 5000 and there
    // are exactly fixtureGoods rows. Item 42 becomes code G00042, name 货品42 and barcode 69
    // followed by 00000000042. All goods share unit 1 and brand 1, so their prices are the same.
    // An empty string from sqliteExec() means that the script succeeded.
    QCOMPARE(testsupport::sqliteExec(file, testsupport::accountSetSchema()
        + QStringLiteral("insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
                         "insert into l_brand values (1, '统一');"
                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < ")
        + QString::number(fixtureGoods)
        + QStringLiteral(") insert into l_goods select i, printf('G%05d', i), printf('货品%d', i), '', '500ml', "
                         "printf('69%011d', i), 1, 1 from n;")),
             QString());
    m_connection = std::make_unique<data::Connection>();
    // The driver name is the one m_registry maps to the SQLite driver, and the third argument is
    // the path of the file made above, so the suite's ordinary connection text ends up at that
    // file.
    m_connection->setConnectionText(data::suiteConnectionText(QStringLiteral("SQL Server"), QStringLiteral("127.0.0.1"),
                                                              file, QStringLiteral("sa"), QString(),
                                                              QStringLiteral("NoCreat=1;")));
    m_connection->open();
    m_query = std::make_unique<data::Query>(m_connection.get());
    m_view = std::make_unique<ui::GoodsListView>();
    m_info = std::make_unique<QLabel>();
    m_filler = std::make_unique<ui::GoodsFiller>();
}

// Returns once the first rows are in the model; for a longer result the caller must then run the
// event loop or call finish() on the filler. A data::Failure passes through to the caller.
void GoodsListTest::fill(const data::GoodsQuery &query)
{
    m_filler->fill(*m_query, *m_connection, query, *m_view->goodsModel(), m_view.get(), m_info.get());
}

void GoodsListTest::priceTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << "C" << 0.0 << "0.00";
    QTest::newRow("whole") << "C" << 3.0 << "3.00";
    QTest::newRow("rounded up") << "C" << 12.3456 << "12.35";
    QTest::newRow("rounded down") << "C" << 12.344 << "12.34";
    QTest::newRow("negative") << "C" << -1.5 << "-1.50";
    // The value rounds to zero, and the sign has to go with it: "-0.00" would be wrong.
    QTest::newRow("tiny negative") << "C" << -0.001 << "0.00";
    QTest::newRow("no grouping") << "C" << 1234567.891 << "1234567.89";
    QTest::newRow("comma locale") << "de_DE" << 12.3456 << "12,35";
    QTest::newRow("comma locale, no grouping") << "de_DE" << 1234567.891 << "1234567,89";
    QTest::newRow("comma locale, negative") << "de_DE" << -0.5 << "-0,50";
    // Swedish locale data uses U+2212 as the minus sign, but the price text keeps the ASCII hyphen
    // and takes only the comma from the locale.
    QTest::newRow("locale with a typographic minus") << "sv_SE" << -2.25 << "-2,25";
}

void GoodsListTest::priceTexts()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, text);

    // priceText() has no locale parameter and follows the default one, so the default is what the
    // row has to change.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(data::priceText(value), text);
}

namespace {

/// decimalPriceText() of @p text as a string; a null string where it declines.
QString decimalPrice(const QString &text, char16_t point = u'.')
{
    // decimalPriceText() writes into the caller's buffer, which must have decimalPriceRoom units,
    // and returns the length used. A negative length means that it declined and the buffer holds
    // no result.
    char16_t out[data::decimalPriceRoom];
    const qsizetype n = data::decimalPriceText(text, point, out);
    return n < 0 ? QString() : QString(reinterpret_cast<const QChar *>(out), n);
}

} // namespace

void GoodsListTest::decimalPriceTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("price");  // null: left to the number's own rounding

    // Zeros after the second decimal can be dropped without rounding, so "12.5000" is accepted.
    QTest::newRow("money's four decimals") << "12.5000" << "." << "12.50";
    QTest::newRow("one decimal") << "12.5" << "." << "12.50";
    QTest::newRow("whole, leading zeros") << "007" << "." << "7.00";
    QTest::newRow("zero") << "0" << "." << "0.00";
    // The sign is dropped when every digit is zero, which matches priceText() for a tiny negative
    // number.
    QTest::newRow("negative zero") << "-0.000" << "." << "0.00";
    QTest::newRow("negative") << "-3.2" << "." << "-3.20";
    QTest::newRow("point without decimals") << "12." << "." << "12.00";
    // Twelve whole digits are the most that are accepted. Leading zeros do not count towards them,
    // as the next row shows with fifteen digits of which three are zeros.
    QTest::newRow("twelve digits") << "999999999999.99" << "." << "999999999999.99";
    QTest::newRow("zeros before twelve digits") << "000999999999999.5" << "." << "999999999999.50";
    QTest::newRow("comma locale") << "12.5000" << "," << "12,50";
    QTest::newRow("thirteen digits") << "1000000000000" << "." << QString();
    // A digit other than zero after the second decimal would need rounding, so the text is
    // declined, however late that digit comes.
    QTest::newRow("a third decimal to round") << "12.345" << "." << QString();
    QTest::newRow("a late decimal to round") << "12.3400001" << "." << QString();
    QTest::newRow("exponent") << "1e3" << "." << QString();
    QTest::newRow("plus sign") << "+1" << "." << QString();
    QTest::newRow("blank before") << " 12" << "." << QString();
    QTest::newRow("blank after") << "12 " << "." << QString();
    QTest::newRow("no whole digits") << ".5" << "." << QString();
    QTest::newRow("sign alone") << "-" << "." << QString();
    QTest::newRow("empty") << "" << "." << QString();
    // Unicode classes these characters as digits, so a check with QChar::isDigit() would let them
    // through; only ASCII digits may be accepted.
    QTest::newRow("full-width digits") << "１２" << "." << QString();
    QTest::newRow("text") << "abc" << "." << QString();
}

void GoodsListTest::decimalPriceTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, point);
    QFETCH(QString, price);

    // The point travels as a string in the data table and only its first character is used, so a
    // row must not leave it empty, even where the price is null.
    QCOMPARE(decimalPrice(text, point.at(0).unicode()), price);
}

// Every plain decimal text gives the text of its number, as the double's rounding would.
void GoodsListTest::decimalPriceTextsAreThoseOfTheirNumbers()
{
    // The fixed seed produces the same 50000 texts on each run, so a failure can be repeated.
    QRandomGenerator random(20270102);
    for (int i = 0; i < 50000; ++i) {
        // The upper bound is exclusive: 1 to 12 digits, which stays within what decimalPriceText()
        // accepts.
        const int wholeDigits = random.bounded(1, 13);
        QString text = random.bounded(2) ? QStringLiteral("-") : QString();
        for (int d = 0; d < wholeDigits; ++d)
            text += QChar(u'0' + random.bounded(10));
        // Zero to four decimals; with zero the point is left out as well. Digits after the second
        // are always 0, because any other would make the conversion decline.
        if (const int decimals = random.bounded(5)) {
            text += u'.';
            for (int d = 0; d < decimals; ++d)
                text += QChar(d < 2 ? u'0' + random.bounded(10) : u'0');
        }
        const QString price = decimalPrice(text);
        QVERIFY2(!price.isNull(), qPrintable(text));
        // With at most twelve whole digits and two decimals that matter, the number has no more
        // than 14 significant digits, which a double carries without changing the rounded text.
        // init() has set the C locale, so both sides use a full stop. Texts such as "-0.00" have
        // to agree too.
        QCOMPARE(price, data::priceText(text.toDouble()));
    }
}

void GoodsListTest::headerClicksToggleTheSort_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("codes");

    // Codes b, c, a with the 规格 z, x, y.
    QTest::newRow("first click on the code sorts descending") << QList<int>{0} << QStringList{"c", "b", "a"};
    // The sort state starts as column 0 ascending, which is why a single click on the code already
    // turns it to descending and the second click turns it back.
    QTest::newRow("second click sorts ascending") << QList<int>{0, 0} << QStringList{"a", "b", "c"};
    // A click on a different column starts ascending whatever the direction before: x, y, z in
    // column 3 belong to c, a, b.
    QTest::newRow("another column sorts ascending") << QList<int>{0, 0, 3} << QStringList{"c", "a", "b"};
    QTest::newRow("back on the code sorts ascending") << QList<int>{0, 0, 3, 0} << QStringList{"a", "b", "c"};
    QTest::newRow("the same column twice sorts descending") << QList<int>{3, 3} << QStringList{"b", "a", "c"};
}

void GoodsListTest::headerClicksToggleTheSort()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, codes);

    ui::GoodsListView view;
    view.goodsModel()->replaceRows({goodsRow("b", {"", "", "z"}), goodsRow("c", {"", "", "x"}),
                                    goodsRow("a", {"", "", "y"})});
    ui::SortState sort;
    // The view reports the clicked column, the sort state works out the direction, and the model
    // moves the rows. The state has to be updated before the sort reads it.
    connect(&view, &ui::GoodsListView::columnClicked, &view, [&](int c) {
        sort.click(c);
        view.goodsModel()->sortByColumn(sort.column, sort.descending);
    });
    view.resize(1200, 300);
    view.show();
    // Section positions and sizes are used below, so the window has to be laid out and shown
    // before any click.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    for (int c : clicks) {
        // The middle of the section keeps clear of its edges, where a press would start resizing
        // the column instead of clicking it. The position is relative to the header's viewport, so
        // the click is sent there and not to the header itself.
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(column(*view.goodsModel(), 0), codes);
}

void GoodsListTest::textOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("order");  // < 0: first sorts before second; 0: equal

    QTest::newRow("abc equals ABC") << "abc" << "ABC" << 0;
    QTest::newRow("ab before abc") << "ab" << "abc" << -1;
    QTest::newRow("a before Z") << "a" << "Z" << -1;
    // Folded to upper case, B (0x42) comes before _ (0x5F); folded to lower case, b (0x62) would
    // come after it.
    QTest::newRow("letters fold upwards, before _") << "b" << "_" << -1;
    // 乙 is U+4E59 and 甲 is U+7532, so the smaller code unit comes first.
    QTest::newRow("Chinese by code unit") << "乙" << "甲" << -1;
    QTest::newRow("empty first") << "" << "a" << -1;
    // The two letters stay distinct: é is U+00E9 and É is U+00C9, so é comes second.
    QTest::newRow("no locale folding beyond ASCII") << "é" << "É" << 1;
}

void GoodsListTest::textOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, order);

    ui::GoodsModel model;
    // Starting in the reverse order shows that the sort moved the rows; equal rows stay.
    model.replaceRows({goodsRow("2", {second}), goodsRow("1", {first})});
    // The row captioned "1" holds the first text and "2" the second. With order 0 both directions
    // expect "2", "1", the starting order, so descending is not simply ascending reversed.
    const QStringList ascending = order < 0 ? QStringList{"1", "2"} : QStringList{"2", "1"};
    const QStringList descending = order > 0 ? QStringList{"1", "2"} : QStringList{"2", "1"};
    model.sortByColumn(1, false);
    QCOMPARE(column(model, 0), ascending);
    model.sortByColumn(1, true);
    QCOMPARE(column(model, 0), descending);
}

void GoodsListTest::equalRowsKeepTheirOrder()
{
    ui::GoodsModel model;
    std::vector<data::GoodsRow> rows;
    // Column 1 alternates between "tea" and "Tea", equal only when case is ignored, and column 4
    // holds the same text throughout. A descending sort made by reversing the ascending one would
    // give 49 down to 0 here.
    for (int i = 0; i < 50; ++i)
        rows.push_back(goodsRow(QString::number(i), {i % 2 ? "Tea" : "tea", "", "", "瓶"}));
    model.replaceRows(std::move(rows));
    QStringList inOrder;
    for (int i = 0; i < 50; ++i)
        inOrder << QString::number(i);
    for (bool descending : {false, true}) {
        model.sortByColumn(1, descending);
        QCOMPARE(column(model, 0), inOrder);
        model.sortByColumn(4, descending);
        QCOMPARE(column(model, 0), inOrder);
    }
}

void GoodsListTest::pricesSortAsNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("column");

    QTest::newRow("sales price") << "C" << 5;
    // The cells hold texts such as "9,50" in this locale, so the sort has to read the comma as the
    // decimal point to get the number back.
    QTest::newRow("wholesale price 1, comma locale") << "de_DE" << 8;
    QTest::newRow("wholesale price 5") << "C" << 12;
}

void GoodsListTest::pricesSortAsNumbers()
{
    QFETCH(QString, locale);
    QFETCH(int, column);

    QLocale::setDefault(QLocale(locale));
    ui::GoodsModel model;
    // Compared as text, "10.00" and "100.00" would both come before "9.50"; only a comparison by
    // number gives 9.5, 10, 100.
    const double prices[] = {10, 9.5, 100, -1, 0};
    std::vector<data::GoodsRow> rows;
    for (double price : prices) {
        // The caption is made by QString::number(), which ignores the locale, so the same expected
        // lists serve all data rows.
        data::GoodsRow row = goodsRow(QString::number(price));
        row[size_t(column)] = data::priceText(price);
        rows.push_back(row);
    }
    model.replaceRows(std::move(rows));
    model.sortByColumn(column, false);
    // The fetched variable named column hides the helper function, hence the :: before the call.
    QCOMPARE(::column(model, 0), (QStringList{"-1", "0", "9.5", "10", "100"}));
    model.sortByColumn(column, true);
    QCOMPARE(::column(model, 0), (QStringList{"100", "10", "9.5", "0", "-1"}));
}

void GoodsListTest::selectionFollowsItsRows()
{
    ui::GoodsListView view;
    view.goodsModel()->replaceRows({goodsRow("c"), goodsRow("a"), goodsRow("d"), goodsRow("b")});
    view.selectRow(0);
    // Select without Clear adds row 3 to the selection; a second selectRow() could replace row 0
    // instead.
    view.selectionModel()->select(view.goodsModel()->index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(view.selectedRowIndexes(), (QVector<int>{0, 3}));
    // The selected rows hold c and b. After the sort the order is a, b, c, d, so the selection has
    // to be at rows 1 and 2, and reading it gives b before c.
    view.goodsModel()->sortByColumn(0, false);
    QStringList selected;
    for (int row : view.selectedRowIndexes())
        selected << view.goodsModel()->row(row)[0];
    QCOMPARE(selected, (QStringList{"b", "c"}));
}

void GoodsListTest::editedCodeIsKept()
{
    ui::GoodsListView view;
    view.goodsModel()->replaceRows({goodsRow("A001  ", {"冰红茶"}), goodsRow("B002", {"绿茶"})});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.setCurrentIndex(view.goodsModel()->index(1, 1));
    // Qt prints this warning when edit() is refused. It has to be announced before the call, and
    // QtTest fails the test if it never comes, so this also checks the refusal.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    view.edit(view.goodsModel()->index(1, 1));
    QVERIFY2(!view.findChild<QLineEdit *>(), "only the code can be edited");

    view.setCurrentIndex(view.goodsModel()->index(1, 0));
    QTest::keyClick(&view, Qt::Key_F2);
    // The open editor is a child of the view, and the refused edit above left none behind, so this
    // can only be the code's editor.
    auto *editor = view.findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("B002"));
    editor->setText(QStringLiteral("0 手改"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit may reach the model through the event loop after the key press, so the comparison
    // is retried instead of made once.
    QTRY_COMPARE(view.goodsModel()->row(1)[0], QStringLiteral("0 手改"));
    view.goodsModel()->sortByColumn(0, false);
    // "0" sorts before "A", so the edited row moves to the top with its own name, and the blanks
    // at the end of "A001  " are still there.
    QCOMPARE(column(*view.goodsModel(), 0), (QStringList{"0 手改", "A001  "}));
    QCOMPARE(column(*view.goodsModel(), 1), (QStringList{"绿茶", "冰红茶"}));
}

void GoodsListTest::storeKeepsLongCellsMarksAndAnExtraColumn()
{
    // An order look-up's quantity after the thirteen, sorted as a number.
    data::GoodsRows rows({{QStringLiteral("qty"), QStringLiteral("数量"), true}});
    // The thirteen standard columns and the extra one, which therefore has index 13.
    QCOMPARE(rows.columnCount(), 14);
    const QString longName(70000, u'长');  // longer than a cell's short length form
    const std::vector<std::pair<QString, QString>> goods = {{"G1", "10"}, {"G2", "2"}, {"G3", "1.5"}, {"G4", ""}};
    for (const auto &[code, quantity] : goods) {
        // The cells are filled with string views, so the strings behind them have to live until
        // append() has run. The goods list, the long name and the literal all do.
        data::GoodsCells cells(14);
        cells.texts[0] = code;
        cells.texts[1] = code == QLatin1String("G2") ? QStringView(longName) : QStringView(u"茶");
        cells.texts[13] = quantity;
        // G4's quantity could not be read.
        cells.unreadable = quantity.isEmpty() ? 1u << 13 : 0;
        rows.append(cells);
    }
    ui::GoodsModel model;
    model.replaceRows(std::move(rows));
    QCOMPARE(model.columnCount(), 14);
    QCOMPARE(model.headerData(13, Qt::Horizontal).toString(), QStringLiteral("数量"));
    QCOMPARE(model.text(1, 1), longName);
    QCOMPARE(model.text(1, 13), QStringLiteral("2"));
    // Bit 13 of the row's mark is turned into the caption of column 13, in Chinese quotation
    // marks.
    QCOMPARE(model.rows().unreadableCaptions(3), QStringLiteral("“数量”"));

    model.sortByColumn(13, false);
    // By number the order is empty, 1.5, 2, 10; as text, "10" would come before "2". The rows are
    // now G4, G3, G2, G1, and the indexes below rely on that.
    QCOMPARE(column(model, 0), (QStringList{"G4", "G3", "G2", "G1"}));
    QCOMPARE(model.text(2, 1), longName);
    // A caption edited in place moves nothing else of its row, nor its mark.
    QVERIFY(model.setData(model.index(0, 0), QString(40000, u'x')));
    // Both edits change the length of a caption, one to 40000 characters and one by two. The
    // checks after them read the neighbouring cells and the marks, which would show a wrong offset
    // in either row.
    QVERIFY(model.setData(model.index(2, 0), QStringLiteral("G2 改")));
    QCOMPARE(model.text(0, 0), QString(40000, u'x'));
    QCOMPARE(model.unreadable(0), 1u << 13);
    QCOMPARE(model.text(2, 0), QStringLiteral("G2 改"));
    QCOMPARE(model.text(2, 1), longName);
    QCOMPARE(model.text(2, 13), QStringLiteral("2"));
    QCOMPARE(model.unreadable(2), 0u);
    model.sortByColumn(13, true);
    // The empty quantity goes last in descending order, and G2 with quantity 2 is in row 1 under
    // its edited caption.
    QCOMPARE(column(model, 13), (QStringList{"10", "2", "1.5", ""}));
    QCOMPARE(model.text(1, 0), QStringLiteral("G2 改"));
}

void GoodsListTest::fillShowsTheResult()
{
    int finished = 0;
    // The counter is a local captured by reference, while the receiver is the test object, which
    // outlives this function. The connection therefore has to be removed before the function ends,
    // or a fill in a later test would write to a dead variable.
    connect(m_filler.get(), &ui::GoodsFiller::fillFinished, this, [&finished] { ++finished; });
    m_view->goodsModel()->replaceRows({goodsRow("earlier")});
    fill(data::goodsQuery(data::LookupKind::Code, QStringLiteral("G")));

    // The first rows are in the list as soon as fill returns; the rest follow from the event
    // loop, with the progress in the label.
    const int first = m_view->goodsModel()->rowCount();
    // The size of the first chunk is the filler's own affair, so only its limits are checked: some
    // rows, but not all.
    QVERIFY2(first > 0 && first < fixtureGoods, qPrintable(QString::number(first)));
    QCOMPARE(m_view->goodsModel()->row(0)[0], QStringLiteral("G00001"));
    QCOMPARE(m_info->text(), QStringLiteral("正在读取… %1 条").arg(first));
    QVERIFY(m_filler->isFilling());
    QCOMPARE(finished, 0);
    QStringList progress;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] { progress << m_info->text(); });
    // A timer with interval 0 fires whenever the event loop has handled its waiting events, so it
    // gets to sample the label between chunks. The samples also show that the loop keeps running
    // during a fill.
    probe.start(0);
    QTRY_VERIFY(!m_filler->isFilling());
    probe.stop();
    disconnect(m_filler.get(), nullptr, this, nullptr);

    QCOMPARE(m_view->goodsModel()->rowCount(), fixtureGoods);
    QCOMPARE(m_info->text(), QStringLiteral(" 当前数据条数：%1").arg(fixtureGoods));
    QCOMPARE(finished, 1);
    QVERIFY(!progress.isEmpty());
    QVERIFY(!m_query->isOpen());
    // Items count from 1, so row 41 is item 42. Unit, prices and brand come from the other two
    // tables.
    const data::GoodsRow &row = m_view->goodsModel()->row(41);
    QCOMPARE(QStringList(row.begin(), row.end()),
             (QStringList{"G00042", "货品42", "", "500ml", "瓶", "3.00", "统一", "6900000000042",
                          "2.50", "2.40", "2.30", "2.20", "2.10"}));
    // Walks the whole list, so a row lost, repeated or swapped where two chunks meet is found: i =
    // 41 has to give G00042.
    for (int i = 0; i < fixtureGoods; ++i)
        QCOMPARE(m_view->goodsModel()->row(i)[0], QStringLiteral("G%1").arg(i + 1, 5, 10, QLatin1Char('0')));

    // A result without rows ends at once.
    fill(data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("no such barcode")));
    QVERIFY(!m_filler->isFilling());
    QCOMPARE(m_view->goodsModel()->rowCount(), 0);
    QCOMPARE(m_info->text(), QStringLiteral(" 当前数据条数：0"));
}

void GoodsListTest::finishReadsTheRestAtOnce()
{
    fill(data::goodsQuery(data::LookupKind::Code, QStringLiteral("G")));
    QVERIFY(m_filler->isFilling());
    // The remaining rows are read inside this call; the checks below follow without the event loop
    // running in between.
    m_filler->finish();
    QVERIFY(!m_filler->isFilling());
    QCOMPARE(m_view->goodsModel()->rowCount(), fixtureGoods);
    QCOMPARE(m_info->text(), QStringLiteral(" 当前数据条数：%1").arg(fixtureGoods));
    QVERIFY(!m_query->isOpen());
}

void GoodsListTest::aClosedConnectionEndsTheFill()
{
    fill(data::goodsQuery(data::LookupKind::Code, QStringLiteral("G")));
    const int first = m_view->goodsModel()->rowCount();
    QVERIFY(m_filler->isFilling());
    // The fill has to stop during close() itself. The rows already read stay in the list, and the
    // label says how many there are.
    m_connection->close();
    QVERIFY(!m_filler->isFilling());
    QCOMPARE(m_view->goodsModel()->rowCount(), first);
    QCOMPARE(m_info->text(), QStringLiteral(" 读取中断：已读 %1 条").arg(first));
    // Gives a chunk that was still queued the chance to run; it must not add rows or read from the
    // closed connection.
    QTest::qWait(30);
    QCOMPARE(m_view->goodsModel()->rowCount(), first);
    // The connection is shared, so it is opened again for whichever test runs next.
    m_connection->open();
}

void GoodsListTest::failingFillLeavesTheList_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    QTest::newRow("open fails") << "select * from no_such_table where code = ?" << "no_such_table";
    // This statement is valid and opens; the failure comes only when the result turns out to lack
    // a column the list needs. The query is then already open and has to be closed on the way out.
    QTest::newRow("a source column is missing") << "select code, name from l_goods where code = ?" << "\"shortname\"";
}

void GoodsListTest::failingFillLeavesTheList()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);

    // Barcode 69 followed by 00000000007 belongs to item 7 alone, which gives a known list and
    // label that the failing fill must leave as they are.
    fill(data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("6900000000007")));
    QCOMPARE(m_view->goodsModel()->rowCount(), 1);
    const QString info = m_info->text();

    QString failure;
    try {
        // The single parameter fills the one question mark that both statements have.
        fill(data::GoodsQuery{sql, {QStringLiteral("G00001")}, {}});
    } catch (const data::Failure &f) {
        failure = f.message();
    }
    QVERIFY2(failure.contains(message), qPrintable(failure));
    QCOMPARE(m_view->goodsModel()->rowCount(), 1);
    QCOMPARE(m_view->goodsModel()->row(0)[0], QStringLiteral("G00007"));
    QCOMPARE(m_info->text(), info);
    QVERIFY(!m_filler->isFilling());
    QVERIFY(!m_query->isOpen());
}

void GoodsListTest::newerFillSupersedesARunningOne()
{
    int finished = 0;
    connect(m_filler.get(), &ui::GoodsFiller::fillFinished, this, [&finished] { ++finished; });
    bool nested = false;
    // The clerk's second look-up, handled between two chunks of the first one.
    QMetaObject::invokeMethod(this, [&] {
        // Queued, so it does not run here but in the event loop that QTRY_VERIFY turns below,
        // after the first fill() has returned with its opening rows. The flag records that the
        // first fill really was under way; otherwise the test would prove nothing.
        nested = m_filler->isFilling() && m_view->goodsModel()->rowCount() > 0;
        fill(data::goodsQuery(data::LookupKind::Barcode, QStringLiteral("6900000000123")));
    }, Qt::QueuedConnection);
    fill(data::goodsQuery(data::LookupKind::Code, QStringLiteral("G")));
    QTRY_VERIFY(nested);
    // The second look-up finds a single row and so is complete when its fill() returns.
    QVERIFY(!m_filler->isFilling());
    // Nothing of the first result arrives later.
    QTest::qWait(50);
    disconnect(m_filler.get(), nullptr, this, nullptr);

    QCOMPARE(column(*m_view->goodsModel(), 0), QStringList{"G00123"});
    QCOMPARE(m_info->text(), QStringLiteral(" 当前数据条数：1"));
    // Only the newer fill reports its end; the one it replaced stops without the signal.
    QCOMPARE(finished, 1);
    QVERIFY(!m_query->isOpen());
}

// The views and the label are widgets and need a QApplication, which QTEST_MAIN creates when Qt
// Widgets is in use.
QTEST_MAIN(GoodsListTest)
#include "tst_goodslist.moc"
