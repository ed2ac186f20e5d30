/*
 * Turns a failed connect into a message of what could not be opened, why, and what to check. With
 * no refusal reported by the relay, connectFailureMessage() has to infer the cause from phrases in
 * the driver's text, trying them in a fixed order. When the relay did report one,
 * relayRefusalMessage() goes by its kind instead and passes it to the builder for that case;
 * instanceFailureMessage() serves the port look-up that comes before either. The builders share
 * the context that the connector filled in, change nothing in it, and open with the same words
 * from what().
 */
#include "data/SuiteFailures.h"

#include "data/SuiteDriver.h"
#include "data/TdsIo.h"

#include <QCoreApplication>
#include <QStringList>

namespace data {

namespace {

/// What could not be opened, as the clerk knows it; the message goes on after the colon.
QString what(const ConnectFailureContext &c)
{
    // The name is the one shown to the clerk, the account set or sysdb, while c.database is the
    // full name on the server: the prefix dbleft followed by the account set. The advice in
    // reason() quotes the full one.
    return c.account ? QStringLiteral("无法打开帐套“%1”：").arg(c.name)
                     : QStringLiteral("无法连接服务器“%1”的系统数据库“%2”：").arg(c.server, c.name);
}

/// The server with the port connected to, where the program knows it.
QString where(const ConnectFailureContext &c)
{
    // The port is above 0 only once the FreeTDS path has worked it out. With another driver it is
    // not filled in, and the server is quoted as it was typed, including a ",PORT" in it.
    return c.port > 0
        ? QCoreApplication::translate("data::SuiteFailures", "the server \"%1\" (port %2)").arg(c.server).arg(c.port)
        : QCoreApplication::translate("data::SuiteFailures", "the server \"%1\"").arg(c.server);
}

bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

QString certificateAdvice()
{
    return QCoreApplication::translate(
        "data::SuiteFailures",
        "Name the PEM file of the authority that signed the server's certificate in install.ini, [install] "
        "ca_file; or, on a network you trust only, set trust_server_certificate=yes, which takes any "
        "certificate and is not safe.");
}

QString trustList(const ConnectFailureContext &c)
{
    return c.caFile.isEmpty()
        ? QCoreApplication::translate("data::SuiteFailures", "the system's trust store")
        : QCoreApplication::translate("data::SuiteFailures", "the file \"%1\" (ca_file)").arg(c.caFile);
}

/// Why a certificate is not issued for @p host, without naming @p host as its own other name.
QString otherNameReason(const CertificateCheck &check, const QString &host)
{
    // Both comparisons ignore case, as host names do. They tell apart a certificate that lacks the
    // host altogether from one that has it only as the common name, where a plain "issued for"
    // message would seem to contradict itself.
    const bool inCommonName = check.commonName.compare(host, Qt::CaseInsensitive) == 0;
    bool inAlternative = false;
    for (const QString &name : check.alternativeNames)
        inAlternative = inAlternative || name.compare(host, Qt::CaseInsensitive) == 0;
    // The address case has to come before the next one, whose condition also covers it: an address
    // needs an IP: entry in the subjectAltName, a name needs a DNS: entry, and the advice differs
    // accordingly.
    if (inCommonName && !inAlternative && tds::isIpAddress(host))
        return QCoreApplication::translate("data::SuiteFailures",
                                           "it names the address %1 only as its subject's common name (CN), which "
                                           "does not count for an IP address: the address must stand in its "
                                           "subjectAltName (IP:%1)")
            .arg(host);
    if (inCommonName && !inAlternative)
        return QCoreApplication::translate("data::SuiteFailures",
                                           "it names \"%1\" only as its subject's common name (CN), which does not "
                                           "count beside the names of its subjectAltName (%2): the name must stand "
                                           "in its subjectAltName (DNS:%1)")
            .arg(host, check.alternativeNames.join(QStringLiteral(", ")));
    if (check.names.isEmpty())
        return QCoreApplication::translate("data::SuiteFailures", "it names no host, and not \"%1\"").arg(host);
    return QCoreApplication::translate("data::SuiteFailures", "it is issued for %1, not for \"%2\"")
        .arg(check.names, host);
}

QString certificateReason(const ConnectFailureContext &c)
{
    // The parsed host is what a certificate is compared with: for "db1,1433" that is "db1".
    // Without a parsed host, as with a driver other than FreeTDS, the server box's text stands in
    // for it.
    const QString host = c.host.isEmpty() ? c.server : c.host;
    // Without a certificate that was read, the cause is only inferred from the driver's text,
    // hence "most likely" and both usual causes in one message. SuiteConnector::open() puts no
    // certificate in the context, so its call of connectFailureMessage() ends here when a
    // certificate is suspected.
    if (!c.certificate || !c.certificate->read)
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "no encrypted connection came about with %1: most likely its certificate failed the check (signed "
                   "by an authority that %2 does not hold, or issued for another name than \"%3\"). %4")
            .arg(where(c), trustList(c), host, certificateAdvice());
    const CertificateCheck &check = *c.certificate;
    // Several faults can hold at once and are all told, so that mending one does not just uncover
    // the next. An unknown authority on an expired certificate gives "it is not signed by an
    // authority of ..., and it has expired or is not yet valid".
    QStringList why;
    if (check.unknownAuthority)
        why << QCoreApplication::translate("data::SuiteFailures", "it is not signed by an authority of %1")
                   .arg(trustList(c));
    if (check.otherName)
        why << otherNameReason(check, host);
    if (check.outOfDate)
        why << QCoreApplication::translate("data::SuiteFailures", "it has expired or is not yet valid");
    // The vague reason is given only when none of the specific ones applies; beside them it would
    // add nothing.
    if (why.isEmpty() && check.otherwiseInvalid)
        why << QCoreApplication::translate("data::SuiteFailures", "it is not valid");
    if (why.isEmpty())
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "no encrypted connection came about with %1, although its certificate passes the program's own "
                   "check. Check the server's encryption settings.")
            .arg(where(c));
    // Taking the first reason out of the list leaves only the others for the loop, so a single
    // reason gets no "and".
    QString reasons = why.takeFirst();
    for (const QString &more : why)
        reasons = QCoreApplication::translate("data::SuiteFailures", "%1, and %2").arg(reasons, more);
    return QCoreApplication::translate("data::SuiteFailures", "the certificate of %1 was refused: %2. %3")
        .arg(where(c), reasons, certificateAdvice());
}

QString reason(const ConnectFailureContext &c, const QString &d)
{
    // The order of the tests from here on matters, as one driver text can hold the phrases of
    // several. A missing driver goes first: no server was reached then, and advice on logins or
    // addresses would mislead.
    if (isMissingDriver(d))
        return missingDriverReason(c.driver);
    // FreeTDS's text for a server that is not there also "does not exist"; psqlODBC's for a
    // missing database names it: 'database "x" does not exist'.
    if (has(d, "Cannot open database") || (has(d, "database \"") && has(d, "does not exist"))
        || has(d, "[SQLite]connect failed")) {
        // This stands before the login test because SQL Server's text for a database it cannot
        // open goes on with "The login failed", which would otherwise send the clerk to check the
        // password. The name comes from the dialog or from system.ini, so the advice depends on
        // which of the two was opened.
        if (c.account)
            return QCoreApplication::translate(
                       "data::SuiteFailures",
                       "the database \"%1\" does not exist, or the user \"%2\" may not open it. Check that the "
                       "account set exists.")
                .arg(c.database, c.user);
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "the database \"%1\" does not exist, or the user \"%2\" may not open it. Check sysdb in the [db] "
                   "section of system.ini.")
            .arg(c.database, c.user);
    }
    if (has(d, "Login failed") || has(d, "password authentication failed") || has(d, "authentication failed"))
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "the server refused the login of the user \"%1\". Check the user name and the password.")
            .arg(c.user);
    // Asked only after the login test, as a refused login shows that the server was reached, and
    // before the timeout and unreachable tests, so that a failed handshake that also mentions one
    // of those is still explained by the certificate.
    if (mayBeCertificateRefusal(c, d))
        return certificateReason(c);
    if (has(d, "timeout") || has(d, "timed out"))
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "%1 did not answer in time. Check the server address and the port, and that the server is "
                   "running.")
            .arg(where(c));
    // FreeTDS's "Unable to connect: Adaptive Server is unavailable or does not exist" lands here:
    // it holds "does not exist" but not the 'database "' that the database test wants with it.
    if (has(d, "Unable to connect") || has(d, "could not connect") || has(d, "Connection refused")
        || has(d, "unavailable"))
        return QCoreApplication::translate(
                   "data::SuiteFailures",
                   "%1 cannot be reached. Check the server address and the port, that the server is running and "
                   "that its firewall lets the connection through.")
            .arg(where(c));
    return QCoreApplication::translate(
               "data::SuiteFailures",
               "the database driver refused the connection to %1. Check the server address, the user name and the "
               "password.")
        .arg(where(c));
}

} // namespace

bool mayBeCertificateRefusal(const ConnectFailureContext &c, const QString &d)
{
    // With encryption off or any certificate accepted, no certificate can be the cause, so
    // reason() goes on to its timeout and unreachable tests even if the text mentions TLS.
    if (c.encryption == QLatin1String("off") || c.trusted)
        return false;
    // The last phrase is FreeTDS's general one and names no certificate, so a true result is a
    // suspicion and not a finding.
    return has(d, "certificate") || has(d, "handshake") || has(d, "TLS") || has(d, "SSL")
        || has(d, "Adaptive Server connection failed");
}

QString connectFailureMessage(const ConnectFailureContext &context, const QString &driverText)
{
    return what(context) + reason(context, driverText) + QLatin1Char('\n') + driverText;
}

QString instanceFailureMessage(const ConnectFailureContext &context, const QString &instance, int browserPort,
                               const ProbeAnswer &answer)
{
    QString text;
    // The context has a host but no port yet, since the port is what was being looked up. That is
    // why these texts use context.host and not where().
    switch (answer.kind) {
    case ProbeAnswer::Kind::Unreachable:
        text = QCoreApplication::translate("data::SuiteFailures",
                                           "the server \"%1\" cannot be found (%2). Check the server address.")
                   .arg(context.host, answer.detail);
        break;
    case ProbeAnswer::Kind::Garbled:
        text = QCoreApplication::translate(
                   "data::SuiteFailures",
                   "the SQL Server Browser of \"%1\" (UDP port %2) gives no TCP port for the instance \"%3\". "
                   "Check the instance name, and that the instance accepts TCP/IP connections.")
                   .arg(context.host)
                   .arg(browserPort)
                   .arg(instance);
        break;
    // SuiteConnector::serverPort() calls this only for an answer other than Answered; the case
    // shares the text of Silent so that the message is not left empty for it.
    case ProbeAnswer::Kind::Answered:
    case ProbeAnswer::Kind::Silent:
        text = QCoreApplication::translate(
                   "data::SuiteFailures",
                   "the instance \"%1\" on \"%2\" cannot be found: the SQL Server Browser (UDP port %3) did not "
                   "answer. Check the server address and the instance name, that the SQL Server Browser service is "
                   "running and that the firewall lets UDP %3 through; or write the instance's port as HOST,PORT.")
                   .arg(instance, context.host)
                   .arg(browserPort);
        break;
    }
    return what(context) + text;
}

QString preloginFailureMessage(const ConnectFailureContext &context, const ProbeAnswer &answer)
{
    // The choice goes by answer.kind, not by the kind of the RelayRefusal that brought the answer
    // here. Anything but Silent is worded as a wrong kind of server, with the detail in
    // parentheses.
    const QString text = answer.kind == ProbeAnswer::Kind::Silent
        ? QCoreApplication::translate(
              "data::SuiteFailures",
              "%1 took the connection but did not answer. Check that the address and the port are those of the "
              "SQL Server.")
              .arg(where(context))
        : QCoreApplication::translate(
              "data::SuiteFailures",
              "%1 does not answer as an SQL Server does (%2). Check the server address and the port.")
              .arg(where(context), answer.detail);
    return what(context) + text;
}

QString unencryptedServerMessage(const ConnectFailureContext &context, ServerEncryption encryption)
{
    // Off means that the server can encrypt but would do so for the login only, so
    // encryption=request is the setting that still connects. Any other value is worded as no
    // support at all, where only encryption=off does.
    const QString text = encryption == ServerEncryption::Off
        ? QCoreApplication::translate(
              "data::SuiteFailures",
              "%1 will encrypt only the login, and send every query and result after it unencrypted. Nothing of "
              "the login was sent. Have the server encrypt its connections (a certificate, and forced "
              "encryption); for an old server on a network you trust only, encryption=request in install.ini "
              "connects anyway, which is not safe.")
              .arg(where(context))
        : QCoreApplication::translate(
              "data::SuiteFailures",
              "%1 does not support encryption. Nothing of the login was sent. Have the server encrypt its "
              "connections (a certificate, and forced encryption); for an old server on a network you trust "
              "only, encryption=off in install.ini connects anyway, which sends the password unencrypted.")
              .arg(where(context));
    return what(context) + text;
}

QString relayRefusalMessage(const ConnectFailureContext &context, const RelayRefusal &refusal,
                            const QString &driverText)
{
    // The unencrypted and pre-login cases leave driverText out of the message;
    // SuiteConnector::open() still hands it on as the second argument of its Failure.
    switch (refusal.kind) {
    case RelayRefusal::Kind::Unencrypted:
        return unencryptedServerMessage(context, refusal.encryption);
    case RelayRefusal::Kind::Silent:
    case RelayRefusal::Kind::Garbled:
        return preloginFailureMessage(context, refusal.answer);
    case RelayRefusal::Kind::Unreachable:
        return what(context)
            + QCoreApplication::translate(
                  "data::SuiteFailures",
                  "%1 cannot be reached. Check the server address and the port, that the server is running and "
                  "that its firewall lets the connection through.")
                  .arg(where(context))
            // The system's word for the server's refusal, then what the driver made of the
            // relay's closing its connection.
            + (refusal.answer.detail.isEmpty() ? QString() : QLatin1Char('\n') + refusal.answer.detail)
            + QLatin1Char('\n') + driverText;
    // Leaves the switch for the certificate message below, the only case that needs a changed
    // context.
    case RelayRefusal::Kind::Certificate:
        break;
    }
    // The caller's context is const and lacks the certificate that the relay saw. The copy carries
    // it, so that certificateReason() can name the actual faults instead of the likely ones.
    ConnectFailureContext withCertificate = context;
    withCertificate.certificate = refusal.certificate;
    // The relay's own detail takes the place of the driver's text when there is one, as the driver
    // saw no more than its connection to the relay being closed.
    return what(context) + certificateReason(withCertificate) + QLatin1Char('\n')
        + (refusal.certificate.detail.isEmpty() ? driverText : refusal.certificate.detail);
}

} // namespace data
