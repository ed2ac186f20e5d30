#include "testsupport/SqliteFile.h"

#include <sqlite3.h>

namespace testsupport {

QString sqliteExec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return message;
    }
    char *error = nullptr;
    QString message;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        message = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return message;
}

QString accountSetSchema()
{
    return QStringLiteral(
        "create table l_goods(goodsid integer primary key, code varchar(40), name varchar(100), "
        "shortname varchar(60), specs varchar(60), barcode varchar(40), unitid integer, brandid integer);"
        "create table l_goodsunit(unitid integer primary key, unitname varchar(20), sprice numeric, "
        "lprice1 numeric, lprice2 numeric, lprice3 numeric, lprice4 numeric, lprice5 numeric);"
        "create table l_brand(brandid integer primary key, name varchar(60));"
        "create table p_order(billid integer primary key, billcode varchar(40));"
        "create table p_ORDERDETAIL(billid integer, goodsid integer);"
        "create table s_order(billid integer primary key, billcode varchar(40));"
        "create table s_ORDERDETAIL(billid integer, goodsid integer);");
}

} // namespace testsupport
