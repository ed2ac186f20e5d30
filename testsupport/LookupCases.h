#pragma once

#include "data/GoodsQueries.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace testsupport {

/// The goods of the look-up tests, as inserts into an account set of the suite's schema. They
/// carry the faults found in real account sets: a NULL code, codes and names with trailing
/// blanks, an ideographic space, a unit without a row, a brand without a row, NULL prices,
/// and texts with quotes and LIKE wildcards.
QString lookupFixtureRows();

/// The database engine a look-up runs on.
enum class LookupEngine {
    Sqlite,     ///< the SQLite ODBC driver: SQLite's own comparisons
    SqlServer,  ///< the scripted TDS server: SQL Server's, under Chinese_PRC_CI_AS
};

/// A look-up and the goods codes (the rows' captions) it finds, in any order: on SQLite, and on
/// SQL Server where it answers otherwise.
struct LookupFinds
{
    const char *name;
    data::LookupKind kind;
    QString text;
    QStringList codes;
    std::optional<QStringList> onSqlServer = std::nullopt;

    QStringList codesOn(LookupEngine engine) const
    {
        return engine == LookupEngine::SqlServer && onSqlServer ? *onSqlServer : codes;
    }
};
std::vector<LookupFinds> lookupFindsCases();

/// The columns kind, text and codes, and a row for every case of lookupFindsCases() with the
/// answer of @p engine, for a test's _data() function.
void addLookupFindsData(LookupEngine engine);
/// The same for lookupRowCases() (columns kind, text, row) and lookupSearchedCases() (kind,
/// text, found).
void addLookupRowData();
void addLookupSearchedData();

/// A look-up that finds one row, and that row as the goods list shows it.
struct LookupRow
{
    const char *name;
    data::LookupKind kind;
    QString text;
    QStringList row;
};
std::vector<LookupRow> lookupRowCases();

/// A look-up of a text that tries to change the statement, and the number of rows it finds
/// when the text is only searched.
struct LookupSearched
{
    QByteArray name;
    data::LookupKind kind;
    QString text;
    int found;
};
std::vector<LookupSearched> lookupSearchedCases();

/// @p count goods as inserts into an account set of the suite's schema, each with a unit row and
/// a brand: goods i (from 1) has the code "G" and i in six digits, the name "货品" and i, the
/// barcode 690 and i in ten digits, and the sales price i / 100 + 0.5.
QString bulkGoodsRows(int count);

/// The row that the look-ups show for goods @p i of bulkGoodsRows().
QStringList bulkGoodsRow(int i);

} // namespace testsupport

Q_DECLARE_METATYPE(data::LookupKind)
