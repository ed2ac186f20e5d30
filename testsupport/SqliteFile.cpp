#include "testsupport/SqliteFile.h"

#include "tools/AccountSetSchema.h"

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
    return QString::fromLatin1(tools::accountSetSchema);
}

} // namespace testsupport
