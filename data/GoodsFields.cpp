/*
 * Maps extra database columns, named in an ini section, to fields shown beside the fixed goods
 * columns. Loading validates every entry and stops at the first bad one, so the later steps can
 * put table and column names into SQL text, where they cannot be bound. The fields are then added
 * to a look-up's select list, while a separate probe finds out whether the connected database
 * really has the columns.
 */
#include "data/GoodsFields.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "data/LayeredIni.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace data {

namespace {

// The thirteen columns and the order quantity leave this many for the goods fields and the
// changed look-up's two prices.
constexpr int maxFields = maxGoodsColumns - goodsColumnCount - 3;

// The table is compared exactly because load() stores it in lower case, while the column keeps the
// user's spelling and is matched in any case: SPRICE and lprice5 are prices, lprice6 is not.
bool isPriceColumn(const GoodsField &field)
{
    static const QRegularExpression price(QStringLiteral("^(sprice|lprice[1-5])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return field.table == QLatin1String("l_goodsunit") && price.match(field.column).hasMatch();
}

// Serves both as the alias in the SQL and as the name in the extra column's entry, so the two must
// come from here. Index 0 gives goods_field_1.
QString resultName(int i)
{
    return QStringLiteral("goods_field_%1").arg(i + 1);
}

} // namespace

// The last two names are the captions of the changed look-up's price columns. A caption changed
// there has to be changed here too, or a mapped field could take the same name.
QStringList reservedFieldNames()
{
    return {QStringLiteral("编码"),      QStringLiteral("名称"),       QStringLiteral("规格"),
            QStringLiteral("单位"),      QStringLiteral("销售价"),     QStringLiteral("条码"),
            QStringLiteral("厂家"),      QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
            QStringLiteral("三级批发价"), QStringLiteral("四级批发价"), QStringLiteral("五级批发价"),
            QStringLiteral("单价"),      QStringLiteral("到期日"),     QStringLiteral("打印日期"),
            QStringLiteral("序号"),      QStringLiteral("原价"),       QStringLiteral("新价")};
}

GoodsFields GoodsFields::load(const QString &dir)
{
    const LayeredIni ini = LayeredIni::installIni(dir);
    const QVector<IniValue> values = ini.sectionValues(QStringLiteral("goods fields"));
    GoodsFields result;
    // Set before the loop, since refuse() puts it into each message.
    result.path = QDir::toNativeSeparators(ini.path());
    // Group 1 is the table and group 2 the column: L_Goods.Origin gives "L_Goods" and "Origin".
    // This pattern is what keeps quotes, blanks and other tables out of the SQL built later.
    static const QRegularExpression column(
        QStringLiteral("^(l_goods|l_goodsunit|l_brand)\\.([A-Za-z_][A-Za-z0-9_]{0,63})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList reserved = reservedFieldNames();
    for (const IniValue &value : values) {
        // Builds the exception without throwing it; each caller throws the result.
        const auto refuse = [&](const QString &why) {
            return Failure(QCoreApplication::translate("GoodsFields", "The goods field \"%1=%2\" in %3 [goods fields] cannot "
                                                                      "be used: %4")
                               .arg(quoted(value.key), quoted(value.value), result.path, why));
        };
        const QString &name = value.key;
        if (name.isEmpty() || name.size() > 32 || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))
            || name.contains(QLatin1Char('#')))
            throw refuse(QCoreApplication::translate("GoodsFields", "a field name has 1 to 32 characters and no [ ] or #."));
        if (reserved.contains(name))
            throw refuse(QCoreApplication::translate("GoodsFields", "the program fills this field itself; give another name."));
        const QRegularExpressionMatch match = column.match(value.value);
        if (!match.hasMatch())
            throw refuse(QCoreApplication::translate("GoodsFields", "give the column as l_goods.NAME, l_goodsunit.NAME or "
                                                                    "l_brand.NAME, the name of letters, digits and _ only."));
        // The comparison minds letter case, so "Origin" and "origin" count as two fields.
        for (const GoodsField &earlier : std::as_const(result.fields))
            if (earlier.name == name)
                throw refuse(QCoreApplication::translate("GoodsFields", "the name is given twice."));
        if (result.fields.size() >= maxFields)
            throw refuse(QCoreApplication::translate("GoodsFields", "at most %1 goods fields can be mapped.").arg(maxFields));
        // Lower case suits the exact comparison in isPriceColumn(). The column keeps its spelling,
        // as a quoted name can be case-sensitive in some databases.
        result.fields.append({name, match.captured(1).toLower(), match.captured(2)});
    }
    return result;
}

// The query's SQL must be complete by now, because both the table alias and the place of insertion
// are found by searching its text.
void GoodsFields::addTo(GoodsQuery &query, const Connection &connection) const
{
    if (fields.isEmpty())
        return;
    QString columns;
    for (int i = 0; i < fields.size(); ++i) {
        const GoodsField &field = fields.at(i);
        columns += QStringLiteral(", ") + goodsTableAlias(query, field.table) + QLatin1Char('.')
                   + connection.quoteIdentifier(field.column) + QStringLiteral(" as ") + resultName(i);
        // Entries are appended in the same order as the select list grows, and after any extra
        // columns the query already has.
        ExtraGoodsColumn extra{resultName(i), field.name, false, false};
        extra.price = isPriceColumn(field);
        extra.number = extra.price;
        query.extraColumns.append(extra);
    }
    // The first " from " ends the select list. For a field on l_goods.origin in a goods look-up,
    // the text put there is , a."origin" as goods_field_1 when the driver quotes with double
    // quotes.
    query.sql.insert(query.sql.indexOf(QLatin1String(" from ")), columns);
}

void GoodsFields::check(Connection &connection) const
{
    for (const GoodsField &field : fields) {
        // The condition is never true, so no row is read, yet the engine still has to resolve the
        // column name. The table goes in unquoted, being one of the three names load() accepts.
        Query probe(&connection);
        // Qualified, as the look-ups name it: SQLite takes an unknown quoted name that stands
        // alone for a text.
        probe.setSql(QStringLiteral("select t.") + connection.quoteIdentifier(field.column) + QStringLiteral(" from ")
                     + field.table + QStringLiteral(" t where 1 = 0"));
        try {
            probe.open();
        } catch (const Failure &failure) {
            // The driver's own message goes along as the cause beneath the readable one. A closed
            // connection does not end up here: quoteIdentifier() throws outside the try block.
            throw Failure(QCoreApplication::translate("GoodsFields", "The account set has no column %1.%2, which the goods "
                                                                     "field \"%3\" in %4 [goods fields] names. Correct or "
                                                                     "remove that line, then connect again.")
                              .arg(field.table, field.column, quoted(field.name), path),
                          failure.message());
        }
    }
}

} // namespace data
