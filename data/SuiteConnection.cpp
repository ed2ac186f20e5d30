#include "data/SuiteConnection.h"

#include "data/AccountSets.h"
#include "data/ConnectionAttributes.h"
#include "data/Database.h"
#include "data/DatabaseBackend.h"
#include "data/Failure.h"
#include "data/PrivateFiles.h"
#include "data/SuiteFailures.h"
#include "data/TdsProbe.h"
#include "data/TdsRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <sys/prctl.h>

namespace data {

namespace {

/// The FreeTDS configuration file of this process: one server section per distinct host,
/// port and encryption connected to, in a folder of its own that only this user can read. It
/// stays for the life of the process, as FreeTDS reads it again at every open of a connection
/// that names one of its sections; FREETDSCONF names it from the first connect on.
class FreeTdsSections
{
public:
    static FreeTdsSections &instance()
    {
        static FreeTdsSections sections;
        return sections;
    }

    /// The name of the section holding @p body, written to the file if it is new. Guarded: the
    /// shared template store is reached from a worker while the window connects to the suite.
    QString section(const QString &body)
    {
        const QMutexLocker lock(&m_mutex);
        for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
            if (it.value() == body)
                return it.key();
        if (!m_dir) {
            // Made 0700; the folder of a run that was killed is removed by the next run.
            m_dir = std::make_unique<QTemporaryDir>(driverFolderTemplate());
            if (!m_dir->isValid())
                throw Failure(
                    QCoreApplication::translate("data::SuiteConnection",
                                                "The connection settings for the database driver cannot be written: %1")
                        .arg(m_dir->errorString()));
        }
        const QString name = QStringLiteral("kalvex-%1").arg(m_sections.size() + 1);
        m_sections.insert(name, body);
        QString text = QStringLiteral("[global]\n");
        for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
            text += QLatin1Char('[') + it.key() + QStringLiteral("]\n") + it.value();
        const QString path = QDir(m_dir->path()).filePath(QStringLiteral("freetds.conf"));
        QString error;
        if (!writePrivateFile(path, text.toUtf8(), &error))
            throw Failure(
                QCoreApplication::translate("data::SuiteConnection",
                                            "The connection settings for the database driver cannot be written: %1")
                    .arg(error));
        // Set once: the file keeps its path for the life of the process, and the variable is
        // not written again while another thread's connect may read it.
        if (qgetenv("FREETDSCONF") != QFile::encodeName(path))
            qputenv("FREETDSCONF", QFile::encodeName(path));
        return name;
    }

private:
    QMutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_dir;
    QMap<QString, QString> m_sections;
};

/// A value as a line of a FreeTDS configuration file can carry it: no line break or other
/// control character, and no blank at either end, which the file's reader would drop.
bool fitsConfigLine(const QString &value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return value == value.trimmed();
}

/// @p text without its attributes named @p key.
QString withoutAttribute(const QString &text, const QString &key)
{
    QString kept;
    for (const ConnectionAttribute &a : readConnectionAttributes(text, AttributeQuoting::Braces))
        if (a.key.compare(key, Qt::CaseInsensitive) != 0)
            kept += a.key + QLatin1Char('=') + a.raw + QLatin1Char(';');
    return kept;
}

} // namespace

ServerAddress ServerAddress::parse(const QString &server)
{
    ServerAddress address;
    QString host = server;
    const qsizetype backslash = server.indexOf(u'\\');
    const qsizetype comma = server.indexOf(u',');
    if (backslash >= 0) {
        host = server.left(backslash);
        address.instance = server.mid(backslash + 1);
        // Anchored whole: "$" alone would also match before a final line break.
        static const QRegularExpression instanceName(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_$#]{1,32}")));
        if (!instanceName.match(address.instance).hasMatch())
            throw Failure::refusal(QCoreApplication::translate(
                                       "data::SuiteConnection",
                                       "The server \"%1\" names the instance \"%2\", which is no SQL Server instance "
                                       "name: write HOST\\INSTANCE, for example 192.168.1.10\\SQLEXPRESS.")
                                       .arg(server, address.instance));
    } else if (comma >= 0) {
        host = server.left(comma);
        bool ok = false;
        address.port = server.mid(comma + 1).toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535)
            throw Failure::refusal(QCoreApplication::translate(
                                       "data::SuiteConnection",
                                       "The server \"%1\" names the port \"%2\", which is no port number from 1 to "
                                       "65535: write HOST,PORT, for example 192.168.1.10,1433.")
                                       .arg(server, server.mid(comma + 1)));
    }
    // SQL Server's own names of the computer it runs on.
    if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    static const QRegularExpression hostName(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._:-]+")));
    if (!hostName.match(host).hasMatch())
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "The server \"%1\" is no host name or address: write the server's name or IP "
                                        "address, optionally followed by \\INSTANCE or ,PORT.")
                .arg(server));
    address.host = host;
    return address;
}

SuiteConnector::SuiteConnector(InstallSettings install, int browserPort)
    : m_install(std::move(install)), m_browserPort(browserPort)
{
    protectCredentials();
}

void SuiteConnector::openSystem(Connection &connection, const SuiteLogin &login, const QString &sysdb) const
{
    open(connection, login, systemDatabaseName(sysdb), Target::System, sysdb);
}

void SuiteConnector::openAccount(Connection &connection, const SuiteLogin &login, const QString &dbleft,
                                 const QString &accountSet) const
{
    open(connection, login, accountDatabaseName(dbleft, accountSet), Target::Account, accountSet);
}

AccountSetList SuiteConnector::readAccountSets(Query &query) const
{
    QStringList leftOut;
    AccountSetList list;
    list.names = carriableAccountSets(data::readAccountSets(query), m_install.odbcDriver, &leftOut);
    list.leftOutMessage = accountSetsLeftOutMessage(leftOut, m_install.odbcDriver);
    return list;
}

void SuiteConnector::open(Connection &connection, const SuiteLogin &login, const DatabaseName &database, Target target,
                          const QString &shownName) const
{
    ConnectFailureContext context;
    context.server = login.server;
    context.user = login.user;
    context.driver = m_install.odbcDriver;
    context.name = shownName;
    for (const ConnectionValue &part : database)
        context.database += part.value;
    context.account = target == Target::Account;
    context.encryption = m_install.encryption;
    context.caFile = m_install.caFile;
    context.trusted = m_install.trustServerCertificate;

    const QString text = driverGrammar(m_install.odbcDriver) == DriverGrammar::FreeTds
        ? freeTdsText(connection, login, database, context)
        : otherDriverText(login, database);
    connection.setConnectionText(text);
    TdsRelay *relay = context.relayed ? &relayTo(context) : nullptr;
    const quint64 mark = relay ? relay->accepted() : 0;
    try {
        connection.open();
    } catch (const Failure &failure) {
        // Asked of the relay that carried this very connection: it knows why it closed it.
        if (relay)
            if (const std::optional<RelayRefusal> refused
                = relay->refusalSince(mark, connection.loginTimeout() * 1000 + 2000))
                throw Failure(withoutPassword(relayRefusalMessage(context, *refused, failure.message()), text),
                              failure.message());
        // The user name can be the password mistyped into the wrong box.
        throw Failure(withoutPassword(connectFailureMessage(context, failure.message()), text), failure.message());
    }
}

int SuiteConnector::serverPort(const ServerAddress &address, ConnectFailureContext &context) const
{
    const QString attribute
        = connectionAttribute(m_install.odbcAttributes, QStringLiteral("Port"), AttributeQuoting::Braces);
    if (!attribute.isNull())
        return attribute.toInt() > 0 ? attribute.toInt() : 1433;
    if (address.instance.isEmpty())
        return address.port > 0 ? address.port : 1433;
    // Asked here with a short time: FreeTDS's own look-up takes some 16 seconds to give up on a
    // silent browser, and then says only that the server is unavailable.
    const ProbeAnswer found = instancePort(address.host, address.instance, m_browserPort, 2500);
    if (found.kind != ProbeAnswer::Kind::Answered)
        throw Failure(instanceFailureMessage(context, address.instance, m_browserPort, found), found.detail);
    return found.port;
}

TdsRelay &SuiteConnector::relayTo(const ConnectFailureContext &context) const
{
    try {
        const TdsRelay::Mode mode = m_install.encryption == QLatin1String("off")   ? TdsRelay::Mode::Plain
            : m_install.encryption == QLatin1String("request")                     ? TdsRelay::Mode::Request
                                                                                    : TdsRelay::Mode::Require;
        return TdsRelay::forTarget(
            {context.host, context.port, m_install.caFile, m_install.trustServerCertificate, mode});
    } catch (const std::system_error &error) {
        throw Failure(QCoreApplication::translate("data::SuiteConnection",
                                                  "The encrypted connection to the server \"%1\" cannot be "
                                                  "prepared: %2")
                          .arg(context.server, QString::fromLocal8Bit(error.what())));
    }
}

void SuiteConnector::checkCertificateSettings() const
{
    if (m_install.encryption == QLatin1String("off") || m_install.trustServerCertificate)
        return;
    const QString &caFile = m_install.caFile;
    if (!fitsConfigLine(caFile))
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "ca_file in install.ini holds a line break, a control character or blanks at "
                                        "its ends: \"%1\". Name the CA file by a plain path.")
                .arg(caFile));
    if (!caFile.isEmpty() && !QFile::exists(caFile))
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "ca_file in install.ini names \"%1\", which does not exist. Name the PEM file "
                                        "of the authority that signed the server's certificate.")
                .arg(caFile));
}

QString SuiteConnector::freeTdsText(const Connection &connection, const SuiteLogin &login, const DatabaseName &database,
                                    ConnectFailureContext &context) const
{
    const QString &extras = m_install.odbcAttributes;
    if (!connectionAttribute(extras, QStringLiteral("Encryption"), AttributeQuoting::Braces).isNull())
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "odbc_attributes in install.ini names Encryption: set the key encryption of "
                                        "[install] instead (off, request or require), so that the server's "
                                        "certificate is checked as it says."));
    // Every value is checked before anything goes to the network.
    suiteConnectionText(m_install.odbcDriver, login.server, database, login.user, login.password, extras);
    checkCertificateSettings();
    const ServerAddress address = ServerAddress::parse(login.server);
    context.host = address.host;
    context.port = serverPort(address, context);
    // FreeTDS would take Address= over the section's host, and past the relay.
    if (!connectionAttribute(extras, QStringLiteral("Address"), AttributeQuoting::Braces).isNull())
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "odbc_attributes in install.ini names Address: write the server's address in "
                                        "the server box instead, so that the connection to it is encrypted and "
                                        "checked as install.ini says."));
    // FreeTDS speaks plain TDS to the relay of this process, which alone makes and checks the
    // TLS to the server and checks what it sends; the port of odbc_attributes is the server's,
    // now in context.
    TdsRelay &relay = relayTo(context);
    relay.setTimeout(connection.loginTimeout() * 1000);
    context.relayed = true;
    const QString body
        = QStringLiteral("\thost = 127.0.0.1\n\tport = %1\n\tencryption = off\n").arg(relay.port());
    return suiteSectionConnectionText(m_install.odbcDriver, login.server, FreeTdsSections::instance().section(body),
                                      database, login.user, login.password,
                                      withoutAttribute(extras, QStringLiteral("Port")));
}

QString SuiteConnector::otherDriverText(const SuiteLogin &login, const DatabaseName &database) const
{
    // Only FreeTDS is given the certificate settings: with another driver they would seem to
    // protect a connection that they do not touch.
    if (!m_install.caFile.isEmpty() || m_install.trustServerCertificate)
        throw Failure::refusal(
            QCoreApplication::translate("data::SuiteConnection",
                                        "ca_file and trust_server_certificate in install.ini apply to the FreeTDS "
                                        "driver only, and the driver \"%1\" is another. Remove them, and set "
                                        "that driver's own encryption attributes in odbc_attributes.")
                .arg(m_install.odbcDriver));
    return suiteConnectionText(m_install.odbcDriver, login.server, database, login.user, login.password,
                               m_install.odbcAttributes);
}

void protectCredentials()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace data
