#include "testsupport/SqlServerText.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace testsupport {

namespace {

QChar folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xff01 && u <= 0xff5e)
        c = QChar(char16_t(u - 0xfee0));
    else if (u == 0x3000)
        c = QChar(u' ');
    return c.toCaseFolded();
}

QString foldedText(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = folded(text.at(i));
    return out;
}

int compare(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    QString x = foldedText(QString::fromUtf8(static_cast<const char *>(a), lengthA));
    QString y = foldedText(QString::fromUtf8(static_cast<const char *>(b), lengthB));
    // '=' pads the shorter text with blanks: trailing blanks never decide.
    while (x.endsWith(u' '))
        x.chop(1);
    while (y.endsWith(u' '))
        y.chop(1);
    return x.compare(y);
}

/// One element of a pattern: a character, '_', '%', or a bracketed set.
struct Element
{
    enum Kind { Literal, One, Any, Set } kind = Literal;
    QChar c;
    QString set;     ///< single characters of the set
    QString ranges;  ///< pairs: from, to
    bool negated = false;

    bool matches(QChar v) const
    {
        switch (kind) {
        case Literal:
            return v == c;
        case One:
            return true;
        case Any:
            return false;
        case Set: {
            bool in = set.contains(v);
            for (qsizetype i = 0; !in && i + 1 < ranges.size(); i += 2)
                in = v >= ranges.at(i) && v <= ranges.at(i + 1);
            return in != negated;
        }
        }
        return false;
    }
};

QVector<Element> parse(const QString &pattern, QChar escape)
{
    QVector<Element> elements;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        Element e;
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            e.c = folded(pattern.at(++i));
        } else if (c == u'%') {
            e.kind = Element::Any;
        } else if (c == u'_') {
            e.kind = Element::One;
        } else if (c == u'[' && pattern.indexOf(u']', i + 1) > i + 1) {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            QString inside = pattern.mid(i + 1, close - i - 1);
            e.kind = Element::Set;
            if (inside.startsWith(u'^') && inside.size() > 1) {
                e.negated = true;
                inside.remove(0, 1);
            }
            for (qsizetype k = 0; k < inside.size(); ++k) {
                if (k + 2 < inside.size() && inside.at(k + 1) == u'-') {
                    e.ranges += folded(inside.at(k));
                    e.ranges += folded(inside.at(k + 2));
                    k += 2;
                } else {
                    e.set += folded(inside.at(k));
                }
            }
            i = close;
        } else {
            e.c = folded(c);
        }
        elements.append(e);
    }
    return elements;
}

bool matchFrom(const QVector<Element> &p, qsizetype pi, const QString &v, qsizetype vi)
{
    while (pi < p.size()) {
        if (p.at(pi).kind == Element::Any) {
            for (qsizetype k = vi; k <= v.size(); ++k)
                if (matchFrom(p, pi + 1, v, k))
                    return true;
            return false;
        }
        if (vi >= v.size() || !p.at(pi).matches(v.at(vi)))
            return false;
        ++pi;
        ++vi;
    }
    return vi == v.size();
}

QString argument(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// SQLite calls like(pattern, value[, escape]) for "value LIKE pattern [ESCAPE escape]".
void like(sqlite3_context *context, int count, sqlite3_value **values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    // The pattern is read once per statement, not once per row.
    auto *elements = static_cast<QVector<Element> *>(sqlite3_get_auxdata(context, 0));
    if (!elements) {
        const QString escape = count == 3 ? argument(values[2]) : QString();
        elements = new QVector<Element>(parse(argument(values[0]), escape.isEmpty() ? QChar() : escape.at(0)));
        sqlite3_set_auxdata(context, 0, elements, [](void *p) { delete static_cast<QVector<Element> *>(p); });
        elements = static_cast<QVector<Element> *>(sqlite3_get_auxdata(context, 0));
        if (!elements) {
            // SQLite may drop it at once; then this row reads the pattern itself.
            const QString again = count == 3 ? argument(values[2]) : QString();
            sqlite3_result_int(context, sqlServerLike(argument(values[1]), argument(values[0]),
                                                      again.isEmpty() ? QChar() : again.at(0)));
            return;
        }
    }
    sqlite3_result_int(context, matchFrom(*elements, 0, foldedText(argument(values[1])), 0));
}

} // namespace

bool sqlServerLike(const QString &value, const QString &pattern, QChar escape)
{
    return matchFrom(parse(pattern, escape), 0, foldedText(value), 0);
}

void installSqlServerText(sqlite3 *db)
{
    sqlite3_create_collation(db, "chinese_prc_ci_as", SQLITE_UTF8, nullptr, compare);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
}

QString withSqlServerCollation(const QString &script)
{
    static const QRegularExpression textColumn(QStringLiteral("\\b(n?(?:var)?char\\(\\d+\\))"),
                                               QRegularExpression::CaseInsensitiveOption);
    return QString(script).replace(textColumn, QStringLiteral("\\1 collate chinese_prc_ci_as"));
}

} // namespace testsupport
