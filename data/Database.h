#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <functional>
#include <memory>

namespace data {

/// A database connection. The connection text is either an ODBC connection text
/// ("Driver={...};Server=...;...", handed whole to SQLDriverConnectW with no prompt) or the
/// template store's Jet text ("Provider=Microsoft.Jet.OLEDB.4.0;...;Data Source=<file>;..."),
/// which opens the SQLite file named by Data Source. Every failure throws data::Failure with
/// the driver's whole message (the password never appears in it).
/// All member functions are to be called from the UI thread only.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    /// Takes effect at the next open.
    void setConnectionText(const QString &text);
    QString connectionText() const;
    /// The login time-out in seconds passed to the driver (SQL_ATTR_LOGIN_TIMEOUT); 30 by default.
    void setLoginTimeout(int seconds);
    int loginTimeout() const;

    /// Connects; on failure throws and stays closed.
    void open();
    /// Does nothing when closed; closing an open connection emits disconnected().
    void close();
    bool isOpen() const;

    /// @p name quoted by the driver's rule, for a name that is checked to be a plain
    /// identifier (letters, digits and "_"): values never go this way, they are bound.
    /// Throws Failure when the connection is closed.
    QString quoteIdentifier(const QString &name) const;

    class Backend;
    Backend *backend() const;  ///< null while closed; for Query

Q_SIGNALS:
    /// Emitted after an open connection has closed.
    void disconnected();

private:
    std::unique_ptr<Backend> m_backend;
    QString m_text;
    int m_loginTimeout = 30;
};

/// A query: attached to a Connection, or holding a connection text of its own from which it
/// connects when opened (and disconnects when closed). Values are bound positionally to the
/// "?" placeholders of the query text, always as text parameters.
/// Reading is forward only: open() makes the first row current; next() moves on; atEnd() is
/// true past the last row, and at once for an empty result.
class Query
{
public:
    Query();
    explicit Query(Connection *connection);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setConnection(Connection *connection);
    void setConnectionText(const QString &text);
    void setSql(const QString &sql);
    QString sql() const;
    void clearBindings();
    /// Binds the next "?" placeholder to @p value as a text parameter.
    void addBindValue(const QString &value);

    /// Runs the query, first row current. On failure throws and stays closed.
    void open();
    bool isOpen() const;
    /// Does nothing when closed.
    void close();

    void next();
    bool atEnd() const;
    /// True when the result had no rows.
    bool isEmpty() const;
    /// Rows fetched so far, the current one included; the result's row count once atEnd().
    qint64 rowsFetched() const;

    int columnCount() const;
    QString columnName(int column) const;
    /// The position of the column named @p name, regardless of letter case; throws
    /// data::Failure naming the column when there is none.
    int column(const QString &name) const;

    bool isNull(int column) const;
    /// Whether the column's values are bytes (binary, varbinary, bytea, BLOB), which text()
    /// gives in the driver's own notation (hex digits) rather than as a text of the database.
    bool isBinary(int column) const;
    /// The value as text; empty text for NULL.
    QString text(int column) const;
    /// The same without a copy, valid until the query moves on or closes.
    QStringView textView(int column) const;
    /// The current row's values (empty text for NULL) and NULL marks (non-zero for NULL), one
    /// per column, for readers that take every column of every row; null when there is no
    /// current row. Valid until the query moves on or closes.
    const QString *rowTexts() const;
    const char *rowNulls() const;
    /// The value as a number; 0 for NULL.
    double number(int column) const;

    /// Runs a statement without result rows on the connection; returns the rows affected.
    qint64 execute();

    class Cursor;

private:
    void ensureConnection();

    Connection *m_connection = nullptr;
    std::unique_ptr<Connection> m_own;
    QString m_ownText;
    QString m_sql;
    QStringList m_binds;
    std::unique_ptr<Cursor> m_cursor;
};

/// Runs @p work inside one transaction on @p connection: committed when it returns, rolled
/// back when it throws (and the exception passed on).
void inTransaction(Connection &connection, const std::function<void()> &work);

/// Runs @p sql with @p values bound in order on @p connection; returns the rows affected.
qint64 executeBound(Connection &connection, const QString &sql, const QStringList &values = {});

/// The rows of @p sql with @p values bound in order, each as its columns' texts (empty text
/// for NULL). For small results: every row is held.
QList<QStringList> textRows(Connection &connection, const QString &sql, const QStringList &values = {});

} // namespace data
