#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace testsupport {

struct SharedDatabase;

/// A scripted Microsoft SQL Server for tests: it speaks TDS 7.4 on a free 127.0.0.1 port, in
/// threads of this process, to as many connections as the test opens, all of which work on one
/// database per name, as on a real server.
///
/// It answers PRELOGIN with the encryption it was set to (none by default; with a
/// certificate, TLS inside the pre-login as SQL Server does, then the login alone or the whole
/// connection encrypted), checks LOGIN7 against one user and password and
/// the databases it was given, and answers SQL batches and the RPCs sp_executesql,
/// sp_prepare, sp_execute, sp_prepexec and sp_unprepare. Statements are read as T-SQL
/// (TsqlText.h: what SQL Server refuses fails with its error 102, what it takes is rewritten)
/// and run on an in-memory SQLite database (placeholders @P1... bound to the RPC's values);
/// the results go back with
/// SQL Server's types (see columnType()): varchar and char in Chinese_PRC_CI_AS carrying GBK
/// bytes, char padded, nvarchar in UTF-16, money, float, numeric(18,4) and int, NULL in each.
/// Failures come back as SQL Server's own errors: 18456 for a refused login, 4060 for a
/// missing database, 208 for a missing table, 2627 for a duplicate key, 515 for a NULL in a
/// NOT NULL column, 1222 when another connection's transaction holds the database longer than
/// the lock time-out.
///
/// Transactions (BEGIN TRAN in a batch, the transaction manager requests, implicit
/// transactions) hold the database for their connection alone until they end: another
/// connection's statement waits for the commit or rollback, as a writer waits for SQL Server's
/// locks. A connection that goes away in a transaction has it rolled back.
///
/// Text compares as SQL Server compares it under Chinese_PRC_CI_AS (SqlServerText.h): the
/// text columns that the scripts declare get that collation, so '=' on them ignores letter
/// case, width and trailing blanks, and LIKE reads SQL Server's patterns.
///
/// Every batch and RPC received is recorded with its parameters and their declared types.
/// The public functions may be called from the test's thread while clients are served.
class TdsServer
{
public:
    enum class Fault {
        None,
        /// Answers the login, then reads and never answers again.
        SilenceAfterLoginAck,
        /// Sends the first two packets of a query's result, then closes the connection.
        DropMidResult,
    };

    /// The server's answer to a client asking for encryption (MS-TDS PRELOGIN ENCRYPTION).
    enum class Encryption {
        NotSupported,  ///< no TLS at all
        Off,           ///< TLS for the login only, then everything in the clear
        On,            ///< the whole connection in TLS
    };

    struct Parameter
    {
        QString name;
        QString type;   ///< as SQL Server declares it: "nvarchar(13)", "int", "ntext"
        QString value;  ///< NULL reads as empty text
    };

    /// One request as it reached the server.
    struct Request
    {
        QString database;  ///< current database of the connection
        QString kind;      ///< "batch" or "rpc"
        QString procedure; ///< the RPC's procedure name ("sp_executesql"), empty for a batch
        QString sql;       ///< the batch text, or the statement text of the RPC
        QString declarations; ///< the RPC's parameter declarations ("@P1 nvarchar(4)")
        std::vector<Parameter> parameters;  ///< the bound values, without statement and declarations
    };

    TdsServer(QString user, QString password);
    ~TdsServer();
    TdsServer(const TdsServer &) = delete;
    TdsServer &operator=(const TdsServer &) = delete;

    int port() const { return m_port; }

    /// Stops listening, as a server that was shut down: new connections are refused, the
    /// databases are kept. Connections already open are served on. Does nothing when stopped.
    void stop();
    /// Listens again on the same port.
    void start();

    /// A database the login may name; @p sqliteScript creates its tables and rows (SQLite
    /// syntax). Every connection works on it, and sees what the others committed. Throws
    /// std::runtime_error with SQLite's message when the script fails.
    void addDatabase(const QString &name, const QString &sqliteScript);
    /// Another login, which may read and not write: its INSERT, UPDATE, DELETE and CREATE fail
    /// with SQL Server's error 229, and HAS_PERMS_BY_NAME says 0 for those rights.
    void addReadOnlyLogin(const QString &user, const QString &password);
    void setFault(Fault fault);
    /// The answer to every later pre-login; Off and On need the PEM files of the certificate
    /// and key that the server shows.
    void setEncryption(Encryption encryption, const QString &certificateFile = QString(),
                       const QString &keyFile = QString());
    /// Every byte read from the clients' sockets, as it came over the line (TLS records
    /// encrypted), since the last clearRequests().
    QByteArray received() const;

    std::vector<Request> requests() const;
    void clearRequests();
    int prelogins() const;
    int logins() const;  ///< LOGIN7 packets received, refused ones included

    /// The SQL Server type under which a result column of that name is sent ("varchar(40)",
    /// "money", ...); columns not listed go as int, float or nvarchar(4000) by their value.
    static QString columnType(const QString &columnName);
    /// Sends result columns named @p columnName as @p type ("char(20)") from now on, on this
    /// server only.
    void setColumnType(const QString &columnName, const QString &type);
    /// The type of this server's result column @p columnName.
    QString typeOf(const QString &columnName) const;
    /// How long a statement waits for another connection's transaction; 10 s by default.
    void setLockTimeout(int milliseconds);

    class Client;

private:
    void acceptLoop();
    void listen(int port);
    friend class Client;

    QString m_user;
    QString m_password;
    QHash<QString, QString> m_readOnlyLogins;  ///< user: password
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::vector<std::pair<QString, std::shared_ptr<SharedDatabase>>> m_databases;
    Fault m_fault = Fault::None;
    Encryption m_encryption = Encryption::NotSupported;
    QString m_certificateFile;
    QString m_keyFile;
    QByteArray m_received;
    QHash<QString, QString> m_columnTypes;
    std::vector<Request> m_requests;
    int m_prelogins = 0;
    int m_logins = 0;
    int m_lockTimeoutMs = 10000;
    std::vector<int> m_clients;
    std::vector<std::thread> m_threads;  ///< one per client connection
};

} // namespace testsupport
