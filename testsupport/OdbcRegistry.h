#pragma once

#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace testsupport {

/// A private ODBC driver registry for one test executable: an odbcinst.ini in a temporary
/// folder, with ODBCSYSINI pointing at it. The driver manager reads the variable once, at its
/// first call, so construct the registry before any connection opens and keep it for the whole
/// run (a member of the test object, or a static). The standard names "SQLite3",
/// "PostgreSQL Unicode" and "FreeTDS" are always registered as well.
class OdbcRegistry
{
public:
    using Mapping = std::vector<std::pair<QString, QString>>;  ///< driver name → library

    explicit OdbcRegistry(const Mapping &drivers = {});

    /// Registers (or re-registers) @p name for @p library and rewrites the file.
    void add(const QString &name, const QString &library);
    QString directory() const;

    /// The full paths of the installed driver libraries; empty when not installed.
    static QString sqliteDriver();
    static QString postgresDriver();
    static QString freetdsDriver();

private:
    void write() const;

    QTemporaryDir m_dir;
    Mapping m_drivers;
};

} // namespace testsupport
