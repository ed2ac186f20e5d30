// The suite's connection text under each driver's own grammar: whatever the server, the
// account database prefix, the account-set name, the user and the password hold, the text is
// either refused before connecting (and only when a value holds a character that the driver
// cannot carry) or it reads back, with exactly the fixed attributes in order and exactly the
// given values, the way the driver manager reads it and the way the driver itself reads it.
//
// The server's text as the connect sequence reads it (HOST, HOST,PORT, HOST\INSTANCE) is
// checked too.
//
// Input: one byte choosing the driver, then the five values, UTF-8, separated by the byte 0xFF
// (which UTF-8 never holds).

#include "data/ConnectionText.h"
#include "data/Failure.h"
#include "data/SuiteConnection.h"

#include <QList>
#include <QPair>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Attribute = QPair<QString, QString>;
using Attributes = QList<Attribute>;

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// The driver manager (unixODBC):
//   text      ::= attribute (';' attribute)* [';']
//   attribute ::= keyword '=' value
//   value     ::= '{' (any character but '}' | "}}")* '}'  |  (any character but ';')*
// A braced value must be followed by ';' or the end. Returns false when the text is malformed.
bool readAsDriverManager(const QString &text, Attributes *out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype equals = text.indexOf(u'=', i);
        if (equals < 0)
            return false;
        const QString keyword = text.mid(i, equals - i);
        if (keyword.isEmpty() || keyword.contains(u';') || keyword.contains(u'{') || keyword.contains(u'}'))
            return false;
        i = equals + 1;
        QString value;
        if (i < n && text.at(i) == u'{') {
            ++i;
            for (;;) {
                if (i >= n)
                    return false;  // no closing brace
                if (text.at(i) == u'}') {
                    if (i + 1 < n && text.at(i + 1) == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i);
                ++i;
            }
            if (i < n && text.at(i) != u';')
                return false;  // text after the closing brace
        } else {
            const qsizetype semicolon = text.indexOf(u';', i);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = text.mid(i, end - i);
            if (value.contains(u'{') || value.contains(u'}'))
                return false;  // an unbraced value must not hold braces
            i = end;
        }
        out->append({keyword, value});
        if (i < n)
            ++i;  // the ';'
    }
    return true;
}

// FreeTDS: a value that starts with '{' ends at the first '}' ("}}" is not undone), anything
// up to the next ';' after it is dropped; any other value ends at the next ';'.
Attributes readAsFreeTds(const QString &text)
{
    Attributes out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i) == u';')
            ++i;
        const qsizetype equals = text.indexOf(u'=', i);
        if (equals < 0)
            break;
        const QString keyword = text.mid(i, equals - i);
        i = equals + 1;
        QString value;
        if (i < n && text.at(i) == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            const qsizetype end = close < 0 ? n : close;
            value = text.mid(i + 1, end - i - 1);
            const qsizetype semicolon = text.indexOf(u';', end);
            i = semicolon < 0 ? n : semicolon + 1;
        } else {
            const qsizetype semicolon = text.indexOf(u';', i);
            const qsizetype end = semicolon < 0 ? n : semicolon;
            value = text.mid(i, end - i);
            i = end + 1;
        }
        out.append({keyword, value});
    }
    return out;
}

// The SQLite ODBC driver: every ';' ends a value, braces are part of it.
Attributes readAsSqlite(const QString &text)
{
    Attributes out;
    for (const QString &piece : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            break;
        out.append({piece.left(equals), piece.mid(equals + 1)});
    }
    return out;
}

QString show(const Attributes &attributes)
{
    QString s;
    for (const Attribute &a : attributes)
        s += QStringLiteral("[%1]=[%2] ").arg(a.first, a.second);
    return s;
}

void expectEqual(const char *grammar, const QString &text, const Attributes &read, const Attributes &want)
{
    if (read != want)
        finding(grammar, text + QStringLiteral("\n  read ") + show(read) + QStringLiteral("\n  want ") + show(want));
}

struct Driver
{
    const char *library;
    data::DriverGrammar grammar;
    const char16_t *uncarriable;  // besides NUL
};

const Driver drivers[] = {
    {"/usr/lib/odbc/libtdsodbc.so", data::DriverGrammar::FreeTds, u"}"},
    {"/usr/lib/odbc/libsqlite3odbc.so", data::DriverGrammar::Sqlite, u";{}"},
    {"/usr/lib/odbc/psqlodbcw.so", data::DriverGrammar::PostgreSql, u""},
    {"/usr/lib/odbc/libother.so", data::DriverGrammar::Strictest, u";{}"},
};

bool carriable(const Driver &driver, const QString &value)
{
    for (const QChar c : value)
        if (c == u'\0' || QStringView(driver.uncarriable).contains(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size == 0)
        return 0;
    const Driver &driver = drivers[bytes[0] % std::size(drivers)];
    const QString driverName = QString::fromLatin1(driver.library);
    if (data::driverGrammar(driverName) != driver.grammar)
        finding("wrong grammar for", driverName);

    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1)).split('\xff');
    QStringList values;  // server, dbleft, account set, user, password
    for (int i = 0; i < 5; ++i)
        values << (i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString());
    // The server box as FreeTDS's section file gets it: what reads as an address is a host of
    // plain characters only (no line of the file can be added), and anything else is refused.
    try {
        const data::ServerAddress address = data::ServerAddress::parse(values[0]);
        if (address.host.isEmpty())
            finding("an empty host was accepted:", values[0]);
        for (const QChar c : address.host)
            if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || QStringLiteral("._:-").contains(c)))
                finding("a host with another character was accepted:", address.host);
        if (address.port < 0 || address.port > 65535)
            finding("a port out of range was accepted:", values[0]);
    } catch (const data::Failure &failure) {
        if (!failure.isRefusal() || failure.message().isEmpty())
            finding("the server box: not a refusal with a message:", failure.message());
    }

    bool allCarriable = true;
    for (const QString &value : values)
        allCarriable = allCarriable && carriable(driver, value);
    // Where the database is a file (SQLite), the account-set name may not name a folder.
    if (driver.grammar == data::DriverGrammar::Sqlite && values[2].contains(u'/'))
        allCarriable = false;

    QString text;
    try {
        text = data::suiteConnectionText(driverName, values[0], data::accountDatabaseName(values[1], values[2]),
                                         values[3], values[4], QStringLiteral("TDS_Version=7.4;"));
    } catch (const data::Failure &failure) {
        if (!failure.isRefusal() || failure.message().isEmpty())
            finding("not a refusal with a message:", failure.message());
        if (allCarriable)
            finding("a value the driver can carry was refused:", failure.message());
        return 0;
    }
    if (!allCarriable)
        finding("a value the driver cannot carry was accepted:", text);

    Attributes expected = {
        {QStringLiteral("Driver"), driverName},
        {QStringLiteral("Server"), values[0]},
        {QStringLiteral("Database"), values[1] + values[2]},
        {QStringLiteral("Uid"), values[3]},
        {QStringLiteral("Pwd"), values[4]},
        {QStringLiteral("TDS_Version"), QStringLiteral("7.4")},
    };
    Attributes read;
    if (!readAsDriverManager(text, &read))
        finding("malformed for the driver manager:", text);
    expectEqual("the driver manager reads another set:", text, read, expected);

    const bool strictest = driver.grammar == data::DriverGrammar::Strictest;
    if (driver.grammar == data::DriverGrammar::FreeTds || strictest)
        expectEqual("FreeTDS reads another set:", text, readAsFreeTds(text), expected);
    if (driver.grammar == data::DriverGrammar::Sqlite || strictest) {
        // The driver name stays braced for it; nothing else is.
        expected[0].second = QLatin1Char('{') + driverName + QLatin1Char('}');
        expectEqual("SQLite reads another set:", text, readAsSqlite(text), expected);
    }
    return 0;
}
