/*
 * Gives a SQLite connection SQL Server's way of comparing, matching and storing Chinese text.
 * Comparison and LIKE both reduce their operands to one folded form, and LIKE then runs a parsed
 * pattern over it. Storage goes through GBK and back, applied by triggers that call a function
 * registered here. The collation must be registered before statements use columns declared with
 * it, so installSqlServerText() comes before running a script from withSqlServerCollation().
 * keepAsSqlServerStores() looks at the tables present when it is called, so it comes after they
 * are created.
 */
#include "testsupport/SqlServerText.h"

#include "data/CodePage.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace testsupport {

namespace {

/// A full-width or half-width form as its ordinary character (U+FF21 'Ａ' as 'A', U+3000 as a
/// blank, U+FF76 'ｶ' as 'カ', U+FF9E as the combining voiced mark, U+FFE5 '￥' as '¥').
QChar unwidened(QChar c)
{
    // Only the wide and narrow tags are undone; other compatibility forms, such as superscripts,
    // stay different from their plain characters.
    const QChar::Decomposition tag = c.decompositionTag();
    if (tag == QChar::Wide || tag == QChar::Narrow) {
        const QString plain = c.decomposition();
        if (plain.size() == 1)
            return plain.at(0);
    }
    return c;
}

/// Katakana as hiragana: the kana-insensitive compare takes them as one.
QChar hiragana(QChar c)
{
    const char16_t u = c.unicode();
    // The two kana blocks run in parallel 0x60 apart: U+30AB 'カ' becomes U+304B 'か'. Katakana
    // without a hiragana partner at that distance fall outside the ranges and stay.
    if ((u >= 0x30a1 && u <= 0x30f6) || u == 0x30fd || u == 0x30fe)
        return QChar(char16_t(u - 0x60));
    return c;
}

// Width goes first, because the kana and case steps expect ordinary characters: 'ｶ' becomes 'カ',
// then 'か'.
QChar folded(QChar c)
{
    return hiragana(unwidened(c)).toCaseFolded();
}

/// @p text as Chinese_PRC_CI_AS compares it: width, kana and letter case ignored. A kana
/// written half-width with its voiced mark apart (ｶﾞ) is the one character (が).
/// @p keep lists characters left as written, with their wide forms (a pattern's wildcards).
QString foldedText(const QString &text, QStringView keep = {})
{
    QString out;
    out.reserve(text.size());
    bool composed = false;
    for (const QChar c : text) {
        const QChar plain = unwidened(c);
        // A full-width '％' in a pattern is kept wide; narrowed to '%', it would turn into a
        // wildcard.
        if (!keep.isEmpty() && plain != c && keep.contains(plain)) {
            out += c;
            continue;
        }
        // U+3099 and U+309A are the combining voiced and semi-voiced marks. Only text holding one
        // is normalized below, so that the mark joins its kana into one character; other text
        // skips that step.
        composed = composed || plain.unicode() == 0x3099 || plain.unicode() == 0x309a;
        out += plain;
    }
    if (composed)
        out = out.normalized(QString::NormalizationForm_C);
    for (QChar &c : out)
        c = hiragana(c).toCaseFolded();
    return out;
}

// SQLite collation callback: the sign of the result orders the two texts, which come with explicit
// byte lengths. Folding comes before the blanks are cut, so a trailing U+3000 is already a plain
// blank and is dropped too.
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
        // '%' covers a run of characters, not one, so matchFrom() handles it before asking here.
        case Any:
            return false;
        case Set: {
            bool in = set.contains(v);
            // Ranges compare folded code units, two entries at a time: "[a-cx-z]" is held as
            // "acxz".
            for (qsizetype i = 0; !in && i + 1 < ranges.size(); i += 2)
                in = v >= ranges.at(i) && v <= ranges.at(i + 1);
            // For "[^a]", 'b' is not in the set, and false != true gives a match.
            return in != negated;
        }
        }
        return false;
    }
};

// Turns a pattern into elements that each stand for one character, except '%'. Folding runs over
// the whole pattern first, so kana with separate marks are joined before it is cut up, while
// wildcard characters keep the width they were written in.
QVector<Element> parse(const QString &written, QChar escape)
{
    QString keep = QStringLiteral("%_[]^-");
    if (!escape.isNull())
        keep += escape;
    const QString pattern = foldedText(written, keep);
    QVector<Element> elements;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        Element e;
        // The character after the escape is taken literally: with '!' as escape, "5!%" matches
        // only "5%". An escape at the very end has nothing to protect and is read as an ordinary
        // character.
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            e.c = folded(pattern.at(++i));
        } else if (c == u'%') {
            e.kind = Element::Any;
        } else if (c == u'_') {
            // A '[' that is never closed, or is directly followed by ']', fails this test and is
            // read as a literal.
            e.kind = Element::One;
        } else if (c == u'[' && pattern.indexOf(u']', i + 1) > i + 1) {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            QString inside = pattern.mid(i + 1, close - i - 1);
            e.kind = Element::Set;
            // A lone '^' in "[^]" is a member of the set, not a negation.
            if (inside.startsWith(u'^') && inside.size() > 1) {
                e.negated = true;
                inside.remove(0, 1);
            }
            for (qsizetype k = 0; k < inside.size(); ++k) {
                // A '-' makes a range only between two characters; in "[a-]" it is a plain member.
                // For "a-c" the pair "ac" is stored and k moves past all three.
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

// Matches the elements from pi on against the value from vi on. '%' tries each possible length,
// starting with none, and recurses for the rest: for "a%c" on "abcc" the first 'c' leaves text
// over, so the search goes on and succeeds with the last one.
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
    // The value must be used up as well, so "ab" does not match "ab ": trailing blanks count here,
    // unlike in compare().
    return vi == v.size();
}

QString argument(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// SQLite calls like(pattern, value[, escape]) for "value LIKE pattern [ESCAPE escape]".
void like(sqlite3_context *context, int count, sqlite3_value **values)
{
    // As in SQL generally, a NULL operand makes the result NULL, neither true nor false.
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
        // Ownership passes to SQLite, which may run the deleter within this call. The pointer is
        // therefore fetched again and the old one not used.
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

// Both forms of like are registered because SQLite passes the ESCAPE character as a third
// argument. Registering the name replaces the built-in LIKE on this connection only.
void installSqlServerText(sqlite3 *db)
{
    sqlite3_create_collation(db, "chinese_prc_ci_as", SQLITE_UTF8, nullptr, compare);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr);
}

QString storedAsSqlServer(const QString &value, int charLength)
{
    // The code page the server's answers are written in, so that what is stored and what is
    // sent agree on every character GBK lacks.
    thread_local const data::CodePage gbk(QStringLiteral("GBK"));
    // Length counts GBK bytes, not characters: "中文" takes 4 bytes, so char(6) adds two blanks.
    // Longer text is not cut.
    QByteArray bytes = gbk.fromText(value);
    if (charLength > 0 && bytes.size() < charLength)
        bytes += QByteArray(charLength - bytes.size(), ' ');
    return gbk.toText(bytes);
}

namespace {

void stored(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = storedAsSqlServer(argument(values[0]), sqlite3_value_int(values[1])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is destroyed on
    // return.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Collects one result column, numbered from 0, over all rows. A statement that cannot be prepared
// gives an empty list, and finalizing its null handle does nothing.
QStringList column(sqlite3 *db, const QString &sql, int at = 0)
{
    QStringList values;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, at)));
    }
    sqlite3_finalize(statement);
    return values;
}

// A quote inside a name is doubled, as SQL requires within a quoted identifier.
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

void keepAsSqlServerStores(sqlite3 *db)
{
    // The triggers call this function by name, and a registration lasts only as long as its
    // connection. Another connection writing to these tables has to register it too.
    sqlite3_create_function(db, "sqlserver_stored", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, stored, nullptr,
                            nullptr);
    // The pattern covers the whole declared type, so the leading 'n' keeps nvarchar(20) and
    // nchar(20) out. The first group, "var", tells varchar from char; the second holds the length.
    static const QRegularExpression byteText(QRegularExpression::anchoredPattern(
                                                 QStringLiteral("(var)?char(?:\\s*\\(\\s*(\\d+|max)\\s*\\))?(\\s.*)?")),
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList tables = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                         "name NOT LIKE 'sqlite%'"));
    const QStringList triggers = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    for (const QString &table : tables) {
        const QString info = QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table));
        const QStringList names = column(db, info, 1);
        // table_info gives the name in column 1 and the type in column 2, in the same row order,
        // so the two lists share an index.
        const QStringList types = column(db, info, 2);
        for (int i = 0; i < names.size() && i < types.size(); ++i) {
            const QRegularExpressionMatch match = byteText.match(types.at(i));
            if (!match.hasMatch())
                continue;
            const bool isChar = match.captured(1).isEmpty();
            // char without a length means char(1), as in SQL Server; 0 for varchar turns padding
            // off.
            const int length = isChar ? qMax(1, match.captured(2).toInt()) : 0;
            const QString trigger = QStringLiteral("sqlserver_stored_%1_%2").arg(table, names.at(i));
            // An existing insert trigger marks the column as done, so a repeated call neither
            // converts its rows again nor creates a trigger twice.
            if (triggers.contains(trigger + QLatin1String("_i")))
                continue;
            const QString t = quotedName(table), c = quotedName(names.at(i));
            const QString set = QStringLiteral("UPDATE %1 SET %2 = sqlserver_stored(%2, %3)").arg(t, c).arg(length);
            // The same UPDATE serves three times: alone it converts the rows already there, and
            // inside each trigger the rowid limits it to the row just written.
            const QString sql = QStringLiteral("%1;"
                                               "CREATE TRIGGER %2 AFTER INSERT ON %3 BEGIN %1 WHERE rowid = NEW.rowid; END;"
                                               "CREATE TRIGGER %4 AFTER UPDATE OF %5 ON %3 BEGIN %1 WHERE rowid = NEW.rowid; END;")
                                    .arg(set, quotedName(trigger + QLatin1String("_i")), t,
                                         quotedName(trigger + QLatin1String("_u")), c);
            sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
}

// Puts the matched type back as written and adds the collation after it: "name nvarchar(20)"
// becomes "name nvarchar(20) collate chinese_prc_ci_as". It works on a copy because replace()
// edits in place.
QString withSqlServerCollation(const QString &script)
{
    static const QRegularExpression textColumn(QStringLiteral("\\b(n?(?:var)?char\\(\\d+\\))"),
                                               QRegularExpression::CaseInsensitiveOption);
    return QString(script).replace(textColumn, QStringLiteral("\\1 collate chinese_prc_ci_as"));
}

} // namespace testsupport
