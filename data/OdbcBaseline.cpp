/*
 * Runs one query over a connection of its own with direct ODBC calls, reads every value of every
 * row into one reused buffer and keeps only the counts. The handles are allocated from environment
 * to connection to statement, and a local Handles object gives them back on return or when a
 * failure throws. Errors raised after the environment exists take their text from the handle that
 * reported them.
 */
#include "data/OdbcBaseline.h"

#include "data/Failure.h"
#include "data/OdbcSupport.h"

#include <QCoreApplication>
#include <vector>

namespace data {

namespace {

using namespace odbc;

struct Handles
{
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    bool connected = false;

    // Releases in reverse order of allocation: ODBC refuses to free a connection that is still
    // open, or an environment that still has connections. The checks let it run after a failure at
    // any step.
    ~Handles()
    {
        if (statement != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

} // namespace

qint64 plainOdbcScan(const QString &connectionText, const QString &sql, const QStringList &binds, qint64 *cells)
{
    Handles h;
    // Thrown directly, since there is no handle yet to ask for diagnostics.
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment)))
        throw Failure(QCoreApplication::translate("Database", "The ODBC driver manager could not be started."));
    // The version must be set before a connection is allocated, or the driver manager refuses the
    // allocation.
    SQLSetEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, h.environment, &h.connection)))
        fail(SQL_HANDLE_ENV, h.environment, connectionText, QCoreApplication::translate("Database", "No ODBC connection could be allocated."));
    if (!succeeded(SQLDriverConnectW(h.connection, nullptr, wide(connectionText), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)))
        fail(SQL_HANDLE_DBC, h.connection, connectionText, QCoreApplication::translate("Database", "The connection failed."));
    h.connected = true;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, h.connection, &h.statement)))
        fail(SQL_HANDLE_DBC, h.connection, connectionText, QCoreApplication::translate("Database", "No statement could be allocated."));
    if (!succeeded(SQLPrepareW(h.statement, wide(sql), SQL_NTS)))
        fail(SQL_HANDLE_STMT, h.statement, connectionText, QCoreApplication::translate("Database", "The query could not be prepared."));
    // Sized once before binding, because the driver keeps the address of each element and reads it
    // at SQLExecute; growing the vector in the loop would leave those addresses dangling.
    std::vector<SQLLEN> lengths(size_t(binds.size()));
    for (int i = 0; i < binds.size(); ++i) {
        const SQLULEN length = SQLULEN(binds.at(i).size());
        lengths[size_t(i)] = SQLLEN(length * sizeof(SQLWCHAR));
        // The declared size follows the text, with 1 for an empty one, as a size of 0 can be
        // refused. With two-byte characters "abc" has size 3, a length of 6 bytes and a buffer of
        // 8 with its terminator.
        if (!succeeded(SQLBindParameter(h.statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                        length ? length : 1, 0, wide(binds.at(i)),
                                        SQLLEN((length + 1) * sizeof(SQLWCHAR)), &lengths[size_t(i)])))
            fail(SQL_HANDLE_STMT, h.statement, connectionText, QCoreApplication::translate("Database", "A query value could not be bound."));
    }
    if (!succeeded(SQLExecute(h.statement)))
        fail(SQL_HANDLE_STMT, h.statement, connectionText, QCoreApplication::translate("Database", "The query failed."));
    SQLSMALLINT columns = 0;
    SQLNumResultCols(h.statement, &columns);

    std::vector<SQLWCHAR> buffer(1024);
    const SQLLEN bufferBytes = SQLLEN(buffer.size() * sizeof(SQLWCHAR));
    qint64 rows = 0;
    qint64 values = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(h.statement);
        if (rc == SQL_NO_DATA)
            break;
        if (!succeeded(rc))
            fail(SQL_HANDLE_STMT, h.statement, connectionText, QCoreApplication::translate("Database", "The next row could not be read."));
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
            // Each piece overwrites the last. With two-byte characters the buffer takes 2048
            // bytes, 1023 characters and a terminator, so a value of 3000 characters takes three
            // calls, of 1023, 1023 and 954.
            SQLLEN indicator = 0;
            SQLRETURN got;
            // A long value comes in pieces; read them all, as a real reader must.
            do
                got = SQLGetData(h.statement, c, SQL_C_WCHAR, buffer.data(), bufferBytes, &indicator);
            while (got == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= bufferBytes));
            // SQL_NO_DATA here means the value has been read to its end, so it is no failure.
            if (!succeeded(got) && got != SQL_NO_DATA)
                fail(SQL_HANDLE_STMT, h.statement, connectionText, QCoreApplication::translate("Database", "A value could not be read."));
            // Counts one per column however many pieces came, NULLs included.
            ++values;
        }
        ++rows;
    }
    // Written only after a complete scan; a failure leaves the caller's number as it was.
    if (cells)
        *cells = values;
    return rows;
}

} // namespace data
