// The suite's connection text: whatever the server, database, user and password hold, the text
// read back the way an ODBC driver manager reads it has exactly the fixed attributes, in order,
// with exactly the given values. No value can end its attribute early or add one; a value
// holding NUL, which would cut the text short for the driver manager, is refused.
//
// Input: the four values, UTF-8, separated by the byte 0xFF (which UTF-8 never holds).

#include "data/ConnectionText.h"
#include "data/Failure.h"

#include <QList>
#include <QPair>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Attribute = QPair<QString, QString>;

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// Reads an ODBC connection text:
//   text      ::= attribute (';' attribute)* [';']
//   attribute ::= keyword '=' value
//   value     ::= '{' (any character but '}' | "}}")* '}'  |  (any character but ';')*
// A braced value must be followed by ';' or the end. Returns false when the text is malformed.
bool parseConnectionText(const QString &text, QList<Attribute> *out)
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

QString show(const QList<Attribute> &attributes)
{
    QString s;
    for (const Attribute &a : attributes)
        s += QStringLiteral("[%1]=[%2] ").arg(a.first, a.second);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)).split('\xff');
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values << (i < parts.size() ? QString::fromUtf8(parts.at(i)) : QString());

    bool holdsNul = false;
    for (const QString &value : values)
        holdsNul = holdsNul || value.contains(QChar(u'\0'));
    QString text;
    try {
        text = data::suiteConnectionText(QStringLiteral("SQL Server"), values[0], values[1], values[2], values[3],
                                         QStringLiteral("TDS_Version=7.4;"));
    } catch (const data::Failure &failure) {
        // Refused with a message, and only for a value that the driver would cut short.
        if (!holdsNul)
            finding("connection text refused:", failure.message());
        return 0;
    }
    if (holdsNul)
        finding("a value holding NUL was accepted:", text);
    // The driver manager is handed the text as a NUL-terminated string.
    if (text.contains(QChar(u'\0')))
        text.truncate(text.indexOf(QChar(u'\0')));
    const QList<Attribute> expected = {
        {QStringLiteral("Driver"), QStringLiteral("SQL Server")},
        {QStringLiteral("Server"), values[0]},
        {QStringLiteral("Database"), values[1]},
        {QStringLiteral("Uid"), values[2]},
        {QStringLiteral("Pwd"), values[3]},
        {QStringLiteral("TDS_Version"), QStringLiteral("7.4")},
    };
    QList<Attribute> parsed;
    if (!parseConnectionText(text, &parsed))
        finding("malformed connection text:", text);
    if (parsed != expected)
        finding("connection text does not read back as built:", text + QStringLiteral("\n  read ") + show(parsed)
                                                                  + QStringLiteral("\n  want ") + show(expected));
    return 0;
}
