#pragma once

#include <QString>

namespace testsupport {

/// Certificates for the scripted server's TLS, made by certtool in a folder of the test's:
/// a test authority, a certificate it signed for 127.0.0.1, one it signed for another host
/// name only, one for 127.0.0.1 signed by another authority, and two that name 127.0.0.1 in
/// the subject's CN only or in the subjectAltName only.
struct TestCertificates
{
    QString caFile;          ///< the test authority's certificate (what ca_file names)
    QString key;             ///< the one key of every server certificate
    QString forLoopback;     ///< signed by the test authority for IP 127.0.0.1
    QString forOtherHost;    ///< signed by the test authority for DNS other.example only
    QString ofOtherAuthority;  ///< for IP 127.0.0.1, signed by another authority
    QString ipInCommonNameOnly;   ///< CN 127.0.0.1 and no subjectAltName, by the test authority
    QString ipInAlternativeOnly;  ///< CN KalvexServer, subjectAltName IP 127.0.0.1, by the test authority

    /// Makes them in @p dir; throws std::runtime_error with certtool's output when it fails.
    static TestCertificates make(const QString &dir);
};

} // namespace testsupport
