#pragma once

#include "data/TdsProbe.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace data {

/// Why the relay closed one of the driver's connections before its login.
struct RelayRefusal
{
    enum class Kind {
        Unreachable,  ///< the server's address or port took no connection (answer.detail)
        Silent,       ///< the server took the connection and did not answer in time
        Garbled,      ///< the server's answer is no TDS pre-login answer (answer.detail)
        Unencrypted,  ///< the server answered that it will not encrypt the whole connection
        Certificate,  ///< the TLS handshake failed, or the certificate failed its check
    } kind = Kind::Garbled;
    ProbeAnswer answer;
    ServerEncryption encryption = ServerEncryption::Off;
    CertificateCheck certificate;
};

/// Carries the driver's connections to an SQL Server inside TLS that the program makes and
/// checks itself, so that the connection whose pre-login answer and certificate are checked
/// is the very one that carries the login and every query after it.
///
/// The driver (FreeTDS, told to encrypt nothing) connects to 127.0.0.1:port(); for each
/// connection the relay reads the driver's pre-login, sends it to the server asking for
/// encryption, and under Mode::Require goes on only when the server's answer on that
/// connection is "on" or "required": then it shakes hands over TLS inside pre-login packets,
/// checks the certificate against the trust list and the host name (unless any certificate is
/// to be taken), answers the driver's pre-login with "not supported", and from then on only
/// encrypts what the driver sends and decrypts what the server sends. Anything else closes
/// the driver's connection before its login, and the reason is kept for refusalSince().
/// Whatever the mode, what the server sends after the pre-login passes through a
/// tds::ResultFilter: a value longer than its column declares never reaches the driver.
///
/// One relay per server and trust settings serves the whole process, one thread per
/// connection; its functions may be called from any thread.
class TdsRelay
{
public:
    /// What the relay makes of the server's pre-login answer (install.ini's encryption).
    enum class Mode {
        Require,  ///< "on" or "required", or the connection is refused
        Request,  ///< TLS where the server offers it, for the login alone where it answers "off"
        Plain,    ///< nothing encrypted: the driver's pre-login and the answer pass as they are
    };

    struct Target
    {
        QString host;
        int port = 0;
        QString caFile;               ///< empty: the system's trust store
        bool anyCertificate = false;  ///< trust_server_certificate=yes
        Mode mode = Mode::Require;
        bool operator<(const Target &other) const;
    };

    /// The process's relay to @p target, listening from the first call on.
    static TdsRelay &forTarget(const Target &target);

    explicit TdsRelay(Target target);
    ~TdsRelay();
    TdsRelay(const TdsRelay &) = delete;
    TdsRelay &operator=(const TdsRelay &) = delete;

    /// The port on 127.0.0.1 that the driver connects to.
    int port() const { return m_port; }
    /// How long each step before the login may take: the driver's login time-out.
    void setTimeout(int milliseconds);

    /// The number of connections taken so far; a mark for refusalSince().
    quint64 accepted() const;
    /// The refusal of the last connection taken after @p mark, once every such connection has
    /// got through its pre-login and handshake or been refused (waiting at most @p waitMs);
    /// nothing when none was refused.
    std::optional<RelayRefusal> refusalSince(quint64 mark, int waitMs) const;

private:
    struct Record
    {
        quint64 id = 0;
        bool settled = false;
        std::optional<RelayRefusal> refusal;
    };

    void acceptLoop();
    void serve(int clientFd, quint64 id);
    void settle(quint64 id, std::optional<RelayRefusal> refusal);
    void watch(quint64 id, int fd);

    const Target m_target;
    int m_listener = -1;
    int m_stop = -1;  ///< an eventfd, readable once the relay stops
    int m_port = 0;
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_settled;
    int m_timeoutMs = 30000;
    quint64 m_accepted = 0;
    bool m_stopping = false;
    std::deque<Record> m_records;              ///< the latest connections'
    std::map<quint64, std::thread> m_workers;  ///< one per connection
    std::multimap<quint64, int> m_sockets;     ///< each connection's sockets, shut down at the stop
    std::deque<quint64> m_finished;            ///< workers to join
};

} // namespace data
