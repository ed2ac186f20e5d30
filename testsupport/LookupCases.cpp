/*
 * Holds the expected answers of the look-up tests next to the SQL that produces them.
 * lookupFixtureRows() fills the database, the case functions list look-ups with what they must
 * find in exactly those rows, and the add functions turn each list into QtTest data rows. Nothing
 * ties the two sides together but the literals, so a changed fixture row has to be followed
 * through the case lists by hand. bulkGoodsRows() and bulkGoodsRow() are a second pair of this
 * kind: SQL generates the goods, and C++ computes the row expected for one of them.
 */
#include "testsupport/LookupCases.h"

#include <QtTest>

namespace testsupport {

// The ids carry the faults that the cases rely on. Goods 4 names unit 77 and goods 3 names brand
// 99, which have no rows; goods 6 has a NULL brand; purchase detail (3, 6) belongs to an order
// that does not exist. SAME-01 is both purchase order 2 and sales order 1, with different goods,
// so a look-up in the wrong table shows.
QString lookupFixtureRows()
{
    // Apostrophes are doubled for SQL: '69''01' is stored as 69'01, the text that the barcode case
    // searches.
    return QStringLiteral(
        "insert into l_brand values (1, '康师傅'), (2, '农夫山泉  ');"
        "insert into l_goodsunit values (1, '瓶  ', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goodsunit values (2, '袋', NULL, NULL, NULL, NULL, NULL, NULL);"
        "insert into l_goodsunit values (3, '箱', 12.3456, -1.5, 0, 1234567.891, 0.005, 99.999);"
        "insert into l_goods values (1, 'A001  ', '冰红茶  ', ' 红茶', '500ml ', '6901234567892 ', 1, 1);"
        "insert into l_goods values (2, NULL, '无编码货品', NULL, NULL, '0123', 2, 1);"
        "insert into l_goods values (3, 'A003', '　全角空格　', '空格', '1×12', '123', 1, 99);"
        "insert into l_goods values (4, 'A004', '没有单位行', '无单位', '', '6900000000004', 77, 1);"
        "insert into l_goods values (5, 'B%01', '百分之百果汁', '果汁', '1L', '69''01', 3, 2);"
        "insert into l_goods values (6, 'B_02', 'O''Neil \"原味\" 薯片', '薯片', '70g', 'x\"y', 1, NULL);"
        "insert into l_goods values (7, 'AB01', 'select * from l_goods', '', '', '', 1, 1);"
        "insert into p_order values (1, 'CG-001'), (2, 'SAME-01');"
        "insert into p_ORDERDETAIL values (1, 1), (1, 3), (1, 1), (1, 4), (2, 5), (3, 6);"
        "insert into s_order values (1, 'SAME-01'), (2, 'XS-001');"
        "insert into s_ORDERDETAIL values (1, 6), (2, 1);");
}

// The list after the text is SQLite's answer, and empty braces there mean that nothing is found. A
// further list is given only where SQL Server answers otherwise; without it codesOn() uses the
// first for both engines. A NULL code counts as an empty caption, which is why barcode 0123
// expects one empty string and not an empty list.
std::vector<LookupFinds> lookupFindsCases()
{
    using K = data::LookupKind;
    // Goods without a unit row never appear. The code pattern % shows how the lists come about: of
    // the seven goods, A004 drops out for its missing unit and goods 2 because LIKE is not true
    // for NULL, which leaves five. Repeats count as well: purchase order CG-001 has the details 1,
    // 3, 1 and 4, so A001 is expected twice, A003 once and A004 not at all.
    return {
        {"barcode 0123", K::Barcode, QStringLiteral("0123"), {""}},
        {"barcode 123 is not 0123", K::Barcode, QStringLiteral("123"), {"A003"}},
        {"barcode with its trailing blanks as stored", K::Barcode, QStringLiteral("6901234567892 "), {"A001  "}},
        // SQL Server's '=' pads the shorter text with blanks, so trailing blanks never decide.
        {"barcode without the stored blank", K::Barcode, QStringLiteral("6901234567892"), {}, {{"A001  "}}},
        // Width-insensitive: the full-width digits are the wide forms of the ASCII ones.
        {"barcode in full-width digits", K::Barcode, QStringLiteral("６９０１２３４５６７８９２"), {}, {{"A001  "}}},
        // Case-insensitive, for '=' as for LIKE; SQLite's '=' compares the bytes.
        {"barcode in other letter case", K::Barcode, QStringLiteral("X\"Y"), {}, {{"B_02"}}},
        {"barcode of goods without a unit row", K::Barcode, QStringLiteral("6900000000004"), {}},
        {"barcode with an apostrophe", K::Barcode, QStringLiteral("69'01"), {"B%01"}},
        {"barcode with a double quote", K::Barcode, QStringLiteral("x\"y"), {"B_02"}},
        {"code part", K::Code, QStringLiteral("A0"), {"A001  ", "A003"}},
        {"code: % matches all goods with a unit", K::Code, QStringLiteral("%"), {"A001  ", "A003", "B%01", "B_02", "AB01"}},
        {"code: _ matches one character", K::Code, QStringLiteral("B_0"), {"B%01", "B_02"}},
        {"code: blanks around are searched", K::Code, QStringLiteral(" A0"), {}},
        {"code: trailing blanks stored", K::Code, QStringLiteral("001 "), {"A001  "}},
        // In SQL Server's LIKE brackets enclose a set of characters; in SQLite's they are
        // characters like any other.
        {"code: [AB]0 is A or B, then 0", K::Code, QStringLiteral("[AB]0"), {}, {{"A001  ", "A003", "AB01"}}},
        {"code: [^A]0 is any but A, then 0", K::Code, QStringLiteral("[^A]0"), {},
         {{"A001  ", "A003", "B%01", "B_02", "AB01"}}},
        {"code: [%] is the percent sign", K::Code, QStringLiteral("B[%]"), {}, {{"B%01"}}},
        {"code in other letter case", K::Code, QStringLiteral("ab0"), {"AB01"}},
        {"name part", K::Name, QStringLiteral("红茶"), {"A001  "}},
        // Width-insensitive: U+3000 is the wide form of the blank, so it finds every name with
        // a blank, trailing ones included.
        {"name with an ideographic space", K::Name, QStringLiteral("　"), {"A003"},
         {{"A001  ", "A003", "B_02", "AB01"}}},
        {"name in other letter case", K::Name, QStringLiteral("SELECT"), {"AB01"}},
        {"name with an apostrophe", K::Name, QStringLiteral("O'Neil"), {"B_02"}},
        {"name with double quotes", K::Name, QStringLiteral("\"原味\""), {"B_02"}},
        {"name of goods without a unit row", K::Name, QStringLiteral("没有单位行"), {}},
        {"purchase order: same goods twice, unit-less line dropped", K::PurchaseOrder, QStringLiteral("CG-001"), {"A001  ", "A001  ", "A003"}},
        {"purchase order sharing its number with a sales order", K::PurchaseOrder, QStringLiteral("SAME-01"), {"B%01"}},
        {"sales order sharing its number with a purchase order", K::SalesOrder, QStringLiteral("SAME-01"), {"B_02"}},
        {"a purchase number is no sales number", K::SalesOrder, QStringLiteral("CG-001"), {}},
        {"order number as a pattern is not matched", K::PurchaseOrder, QStringLiteral("CG%"), {}},
        {"order number in other letter case", K::PurchaseOrder, QStringLiteral("cg-001"), {},
         {{"A001  ", "A001  ", "A003"}}},
    };
}

// Each look-up here must find exactly one row, compared in all its columns: code, three texts,
// unit, price, brand, barcode and the five remaining prices.
std::vector<LookupRow> lookupRowCases()
{
    using K = data::LookupKind;
    // Goods 1 joined with unit 1 and brand 1. The code keeps its two trailing blanks, while the
    // other texts lose theirs, and the leading one of ' 红茶' too. Two cases share the row, because
    // a barcode and a sales order must show the same goods alike.
    const QStringList iceTea{"A001  ", "冰红茶", "红茶", "500ml", "瓶", "3.00", "康师傅", "6901234567892",
                             "2.50", "2.40", "2.30", "2.20", "2.10"};
    // Goods 5 shows the rounding: 12.3456 becomes 12.35, 0.005 becomes 0.01 and 99.999 carries
    // over to 100.00. NULL prices show as 0.00. The ideographic spaces of goods 3 must survive, so
    // a trim that strips every Unicode space, as QString::trimmed() does, would fail that case.
    return {
        {"trailing blanks kept in the code only", K::Barcode, QStringLiteral("6901234567892 "), iceTea},
        {"the order family gives the same row", K::SalesOrder, QStringLiteral("XS-001"), iceTea},
        {"NULL code, texts and prices", K::Barcode, QStringLiteral("0123"), {"", "无编码货品", "", "", "袋", "0.00", "康师傅", "0123", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"ideographic spaces kept, missing brand row empty", K::Code, QStringLiteral("A003"), {"A003", "　全角空格　", "空格", "1×12", "瓶", "3.00", "", "123", "2.50", "2.40", "2.30", "2.20", "2.10"}},
        {"prices rounded to two decimals", K::PurchaseOrder, QStringLiteral("SAME-01"), {"B%01", "百分之百果汁", "果汁", "1L", "箱", "12.35", "农夫山泉", "69'01", "-1.50", "0.00", "1234567.89", "0.01", "100.00"}},
    };
}

// The two hostile texts run through all five kinds of look-up, which gives ten cases, and one more
// searches a harmless statement. No fixture value holds either hostile text, so 0 rows is the
// answer when they are compared as plain text. Put into the statement unescaped, the second one
// would make the condition true and find rows.
std::vector<LookupSearched> lookupSearchedCases()
{
    using K = data::LookupKind;
    const QString drop = QStringLiteral("x'; drop table l_goods; --");
    const QString always = QStringLiteral("' or '1'='1");
    const std::pair<K, const char *> kinds[] = {{K::Barcode, "barcode"}, {K::Code, "code"}, {K::Name, "name"},
                                                {K::PurchaseOrder, "purchase"}, {K::SalesOrder, "sales"}};
    std::vector<LookupSearched> cases;
    for (const auto &[kind, name] : kinds) {
        // The name is put together at run time, so the case owns it as a QByteArray; a const char
        // * into this temporary would dangle after the statement.
        cases.push_back({QByteArray(name) + ": drop table", kind, drop, 0});
        cases.push_back({QByteArray(name) + ": always true", kind, always, 0});
    }
    // A statement as text is searched like any other text.
    cases.push_back({"name holding a statement", K::Name, QStringLiteral("select * from"), 1});
    // The last case finds goods 7, whose name is itself a statement, so the expected count is 1.
    return cases;
}

void addLookupFindsData(LookupEngine engine)
{
    // Columns must be declared before the first newRow(), and each row must stream its values in
    // the same order and with the same types.
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");  // the captions found, in any order
    for (const LookupFinds &c : lookupFindsCases())
        QTest::newRow(c.name) << c.kind << c.text << c.codesOn(engine);
}

void addLookupRowData()
{
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("row");
    for (const LookupRow &c : lookupRowCases())
        QTest::newRow(c.name) << c.kind << c.text << c.row;
}

// Only the number of rows is compared here, so the column is an int and not a list of captions.
void addLookupSearchedData()
{
    QTest::addColumn<data::LookupKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    for (const LookupSearched &c : lookupSearchedCases())
        QTest::newRow(c.name.constData()) << c.kind << c.text << c.found;
}

// The text is SQLite's dialect, with printf() and a recursive query. The recursion starts from 1
// whatever the count, so 0 or a negative count still yields one goods row.
QString bulkGoodsRows(int count)
{
    // Generated in the database: a script of 100,000 inserts takes longer to parse than to run.
    // (No QString::arg: it would take printf's "%06d" for a place holder of its own.)
    const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ")
                            + QString::number(count) + QStringLiteral(") ");
    // Dividing by 100.0 keeps the fraction: goods 150 costs 2.00, where an integer division would
    // give 1.50. Unit i belongs to goods i, and all goods share brand 1.
    return QStringLiteral("insert into l_brand values (1, '统一');")
           + QStringLiteral("insert into l_goodsunit ") + numbers
           + QStringLiteral("select i, '个', i / 100.0 + 0.5, 1.25, 2.5, 3.75, 4, 5.5 from n;")
           + QStringLiteral("insert into l_goods ") + numbers
           + QStringLiteral("select i, printf('G%06d', i), '货品' || i, '简称' || i, '规格', printf('690%010d', i), i, 1 "
                            "from n;");
}

// Computes in C++ what bulkGoodsRows() generates in SQL, so a change to either needs the same
// change in the other. Goods 7 gives G000007, the price 0.57 and the barcode 6900000000007.
QStringList bulkGoodsRow(int i)
{
    // In arg() the width comes before the base: 6, 10 pads to six decimal digits, as %06d does in
    // the SQL. Longer numbers widen the text in both.
    return {QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("货品%1").arg(i),
            QStringLiteral("简称%1").arg(i),
            QStringLiteral("规格"),
            QStringLiteral("个"),
            QString::number(i / 100.0 + 0.5, 'f', 2),
            QStringLiteral("统一"),
            QStringLiteral("690%1").arg(i, 10, 10, QLatin1Char('0')),
            QStringLiteral("1.25"),
            QStringLiteral("2.50"),
            QStringLiteral("3.75"),
            QStringLiteral("4.00"),
            QStringLiteral("5.50")};
}

} // namespace testsupport
