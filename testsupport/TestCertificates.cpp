/*
 * Makes keys and certificates by running the certtool command on template files written into the
 * caller's folder. Both authorities have to exist before the server certificates, because signing
 * reads the authority's certificate and key from disk. The helpers hand back file paths, and the
 * first failure ends the whole run with an exception, leaving the files made so far.
 */
#include "testsupport/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace testsupport {

namespace {

// Blocks for up to 60 seconds. With the channels merged, the exception carries standard output and
// error output alike; errorString covers the case where the program could not be started.
void certtool(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("certtool"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("certtool " + arguments.join(u' ').toStdString() + " fails: "
                                 + process.readAll().toStdString() + process.errorString().toStdString());
}

// A short write counts as a failure too. The file is closed on return, so certtool finds the whole
// template.
QString write(const QDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QString privateKey(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    certtool({QStringLiteral("--generate-privkey"), QStringLiteral("--key-type=ecdsa"), QStringLiteral("--outfile"), path});
    return path;
}

// The name serves as common name and as file name. The "ca" and "cert_signing_key" lines are what
// let this certificate sign others.
QString authority(const QDir &dir, const QString &name, const QString &key)
{
    const QString path = dir.filePath(name + QStringLiteral(".pem"));
    const QString tmpl = write(dir, name + QStringLiteral(".tmpl"),
                               "cn = " + name.toUtf8() + "\nca\ncert_signing_key\nexpiration_days = 30\n");
    certtool({QStringLiteral("--generate-self-signed"), QStringLiteral("--load-privkey"), key,
              QStringLiteral("--template"), tmpl, QStringLiteral("--outfile"), path});
    return path;
}

// The subject's lines must each end in a newline, as further template lines are appended straight
// to them.
QString serverCertificate(const QDir &dir, const QString &name, const QByteArray &subject, const QString &key,
                          const QString &ca, const QString &caKey)
{
    const QString path = dir.filePath(name + QStringLiteral(".pem"));
    const QString tmpl = write(dir, name + QStringLiteral(".tmpl"),
                               subject + "tls_www_server\nsigning_key\nencryption_key\nexpiration_days = 30\n");
    certtool({QStringLiteral("--generate-certificate"), QStringLiteral("--load-privkey"), key,
              QStringLiteral("--load-ca-certificate"), ca, QStringLiteral("--load-ca-privkey"), caKey,
              QStringLiteral("--template"), tmpl, QStringLiteral("--outfile"), path});
    return path;
}

} // namespace

// The folder must exist already; nothing here creates it.
TestCertificates TestCertificates::make(const QString &folder)
{
    const QDir dir(folder);
    TestCertificates c;
    const QString caKey = privateKey(dir, QStringLiteral("ca-key.pem"));
    c.caFile = authority(dir, QStringLiteral("KalvexTestCA"), caKey);
    const QString otherKey = privateKey(dir, QStringLiteral("other-ca-key.pem"));
    // This path is not part of the result, so a client that trusts caFile alone cannot verify what
    // this authority signs.
    const QString otherCa = authority(dir, QStringLiteral("StrangerCA"), otherKey);
    c.key = privateKey(dir, QStringLiteral("server-key.pem"));
    // Names the address both ways; the last two certificates each leave one of them out.
    const QByteArray loopback = "cn = 127.0.0.1\nip_address = 127.0.0.1\n";
    c.forLoopback = serverCertificate(dir, QStringLiteral("loopback"), loopback, c.key, c.caFile, caKey);
    c.forOtherHost = serverCertificate(dir, QStringLiteral("other-host"), "cn = other.example\ndns_name = other.example\n",
                                       c.key, c.caFile, caKey);
    c.ofOtherAuthority = serverCertificate(dir, QStringLiteral("stranger"), loopback, c.key, otherCa, otherKey);
    c.ipInCommonNameOnly
        = serverCertificate(dir, QStringLiteral("cn-only"), "cn = 127.0.0.1\n", c.key, c.caFile, caKey);
    c.ipInAlternativeOnly = serverCertificate(dir, QStringLiteral("san-only"),
                                              "cn = KalvexServer\nip_address = 127.0.0.1\n", c.key, c.caFile, caKey);
    return c;
}

} // namespace testsupport
