#include "data/OdbcSupport.h"

#include "data/ConnectionAttributes.h"
#include "data/ConnectionText.h"
#include "data/DatabaseBackend.h"
#include "data/Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace data {

namespace odbc {

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString &fallback)
{
    QStringList messages;
    std::vector<SQLWCHAR> text(1024);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                      SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                SQLSMALLINT(text.size()), &length);
        }
        if (!succeeded(rc))
            break;
        QString message = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()),
                                             std::min<qsizetype>(length, qsizetype(text.size()) - 1));
        while (message.endsWith(QLatin1Char('\n')) || message.endsWith(QLatin1Char('\r')))
            message.chop(1);
        if (!message.isEmpty())
            messages << message;
    }
    return messages.isEmpty() ? fallback : messages.join(QLatin1Char('\n'));
}

void fail(SQLSMALLINT handleType, SQLHANDLE handle, const QString &connectionText, const QString &fallback)
{
    throw Failure(withoutPassword(diagnostics(handleType, handle, fallback), connectionText));
}

} // namespace odbc

namespace {

using namespace odbc;

class OdbcBackend;

/// The declared size of every text parameter up to it: the largest plain nvarchar.
constexpr SQLULEN textParameterSize = 4000;

/// Binds every value as a text parameter; the values stay alive as long as the binding.
class Parameters
{
public:
    Parameters(const QStringList &values) : m_values(values), m_lengths(size_t(values.size())) {}

    void bind(SQLHSTMT statement, const QString &connectionText)
    {
        for (int i = 0; i < m_values.size(); ++i) {
            const QString &value = m_values.at(i);
            const SQLULEN length = SQLULEN(value.size());
            m_lengths[size_t(i)] = SQLLEN(length * sizeof(SQLWCHAR));
            // Declared with one fixed size whatever the length of the value: SQL Server keys
            // a statement's plan by its parameters' declared types, so a size that followed
            // the typed text would compile one plan per length. Longer texts go as the long
            // type, as SQL Server refuses plain nvarchar beyond 4000.
            const bool isLong = length > textParameterSize;
            const SQLSMALLINT sqlType = isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            const SQLULEN columnSize = isLong ? length : textParameterSize;
            const SQLRETURN rc = SQLBindParameter(statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                                  sqlType, columnSize, 0, wide(value),
                                                  SQLLEN((length + 1) * sizeof(SQLWCHAR)), &m_lengths[size_t(i)]);
            if (!succeeded(rc))
                fail(SQL_HANDLE_STMT, statement, connectionText, QCoreApplication::translate("Database", "A query value could not be bound."));
        }
    }

private:
    QStringList m_values;
    std::vector<SQLLEN> m_lengths;
};

class Statement
{
public:
    Statement(SQLHDBC connection, const QString &connectionText) : m_text(connectionText)
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handle))) {
            m_handle = SQL_NULL_HSTMT;
            fail(SQL_HANDLE_DBC, connection, connectionText, QCoreApplication::translate("Database", "No statement could be allocated."));
        }
    }
    ~Statement() { free(); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void free()
    {
        if (m_handle != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
            m_handle = SQL_NULL_HSTMT;
        }
    }

    /// Prepares and runs; returns false when the statement affected no rows (SQL_NO_DATA).
    bool run(const QString &sql, Parameters &parameters)
    {
        if (!succeeded(SQLPrepareW(m_handle, wide(sql), SQL_NTS)))
            raise(QCoreApplication::translate("Database", "The query could not be prepared."));
        parameters.bind(m_handle, m_text);
        const SQLRETURN rc = SQLExecute(m_handle);
        if (rc == SQL_NO_DATA)
            return false;
        if (!succeeded(rc))
            raise(QCoreApplication::translate("Database", "The query failed."));
        return true;
    }

    [[noreturn]] void raise(const QString &fallback) const { fail(SQL_HANDLE_STMT, m_handle, m_text, fallback); }

    SQLHSTMT handle() const { return m_handle; }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    QString m_text;
};

class OdbcCursor : public Query::Cursor
{
public:
    /// @p rereadsBound: the driver's SQLGetData reads a bound column again (SQL_GD_BOUND).
    OdbcCursor(Connection::Backend *backend, SQLHDBC connection, const QString &connectionText,
               const QStringList &binds, bool rereadsBound)
        : Cursor(backend), m_statement(connection, connectionText), m_parameters(binds), m_rereadsBound(rereadsBound)
    {
    }

    ~OdbcCursor() override { m_statement.free(); }

    void start(const QString &sql)
    {
        m_hasResult = m_statement.run(sql, m_parameters);
        SQLSMALLINT count = 0;
        if (m_hasResult && !succeeded(SQLNumResultCols(m_statement.handle(), &count)))
            m_statement.raise(QCoreApplication::translate("Database", "The query's columns could not be read."));
        m_hasResult = count > 0;
        SQLWCHAR name[512];
        for (SQLSMALLINT c = 1; c <= count; ++c) {
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            if (!succeeded(SQLDescribeColW(m_statement.handle(), c, name, SQLSMALLINT(std::size(name)), &nameLength,
                                           &type, &size, &digits, &nullable)))
                m_statement.raise(QCoreApplication::translate("Database", "The query's columns could not be read."));
            names << QString::fromUtf16(reinterpret_cast<const char16_t *>(name),
                                        std::min<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
            // char(n) and nchar(n) come back padded with blanks to their size: the padding is
            // no part of the value (SQL Server's own comparisons ignore it), and a padded
            // barcode would not encode.
            m_fixedWidth.push_back(type == SQL_CHAR || type == SQL_WCHAR);
            binary.push_back(type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY);
        }
        values.resize(count);
        nulls.assign(size_t(count), 0);
        bindColumns(count);
    }

    bool fetch() override
    {
        if (atEnd || !m_hasResult) {
            atEnd = true;
            return false;
        }
        const SQLHSTMT statement = m_statement.handle();
        const SQLRETURN rc = SQLFetch(statement);
        if (rc == SQL_NO_DATA) {
            atEnd = true;
            return false;
        }
        if (!succeeded(rc))
            m_statement.raise(QCoreApplication::translate("Database", "The next row could not be read."));
        for (int c = 0; c < values.size(); ++c) {
            if (!takeBound(c))
                readColumn(statement, c);
            if (m_fixedWidth[size_t(c)])
                withoutPadding(values[c]);
        }
        ++rows;
        return true;
    }

    void release() override
    {
        m_statement.free();
        leaveBackend();
    }

private:
    // Values up to this many characters come with the row itself: one call into the driver
    // per row instead of one per cell.
    static constexpr size_t boundChars = 255;
    static constexpr size_t boundStride = boundChars + 1;  // with the terminating zero
    static constexpr SQLLEN boundBytes = SQLLEN(boundStride * sizeof(SQLWCHAR));

    // Binds columns to buffers of their own. Where the driver lets SQLGetData read a bound
    // column again (SQL_GD_BOUND), every column is bound, and a value longer than its buffer
    // is read again whole. Elsewhere (FreeTDS) the leading columns whose declared display size
    // fits the buffer are bound, since no value of theirs can be longer; SQLGetData reads the
    // rest, as it may read any column after the last bound one.
    void bindColumns(SQLSMALLINT count)
    {
        SQLSMALLINT bindable = count;
        if (!m_rereadsBound) {
            for (bindable = 0; bindable < count; ++bindable) {
                SQLLEN displaySize = 0;
                if (!succeeded(SQLColAttributeW(m_statement.handle(), SQLUSMALLINT(bindable + 1), SQL_DESC_DISPLAY_SIZE,
                                                nullptr, 0, nullptr, &displaySize))
                    || displaySize <= 0 || size_t(displaySize) > boundChars)
                    break;
            }
        }
        if (bindable == 0)
            return;
        std::vector<SQLWCHAR> bound(size_t(bindable) * boundStride);
        m_indicators.assign(size_t(bindable), 0);
        for (SQLSMALLINT c = 0; c < bindable; ++c) {
            if (!succeeded(SQLBindCol(m_statement.handle(), SQLUSMALLINT(c + 1), SQL_C_WCHAR,
                                      &bound[size_t(c) * boundStride], boundBytes, &m_indicators[size_t(c)]))) {
                SQLFreeStmt(m_statement.handle(), SQL_UNBIND);
                m_indicators.clear();
                return;
            }
        }
        m_bound = std::move(bound);  // the vector's storage moves with it: the bindings hold
    }

    // Takes column @p c of the current row from its bound buffer into values[c]; false where
    // it is not bound, or its value did not fit and can be read again, for readColumn().
    bool takeBound(int c)
    {
        if (size_t(c) >= m_indicators.size())
            return false;
        const SQLLEN indicator = m_indicators[size_t(c)];
        if (indicator == SQL_NULL_DATA) {
            values[c].resize(0);
            nulls[size_t(c)] = 1;
            return true;
        }
        if (indicator < 0 || indicator >= boundBytes) {  // SQL_NO_TOTAL, or longer than the buffer
            if (m_rereadsBound)
                return false;
            // Longer than the column declares: the rest of it is gone, and a value cut short
            // must not reach the list or a label.
            throw Failure(QCoreApplication::translate("Database", "A value of the column \"%1\" is longer than the "
                                                                  "column declares, so it could not be read.")
                              .arg(names.value(c)));
        }
        nulls[size_t(c)] = 0;
        values[c].setUnicode(reinterpret_cast<const QChar *>(&m_bound[size_t(c) * boundStride]),
                             qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))));
        return true;
    }

    static void withoutPadding(QString &value)
    {
        qsizetype n = value.size();
        while (n > 0 && value.at(n - 1) == u' ')
            --n;
        if (n < value.size())
            value.truncate(n);
    }

    // Reads column @p c of the current row into values[c], reusing its storage; a long value
    // comes in pieces of the buffer's size.
    void readColumn(SQLHSTMT statement, int c)
    {
        QString &value = values[c];
        const SQLLEN bufferBytes = SQLLEN(m_buffer.size() * sizeof(SQLWCHAR));
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(statement, SQLUSMALLINT(c + 1), SQL_C_WCHAR, m_buffer.data(), bufferBytes, &indicator);
        if (!succeeded(rc)) {
            if (rc == SQL_NO_DATA) {
                value.resize(0);
                nulls[size_t(c)] = 0;
                return;
            }
            m_statement.raise(QCoreApplication::translate("Database", "A value could not be read."));
        }
        if (indicator == SQL_NULL_DATA) {
            value.resize(0);
            nulls[size_t(c)] = 1;
            return;
        }
        nulls[size_t(c)] = 0;
        const auto *chars = reinterpret_cast<const QChar *>(m_buffer.data());
        const qsizetype pieceChars = qsizetype(m_buffer.size()) - 1;
        if (indicator != SQL_NO_TOTAL && indicator < bufferBytes) {
            value.setUnicode(chars, qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))));
            return;
        }
        // Truncated: keep the piece and read on until the driver has no more.
        value.setUnicode(chars, pieceChars);
        qsizetype piece = pieceChars;
        for (;;) {
            if (indicator != SQL_NO_TOTAL) {
                const size_t remaining = size_t(indicator / SQLLEN(sizeof(SQLWCHAR))) - size_t(piece) + 1;
                if (remaining > m_buffer.size())
                    m_buffer.resize(remaining);
            }
            const SQLLEN bytes = SQLLEN(m_buffer.size() * sizeof(SQLWCHAR));
            rc = SQLGetData(statement, SQLUSMALLINT(c + 1), SQL_C_WCHAR, m_buffer.data(), bytes, &indicator);
            if (rc == SQL_NO_DATA)
                return;
            if (!succeeded(rc))
                m_statement.raise(QCoreApplication::translate("Database", "A value could not be read."));
            const auto *more = reinterpret_cast<const QChar *>(m_buffer.data());
            if (indicator != SQL_NO_TOTAL && indicator < bytes) {
                value.append(more, qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR))));
                return;
            }
            piece = qsizetype(m_buffer.size()) - 1;
            value.append(more, piece);
        }
    }

    Statement m_statement;
    Parameters m_parameters;
    bool m_rereadsBound;               ///< SQLGetData reads a bound column again (SQL_GD_BOUND)
    std::vector<SQLWCHAR> m_bound;     ///< per bound column, boundStride characters
    std::vector<SQLLEN> m_indicators;  ///< per bound column (the leading ones), its length or SQL_NULL_DATA
    bool m_hasResult = false;
    std::vector<bool> m_fixedWidth;  ///< per column: char(n) or nchar(n)
    std::vector<SQLWCHAR> m_buffer = std::vector<SQLWCHAR>(1024);
};

// Whether the connection text @p text goes to its driver through the wide call. An ASCII text
// reads the same either way. Otherwise the wide call is right for a driver with wide entry
// points, which reads the narrow call's text in its own client character set (FreeTDS: as
// Latin-1, so a Chinese database or user name reaches the server garbled), and wrong for one
// without, for which the driver manager narrows the text by dropping bytes.
bool takesWideText(const QString &text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return true;
    const QString library = driverLibrary(connectionAttribute(text, QStringLiteral("Driver"), AttributeQuoting::Braces));
    if (library.isEmpty())
        return false;
    void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool wide = dlsym(handle, "SQLDriverConnectW") != nullptr;
    dlclose(handle);
    return wide;
}

class OdbcBackend : public Connection::Backend
{
public:
    OdbcBackend(const QString &text, int loginTimeout) : m_text(text)
    {
        // The destructor does not run when the constructor throws: the handles go here.
        auto release = qScopeGuard([this] { freeHandles(); });
        connect(loginTimeout);
        release.dismiss();
    }

    ~OdbcBackend() override
    {
        releaseCursors();
        if (m_connected) {
            if (m_manualCommit)
                SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
            SQLDisconnect(m_connection);
        }
        freeHandles();
    }
private:
    void connect(int loginTimeout)
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment))) {
            m_environment = SQL_NULL_HENV;
            throw Failure(QCoreApplication::translate("Database", "The ODBC driver manager could not be started."));
        }
        SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection))) {
            m_connection = SQL_NULL_HDBC;
            fail(SQL_HANDLE_ENV, m_environment, m_text, QCoreApplication::translate("Database", "No ODBC connection could be allocated."));
        }
        if (loginTimeout >= 0)
            SQLSetConnectAttr(m_connection, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout)), 0);
        SQLSMALLINT outLength = 0;
        SQLRETURN rc;
        if (takesWideText(m_text)) {
            rc = SQLDriverConnectW(m_connection, nullptr, wide(m_text), SQL_NTS, nullptr, 0,
                                   &outLength, SQL_DRIVER_NOPROMPT);
        } else {
            // The driver manager narrows a wide connection text for drivers without wide entry
            // points (the SQLite driver among them) by dropping the high byte of every
            // character, so a Chinese database name or path would name another file. The
            // narrow call hands the text over as UTF-8, which such drivers read in a UTF-8
            // locale.
            QByteArray utf8 = m_text.toUtf8();
            rc = SQLDriverConnect(m_connection, nullptr, reinterpret_cast<SQLCHAR *>(utf8.data()),
                                  SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
        }
        if (!succeeded(rc))
            fail(SQL_HANDLE_DBC, m_connection, m_text, QCoreApplication::translate("Database", "The connection failed."));
        m_connected = true;
        // Asked once: it is the driver's, the same for every statement of the connection.
        SQLUINTEGER extensions = 0;
        m_rereadsBound = succeeded(SQLGetInfo(m_connection, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))
                         && (extensions & SQL_GD_BOUND);
        // The driver's rule for quoting a name: a blank means it quotes none.
        SQLCHAR quote[8] = {};
        SQLSMALLINT quoteLength = 0;
        if (succeeded(SQLGetInfo(m_connection, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &quoteLength))
            && quoteLength > 0 && quoteLength < SQLSMALLINT(sizeof quote))
            m_identifierQuote = QString::fromLatin1(reinterpret_cast<const char *>(quote), quoteLength).trimmed();
    }

    void freeHandles()
    {
        if (m_connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        if (m_environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        m_connection = SQL_NULL_HDBC;
        m_environment = SQL_NULL_HENV;
    }

public:
    QString identifierQuote() const override { return m_identifierQuote; }

    std::unique_ptr<Query::Cursor> run(const QString &sql, const QStringList &binds) override
    {
        auto cursor = std::make_unique<OdbcCursor>(this, m_connection, m_text, binds, m_rereadsBound);
        cursor->start(sql);
        return cursor;
    }

    qint64 execute(const QString &sql, const QStringList &binds) override
    {
        Statement statement(m_connection, m_text);
        Parameters parameters(binds);
        if (!statement.run(sql, parameters))
            return 0;
        SQLLEN count = 0;
        if (!succeeded(SQLRowCount(statement.handle(), &count)))
            statement.raise(QCoreApplication::translate("Database", "The number of rows affected could not be read."));
        return std::max<qint64>(count, 0);
    }

    void begin() override
    {
        setAutocommit(false);
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }

private:
    void setAutocommit(bool on)
    {
        const SQLRETURN rc =
            SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                              SQL_IS_UINTEGER);
        if (!succeeded(rc))
            fail(SQL_HANDLE_DBC, m_connection, m_text, QCoreApplication::translate("Database", "The transaction mode could not be changed."));
        m_manualCommit = !on;
    }

    void endTransaction(SQLSMALLINT completion)
    {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_connection, completion);
        if (!succeeded(rc)) {
            const QString message = withoutPassword(
                diagnostics(SQL_HANDLE_DBC, m_connection, QCoreApplication::translate("Database", "The transaction could not be ended.")), m_text);
            // Whatever happened, later statements run in autocommit mode again.
            SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
            setAutocommit(true);
            throw Failure(message);
        }
        setAutocommit(true);
    }

    QString m_text;
    SQLHENV m_environment = SQL_NULL_HENV;
    SQLHDBC m_connection = SQL_NULL_HDBC;
    QString m_identifierQuote = QStringLiteral("\"");
    bool m_connected = false;
    bool m_manualCommit = false;
    bool m_rereadsBound = false;  ///< the driver's SQLGetData reads a bound column again (SQL_GD_BOUND)
};

} // namespace

std::unique_ptr<Connection::Backend> openOdbc(const QString &text, int loginTimeout)
{
    return std::make_unique<OdbcBackend>(text, loginTimeout);
}

} // namespace data
