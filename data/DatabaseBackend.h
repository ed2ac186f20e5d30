#pragma once

// The engine side of data::Connection and data::Query. Only the data layer includes this.

#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

namespace data {

/// One open connection to a database. It owns the cursors' engine handles: when it goes away it
/// releases every cursor still attached (the cursor then reads as closed), so a Query that
/// outlives the open connection never touches a freed handle.
class Connection::Backend
{
public:
    virtual ~Backend();

    /// Runs @p sql with @p binds as text parameters; the cursor's first row is not yet fetched.
    virtual std::unique_ptr<Query::Cursor> run(const QString &sql, const QStringList &binds) = 0;
    /// Runs a statement without result rows; returns the rows affected.
    virtual qint64 execute(const QString &sql, const QStringList &binds) = 0;

    /// The character the engine quotes a name with ("\"" for standard SQL); empty when the
    /// driver quotes none.
    virtual QString identifierQuote() const { return QStringLiteral("\""); }

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    void attach(Query::Cursor *cursor);
    void detach(Query::Cursor *cursor);

    /// Nesting depth of inTransaction on this connection.
    int transactionDepth = 0;

protected:
    /// Releases every attached cursor; backends call it before freeing their connection handle.
    void releaseCursors();

private:
    std::vector<Query::Cursor *> m_cursors;
};

/// A forward-only result. fetch() reads every column of the next row once, into m_values and
/// m_nulls, which the accessors then only look at.
class Query::Cursor
{
public:
    virtual ~Cursor();

    /// Moves to the next row; false past the last one.
    virtual bool fetch() = 0;
    /// Frees the engine handle; afterwards the cursor is at its end and not attached.
    virtual void release() = 0;

    bool attached() const { return m_backend != nullptr; }

    QStringList names;
    QVector<QString> values;
    std::vector<char> nulls;
    /// Non-zero for a column whose values are bytes, not text (binary, varbinary, bytea, BLOB):
    /// the driver gives them as some text of its own (hex digits), which no field may take.
    std::vector<char> binary;
    qint64 rows = 0;
    bool atEnd = false;
    bool empty = false;

protected:
    explicit Cursor(Connection::Backend *backend);
    /// Detaches from the open connection; called by release().
    void leaveBackend();

private:
    Connection::Backend *m_backend;
};

/// The backend for ODBC connection texts.
std::unique_ptr<Connection::Backend> openOdbc(const QString &text, int loginTimeout);
/// The backend for the template store's Jet connection texts (an SQLite file).
std::unique_ptr<Connection::Backend> openStoreFile(const QString &text);
/// True when @p text names the Jet provider.
bool isJetText(const QString &text);

/// @p message with the password of @p connectionText replaced by "***" wherever it stands as a
/// value of its own, never inside another word.
QString withoutPassword(QString message, const QString &connectionText);

} // namespace data
