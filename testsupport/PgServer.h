#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

/// A throwaway PostgreSQL 15 cluster for one test run: created in a temporary folder, listening
/// on 127.0.0.1 at a free port (its socket folder inside the temporary folder), with one
/// password-authenticated superuser. When the tests run as root the server runs as the
/// "postgres" system user, since the server refuses root. The destructor stops it.
/// Failures throw data::Failure with the tool's own output.
class PgServer
{
public:
    /// True when the server programs are installed.
    static bool available();

    /// Creates the cluster and starts it.
    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    int port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

    void createDatabase(const QString &name);
    /// Runs @p sql (one or more statements) in @p database through psql; returns what psql
    /// printed (unaligned, tuples only).
    QString exec(const QString &database, const QString &sql);

    /// Starts a stopped or killed server again, on the same port.
    void start();
    /// A clean shutdown; does nothing when stopped.
    void stop();
    /// Kills the server's main process (SIGKILL), as a crash would.
    void kill();
    bool isRunning() const;

private:
    QString run(const QString &program, const QStringList &arguments, bool asServerUser, int timeoutMs,
                const QByteArray &input = {});
    qint64 postmasterPid() const;
    QString binary(const QString &name) const;

    QTemporaryDir m_dir;
    QString m_data;
    QString m_socket;
    QString m_user = QStringLiteral("labels");
    // Holds ';' and '}' so that every connection text built for it must quote its value.
    QString m_password = QStringLiteral("pg;pass}word");
    int m_port = 0;
    bool m_asOtherUser = false;
    QString m_serverUser;
};

} // namespace testsupport
