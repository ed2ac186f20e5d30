// make_template_store OUT.mdb: writes a new template store holding the standard templates.
// The store is built under a temporary name and renamed into place, so that an interrupted
// build never leaves a half-written store behind.

#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "make_template_store: %s\n", message ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool writeStore(const std::string &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "make_template_store: cannot create %s: %s\n", path.c_str(),
                     db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // starter_templates: the names a user's store copied from this one was given, so that a
    // later version adds only the starter templates that are new to it (data/StarterTemplates.h).
    bool ok = exec(db, "BEGIN")
              && exec(db, "CREATE TABLE 模板 (名称 TEXT NOT NULL, 内容 TEXT NOT NULL)")
              && exec(db, "CREATE TABLE starter_templates (名称 TEXT PRIMARY KEY NOT NULL)");
    sqlite3_stmt *insert = nullptr;
    if (ok
        && sqlite3_prepare_v2(db, "INSERT INTO 模板 (名称, 内容) VALUES (?, ?)", -1, &insert, nullptr)
               != SQLITE_OK) {
        std::fprintf(stderr, "make_template_store: %s\n", sqlite3_errmsg(db));
        ok = false;
    }
    for (const auto &entry : labels::standardTemplates()) {
        if (!ok)
            break;
        const QByteArray name = entry.first.toUtf8();
        const QByteArray content = labels::templateToText(entry.second).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "make_template_store: %s\n", sqlite3_errmsg(db));
            ok = false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "INSERT OR IGNORE INTO starter_templates (名称) SELECT 名称 FROM 模板") && exec(db, "COMMIT");
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template_store OUT.mdb\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::filesystem::path temporary = out;
    temporary += ".tmp";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!writeStore(temporary.string())) {
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(temporary, out, error);
    if (error) {
        std::fprintf(stderr, "make_template_store: cannot replace %s: %s\n", out.string().c_str(),
                     error.message().c_str());
        std::filesystem::remove(temporary, ignored);
        return 1;
    }
    return 0;
}
