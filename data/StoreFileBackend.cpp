// The template store: the Jet connection text names a file, which is an SQLite database.

#include "data/ConnectionAttributes.h"
#include "data/DatabaseBackend.h"
#include "data/Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace data {

namespace {

// How long a statement waits for another program's lock before it reports the file locked.
constexpr int BusyTimeoutMs = 3000;

// The largest value the store reads or writes, in bytes of UTF-8: a template text is at most
// 32 MiB characters, of which at most 32,000 are texts that may take three bytes each. A
// larger value is refused from the length in its record, before any of it is read.
constexpr int MaxValueBytes = 33 * 1024 * 1024;

// Turns an engine result into a Failure and does not return. The low byte is the primary code, so
// an extended one finds its case too: SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
// Callers that finalize or close first must copy the engine's message before they do.
[[noreturn]] void failFile(const QString &file, int code, const QString &engineMessage)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" is locked by another program: %2")
                          .arg(file, engineMessage));
    case SQLITE_READONLY:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" is read-only: templates cannot "
                                                                   "be saved, added or deleted. Check that this user may "
                                                                   "write the file and its folder.\n%2")
                          .arg(file, engineMessage));
    case SQLITE_CANTOPEN:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" cannot be opened for this "
                                                                   "change. Check that this user may write the file and its "
                                                                   "folder.\n%2")
                          .arg(file, engineMessage));
    case SQLITE_FULL:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" cannot be written: the disk is "
                                                                   "full. Free some space and try again.\n%2")
                          .arg(file, engineMessage));
    // The size shown comes from MaxValueBytes, 33 here, so text and limit change together. The
    // engine's own message is left out.
    case SQLITE_TOOBIG:
        throw Failure(QCoreApplication::translate("TemplateStore",
                                                  "The template store \"%1\" holds a value larger than %2 MB, more "
                                                  "than any template may be: it was refused without being read.")
                          .arg(file)
                          .arg(MaxValueBytes / (1024 * 1024)));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" is damaged or not a database: %2")
                          .arg(file, engineMessage));
    default:
        throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\": %2").arg(file, engineMessage));
    }
}

class StoreBackend;

// One prepared statement, stepped a row at a time into the names, values and nulls of the base
// class. start() must come before the first fetch().
class StoreCursor : public Query::Cursor
{
public:
    StoreCursor(Connection::Backend *backend, sqlite3 *db, const QString &file, const QStringList &binds)
        : Cursor(backend), m_db(db), m_file(file), m_binds(binds)
    {
    }
    // Covers a cursor dropped before its last row: an unfinalized statement would keep the
    // database handle alive after the backend closes it.
    ~StoreCursor() override { finalize(); }

    void start(const QString &sql)
    {
        prepare(m_db, m_file, sql, m_binds, &m_statement);
        // A statement that yields no rows, such as an INSERT, has 0 columns; names and values then
        // stay empty.
        const int count = sqlite3_column_count(m_statement);
        for (int c = 0; c < count; ++c)
            names << QString::fromUtf8(sqlite3_column_name(m_statement, c));
        values.resize(count);
        nulls.assign(size_t(count), 0);
    }

    bool fetch() override
    {
        // Stepping a finished statement again would restart the query at its first row, so the end
        // is remembered. A released cursor has no statement and ends here as well.
        if (atEnd || !m_statement) {
            atEnd = true;
            return false;
        }
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            atEnd = true;
            return false;
        }
        if (rc != SQLITE_ROW)
            failFile(m_file, rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
        for (int c = 0; c < values.size(); ++c) {
            QString &value = values[c];
            // The type is asked before the text is fetched, because a conversion may change the
            // answer. A NULL gives an empty value with its flag at 1, which tells it from an empty
            // text with flag 0.
            if (sqlite3_column_type(m_statement, c) == SQLITE_NULL) {
                value.resize(0);
                nulls[size_t(c)] = 1;
                continue;
            }
            nulls[size_t(c)] = 0;
            const void *chars = sqlite3_column_text16(m_statement, c);
            // Asked after the text, so that it counts the UTF-16 form: "abc" is 6 bytes and 3
            // characters. The engine's buffer lasts until the next step at most, and setUnicode
            // copies it.
            const int bytes = sqlite3_column_bytes16(m_statement, c);
            value.setUnicode(static_cast<const QChar *>(chars), bytes / 2);
        }
        ++rows;
        return true;
    }

    void release() override
    {
        // Leaves m_statement null, so a later fetch() reports the end and the destructor finds
        // nothing more to finalize.
        finalize();
        leaveBackend();
    }

    /// Prepares @p sql and binds @p binds to its "?" placeholders; throws naming @p file.
    static void prepare(sqlite3 *db, const QString &file, const QString &sql, const QStringList &binds,
                        sqlite3_stmt **statement)
    {
        // Static, so that execute() can share it without a cursor. On success the caller owns the
        // statement; on each error path it is finalized and set to null here.
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), statement, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(*statement);
            *statement = nullptr;
            failFile(file, rc, message);
        }
        // Blank text or a lone comment compiles without an error but yields no statement.
        if (!*statement)
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" was given an empty query.").arg(file));
        const int expected = sqlite3_bind_parameter_count(*statement);
        // The engine would take an unbound placeholder as NULL without a word; here two
        // placeholders with one value are refused.
        if (expected != binds.size()) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
            throw Failure(QCoreApplication::translate("TemplateStore", "The query has %1 parameters but %2 values were bound.")
                              .arg(expected)
                              .arg(binds.size()));
        }
        for (int i = 0; i < binds.size(); ++i) {
            // The values outlive the statement (the cursor keeps them), so no copy is needed.
            const QString &value = binds.at(i);
            // Parameters count from 1 and the length is in bytes, so "ab" is passed as 4. Numbers
            // too are bound as text; a statement that needs a number must cast it.
            sqlite3_bind_text16(*statement, i + 1, value.utf16(), int(value.size() * 2), SQLITE_STATIC);
        }
    }

private:
    void finalize()
    {
        if (m_statement) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }

    // Borrowed from the StoreBackend, which closes it.
    sqlite3 *m_db;
    QString m_file;
    // The cursor's own list. The statement points into these strings, so they must stay unchanged
    // until it is finalized.
    QStringList m_binds;
    sqlite3_stmt *m_statement = nullptr;
};

// Owns the database handle. The constructor either ends with an open file whose schema could be
// read or throws, so the other methods need no check for a missing handle.
class StoreBackend : public Connection::Backend
{
public:
    explicit StoreBackend(const QString &text)
    {
        m_file = connectionAttribute(text, QStringLiteral("Data Source"), AttributeQuoting::Quotes);
        if (m_file.isEmpty())
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store connection text names no file (Data Source)."));
        const QFileInfo info(m_file);
        if (!info.exists())
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" does not exist.").arg(m_file));
        if (info.isDir())
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" is a folder, not a file.").arg(m_file));
        // A FIFO or a device would block the open or feed it without end.
        if (!info.isFile())
            throw Failure(QCoreApplication::translate("data::StoreFileBackend",
                                                      "The template store \"%1\" is not a regular file.")
                              .arg(m_file));
        // Must come before the open: the engine would report an Access file merely as damaged or
        // not a database.
        refuseJetFile();

        // Opened without SQLITE_OPEN_CREATE, so a file that vanishes after the checks above gives
        // an error instead of an empty store.
        const int rc = sqlite3_open_v2(QFile::encodeName(m_file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open normally still gives a handle that holds the message; it is null when
            // memory ran out. The explicit close() is needed because a constructor that throws
            // does not run its destructor.
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            close();
            failFile(m_file, rc, message);
        }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        // Past this length the engine answers SQLITE_TOOBIG, which failFile words for the user.
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
        // The engine reads the file lazily; read the schema now so that a damaged file fails
        // the open rather than the first query.
        char *error = nullptr;
        const int check = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
        if (check != SQLITE_OK) {
            // Copied before the engine's buffer is freed. That buffer can be null, and then the
            // text for the code stands in.
            const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(check));
            sqlite3_free(error);
            close();
            failFile(m_file, check, message);
        }
    }

    ~StoreBackend() override
    {
        // Cursors go first, while the handle their statements belong to is still open; then an
        // unfinished transaction is undone. The rollback calls the engine directly because exec()
        // could throw out of a destructor.
        releaseCursors();
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        close();
    }

    std::unique_ptr<Query::Cursor> run(const QString &sql, const QStringList &binds) override
    {
        auto cursor = std::make_unique<StoreCursor>(this, m_db, m_file, binds);
        // If this throws, the unique_ptr destroys the cursor on the way out.
        cursor->start(sql);
        return cursor;
    }

    qint64 execute(const QString &sql, const QStringList &binds) override
    {
        sqlite3_stmt *statement = nullptr;
        StoreCursor::prepare(m_db, m_file, sql, binds, &statement);
        int rc;
        // Rows a statement may return are stepped over and dropped, since its work is complete
        // only at SQLITE_DONE.
        do
            rc = sqlite3_step(statement);
        while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            // Taken before the finalize, as a later engine call may replace the message.
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(statement);
            failFile(m_file, rc, message);
        }
        sqlite3_finalize(statement);
        return sqlite3_changes(m_db);
    }

    // IMMEDIATE takes the write lock at once, so another program's lock shows here, after the busy
    // timeout, and not halfway through the changes.
    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override
    {
        // The engine may already have rolled back on its own after an error.
        if (!sqlite3_get_autocommit(m_db))
            exec("ROLLBACK");
    }

private:
    void refuseJetFile()
    {
        QFile file(m_file);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" cannot be opened: %2").arg(m_file, file.errorString()));
        // The signature is 4 bytes and 15 letters. Its length is passed explicitly below because
        // the zero bytes would otherwise end the text. A shorter file matches neither signature
        // and goes on to the engine.
        const QByteArray head = file.read(19);
        static const QByteArray jet("\x00\x01\x00\x00Standard Jet DB", 19);
        static const QByteArray ace("\x00\x01\x00\x00Standard ACE DB", 19);
        if (head == jet || head == ace)
            throw Failure(QCoreApplication::translate("TemplateStore", "The template store \"%1\" is a Microsoft Access database, which this "
                                         "program cannot read. Convert it to an SQLite database with the table 模板.")
                              .arg(m_file));
    }

    void exec(const char *sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
            sqlite3_free(error);
            failFile(m_file, rc, message);
        }
    }

    void close()
    {
        // sqlite3_close_v2 accepts statements still open and frees the handle after the last of
        // them. Setting the pointer to null makes a second call do nothing.
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    QString m_file;
    sqlite3 *m_db = nullptr;
};

} // namespace

std::unique_ptr<Connection::Backend> openStoreFile(const QString &text)
{
    // The constructor does the checking and opening, so a bad file is reported here and not at the
    // first query.
    return std::make_unique<StoreBackend>(text);
}

} // namespace data
