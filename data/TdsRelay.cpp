/*
 * Listens on a loopback port and carries each connection made there to one server, holding back
 * the driver's login until the server's pre-login answer and, under TLS, its certificate have
 * passed. forTarget() keeps one object per target; its accept thread numbers a connection, records
 * it and starts a thread in serve(), which negotiates, settles the record and then copies bytes
 * both ways, the server's through a ResultFilter. Records, sockets, workers and the time-out are
 * shared under m_mutex. A caller takes accepted() as a mark before connecting and gives it to
 * refusalSince() afterwards.
 */
#include "data/TdsRelay.h"

#include "data/TdsIo.h"
#include "data/TdsResults.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <optional>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace data {

namespace {

/// What the relay asks the server for, and answers the driver, in the pre-login.
constexpr quint8 encryptionOn = 1;
constexpr quint8 encryptionNotSupported = 2;
constexpr quint8 loginPacket = 0x10;
/// Connections whose outcome is kept for refusalSince().
constexpr size_t keptRecords = 64;

// Unreachable and Silent keep their kind in the inner answer, while the other kinds, Unencrypted
// and Certificate among them, get Garbled there; a reader has to look at the outer kind first.
RelayRefusal refusal(RelayRefusal::Kind kind, const QString &detail = QString())
{
    RelayRefusal r;
    r.kind = kind;
    r.answer.kind = kind == RelayRefusal::Kind::Unreachable ? ProbeAnswer::Kind::Unreachable
        : kind == RelayRefusal::Kind::Silent               ? ProbeAnswer::Kind::Silent
                                                           : ProbeAnswer::Kind::Garbled;
    r.answer.detail = detail;
    return r;
}

} // namespace

// Each field takes part, so two targets that differ only in caFile get separate relays. A new
// field that changes what serve() does has to be added to both sides.
bool TdsRelay::Target::operator<(const Target &other) const
{
    return std::tie(host, port, caFile, anyCertificate, mode)
        < std::tie(other.host, other.port, other.caFile, other.anyCertificate, other.mode);
}

TdsRelay &TdsRelay::forTarget(const Target &target)
{
    // Destroyed at the end of the process, which stops every relay and joins its threads.
    static std::mutex mutex;
    static std::map<Target, std::unique_ptr<TdsRelay>> relays;
    const std::lock_guard lock(mutex);
    // For a new target operator[] puts in an empty pointer. If the constructor throws, that entry
    // stays empty and the next call tries again.
    std::unique_ptr<TdsRelay> &relay = relays[target];
    if (!relay)
        relay = std::make_unique<TdsRelay>(target);
    return *relay;
}

TdsRelay::TdsRelay(Target target) : m_target(std::move(target))
{
    // Nothing reads this eventfd, so after the destructor's one write it stays readable and wakes
    // the accept loop and every worker that polls it.
    m_stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 in the zeroed address lets the system choose a free port; getsockname() then writes
    // the chosen one back for port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_stop < 0 || m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // Kept before the closes, which may overwrite errno.
        const int error = errno;
        if (m_listener >= 0)
            ::close(m_listener);
        if (m_stop >= 0)
            ::close(m_stop);
        throw std::system_error(error, std::generic_category(), "the relay to the server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses both descriptors at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters: m_stopping makes acceptLoop() and watch() turn newcomers away, shutdown()
// wakes workers blocked on a socket, and the eventfd wakes those in poll(). The acceptor is joined
// before m_workers is taken, since it adds to that map.
TdsRelay::~TdsRelay()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const auto &[id, fd] : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
    m_acceptor.join();
    // The workers are joined with the mutex free: each takes it in serve()'s closing guard, so
    // holding it here would deadlock.
    std::map<quint64, std::thread> workers;
    {
        const std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto &[id, worker] : workers)
        worker.join();
    ::close(m_listener);
    ::close(m_stop);
}

// serve() copies the value once at its start, so a change does not reach connections already under
// way.
void TdsRelay::setTimeout(int milliseconds)
{
    const std::lock_guard lock(m_mutex);
    m_timeoutMs = milliseconds;
}

quint64 TdsRelay::accepted() const
{
    const std::lock_guard lock(m_mutex);
    return m_accepted;
}

// With a mark of 5, connections 6 and up count. It waits until none of them is unsettled or the
// time is over, then searches from the newest back, so a refusal is found even if a later
// connection got through.
std::optional<RelayRefusal> TdsRelay::refusalSince(quint64 mark, int waitMs) const
{
    std::unique_lock lock(m_mutex);
    const auto unsettled = [this, mark] {
        for (const Record &r : m_records)
            if (r.id > mark && !r.settled)
                return true;
        return false;
    };
    m_settled.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !unsettled(); });
    for (auto r = m_records.rbegin(); r != m_records.rend(); ++r)
        if (r->id > mark && r->refusal)
            return r->refusal;
    return std::nullopt;
}

void TdsRelay::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // After EINTR both revents are still 0 and the loop polls again; another error ends the
        // thread.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Held until the worker is in m_workers: a thread that ends at once has to wait for the
        // mutex before it enters its number in m_finished, so the number is found there when it is
        // joined.
        const std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(client);
            return;
        }
        const quint64 id = ++m_accepted;
        m_records.push_back({id, false, std::nullopt});
        // Connection 65 pushes out the record of connection 1; a later settle() for that one finds
        // no record and changes nothing.
        while (m_records.size() > keptRecords)
            m_records.pop_front();
        m_sockets.emplace(id, client);
        for (const quint64 finished : m_finished) {
            auto worker = m_workers.find(finished);
            if (worker != m_workers.end()) {
                // It has left serve(): the join does not wait.
                worker->second.join();
                m_workers.erase(worker);
            }
        }
        m_finished.clear();
        m_workers.emplace(id, std::thread([this, client, id] { serve(client, id); }));
    }
}

// Adds the server's socket under the number the client's already has. A stop that began earlier
// has gone through m_sockets without it, so the shutdown is made up for here.
void TdsRelay::watch(quint64 id, int fd)
{
    const std::lock_guard lock(m_mutex);
    m_sockets.emplace(id, fd);
    if (m_stopping)
        ::shutdown(fd, SHUT_RDWR);
}

// The first outcome stands: serve()'s closing guard settles without a refusal on every exit, which
// has no effect where one was recorded before.
void TdsRelay::settle(quint64 id, std::optional<RelayRefusal> refusal)
{
    {
        const std::lock_guard lock(m_mutex);
        for (Record &r : m_records)
            if (r.id == id && !r.settled) {
                r.settled = true;
                r.refusal = std::move(refusal);
            }
    }
    m_settled.notify_all();
}

// The steps must not change places: the driver's pre-login, the server's answer, TLS and
// certificate, then the answer to the driver. The driver waits for that last one before it logs
// in, so a return before it closes the connection with no login sent.
void TdsRelay::serve(int clientFd, quint64 id)
{
    tds::Socket client(clientFd);
    tds::Socket server;
    // Runs before the sockets close: no other thread shuts down a number that is reused.
    const auto leave = qScopeGuard([this, id] {
        settle(id, std::nullopt);
        const std::lock_guard lock(m_mutex);
        m_sockets.erase(id);
        m_finished.push_back(id);
    });
    int timeoutMs;
    {
        const std::lock_guard lock(m_mutex);
        timeoutMs = m_timeoutMs;
    }

    // The driver's pre-login, asking for no encryption.
    QElapsedTimer clock;
    clock.start();
    QByteArray request;
    if (tds::readMessage(client.fd(), tds::preloginPacket, tds::largestPacket, clock, timeoutMs, &request)
        != tds::ReadResult::Read)
        return;
    const bool encrypting = m_target.mode != Mode::Plain;
    const std::optional<QByteArray> asking = encrypting ? tds::withEncryption(request, encryptionOn) : request;
    if (!asking)
        return;

    // The server's answer on this very connection.
    ProbeAnswer failure;
    server = tds::connectTo(m_target.host, m_target.port, SOCK_STREAM, timeoutMs, &failure);
    if (!server.valid()) {
        settle(id, refusal(failure.kind == ProbeAnswer::Kind::Silent ? RelayRefusal::Kind::Silent
                                                                     : RelayRefusal::Kind::Unreachable,
                           failure.detail));
        return;
    }
    watch(id, server.fd());
    // Every write is a whole TDS packet or TLS record the peer waits for: no waiting for more.
    const int on = 1;
    ::setsockopt(server.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(client.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!tds::sendAll(server.fd(), tds::packets(tds::preloginPacket, *asking), timeoutMs)) {
        settle(id, refusal(RelayRefusal::Kind::Silent));
        return;
    }
    // The clock starts anew for each step: with 30000 ms, a connect that took 20 seconds still
    // leaves the full 30 for this answer.
    clock.start();
    QByteArray reply;
    switch (tds::readMessage(server.fd(), tds::replyPacket, tds::largestPacket, clock, timeoutMs, &reply)) {
    case tds::ReadResult::Read:
        break;
    case tds::ReadResult::Silent:
        settle(id, refusal(RelayRefusal::Kind::Silent));
        return;
    case tds::ReadResult::Closed:
        settle(id, refusal(RelayRefusal::Kind::Garbled,
                           QStringLiteral("the server closed the connection without a pre-login answer")));
        return;
    case tds::ReadResult::Garbled:
        settle(id, refusal(RelayRefusal::Kind::Garbled, QStringLiteral("no TDS pre-login answer")));
        return;
    }
    const ProbeAnswer answer = preloginAnswer(reply);
    if (answer.kind != ProbeAnswer::Kind::Answered) {
        settle(id, refusal(RelayRefusal::Kind::Garbled, answer.detail));
        return;
    }
    // encryption=require: the whole connection encrypted, or none. encryption=request: what
    // the server offers, the login alone where it answers "off". encryption=off: nothing.
    if (m_target.mode == Mode::Require
        && (answer.encryption == ServerEncryption::Off || answer.encryption == ServerEncryption::NotSupported)) {
        RelayRefusal r = refusal(RelayRefusal::Kind::Unencrypted);
        r.encryption = answer.encryption;
        settle(id, r);
        return;
    }
    const bool tlsOn = encrypting && answer.encryption != ServerEncryption::NotSupported;
    // Under Request, Off gives tlsOn and loginOnly, On or Required gives tlsOn alone, and
    // NotSupported gives neither. Require cannot get loginOnly, as Off was refused above.
    const bool loginOnly = tlsOn && answer.encryption == ServerEncryption::Off;

    // TLS on this connection, and its certificate.
    std::optional<tds::TlsClient> tls;
    if (tlsOn) {
        tls.emplace(server.fd(), m_target.caFile, m_target.anyCertificate);
        const CertificateCheck check = tls->handshake(m_target.host, timeoutMs);
        if (!tds::TlsClient::passes(check, m_target.anyCertificate)) {
            RelayRefusal r = refusal(RelayRefusal::Kind::Certificate, check.detail);
            r.certificate = check;
            settle(id, r);
            return;
        }
    }
    // Told that encryption is not supported, the driver sends its login unencrypted over the
    // loopback and the relay wraps it. Under Plain the server's own answer goes through unchanged.
    const std::optional<QByteArray> answered
        = encrypting ? tds::withEncryption(reply, encryptionNotSupported) : std::optional<QByteArray>(reply);
    if (!answered || !tds::sendAll(client.fd(), tds::packets(tds::replyPacket, *answered), timeoutMs))
        return;
    // From here on refusalSince() no longer waits for this connection, and a later failure closes
    // it without a refusal.
    settle(id, std::nullopt);
    if (loginOnly) {
        // As the server asked: the login inside TLS, everything after it in the clear.
        QByteArray login;
        clock.start();
        if (tds::readMessage(client.fd(), loginPacket, tds::largestPacket * 4, clock, timeoutMs, &login)
                != tds::ReadResult::Read) 
            return;
        const QByteArray framed = tds::packets(loginPacket, login);
        if (!tls->send(framed.constData(), framed.size()))
            return;
        // With tls empty, the loop below takes its plain branches in both directions.
        tls.reset();
    }

    // From here on the driver's bytes go only inside TLS where it is on, and the server's
    // come out of it, every value checked against its column's declared size.
    tds::ResultFilter results;
    std::vector<char> space(64 * 1024);
    char *const buffer = space.data();
    const size_t bufferSize = space.size();
    for (;;) {
        pollfd fds[3] = {{client.fd(), POLLIN, 0}, {server.fd(), POLLIN, 0}, {m_stop, POLLIN, 0}};
        // Bytes that TLS has already taken off the socket do not make it readable, so poll() could
        // wait on them without end. When poll() is skipped the revents stay 0 and this round
        // serves the server's side alone.
        const bool pending = tls && tls->hasPending();
        if (!pending && ::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[2].revents)
            return;
        if (pending || fds[1].revents) {
            qsizetype n;
            if (tls) {
                n = tls->receive(buffer, qsizetype(bufferSize));
            } else {
                n = ::recv(server.fd(), buffer, bufferSize, 0);
                if (n < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
            }
            if (n <= 0)
                return;
            results.feed(buffer, n);
            // Empty while a packet is still incomplete. After a failure take() gives nothing, so
            // no part of this piece is forwarded before the connection closes.
            const QByteArray checked = results.take();
            if (results.failed() || !tds::sendAll(client.fd(), checked, -1))
                return;
        }
        if (fds[0].revents) {
            const ssize_t n = ::recv(client.fd(), buffer, bufferSize, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0 || !(tls ? tls->send(buffer, n) : tds::sendAll(server.fd(), buffer, n, -1)))
                return;
        }
    }
}

} // namespace data
