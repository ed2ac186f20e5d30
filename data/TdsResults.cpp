/*
 * Takes the server's reply stream apart and builds it anew, so that a row with an over-long value
 * can be replaced by an error before the driver sees it. feed() strips the packet headers and
 * gathers payload; token() finds where each token ends, with typeInfo() learning the columns and
 * row() and value() measuring against them. Whole tokens are copied unchanged to m_out, emit()
 * frames them into m_ready, and take() hands them over. A failure is final: after each feed() the
 * caller has to ask failed() and close the connection if it is set.
 */
#include "data/TdsResults.h"

#include "data/TdsIo.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>

namespace data::tds {

namespace {

using Kind = ResultFilter::Column::Kind;

constexpr quint8 tokenColMetadata = 0x81;
constexpr quint8 tokenRow = 0xd1;
constexpr quint8 tokenNbcRow = 0xd2;
constexpr quint8 tokenReturnValue = 0xac;
constexpr quint8 tokenFeatureExtAck = 0xae;
constexpr quint8 tokenError = 0xaa;
constexpr quint8 tokenDone = 0xfd;
constexpr quint16 doneError = 0x0002;
// The 8-byte header is included, which leaves 4088 bytes of tokens per packet.
constexpr qsizetype outPacket = 4096;
// The total length that marks NULL in a value sent in chunks; value() makes no other use of the
// total.
constexpr quint64 plpNull = ~quint64(0);

/// A cursor over the parsed bytes; any read past the end leaves it short (More).
struct Cursor
{
    const QByteArray &bytes;
    // A reference to the caller's offset: the cursors that token(), typeInfo() and value() each
    // make share it, so one goes on where another stopped.
    qsizetype &at;
    // Stays set once set. A read past the end gives 0 and does not move, so a caller may make
    // several reads and test this once before using them.
    bool shortOf = false;

    bool has(qsizetype n)
    {
        if (n < 0 || at + n > bytes.size()) {
            shortOf = true;
            return false;
        }
        return true;
    }
    quint8 u8()
    {
        if (!has(1))
            return 0;
        return quint8(bytes.at(at++));
    }
    quint16 u16()
    {
        if (!has(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(bytes.constData() + at);
        at += 2;
        return v;
    }
    quint32 u32()
    {
        if (!has(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(bytes.constData() + at);
        at += 4;
        return v;
    }
    quint64 u64()
    {
        if (!has(8))
            return 0;
        const quint64 v = qFromLittleEndian<quint64>(bytes.constData() + at);
        at += 8;
        return v;
    }
    void skip(quint64 n)
    {
        // Compared unsigned before the cast, since a length of 2^63 would turn negative as
        // qsizetype. A length beyond the buffer counts as more to come; feed() limits how much may
        // gather.
        if (n > quint64(bytes.size()) || !has(qsizetype(n))) {
            shortOf = true;
            return;
        }
        at += qsizetype(n);
    }
    /// B_VARCHAR or US_VARCHAR: a length in characters, then UTF-16.
    QString text(bool ushort)
    {
        // A length of 5 takes 10 more bytes. If those are not there yet the length is already
        // consumed, which does no harm because feed() goes back to the start of the token.
        const int chars = ushort ? u16() : u8();
        if (!has(qsizetype(chars) * 2))
            return QString();
        const QString t = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at), chars);
        at += qsizetype(chars) * 2;
        return t;
    }
};

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The count is cast to one or two bytes, so the caller must keep the text within 255 or 65535
// UTF-16 units.
void putText(QByteArray &out, const QString &text, bool ushort)
{
    if (ushort)
        put16(out, quint16(text.size()));
    else
        out.append(char(quint8(text.size())));
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

ResultFilter::ResultFilter() = default;

// Pieces may be cut anywhere: header and payload gather across calls, and tokens are parsed once a
// packet is whole. What m_out then holds is sent on per packet, so a long result flows without
// waiting for its end.
void ResultFilter::feed(const char *data, qsizetype size)
{
    while (size > 0 && !m_failed) {
        if (m_payloadLeft == 0) {
            // If 3 header bytes came with the last call, at most 5 are taken now.
            const qsizetype n = std::min(size, qsizetype(8 - m_header.size()));
            m_header.append(data, n);
            data += n;
            size -= n;
            if (m_header.size() < 8)
                break;
            Packet packet;
            int length = 0;
            if (!parsePacketHeader(m_header.constData(), &packet, &length) || packet.type != replyPacket) {
                m_failed = true;
                break;
            }
            // Kept for emit(), whose own headers repeat the server's process id.
            m_spid[0] = quint8(m_header.at(4));
            m_spid[1] = quint8(m_header.at(5));
            m_header.clear();
            m_payloadLeft = length;
            m_lastPacket = packet.lastOfMessage();
        } else {
            const qsizetype n = std::min(size, qsizetype(m_payloadLeft));
            if (!m_dropping)
                m_tokens.append(data, n);
            data += n;
            size -= n;
            m_payloadLeft -= int(n);
        }
        if (m_payloadLeft > 0 || !m_header.isEmpty())
            continue;
        // A whole packet: parse what it completes.
        qsizetype at = 0;
        // A token cut off by the packet's end is parsed again from its start when the next packet
        // is in. So token() must change no state before it has read enough: a repeated pass would
        // otherwise act twice.
        while (!m_dropping && at < m_tokens.size()) {
            const qsizetype start = at;
            const Parse p = token(at);
            if (p == Parse::Bad) {
                m_failed = true;
                return;
            }
            if (p == Parse::More) {
                at = start;
                break;
            }
            // token() may have set m_dropping through refuseRow(); the refused row is then not
            // copied, and the loop ends.
            if (!m_dropping)
                m_out.append(m_tokens.constData() + start, at - start);
        }
        if (m_dropping)
            m_tokens.clear();
        else
            m_tokens.remove(0, at);
        // Only an unfinished token is left here, so this bounds the memory that a huge claimed
        // length can take up.
        if (m_tokens.size() > largestToken) {
            m_failed = true;
            return;
        }
        if (m_lastPacket) {
            if (!m_tokens.isEmpty()) {  // a token does not span messages
                m_failed = true;
                return;
            }
            if (m_dropping)
                m_dropping = false;  // the driver had the end of it with the refusal
            else
                emit(true);
        } else if (!m_out.isEmpty()) {
            emit(false);
        }
    }
}

QByteArray ResultFilter::take()
{
    // Also holds back packets that were framed before the failure.
    if (m_failed)
        return QByteArray();
    QByteArray ready;
    ready.swap(m_ready);
    return ready;
}

void ResultFilter::emit(bool endOfMessage)
{
    qsizetype at = 0;
    // Runs at least once, so a message without tokens still gives the driver a packet of 8 bytes
    // that ends it. With 5000 bytes in m_out the packets are 4096 and 920 bytes long, and just the
    // second can carry the end flag.
    do {
        const qsizetype n = std::min(outPacket - 8, m_out.size() - at);
        const bool last = at + n == m_out.size();
        // The packets are numbered here, not with the server's numbers, as their count and sizes
        // differ from what came in.
        char header[8] = {char(replyPacket), char(endOfMessage && last ? 0x01 : 0x00), 0, 0, char(m_spid[0]),
                          char(m_spid[1]), char(++m_packetId), 0};
        // The header's length is big-endian and counts the header itself, unlike the little-endian
        // lengths inside tokens.
        qToBigEndian(quint16(n + 8), header + 2);
        m_ready.append(header, 8);
        m_ready.append(m_out.constData() + at, n);
        at += n;
    } while (at < m_out.size());
    m_out.clear();
}

// Moves the offset past one token. Done means it is whole and More that bytes are missing. An
// unknown type is Bad because without its length the next token cannot be found.
ResultFilter::Parse ResultFilter::token(qsizetype &at)
{
    Cursor c{m_tokens, at};
    const quint8 type = c.u8();
    switch (type) {
    case tokenColMetadata: {
        const quint16 count = c.u16();
        if (c.shortOf)
            return Parse::More;
        if (count == 0xffff)  // no metadata: the columns stay
            return Parse::Done;
        // Filled apart from m_columns, so that metadata still incomplete leaves the columns in
        // force as they were.
        std::vector<Column> columns(count);
        for (Column &column : columns) {
            c.u32();  // user type
            c.u16();  // flags
            if (c.shortOf)
                return Parse::More;
            const Parse p = typeInfo(at, column, true);
            if (p != Parse::Done)
                return p;
            column.name = c.text(false);
            if (c.shortOf)
                return Parse::More;
        }
        m_columns = std::move(columns);
        return Parse::Done;
    }
    case tokenRow:
    case tokenNbcRow:
        return row(at, type == tokenNbcRow);
    case 0xfd: case 0xfe: case 0xff:  // DONE, DONEPROC, DONEINPROC
        // Status and command take 2 bytes each and the row count 8, the same layout that
        // refuseRow() writes.
        c.skip(12);
        break;
    case 0x79:  // RETURNSTATUS
        c.skip(4);
        break;
    case 0xa9: case 0xaa: case 0xab: case 0xad: case 0xe3: case 0xa4: case 0xa5: case 0xed:
        // If the length itself is cut off, u16() gives 0 and the skip does nothing, but shortOf
        // stays set and the result is More. These are token types: 0xa5 and 0xad mean something
        // else as column types in typeInfo().
        c.skip(c.u16());
        break;
    case 0xee: case 0xe4:  // FEDAUTHINFO, SESSIONSTATE
        c.skip(c.u32());
        break;
    case tokenFeatureExtAck:
        // Each entry is an id, a 4-byte length and its data, and 0xff ends the list. shortOf also
        // ends the loop, as a cut-off entry would otherwise be read as further ids.
        for (;;) {
            const quint8 feature = c.u8();
            if (c.shortOf || feature == 0xff)
                break;
            c.skip(c.u32());
        }
        break;
    case tokenReturnValue: {
        c.u16();          // ordinal
        c.text(false);    // name
        c.u8();           // status
        c.u32();          // user type
        c.u16();          // flags
        if (c.shortOf)
            return Parse::More;
        Column column;
        const Parse p = typeInfo(at, column, false);
        if (p != Parse::Done)
            return p;
        quint64 length = 0;
        qsizetype start = 0;
        return value(at, column, &length, &start);
    }
    default:
        return Parse::Bad;
    }
    return c.shortOf ? Parse::More : Parse::Done;
}

// Sets how value() finds a value's length and the most bytes it may have. The fixed-size types
// leave kind as a new Column has it. Each part must be consumed exactly, or what follows is read
// from the wrong place.
ResultFilter::Parse ResultFilter::typeInfo(qsizetype &at, Column &column, bool inMetadata)
{
    Cursor c{m_tokens, at};
    column.type = c.u8();
    switch (column.type) {
    case 0x1f: column.declared = 0; break;                                     // NULL
    case 0x30: case 0x32: column.declared = 1; break;                          // TINYINT, BIT
    case 0x34: column.declared = 2; break;                                     // SMALLINT
    case 0x38: case 0x3a: case 0x3b: case 0x7a: column.declared = 4; break;    // INT, SMALLDATETIME, REAL, SMALLMONEY
    case 0x3c: case 0x3d: case 0x3e: case 0x7f: column.declared = 8; break;    // MONEY, DATETIME, FLOAT, BIGINT
    case 0x24: case 0x26: case 0x68: case 0x6d: case 0x6e: case 0x6f:         // GUID, INTN, BITN, FLTN, MONEYN, DATETIMN
        column.kind = Kind::ByteLen;
        column.declared = c.u8();
        break;
    case 0x37: case 0x3f: case 0x6a: case 0x6c:                                // DECIMAL, NUMERIC
        column.kind = Kind::ByteLen;
        column.declared = c.u8();
        c.u8();  // precision
        c.u8();  // scale
        break;
    case 0x28:                                                                 // DATE
        column.kind = Kind::ByteLen;
        column.declared = 3;
        break;
    case 0x29: case 0x2a: case 0x2b:                                           // TIME, DATETIME2, DATETIMEOFFSET
        column.kind = Kind::ByteLen;
        c.u8();  // scale
        // The largest size of each type, whatever the scale: 5 bytes of time, 3 more for the date,
        // 2 more for the offset. A TIME of scale 0 needs 3 bytes, so for it this is an upper
        // bound.
        column.declared = column.type == 0x29 ? 5 : column.type == 0x2a ? 8 : 10;
        break;
    case 0xa5: case 0xad: case 0xa7: case 0xaf: case 0xe7: case 0xef: {        // VARBINARY, BINARY, VARCHAR, CHAR, NVARCHAR, NCHAR
        const quint16 declared = c.u16();
        column.wide = column.type == 0xe7 || column.type == 0xef;
        column.narrow = column.type == 0xa7 || column.type == 0xaf;
        if (column.wide || column.narrow)
            c.skip(5);  // collation
        // 0xffff declares a MAX type, whose values come in chunks and have no limit to check.
        // Otherwise the size is in bytes: NVARCHAR(50) declares 100.
        column.kind = declared == 0xffff ? Kind::Plp : Kind::UShortLen;
        column.declared = declared;
        break;
    }
    case 0x23: case 0x63: case 0x22:                                           // TEXT, NTEXT, IMAGE
        column.kind = Kind::Text;
        column.declared = c.u32();
        column.wide = column.type == 0x63;
        column.narrow = column.type == 0x23;
        if (column.type != 0x22)
            c.skip(5);
        // The parts of the table's name follow in column metadata alone; reading them for a return
        // value would eat into the value.
        if (inMetadata) {
            const quint8 parts = c.u8();
            for (int i = 0; i < parts && !c.shortOf; ++i)
                c.text(true);
        }
        break;
    case 0x62:                                                                 // SQL_VARIANT
        column.kind = Kind::LongLen;
        column.declared = c.u32();
        break;
    case 0xf1:                                                                 // XML
        column.kind = Kind::Plp;
        // The names of a schema collection follow only where this flag is 1.
        if (c.u8() == 1) {
            c.text(false);
            c.text(false);
            c.text(true);
        }
        break;
    case 0xf0: {                                                               // UDT
        const quint16 declared = c.u16();
        c.text(false);
        c.text(false);
        c.text(false);
        c.text(true);
        column.kind = declared == 0xffff ? Kind::Plp : Kind::UShortLen;
        column.declared = declared;
        break;
    }
    default:
        return Parse::Bad;
    }
    return c.shortOf ? Parse::More : Parse::Done;
}

// Reads one value's length in the form its kind has and steps over its bytes. NULL comes out as
// length 0, the same as an empty value, which the size check in row() lets pass.
ResultFilter::Parse ResultFilter::value(qsizetype &at, const Column &column, quint64 *length, qsizetype *start)
{
    Cursor c{m_tokens, at};
    switch (column.kind) {
    case Kind::Fixed:
        *length = column.declared;
        break;
    case Kind::ByteLen:
        *length = c.u8();
        break;
    case Kind::UShortLen:
        *length = c.u16();
        if (*length == 0xffff)
            *length = 0;  // NULL
        break;
    case Kind::LongLen:
        *length = c.u32();
        break;
    case Kind::Text: {
        // A cut-off read also gives 0 and takes the NULL way out, but the test of shortOf below
        // still turns it into More.
        const quint8 pointer = c.u8();
        if (pointer == 0) {
            *length = 0;  // NULL
            break;
        }
        // A pointer of 16 bytes makes this skip 24, after which the 4-byte length is next.
        c.skip(pointer + 8u);  // the text pointer and its time stamp
        *length = c.u32();
        break;
    }
    case Kind::Plp: {
        const quint64 total = c.u64();
        *length = 0;
        if (c.shortOf)
            return Parse::More;
        if (total == plpNull)
            return Parse::Done;
        *start = at;
        // The length is summed from the chunks until one of size 0: chunks of 4000 and 100 give
        // 4100.
        for (;;) {
            const quint32 chunk = c.u32();
            if (c.shortOf)
                return Parse::More;
            if (chunk == 0)
                break;
            c.skip(chunk);
            if (c.shortOf)
                return Parse::More;
            *length += chunk;
        }
        return Parse::Done;
    }
    }
    if (c.shortOf)
        return Parse::More;
    *start = at;
    c.skip(*length);
    return c.shortOf ? Parse::More : Parse::Done;
}

// Walks a row value by value, since a row carries no length of its own. The columns must be those
// of the latest metadata, or the walk loses its place.
ResultFilter::Parse ResultFilter::row(qsizetype &at, bool nullBitmap)
{
    Cursor c{m_tokens, at};
    const qsizetype columns = qsizetype(m_columns.size());
    // One bit per column, rounded up to bytes: 10 columns take 2.
    const qsizetype bitmap = nullBitmap ? (columns + 7) / 8 : 0;
    if (!c.has(bitmap))
        return Parse::More;
    const qsizetype bits = at;
    at += bitmap;
    qsizetype firstStart = -1;  // the first value, read only for a refusal
    quint64 firstLength = 0;
    for (qsizetype i = 0; i < columns; ++i) {
        // Column 9 is bit 1 of the second byte. A set bit means NULL, and the row then holds no
        // bytes at all for that column.
        if (nullBitmap && (quint8(m_tokens.at(bits + i / 8)) >> (i % 8)) & 1)
            continue;
        const Column &column = m_columns[size_t(i)];
        quint64 length = 0;
        qsizetype start = 0;
        const Parse p = value(at, column, &length, &start);
        if (p != Parse::Done)
            return p;
        // A Fixed value has its declared size by definition, and a Plp one has no limit. An
        // NVARCHAR(10) column declares 20 bytes: a value of 20 passes, one of 24 is refused.
        if (column.kind != Kind::Fixed && column.kind != Kind::Plp && length > column.declared) {
            QString first;
            const Column &head = m_columns.front();
            if (firstStart >= 0 && firstLength <= 80) {
                if (head.wide)
                    first = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_tokens.constData() + firstStart),
                                               qsizetype(firstLength / 2));
                else if (head.narrow)
                    first = QString::fromLatin1(m_tokens.constData() + firstStart, qsizetype(firstLength));
                // Bytes of the server's code page are not read here: only a plain ASCII code is named.
                if (head.narrow && std::any_of(first.cbegin(), first.cend(), [](QChar ch) { return ch.unicode() >= 0x80; }))
                    first.clear();
            }
            // The offset is left in the middle of the row. Returning Done is still right, because
            // refuseRow() sets m_dropping and feed() then throws away the rest of the buffer.
            refuseRow(QCoreApplication::translate("data::TdsResults",
                                                  "A value of the column \"%1\" is %2 bytes long, longer than the %3 "
                                                  "bytes the column declares (in the row of \"%4\"): it is not read, "
                                                  "so that no value is shown cut short.")
                          .arg(column.name)
                          .arg(length)
                          .arg(column.declared)
                          .arg(first));
            return Parse::Done;
        }
        // Noted after the size check, so a first value that is itself too long is not quoted in
        // the message.
        if (i == 0) {
            firstStart = start;
            firstLength = length;
        }
    }
    return Parse::Done;
}

// Ends the message for the driver with an ERROR and a DONE token in place of the row. Whole tokens
// already in m_out go out ahead of them, so the rows before the refused one still arrive.
void ResultFilter::refuseRow(const QString &text)
{
    // Built apart because the token's length comes before its body.
    QByteArray body;
    put32(body, 50000);  // a user-defined error number
    body.append(char(1));   // state
    body.append(char(16));  // severity: an error of the statement
    // At 4000 characters the message takes 8000 bytes and the whole body 8042, well within the
    // 16-bit length.
    putText(body, text.left(4000), true);
    putText(body, QStringLiteral("barcode-labels"), false);
    putText(body, QString(), false);
    put32(body, 0);
    m_out.append(char(tokenError));
    put16(m_out, quint16(body.size()));
    m_out.append(body);
    m_out.append(char(tokenDone));
    // The bit for further results is not set, so the driver expects nothing more of this reply.
    put16(m_out, doneError);
    put16(m_out, 0xc1);  // the statement: a SELECT
    m_out.append(QByteArray(8, 0));  // no rows counted
    emit(true);
    // The rest of the server's message is still to come and must not follow the end just sent;
    // feed() discards it up to its last packet and then filters the next reply as usual.
    m_dropping = true;
}

} // namespace data::tds
