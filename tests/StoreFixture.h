#pragma once

// A template store file for the tests of the template store, the template manager, the print
// run and the designer window. The file is created and read back with SQLite directly, so
// the tests see what the file holds, independently of the program's data layer.

#include "data/ConnectionText.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <sqlite3.h>

namespace storefixture {

using Row = QPair<QString, QString>;  ///< 名称, 内容

class StoreFile
{
public:
    /// Creates @p dir/barcode.mdb with an empty table 模板.
    explicit StoreFile(const QString &dir)
        : m_dir(dir + u'/'), m_path(m_dir + QStringLiteral("barcode.mdb"))
    {
        exec(QStringLiteral("CREATE TABLE 模板 (名称 TEXT, 内容 TEXT)"));
    }

    const QString &path() const { return m_path; }

    /// The program's template store connection text for this file.
    QString connectionText() const { return data::templateStoreConnectionText(m_dir); }

    void exec(const QString &sql) const
    {
        sqlite3 *db = open();
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QByteArray message = error ? QByteArray(error) : QByteArray();
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            qFatal("store fixture: %s", message.constData());
    }

    void insert(const QString &name, const QString &content) const
    {
        sqlite3 *db = open();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO 模板 (名称, 内容) VALUES (?, ?)", -1, &stmt, nullptr);
        const QByteArray n = name.toUtf8(), c = content.toUtf8();
        sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (rc != SQLITE_DONE)
            qFatal("store fixture: insert failed");
    }

    /// Every row, in the order the rows were stored.
    QList<Row> rows() const
    {
        sqlite3 *db = open();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT 名称, 内容 FROM 模板 ORDER BY rowid", -1, &stmt, nullptr);
        QList<Row> result;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto column = [stmt](int i) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                         sqlite3_column_bytes(stmt, i));
            };
            result.append({column(0), column(1)});
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return result;
    }

    /// 内容 of the rows named @p name, in stored order.
    QStringList contents(const QString &name) const
    {
        QStringList result;
        for (const Row &row : rows())
            if (row.first == name)
                result << row.second;
        return result;
    }

private:
    sqlite3 *open() const
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(m_path.toUtf8().constData(), &db) != SQLITE_OK)
            qFatal("store fixture: cannot open %s", qPrintable(m_path));
        return db;
    }

    QString m_dir;
    QString m_path;
};

} // namespace storefixture
