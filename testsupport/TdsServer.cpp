#include "testsupport/TdsServer.h"

#include "data/CodePage.h"
#include "testsupport/SqlServerText.h"
#include "testsupport/TdsTls.h"
#include "testsupport/TdsWire.h"
#include "testsupport/TsqlText.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testsupport {

using namespace tds;

namespace {

using SqlError = TsqlError;

} // namespace

/// One database of the server, shared by every connection that logged in to it. A statement
/// runs while its connection owns the database; a connection in a transaction owns it until
/// the transaction ends.
struct SharedDatabase
{
    std::shared_ptr<sqlite3> db;
    std::mutex mutex;
    std::condition_variable released;
    const void *owner = nullptr;
};

namespace {
std::shared_ptr<SharedDatabase> emptyDatabase();
} // namespace

/// One client connection, served on a thread of its own until the client leaves or a fault
/// ends it.
class TdsServer::Client
{
public:
    Client(TdsServer &server, int socket) : m_server(server), m_socket(socket) {}
    ~Client()
    {
        if (!m_shared)
            return;
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->owner == this) {
            // A connection that leaves in a transaction has it rolled back.
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_shared->owner = nullptr;
            m_shared->released.notify_all();
        }
    }

    void run()
    {
        try {
            serve();
        } catch (const ConnectionOver &) {
        } catch (const std::exception &) {
            // A request this server cannot read: the client sees the connection end.
        }
        ::shutdown(m_socket, SHUT_RDWR);
    }

private:
    void readExactly(char *into, size_t n)
    {
        while (n > 0) {
            if (m_tls) {
                const size_t got = m_tls->receive(into, n);
                if (got == 0)
                    throw ConnectionOver{};
                into += got;
                n -= got;
                continue;
            }
            const ssize_t got = ::recv(m_socket, into, n, 0);
            if (got <= 0)
                throw ConnectionOver{};
            received(into, size_t(got));
            into += got;
            n -= size_t(got);
        }
    }

    /// The next message: its type and its payload over all packets.
    std::pair<quint8, QByteArray> readMessage()
    {
        QByteArray payload;
        quint8 type = 0;
        for (;;) {
            char header[8];
            readExactly(header, 8);
            type = quint8(header[0]);
            const quint16 length = qFromBigEndian<quint16>(header + 2);
            if (length < 8)
                throw ConnectionOver{};
            QByteArray part(length - 8, Qt::Uninitialized);
            readExactly(part.data(), size_t(part.size()));
            payload.append(part);
            if (header[1] & 0x01)
                return {type, payload};
        }
    }

    void sendPacket(const char *data, int size, bool last)
    {
        char header[8] = {char(tabularResult), char(last ? 1 : 0), 0, 0, 0, 0, char(++m_packetId), 0};
        qToBigEndian(quint16(size + 8), header + 2);
        QByteArray packet(header, 8);
        packet.append(data, size);
        const char *p = packet.constData();
        qsizetype left = packet.size();
        if (m_tls && !m_tls->send(p, size_t(left)))
            throw ConnectionOver{};
        while (!m_tls && left > 0) {
            const ssize_t sent = ::send(m_socket, p, size_t(left), MSG_NOSIGNAL);
            if (sent <= 0)
                throw ConnectionOver{};
            p += sent;
            left -= sent;
        }
        ++m_packetsOfReply;
        if (m_dropAfter > 0 && m_packetsOfReply >= m_dropAfter) {
            ::shutdown(m_socket, SHUT_RDWR);
            throw ConnectionOver{};
        }
    }

    /// Sends the full packets of @p w and keeps the rest for later.
    void flushFull(Writer &w)
    {
        constexpr int payload = packetSize - 8;
        int offset = 0;
        while (w.bytes.size() - offset > payload) {
            sendPacket(w.bytes.constData() + offset, payload, false);
            offset += payload;
        }
        w.bytes.remove(0, offset);
    }

    void finish(Writer &w)
    {
        flushFull(w);
        sendPacket(w.bytes.constData(), int(w.bytes.size()), true);
        w.bytes.clear();
        m_packetsOfReply = 0;
    }

    void serve()
    {
        auto [type, payload] = readMessage();
        if (type != prelogin)
            return;
        {
            std::lock_guard lock(m_server.m_mutex);
            ++m_server.m_prelogins;
        }
        Encryption encryption;
        QString certificate, key;
        {
            std::lock_guard lock(m_server.m_mutex);
            encryption = m_server.m_encryption;
            certificate = m_server.m_certificateFile;
            key = m_server.m_keyFile;
        }
        answerPrelogin(encryption);
        std::tie(type, payload) = readMessage();
        if (type == prelogin && encryption != Encryption::NotSupported) {
            // The client's first handshake records; the client gives up here when it refuses
            // the certificate, before anything of its login is sent.
            m_tls = std::make_unique<TdsTls>(m_socket, certificate, key,
                                             [this](const char *data, size_t n) { received(data, n); });
            if (!m_tls->handshake(payload))
                return;
            std::tie(type, payload) = readMessage();
            if (encryption == Encryption::Off)
                m_tls.reset();  // the login alone was encrypted
        }
        if (type != login7)
            return;  // a client that wanted encryption from a server without it gives up here
        if (!answerLogin(payload))
            return;
        if (fault() == Fault::SilenceAfterLoginAck) {
            for (;;)
                readMessage();
        }
        for (;;) {
            std::tie(type, payload) = readMessage();
            m_dropAfter = fault() == Fault::DropMidResult ? 2 : 0;
            switch (type) {
            case sqlBatch:
                answerBatch(payload);
                break;
            case rpcRequest:
                answerRpc(payload);
                break;
            case transactionManager:
                answerTransaction(payload);
                break;
            case attention: {
                Writer w;
                writeDone(w, tokenDone, type == attention ? doneAttention : 0, 0, 0);
                finish(w);
                break;
            }
            default:
                return;
            }
        }
    }

    Fault fault() const
    {
        std::lock_guard lock(m_server.m_mutex);
        return m_server.m_fault;
    }

    void received(const char *data, size_t n)
    {
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_received.append(data, qsizetype(n));
    }

    void answerPrelogin(Encryption encryption)
    {
        // VERSION, ENCRYPTION (0 off, 1 on, 2 not supported), INSTOPT, THREADID, MARS.
        const char choice = encryption == Encryption::Off ? 0 : encryption == Encryption::On ? 1 : 2;
        const quint8 tokens[] = {0, 1, 2, 3, 4};
        const QByteArray values[] = {QByteArray::fromHex("100007d00000"), QByteArray(1, choice), QByteArray(1, 0),
                                     QByteArray(4, 0), QByteArray(1, 0)};
        QByteArray header, data;
        const int headerSize = 5 * 5 + 1;
        for (int i = 0; i < 5; ++i) {
            char entry[5];
            entry[0] = char(tokens[i]);
            qToBigEndian(quint16(headerSize + data.size()), entry + 1);
            qToBigEndian(quint16(values[i].size()), entry + 3);
            header.append(entry, 5);
            data.append(values[i]);
        }
        header.append(char(0xff));
        Writer w;
        w.bytes = header + data;
        finish(w);
    }

    static QString loginField(const QByteArray &payload, int at, bool password = false)
    {
        Reader r(payload, at);
        const int offset = r.u16();
        const int chars = r.u16();
        QByteArray raw = payload.mid(offset, chars * 2);
        if (password) {
            for (char &c : raw) {
                const quint8 b = quint8(c) ^ 0xa5;
                c = char(quint8((b << 4) | (b >> 4)));
            }
        }
        return fromUcs2(raw);
    }

    bool answerLogin(const QByteArray &payload)
    {
        if (payload.size() < 94)
            return false;
        const QString user = loginField(payload, 40);
        const QString password = loginField(payload, 44, true);
        QString database = loginField(payload, 68);
        if (database.isEmpty())
            database = QStringLiteral("master");
        std::shared_ptr<SharedDatabase> content;
        bool known = false;
        {
            std::lock_guard lock(m_server.m_mutex);
            ++m_server.m_logins;
            for (const auto &[name, master] : m_server.m_databases) {
                if (name.compare(database, Qt::CaseInsensitive) == 0) {
                    known = true;
                    database = name;
                    content = master;
                }
            }
            if (!known && database.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0) {
                content = emptyDatabase();
                m_server.m_databases.emplace_back(QStringLiteral("master"), content);
                known = true;
            }
        }
        Writer w;
        const QString loginFailed = QStringLiteral("Login failed for user '%1'.").arg(user);
        bool readOnly = false;
        {
            std::lock_guard lock(m_server.m_mutex);
            readOnly = m_server.m_readOnlyLogins.contains(user) && m_server.m_readOnlyLogins.value(user) == password;
        }
        m_readOnly = readOnly;
        if (!readOnly && (user != m_server.m_user || password != m_server.m_password)) {
            writeMessage(w, tokenError, 18456, 1, 14, loginFailed);
            writeDone(w, tokenDone, doneError, 0, 0);
            finish(w);
            return false;
        }
        if (!known) {
            writeMessage(w, tokenError, 4060, 1, 11,
                         QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(database));
            writeMessage(w, tokenError, 18456, 1, 14, loginFailed);
            writeDone(w, tokenDone, doneError, 0, 0);
            finish(w);
            return false;
        }
        m_shared = content;
        m_db = content->db.get();
        m_database = database;
        writeEnvChange(w, 1, database, QStringLiteral("master"));
        writeMessage(w, tokenInfo, 5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(database));
        {
            Writer body;
            body.u8(7);
            body.u8(quint8(chineseCollation.size()));
            body.bytes.append(chineseCollation);
            body.u8(0);
            w.token(tokenEnvChange, body);
        }
        writeEnvChange(w, 2, QStringLiteral("us_english"), QString());
        writeMessage(w, tokenInfo, 5703, 1, 0, QStringLiteral("Changed language setting to us_english."));
        {
            Writer body;
            body.u8(1);
            body.bytes.append(QByteArray::fromHex("74000004"));
            body.bVarchar(QStringLiteral("Microsoft SQL Server"));
            body.bytes.append(QByteArray::fromHex("10000fa0"));
            w.token(tokenLoginAck, body);
        }
        writeEnvChange(w, 4, QString::number(packetSize), QString::number(packetSize));
        writeDone(w, tokenDone, 0, 0, 0);
        finish(w);
        return true;
    }

    /// Waits until this connection owns the database; false after the lock time-out.
    bool acquire()
    {
        int timeoutMs;
        {
            std::lock_guard lock(m_server.m_mutex);
            timeoutMs = m_server.m_lockTimeoutMs;
        }
        std::unique_lock lock(m_shared->mutex);
        return m_shared->released.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
            return m_shared->owner == nullptr || m_shared->owner == this;
        }) && (m_shared->owner = this);
    }

    /// Gives the database up unless a transaction of this connection is open.
    void releaseUnlessInTransaction()
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->owner == this && sqlite3_get_autocommit(m_db)) {
            m_shared->owner = nullptr;
            m_shared->released.notify_all();
        }
    }

    /// Owns the database while it lives, and keeps it past that for an open transaction.
    struct Hold
    {
        Client *client;
        bool held;
        explicit Hold(Client *c) : client(c), held(c->acquire()) {}
        ~Hold()
        {
            if (held)
                client->releaseUnlessInTransaction();
        }
    };

    static void hasPerms(sqlite3_context *context, int, sqlite3_value **values)
    {
        const auto *client = static_cast<const Client *>(sqlite3_user_data(context));
        const QString right = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(values[2]))).toUpper();
        static const QStringList writing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("ALTER"), QStringLiteral("CONTROL")};
        sqlite3_result_int(context, client->m_readOnly && writing.contains(right) ? 0 : 1);
    }

    /// The SQL Server type of a result column from the type its table declares: text columns
    /// with their lengths (nvarchar without one is nvarchar(max), whose "(max)" SQLite does not
    /// keep), int for the integer ones; empty for the rest, which go by their values.
    static QString declaredType(const char *declared)
    {
        if (!declared)
            return QString();
        const QString type = QString::fromUtf8(declared).trimmed().toLower();
        static const QRegularExpression text(QStringLiteral("^(n?(?:var)?char)\\s*(\\(\\s*\\d+\\s*\\))?$"));
        const QRegularExpressionMatch match = text.match(type);
        if (match.hasMatch()) {
            if (match.captured(2).isEmpty())
                return match.captured(1) == QLatin1String("nvarchar") ? QStringLiteral("nvarchar(max)") : QString();
            return match.captured(1) + QString(match.captured(2)).remove(u' ');
        }
        if (type == QLatin1String("int") || type == QLatin1String("integer"))
            return QStringLiteral("int");
        return QString();
    }

    static SqlError lockTimeout()
    {
        return {1222, 16, QStringLiteral("Lock request time out period exceeded.")};
    }

    /// Runs @p sqlite on the owned database; false with SQLite's message in @p error.
    bool exec(const char *sqlite, QString *error = nullptr)
    {
        char *message = nullptr;
        const bool ok = sqlite3_exec(m_db, sqlite, nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok && error)
            *error = QString::fromUtf8(message ? message : "?");
        sqlite3_free(message);
        return ok;
    }

    /// The transaction manager's requests (MS-TDS 2.2.6.9): begin, commit and rollback, the
    /// last two optionally beginning the next transaction at once.
    void answerTransaction(const QByteArray &payload)
    {
        Reader r(payload);
        skipHeaders(r);
        const quint16 request = r.u16();
        Request recorded;
        recorded.kind = QStringLiteral("transaction");
        recorded.procedure = request == 5 ? QStringLiteral("begin") : request == 7 ? QStringLiteral("commit")
                             : request == 8 ? QStringLiteral("rollback") : QString::number(request);
        record(recorded);
        Writer w;
        bool beginAfter = false;
        if (request == 7 || request == 8) {
            const int nameLength = r.u8();
            r.take(nameLength * 2);
            beginAfter = !r.atEnd() && r.u8() != 0;
        }
        Hold hold(this);
        if (!hold.held) {
            const SqlError error = lockTimeout();
            writeMessage(w, tokenError, error.number, 1, error.severity, error.text);
            writeDone(w, tokenDone, doneError, 0, 0);
            finish(w);
            return;
        }
        if (request == 5 || beginAfter) {
            if (request != 5) {
                const bool open = !sqlite3_get_autocommit(m_db);
                if (open)
                    exec(request == 7 ? "COMMIT" : "ROLLBACK");
                writeTransactionChange(w, request == 7 ? 9 : 10, false);
            }
            if (sqlite3_get_autocommit(m_db))
                exec("BEGIN");
            writeTransactionChange(w, 8, true);
        } else if (request == 7 || request == 8) {
            if (!sqlite3_get_autocommit(m_db))
                exec(request == 7 ? "COMMIT" : "ROLLBACK");
            writeTransactionChange(w, request == 7 ? 9 : 10, false);
        }
        writeDone(w, tokenDone, 0, 0, 0);
        finish(w);
    }

    /// ENVCHANGE of a transaction begun (8, its descriptor as new value), committed (9) or
    /// rolled back (10, the descriptor as old value).
    void writeTransactionChange(Writer &w, quint8 type, bool begun)
    {
        if (begun)
            ++m_transaction;
        Writer body;
        body.u8(type);
        QByteArray descriptor(8, 0);
        qToLittleEndian(m_transaction, descriptor.data());
        body.u8(begun ? 8 : 0);
        if (begun)
            body.bytes.append(descriptor);
        body.u8(begun ? 0 : 8);
        if (!begun)
            body.bytes.append(descriptor);
        w.token(tokenEnvChange, body);
    }

    void record(Request request)
    {
        request.database = m_database;
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_requests.push_back(std::move(request));
    }

    static QString skipHeaders(Reader &r)
    {
        const quint32 total = r.u32();
        r.take(int(total) - 4);
        return QString();
    }

    void answerBatch(const QByteArray &payload)
    {
        Reader r(payload);
        skipHeaders(r);
        Request request;
        request.kind = QStringLiteral("batch");
        request.sql = fromUcs2(payload.mid(r.pos()));
        record(request);
        Writer w;
        const QString trimmed = request.sql.trimmed();
        static const QRegularExpression implicit(QStringLiteral("^set\\s+implicit_transactions\\s+(on|off)\\s*;?$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression trancount(
            QStringLiteral("^if\\s+@@trancount\\s*>\\s*0\\s+(commit|rollback)(\\s+tran(saction)?)?\\s*;?$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch implicitMatch = implicit.match(trimmed);
        const QRegularExpressionMatch trancountMatch = trancount.match(trimmed);
        if (implicitMatch.hasMatch()) {
            m_implicitTransactions = implicitMatch.captured(1).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
            writeDone(w, tokenDone, 0, 0, 0);
        } else if (trancountMatch.hasMatch()) {
            Hold hold(this);
            if (hold.held && !sqlite3_get_autocommit(m_db))
                exec(trancountMatch.captured(1).toLower() == QLatin1String("commit") ? "COMMIT" : "ROLLBACK");
            writeDone(w, tokenDone, 0, 0, 0);
        } else if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("set "), Qt::CaseInsensitive)) {
            writeDone(w, tokenDone, 0, 0, 0);
        } else {
            runStatement(w, request.sql, {}, false);
        }
        finish(w);
    }

    Parameter readParameter(Reader &r)
    {
        Parameter p;
        p.name = r.ucs2(r.u8());
        r.u8();  // status
        const quint8 type = r.u8();
        switch (type) {
        case 0x26: {  // INTN
            const int max = r.u8();
            p.type = max == 8 ? QStringLiteral("bigint") : QStringLiteral("int");
            const int len = r.u8();
            const QByteArray raw = r.take(len);
            if (len == 4)
                p.value = QString::number(qFromLittleEndian<qint32>(raw.constData()));
            else if (len == 8)
                p.value = QString::number(qFromLittleEndian<qint64>(raw.constData()));
            break;
        }
        case 0x38:
            p.type = QStringLiteral("int");
            p.value = QString::number(qint32(r.u32()));
            break;
        case 0xe7:
        case 0xef:
        case 0xa7:
        case 0xaf: {
            const bool wide = type == 0xe7 || type == 0xef;
            const QString base = type == 0xe7 ? QStringLiteral("nvarchar") : type == 0xef ? QStringLiteral("nchar")
                                 : type == 0xa7 ? QStringLiteral("varchar") : QStringLiteral("char");
            const quint16 max = r.u16();
            r.take(5);  // collation
            QByteArray raw;
            if (max == 0xffff) {
                p.type = base + QStringLiteral("(max)");
                const quint64 total = r.u64();
                if (total != ~quint64(0)) {
                    for (quint32 chunk = r.u32(); chunk != 0; chunk = r.u32())
                        raw.append(r.take(int(chunk)));
                }
            } else {
                p.type = QStringLiteral("%1(%2)").arg(base).arg(wide ? max / 2 : max);
                const quint16 len = r.u16();
                if (len != 0xffff)
                    raw = r.take(len);
            }
            p.value = wide ? fromUcs2(raw) : QString::fromLatin1(raw);
            break;
        }
        case 0x63:
        case 0x23: {
            p.type = type == 0x63 ? QStringLiteral("ntext") : QStringLiteral("text");
            r.u32();
            r.take(5);
            const quint32 len = r.u32();
            if (len != 0xffffffffu) {
                const QByteArray raw = r.take(int(len));
                p.value = type == 0x63 ? fromUcs2(raw) : QString::fromLatin1(raw);
            }
            break;
        }
        default:
            throw std::runtime_error("a parameter type this server does not read");
        }
        return p;
    }

    void answerRpc(const QByteArray &payload)
    {
        Reader r(payload);
        skipHeaders(r);
        Request request;
        request.kind = QStringLiteral("rpc");
        const quint16 nameLength = r.u16();
        if (nameLength == 0xffff) {
            static const QHash<int, QString> names{{10, QStringLiteral("sp_executesql")}, {11, QStringLiteral("sp_prepare")},
                                                   {12, QStringLiteral("sp_execute")}, {13, QStringLiteral("sp_prepexec")},
                                                   {15, QStringLiteral("sp_unprepare")}};
            const int id = r.u16();
            request.procedure = names.value(id, QStringLiteral("proc#%1").arg(id));
        } else {
            request.procedure = r.ucs2(nameLength);
        }
        r.u16();  // option flags
        std::vector<Parameter> all;
        while (!r.atEnd())
            all.push_back(readParameter(r));

        const QString &proc = request.procedure;
        Writer w;
        std::vector<Parameter> values;
        QString sql;
        std::optional<int> returnHandle;
        if (proc == QLatin1String("sp_executesql") && !all.empty()) {
            sql = all[0].value;
            if (all.size() > 1)
                request.declarations = all[1].value;
            values.assign(all.begin() + std::min<size_t>(2, all.size()), all.end());
        } else if ((proc == QLatin1String("sp_prepare") || proc == QLatin1String("sp_prepexec")) && all.size() >= 3) {
            request.declarations = all[1].value;
            sql = all[2].value;
            m_prepared.push_back(sql);
            returnHandle = int(m_prepared.size());
            if (proc == QLatin1String("sp_prepexec"))
                values.assign(all.begin() + 3, all.end());
        } else if (proc == QLatin1String("sp_execute") && !all.empty()) {
            const int handle = all[0].value.toInt();
            if (handle >= 1 && handle <= int(m_prepared.size()))
                sql = m_prepared[size_t(handle - 1)];
            values.assign(all.begin() + 1, all.end());
        } else if (proc == QLatin1String("sp_unprepare")) {
        } else {
            values = all;
        }
        request.sql = sql;
        request.parameters = values;
        record(request);

        if (proc == QLatin1String("sp_prepare")) {
            writeReturnHandle(w, *returnHandle);
        } else if (!sql.isEmpty()) {
            if (returnHandle)
                writeReturnHandle(w, *returnHandle);
            QStringList binds;
            for (const Parameter &p : values)
                binds << p.value;
            if (!runStatement(w, sql, binds, true)) {
                finish(w);
                return;
            }
        } else if (proc != QLatin1String("sp_unprepare")) {
            writeMessage(w, tokenError, 2812, 62, 16, QStringLiteral("Could not find stored procedure '%1'.").arg(proc));
            writeDone(w, tokenDoneProc, doneError, 0, 0);
            finish(w);
            return;
        }
        w.u8(tokenReturnStatus);
        w.u32(0);
        writeDone(w, tokenDoneProc, 0, 0xe0, 0);
        finish(w);
    }

    void writeReturnHandle(Writer &w, int handle)
    {
        w.u8(tokenReturnValue);
        w.u16(0);
        w.bVarchar(QStringLiteral("@handle"));
        w.u8(1);   // output parameter
        w.u32(0);  // user type
        w.u16(0);  // flags
        w.u8(0x26);
        w.u8(4);
        w.u8(4);
        w.u32(quint32(handle));
    }

    static SqlError translate(const QString &sqliteMessage, int code)
    {
        static const QRegularExpression failedColumns(QStringLiteral("constraint failed: (\\w+)\\.(\\w+)"));
        const QRegularExpressionMatch constraint = failedColumns.match(sqliteMessage);
        const QString table = constraint.captured(1);
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            const bool primary = code == SQLITE_CONSTRAINT_PRIMARYKEY;
            return {2627, 14, QStringLiteral("Violation of %1 constraint '%2_%3'. Cannot insert duplicate key in object "
                                             "'dbo.%3'.")
                                  .arg(primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"),
                                       primary ? QStringLiteral("PK") : QStringLiteral("UQ"), table)};
        }
        if (code == SQLITE_CONSTRAINT_NOTNULL)
            return {515, 16, QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not "
                                            "allow nulls. INSERT fails.")
                                 .arg(constraint.captured(2), table)};
        static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
        const QRegularExpressionMatch match = noTable.match(sqliteMessage);
        if (match.hasMatch())
            return {208, 16, QStringLiteral("Invalid object name '%1'.").arg(match.captured(1))};
        static const QRegularExpression noColumn(QStringLiteral("^no such column: (?:\\w+\\.)?(.+)$"));
        const QRegularExpressionMatch column = noColumn.match(sqliteMessage);
        if (column.hasMatch())
            return {207, 16, QStringLiteral("Invalid column name '%1'.").arg(column.captured(1))};
        return {102, 15, QStringLiteral("Incorrect syntax: %1").arg(sqliteMessage)};
    }

    /// Runs @p sql and writes its result or its error, ended by DONE (a batch) or DONEINPROC
    /// (inside an RPC). Returns false after an error, which in an RPC ends with DONEPROC.
    bool runStatement(Writer &w, const QString &tsql, const QStringList &binds, bool inRpc)
    {
        const auto refuse = [&](const SqlError &error) {
            writeMessage(w, tokenError, error.number, 1, error.severity, error.text);
            writeDone(w, inRpc ? tokenDoneProc : tokenDone, doneError, 0xc1, 0);
            return false;
        };
        const TsqlStatement read = sqliteOfTsql(tsql);
        if (read.refusal.number != 0)
            return refuse(read.refusal);
        static const QStringList writing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                         QStringLiteral("MERGE")};
        if (m_readOnly && writing.contains(read.verb))
            return refuse({229, 14, QStringLiteral("The %1 permission was denied on the object '%2', database '%3', "
                                                   "schema 'dbo'.")
                                        .arg(read.verb, read.object, m_database)});
        const Hold hold(this);
        if (!hold.held)
            return refuse(lockTimeout());
        // The login's rights, as HAS_PERMS_BY_NAME(object, class, right) reads them.
        sqlite3_create_function(m_db, "has_perms_by_name", 3, SQLITE_UTF8, this, &Client::hasPerms, nullptr, nullptr);
        if (m_implicitTransactions && sqlite3_get_autocommit(m_db))
            exec("BEGIN");
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = read.sqlite.toUtf8();
        int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &statement, nullptr);
        // A dropped connection leaves by exception in the middle of the rows.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalize(statement, sqlite3_finalize);
        const auto fail = [&](const QString &message) {
            return refuse(translate(message, sqlite3_extended_errcode(m_db)));
        };
        if (rc != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray value = binds.at(i).toUtf8();
            sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        const int count = sqlite3_column_count(statement);
        quint64 rows = 0;
        if (count > 0) {
            std::vector<ColumnType> types;
            w.u8(tokenColMetadata);
            w.u16(quint16(count));
            for (int c = 0; c < count; ++c) {
                const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
                QString type = m_server.typeOf(name);
                if (type.isEmpty())
                    type = declaredType(sqlite3_column_decltype(statement, c));
                if (type.isEmpty()) {
                    const int kind = rc == SQLITE_ROW ? sqlite3_column_type(statement, c) : SQLITE_TEXT;
                    type = kind == SQLITE_INTEGER ? QStringLiteral("int")
                           : kind == SQLITE_FLOAT ? QStringLiteral("float") : QStringLiteral("nvarchar(4000)");
                }
                types.push_back(parseType(type));
                w.u32(0);
                w.u16(0x0009);  // nullable, updatability unknown
                writeTypeInfo(w, types.back());
                w.bVarchar(name);
            }
            for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
                bool anyNull = false;
                for (int c = 0; c < count; ++c)
                    anyNull = anyNull || sqlite3_column_type(statement, c) == SQLITE_NULL;
                if (anyNull) {
                    // NBCROW: a bitmap of the NULL columns, then the other values only.
                    w.u8(tokenNbcRow);
                    QByteArray bitmap((count + 7) / 8, 0);
                    for (int c = 0; c < count; ++c)
                        if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                            bitmap[c / 8] = char(bitmap[c / 8] | (1 << (c % 8)));
                    w.bytes.append(bitmap);
                    for (int c = 0; c < count; ++c)
                        if (sqlite3_column_type(statement, c) != SQLITE_NULL)
                            writeValue(w, types[size_t(c)], statement, c);
                } else {
                    w.u8(tokenRow);
                    for (int c = 0; c < count; ++c)
                        writeValue(w, types[size_t(c)], statement, c);
                }
                ++rows;
                if (w.bytes.size() > packetSize)
                    flushFull(w);
            }
            if (rc != SQLITE_DONE)
                return fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        } else {
            rows = quint64(sqlite3_changes(m_db));
        }
        if (read.createsTable)
            keepAsSqlServerStores(m_db);
        writeDone(w, inRpc ? tokenDoneInProc : tokenDone, doneCount | (inRpc ? doneMore : 0), count > 0 ? 0xc1 : 0xc3,
                  rows);
        return true;
    }

    TdsServer &m_server;
    int m_socket;
    std::unique_ptr<TdsTls> m_tls;  ///< while the line is encrypted
    quint8 m_packetId = 0;
    int m_packetsOfReply = 0;
    int m_dropAfter = 0;
    std::shared_ptr<SharedDatabase> m_shared;
    sqlite3 *m_db = nullptr;  ///< m_shared's, used while this connection owns it
    bool m_implicitTransactions = false;
    bool m_readOnly = false;
    quint64 m_transaction = 0;
    QString m_database;
    std::vector<QString> m_prepared;
};

TdsServer::TdsServer(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password))
{
    listen(0);
}

namespace {

/// Binds @p listener to 127.0.0.1:@p port; false when the port is taken.
bool bindLoopback(int listener, int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}

} // namespace

// A server that is stopped and started again (a server outage in a test) must get its own port
// back. A port the kernel hands out for bind(0) comes from the range it also gives to outgoing
// connections, so while the server is down any connection of a test running beside this one may
// take it as its local port, and the restart fails. So the server takes a port below that range
// (where no outgoing connection is ever placed), and a restart waits a little for a port that
// another listener released.
void TdsServer::listen(int port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("no socket for the test server");
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bool bound = false;
    if (port == 0) {
        static std::atomic<unsigned> seed{unsigned(::getpid()) * 7919u};
        for (int attempt = 0; attempt < 500 && !bound; ++attempt) {
            const unsigned next = seed.fetch_add(2654435761u) * 2654435761u;
            port = 20000 + int((next >> 8) % 12000u);
            bound = bindLoopback(m_listener, port);
        }
    } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(bound = bindLoopback(m_listener, port)) && errno == EADDRINUSE
               && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (!bound || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::listen(m_listener, 16) != 0) {
        ::close(m_listener);
        m_listener = -1;
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_stopping = false;
    m_acceptor = std::thread([this] { acceptLoop(); });
}

void TdsServer::stop()
{
    if (m_listener < 0)
        return;
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    m_listener = -1;
}

void TdsServer::start()
{
    if (m_listener < 0)
        listen(m_port);
}

TdsServer::~TdsServer()
{
    stop();
    m_stopping = true;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        for (int client : m_clients)
            ::shutdown(client, SHUT_RDWR);
        threads.swap(m_threads);
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int client : m_clients)
        ::close(client);
}

void TdsServer::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            if (m_stopping)
                return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            ::close(client);
            return;
        }
        m_clients.push_back(client);
        m_threads.emplace_back([this, client] { Client(*this, client).run(); });
    }
}

namespace {

std::shared_ptr<SharedDatabase> emptyDatabase()
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open(":memory:", &db);
    auto shared = std::make_shared<SharedDatabase>();
    shared->db.reset(db, sqlite3_close);
    if (opened != SQLITE_OK)
        throw std::runtime_error("no in-memory database");
    installSqlServerText(db);
    return shared;
}

} // namespace

void TdsServer::addDatabase(const QString &name, const QString &sqliteScript)
{
    std::shared_ptr<SharedDatabase> shared = emptyDatabase();
    sqlite3 *db = shared->db.get();
    char *error = nullptr;
    if (sqlite3_exec(db, withSqlServerCollation(sqliteScript).toUtf8().constData(), nullptr, nullptr, &error)
        != SQLITE_OK) {
        const std::string message = "the script of database " + name.toStdString() + " fails: " + (error ? error : "?");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
    keepAsSqlServerStores(db);
    std::lock_guard lock(m_mutex);
    m_databases.emplace_back(name, std::move(shared));
}

void TdsServer::setLockTimeout(int milliseconds)
{
    std::lock_guard lock(m_mutex);
    m_lockTimeoutMs = milliseconds;
}

void TdsServer::addReadOnlyLogin(const QString &user, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_readOnlyLogins.insert(user, password);
}

void TdsServer::setFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
}

void TdsServer::setEncryption(Encryption encryption, const QString &certificateFile, const QString &keyFile)
{
    std::lock_guard lock(m_mutex);
    m_encryption = encryption;
    m_certificateFile = certificateFile;
    m_keyFile = keyFile;
}

QByteArray TdsServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<TdsServer::Request> TdsServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void TdsServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_received.clear();
}

int TdsServer::prelogins() const
{
    std::lock_guard lock(m_mutex);
    return m_prelogins;
}

int TdsServer::logins() const
{
    std::lock_guard lock(m_mutex);
    return m_logins;
}

void TdsServer::setColumnType(const QString &columnName, const QString &type)
{
    std::lock_guard lock(m_mutex);
    m_columnTypes.insert(columnName.toLower(), type);
}

QString TdsServer::typeOf(const QString &columnName) const
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_columnTypes.constFind(columnName.toLower());
        if (it != m_columnTypes.constEnd())
            return *it;
    }
    return columnType(columnName);
}

QString TdsServer::columnType(const QString &columnName)
{
    // The suite's goods columns, with a mix of the types its versions use for prices.
    static const QHash<QString, QString> types{
        {QStringLiteral("code"), QStringLiteral("varchar(40)")},
        {QStringLiteral("name"), QStringLiteral("varchar(100)")},
        {QStringLiteral("shortname"), QStringLiteral("nvarchar(60)")},
        {QStringLiteral("specs"), QStringLiteral("char(20)")},
        {QStringLiteral("unit"), QStringLiteral("char(10)")},
        {QStringLiteral("brand"), QStringLiteral("nvarchar(60)")},
        {QStringLiteral("barcode"), QStringLiteral("varchar(40)")},
        {QStringLiteral("sprice"), QStringLiteral("money")},
        {QStringLiteral("lprice1"), QStringLiteral("numeric(18,4)")},
        {QStringLiteral("lprice2"), QStringLiteral("float")},
        {QStringLiteral("lprice3"), QStringLiteral("money")},
        {QStringLiteral("lprice4"), QStringLiteral("float")},
        {QStringLiteral("lprice5"), QStringLiteral("numeric(18,4)")},
        {QStringLiteral("t_int"), QStringLiteral("int")},
        {QStringLiteral("t_money"), QStringLiteral("money")},
        {QStringLiteral("t_float"), QStringLiteral("float")},
        {QStringLiteral("t_numeric"), QStringLiteral("numeric(18,4)")},
        {QStringLiteral("t_varchar"), QStringLiteral("varchar(20)")},
        {QStringLiteral("t_char"), QStringLiteral("char(8)")},
        {QStringLiteral("t_nvarchar"), QStringLiteral("nvarchar(20)")},
    };
    return types.value(columnName.toLower());
}

} // namespace testsupport
