#pragma once

// The wire format of TDS 7.4 as the scripted server writes and reads it: packet and token
// types, little-endian writers and readers, result column types. Only TdsServer uses it.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <stdexcept>

struct sqlite3_stmt;

namespace testsupport::tds {

// Packet types.
inline constexpr quint8 sqlBatch = 0x01;
inline constexpr quint8 rpcRequest = 0x03;
inline constexpr quint8 tabularResult = 0x04;
inline constexpr quint8 attention = 0x06;
inline constexpr quint8 login7 = 0x10;
inline constexpr quint8 prelogin = 0x12;
inline constexpr quint8 transactionManager = 0x0e;

// Tokens.
inline constexpr quint8 tokenColMetadata = 0x81;
inline constexpr quint8 tokenError = 0xaa;
inline constexpr quint8 tokenInfo = 0xab;
inline constexpr quint8 tokenReturnValue = 0xac;
inline constexpr quint8 tokenLoginAck = 0xad;
inline constexpr quint8 tokenReturnStatus = 0x79;
inline constexpr quint8 tokenRow = 0xd1;
inline constexpr quint8 tokenNbcRow = 0xd2;
inline constexpr quint8 tokenEnvChange = 0xe3;
inline constexpr quint8 tokenDone = 0xfd;
inline constexpr quint8 tokenDoneProc = 0xfe;
inline constexpr quint8 tokenDoneInProc = 0xff;

inline constexpr quint16 doneMore = 0x0001;
inline constexpr quint16 doneError = 0x0002;
inline constexpr quint16 doneCount = 0x0010;
inline constexpr quint16 doneAttention = 0x0020;

inline constexpr int packetSize = 4096;
inline constexpr char serverName[] = "KALVEX-TDS";

// Chinese_PRC_CI_AS: LCID 0x0804, ignore case, kana type and width; sort id 0. Clients take
// code page 936 (GBK) from it.
inline const QByteArray chineseCollation = QByteArray::fromHex("0408d00000");

/// Thrown when the connection is over: the client left, or the fault dropped it.
struct ConnectionOver
{
};

struct Writer
{
    QByteArray bytes;

    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void u64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    void ucs2(const QString &text) { bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2); }
    void bVarchar(const QString &text)
    {
        u8(quint8(text.size()));
        ucs2(text);
    }
    void usVarchar(const QString &text)
    {
        u16(quint16(text.size()));
        ucs2(text);
    }
    /// A token whose USHORT length follows its type byte.
    void token(quint8 type, const Writer &body)
    {
        u8(type);
        u16(quint16(body.bytes.size()));
        bytes.append(body.bytes);
    }
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes, int pos = 0) : m_bytes(bytes), m_pos(pos) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    int pos() const { return m_pos; }
    QByteArray take(int n)
    {
        if (n < 0 || m_pos + n > m_bytes.size())
            throw std::runtime_error("request shorter than its lengths say");
        const QByteArray part = m_bytes.mid(m_pos, n);
        m_pos += n;
        return part;
    }
    quint8 u8() { return quint8(take(1).at(0)); }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2).constData()); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4).constData()); }
    quint64 u64() { return qFromLittleEndian<quint64>(take(8).constData()); }
    QString ucs2(int chars)
    {
        const QByteArray raw = take(chars * 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), chars);
    }

private:
    const QByteArray &m_bytes;
    int m_pos;
};

/// A result column's SQL Server type.
struct ColumnType
{
    enum Kind { Int, Money, Float, Numeric, Varchar, Char, NVarchar, NVarcharMax } kind = NVarchar;
    int length = 4000;  // characters of the text types (bytes for varchar and char)
};

QString fromUcs2(const QByteArray &raw);
ColumnType parseType(const QString &name);
void writeTypeInfo(Writer &w, const ColumnType &type);
QByteArray gbk(const QString &text);
/// Column @p column of the current row of @p statement, as a value of @p type.
void writeValue(Writer &w, const ColumnType &type, sqlite3_stmt *statement, int column);
void writeDone(Writer &w, quint8 token, quint16 status, quint16 command, quint64 rows);
void writeMessage(Writer &w, quint8 token, quint32 number, quint8 state, quint8 severity, const QString &text);
void writeEnvChange(Writer &w, quint8 type, const QString &newValue, const QString &oldValue);

} // namespace testsupport::tds
