#pragma once

#include "data/ConnectionText.h"
#include "data/InstallSettings.h"

#include <QString>
#include <QStringList>

namespace data {

class TdsRelay;

class Connection;
class Query;
struct ConnectFailureContext;

/// The server as the clerk writes it: "HOST", "HOST,PORT" or "HOST\INSTANCE" (a named
/// instance, whose port the SQL Server Browser on UDP 1434 gives); HOST "." or "(local)" is
/// this computer.
struct ServerAddress
{
    QString host;
    int port = 0;      ///< 0: not written
    QString instance;  ///< empty: none written

    /// Reads @p server as it stands (blanks are part of it). Throws a refusal for a port that
    /// is no number from 1 to 65535, an empty host or instance, or a host that holds other
    /// characters than letters, digits, '.', '-', '_' and ':' (an IPv6 address).
    static ServerAddress parse(const QString &server);
};

/// Where and as whom the suite's server is reached: the three boxes of the main window, or the
/// deciphered values of system.ini.
struct SuiteLogin
{
    QString server;
    QString user;
    QString password;
};

/// The account sets of the system database that can be connected to, and the message for those
/// left out (empty when none was).
struct AccountSetList
{
    QStringList names;
    QString leftOutMessage;
};

/// The connect sequence of the suite's server, one for the main window and the command line:
/// the connection text of the installation's driver, the named instance's port, the
/// encryption that install.ini asks for, and failures that say in the clerk's words what
/// failed and what to check, with the driver's own text beneath.
///
/// With the FreeTDS driver the connection goes through a server section of a configuration
/// file of this program's own (FREETDSCONF), the only place where FreeTDS checks the server's
/// certificate: against ca_file or the system's trust store, with the host name. Under
/// encryption=require the server's pre-login answer is read first, and a server that answers
/// that it will not encrypt the whole connection is refused before anything of the login is
/// sent. Other drivers get their connection text as before.
///
/// Constructing one makes the process not dumpable: it is about to hold credentials, and a
/// core file would carry them.
/// All member functions are to be called from the UI thread only.
class SuiteConnector
{
public:
    /// @p browserPort is the SQL Server Browser's UDP port, 1434 on every server.
    explicit SuiteConnector(InstallSettings install, int browserPort = 1434);

    /// Sets the system connection text on @p connection (system database @p sysdb) and opens it.
    void openSystem(Connection &connection, const SuiteLogin &login, const QString &sysdb) const;
    /// Sets the account connection text (database @p dbleft followed by @p accountSet) and opens it.
    void openAccount(Connection &connection, const SuiteLogin &login, const QString &dbleft,
                     const QString &accountSet) const;

    /// The account sets read on @p query (attached to the open system connection) that the
    /// driver can carry, in the order the database returns them.
    AccountSetList readAccountSets(Query &query) const;

    const InstallSettings &install() const { return m_install; }

private:
    enum class Target { System, Account };
    void open(Connection &connection, const SuiteLogin &login, const DatabaseName &database,
              Target target, const QString &shownName) const;
    /// The FreeTDS connection text naming a server section of its own; sets the host and port
    /// connected to in @p context.
    QString freeTdsText(const Connection &connection, const SuiteLogin &login, const DatabaseName &database,
                        ConnectFailureContext &context) const;
    QString otherDriverText(const SuiteLogin &login, const DatabaseName &database) const;
    /// The TCP port: odbc_attributes' Port, the one written, the named instance's, or 1433.
    int serverPort(const ServerAddress &address, ConnectFailureContext &context) const;
    /// The process's relay to the server of @p context, with this installation's trust settings.
    TdsRelay &relayTo(const ConnectFailureContext &context) const;
    /// Refuses a ca_file that does not exist or that no line of a file could carry.
    void checkCertificateSettings() const;

    InstallSettings m_install;
    int m_browserPort;
};

/// Makes the process not dumpable (no core file, no tracing by other processes of the user),
/// as it holds credentials from here on. Idempotent.
void protectCredentials();

} // namespace data
