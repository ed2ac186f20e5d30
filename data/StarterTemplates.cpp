/*
 * Merges one SQLite template store into another through a single connection: the user's store is
 * opened, the starter store is attached to it, and one SQL script copies the templates and records
 * their names. Any failure is thrown with the user's store named in the message.
 */
#include "data/StarterTemplates.h"

#include "data/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

namespace data {

namespace {

[[noreturn]] void fail(const QString &store, const QString &cause)
{
    throw Failure(QCoreApplication::translate("data::StarterTemplates",
                                              "The new starter templates cannot be added to the template store %1: %2")
                      .arg(QDir::toNativeSeparators(store), cause),
                  cause);
}

[[noreturn]] void fail(sqlite3 *db, const QString &store)
{
    fail(store, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

// The script copies before it records: were the names in starter_templates first, the NOT IN test
// would exclude each template.
void addNewStarterTemplates(const QString &store, const QString &starter)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing store is an error, not a new empty file.
    const int opened = sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A failed open can still leave a handle to close, so the guard is set before the result is
    // checked.
    const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    if (opened != SQLITE_OK)
        fail(db, store);
    // Another program of the same user may be starting as well.
    sqlite3_busy_timeout(db, 5000);

    sqlite3_stmt *attach = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS starter", -1, &attach, nullptr) != SQLITE_OK)
        fail(db, store);
    const QByteArray starterPath = starter.toUtf8();
    sqlite3_bind_text(attach, 1, starterPath.constData(), int(starterPath.size()), SQLITE_TRANSIENT);
    const int attached = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (attached != SQLITE_DONE)
        fail(db, store);

    // The names offered once are kept, so that a starter template the user deleted is not
    // brought back by the next start.
    const char *merge =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS main.starter_templates (名称 TEXT PRIMARY KEY NOT NULL);"
        "INSERT INTO main.模板 (名称, 内容) SELECT s.名称, s.内容 FROM starter.模板 s"
        "  WHERE s.名称 NOT IN (SELECT 名称 FROM main.模板)"
        "    AND s.名称 NOT IN (SELECT 名称 FROM main.starter_templates)"
        "  ORDER BY s.rowid;"
        "INSERT OR IGNORE INTO main.starter_templates (名称) SELECT 名称 FROM starter.模板;"
        "COMMIT;";
    char *message = nullptr;
    if (sqlite3_exec(db, merge, nullptr, nullptr, &message) != SQLITE_OK) {
        // The cause is copied before ROLLBACK can replace it. sqlite3_exec stops at the failing
        // statement, which may leave the transaction open.
        const QString cause = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(store, cause);
    }
}

} // namespace data
