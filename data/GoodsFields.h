#pragma once

#include "data/GoodsQueries.h"

#include <QString>
#include <QVector>

namespace data {

class Connection;

/// A goods field of install.ini: a name the label, the list and the CSV show, and the
/// column of one of the look-ups' tables that holds it.
struct GoodsField
{
    QString name;    ///< "产地"
    QString table;   ///< l_goods, l_goodsunit or l_brand, in lower case
    QString column;  ///< a plain identifier, as written
};

/// The section [goods fields] of install.ini, one field a line: 产地=l_goods.origin.
struct GoodsFields
{
    QVector<GoodsField> fields;
    /// The install.ini the section was read from, for messages.
    QString path;

    /// Reads the section from the install.ini files of @p dir. Throws Failure naming the file
    /// and the line for a name that cannot be a field (empty, with [ ] # in it, or a name the
    /// program fills itself), a column that is not table.column of the look-ups' tables with a
    /// plain identifier, a name given twice, or more fields than the list takes.
    static GoodsFields load(const QString &dir);

    /// The fields' columns added to @p query as columns after the others, each quoted as
    /// @p connection's driver quotes a name.
    void addTo(GoodsQuery &query, const Connection &connection) const;
    /// Refuses, naming the column and the file, a column that the account set open on
    /// @p connection lacks.
    void check(Connection &connection) const;
};

/// The field names the program fills itself, which [goods fields] cannot take.
QStringList reservedFieldNames();

} // namespace data
