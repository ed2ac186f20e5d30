#pragma once

#include "data/InstallSettings.h"

#include <QString>

namespace data {

class Connection;
class CredentialCipher;
struct SqlDialect;

/// Where the chain's shared template store lives: install.ini's section [shared_store] (the
/// administrator's file first, as for every key), and this counter's name:
///   odbc_driver   the ODBC driver of the store's server ("SQL Server" by default; psqlODBC's
///                 "PostgreSQL Unicode" for a PostgreSQL server)
///   server        HOST, HOST,PORT or HOST\INSTANCE, as the suite's server is written
///   port          the TCP port, where server does not name one
///   database      the database that holds the store (the administrator creates it)
///   user, password  the login; the password enciphered as system.ini's are (--encipher)
///   encryption, ca_file, trust_server_certificate  as in [install], for this server
/// [install] counter_name names this counter in every revision and run; the host name by
/// default. Without [shared_store] (no server key) the store is the local file.
struct SharedStoreSettings
{
    bool configured = false;
    QString odbcDriver = QStringLiteral("SQL Server");
    QString server;
    int port = 0;
    QString database;
    QString user;
    QString password;  ///< deciphered
    InstallSettings connection;  ///< driver, attributes and encryption for the connect sequence
    QString counterName;
    QString iniPath;  ///< the file the section was read from, for messages

    /// Reads the install.ini files of @p dir. Throws Failure naming the file for a port that is
    /// no number from 1 to 65535, a missing database or user, a password that does not
    /// decipher, and the encryption values InstallSettings refuses.
    static SharedStoreSettings load(const QString &dir, const CredentialCipher &cipher);

    /// The server as messages name it: "192.168.1.10,1433 数据库 labels".
    QString shownServer() const;
    const SqlDialect &dialect() const;
};

/// Opens @p connection to the shared store through the connect sequence of the suite's server
/// (server forms, named instances, encryption and its failure messages).
void openSharedStore(Connection &connection, const SharedStoreSettings &settings);

} // namespace data
