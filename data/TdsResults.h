#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace data::tds {

/// Reads what an SQL Server sends a driver after the login (TDS 7.4 packets of tabular
/// results) and passes it on, checking every value against the size its column declares.
///
/// FreeTDS keeps a value in a buffer of the size its column declares and drops the rest
/// without a word: a server declaring varchar(2) and sending three characters gives the
/// program one. Here such a value ends the result instead: the rows before it pass, and in
/// its place the driver receives an error that names the column, its declared size, the
/// value's size and the row's first value (the goods code of a look-up), then the end of the
/// statement; the rest of the server's answer to that request is dropped. A stream that is no
/// TDS of this version (an unknown token, lengths that do not fit) is refused whole: failed()
/// is set and nothing more is passed on.
///
/// Bytes in, bytes out, on one thread; fuzzed.
class ResultFilter
{
public:
    ResultFilter();

    /// Takes the next @p size bytes from the server, as they came.
    void feed(const char *data, qsizetype size);
    /// What is to go on to the driver so far, as whole TDS packets; taken and cleared. Nothing
    /// once failed(), not even what came before the fault in the same bytes.
    QByteArray take();
    /// The stream is no TDS: the connection is to end.
    bool failed() const { return m_failed; }
    /// The largest value held while its token is incomplete; a larger one fails the stream.
    static constexpr qsizetype largestToken = 64 * 1024 * 1024;

    /// One result column as its COLMETADATA declared it.
    struct Column
    {
        enum class Kind {
            Fixed,      ///< int, money, datetime...: exactly the declared length, no prefix
            ByteLen,    ///< a one-byte length, then the value (0: NULL)
            UShortLen,  ///< varchar(n), nvarchar(n), varbinary(n)...: two bytes, 0xFFFF NULL
            LongLen,    ///< sql_variant: four bytes
            Text,       ///< text, ntext, image: a text pointer, a time stamp, four bytes
            Plp,        ///< varchar(max) and the like: chunks, no maximum
        } kind = Kind::Fixed;
        quint8 type = 0;
        quint64 declared = 0;  ///< the maximum length of the value, in bytes
        bool wide = false;     ///< UTF-16 text (nvarchar, nchar)
        bool narrow = false;   ///< text in the collation's code page (varchar, char)
        QString name;
    };

private:
    enum class Parse { Done, More, Bad };
    Parse token(qsizetype &at);
    Parse typeInfo(qsizetype &at, Column &column, bool inMetadata);
    Parse value(qsizetype &at, const Column &column, quint64 *length, qsizetype *start);
    Parse row(qsizetype &at, bool nullBitmap);
    void refuseRow(const QString &text);
    void emit(bool endOfMessage);

    QByteArray m_header;    ///< of the server packet being read
    int m_payloadLeft = 0;  ///< bytes of its payload still to come
    bool m_lastPacket = false;
    quint8 m_spid[2] = {0, 0};
    QByteArray m_tokens;    ///< payload not yet parsed
    QByteArray m_out;       ///< parsed payload not yet framed
    QByteArray m_ready;     ///< framed packets for the driver
    quint8 m_packetId = 0;
    bool m_dropping = false;  ///< the rest of the message after a refused row
    bool m_failed = false;
    std::vector<Column> m_columns;
};

} // namespace data::tds
