/*
 * Turns column type names and SQLite values into the bytes of TDS tokens, each appended to the
 * caller's Writer. A ColumnType from parseType steers both writeTypeInfo and writeValue, and a
 * column needs the same one in both, because the client decodes each value by the type announced
 * before it. Messages and environment changes are built in a Writer of their own first, since
 * their length stands ahead of their content.
 */
#include "testsupport/TdsWire.h"

#include "data/CodePage.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace testsupport::tds {

// Counts in UTF-16 units, so an odd last byte is dropped. The bytes are read in the host's own
// order.
QString fromUcs2(const QByteArray &raw)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
}

// Names other than nvarchar(max) match in lower case only. Whatever is not recognized becomes
// nvarchar: "nvarchar(50)" gives length 50, while "datetime2" gives 4000.
ColumnType parseType(const QString &name)
{
    // Needs its own test, as the pattern below takes only digits between the parentheses.
    if (name.compare(QLatin1String("nvarchar(max)"), Qt::CaseInsensitive) == 0)
        return {ColumnType::NVarcharMax, 0};
    static const QRegularExpression pattern(QStringLiteral("^(\\w+)(?:\\((\\d+)(?:,\\d+)?\\))?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    const QString base = match.captured(1);
    const int length = match.captured(2).toInt();
    if (base == QLatin1String("int"))
        return {ColumnType::Int, 4};
    if (base == QLatin1String("money"))
        return {ColumnType::Money, 8};
    if (base == QLatin1String("float"))
        return {ColumnType::Float, 8};
    if (base == QLatin1String("numeric"))
        return {ColumnType::Numeric, 9};
    if (base == QLatin1String("varchar"))
        return {ColumnType::Varchar, length};
    if (base == QLatin1String("char"))
        return {ColumnType::Char, length};
    return {ColumnType::NVarchar, length > 0 ? length : 4000};
}

void writeTypeInfo(Writer &w, const ColumnType &type)
{
    switch (type.kind) {
    case ColumnType::Int:
        w.u8(0x26);
        w.u8(4);
        break;
    case ColumnType::Money:
        w.u8(0x6e);
        w.u8(8);
        break;
    case ColumnType::Float:
        w.u8(0x6d);
        w.u8(8);
        break;
    // Precision and scale are fixed, whatever parseType was given. The scale of 4 has to agree
    // with the factor 10000 in writeValue.
    case ColumnType::Numeric:
        w.u8(0x6c);
        w.u8(9);
        w.u8(18);
        w.u8(4);
        break;
    case ColumnType::Varchar:
    case ColumnType::Char:
        w.u8(type.kind == ColumnType::Varchar ? 0xa7 : 0xaf);
        w.u16(quint16(type.length));
        w.bytes.append(chineseCollation);
        break;
    case ColumnType::NVarchar:
        w.u8(0xe7);
        // The length on the wire is in bytes: 4000 characters are announced as 8000.
        w.u16(quint16(type.length * 2));
        w.bytes.append(chineseCollation);
        break;
    case ColumnType::NVarcharMax:
        w.u8(0xe7);
        // This value in place of a length announces the chunked layout that writeValue uses for
        // NVarcharMax.
        w.u16(0xffff);
        w.bytes.append(chineseCollation);
        break;
    }
}

QByteArray gbk(const QString &text)
{
    static thread_local const data::CodePage codePage(QStringLiteral("GBK"));
    return codePage.fromText(text);
}

// No null marker is written: an SQLite NULL comes out as zero or as empty text.
void writeValue(Writer &w, const ColumnType &type, sqlite3_stmt *statement, int column)
{
    switch (type.kind) {
    case ColumnType::Int:
        w.u8(4);
        w.u32(quint32(qint32(sqlite3_column_int64(statement, column))));
        break;
    case ColumnType::Money: {
        const qint64 scaled = std::llround(sqlite3_column_double(statement, column) * 10000.0);
        w.u8(8);
        // The high half goes first, each half little-endian: 1.5 is scaled to 15000 and sent as 0,
        // then 15000.
        w.u32(quint32(quint64(scaled) >> 32));
        w.u32(quint32(quint64(scaled) & 0xffffffffu));
        break;
    }
    case ColumnType::Float: {
        const double value = sqlite3_column_double(statement, column);
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        w.u8(8);
        w.u64(bits);
        break;
    }
    case ColumnType::Numeric: {
        const qint64 scaled = std::llround(sqlite3_column_double(statement, column) * 10000.0);
        w.u8(9);
        // Sign and magnitude travel apart, 1 + 8 bytes: -1.5 becomes sign 0 and 15000.
        w.u8(scaled < 0 ? 0 : 1);
        w.u64(quint64(scaled < 0 ? -scaled : scaled));
        break;
    }
    case ColumnType::Varchar:
    case ColumnType::Char: {
        QByteArray bytes = gbk(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))));
        // Padding counts GBK bytes, not characters, so it must follow the conversion. Longer text
        // is not cut.
        if (type.kind == ColumnType::Char && bytes.size() < type.length)
            bytes.append(type.length - bytes.size(), ' ');
        w.u16(quint16(bytes.size()));
        w.bytes.append(bytes);
        break;
    }
    case ColumnType::NVarchar: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        w.u16(quint16(text.size() * 2));
        w.ucs2(text);
        break;
    }
    case ColumnType::NVarcharMax: {
        // A PLP value: its whole length, then chunks of at most 8,000 bytes, then 0.
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        // 9,000 characters announce 18,000 bytes and go out as chunks of 8,000, 8,000 and 2,000.
        // Empty text has no chunk, just the closing 0.
        w.u64(quint64(text.size()) * 2);
        for (qsizetype at = 0; at < text.size(); at += 4000) {
            const QString chunk = text.mid(at, 4000);
            w.u32(quint32(chunk.size() * 2));
            w.ucs2(chunk);
        }
        w.u32(0);
        break;
    }
    }
}

// The token has a fixed size, so unlike the two below it carries no length.
void writeDone(Writer &w, quint8 token, quint16 status, quint16 command, quint64 rows)
{
    w.u8(token);
    w.u16(status);
    w.u16(command);
    w.u64(rows);
}

void writeMessage(Writer &w, quint8 token, quint32 number, quint8 state, quint8 severity, const QString &text)
{
    Writer body;
    body.u32(number);
    body.u8(state);
    body.u8(severity);
    body.usVarchar(text);
    body.bVarchar(QString::fromLatin1(serverName));
    body.bVarchar(QString());
    body.u32(1);
    w.token(token, body);
}

void writeEnvChange(Writer &w, quint8 type, const QString &newValue, const QString &oldValue)
{
    Writer body;
    body.u8(type);
    body.bVarchar(newValue);
    body.bVarchar(oldValue);
    w.token(tokenEnvChange, body);
}

} // namespace testsupport::tds
