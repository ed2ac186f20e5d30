/*
 * Rewrites one T-SQL statement as SQLite's SQL, and answers syntax that only SQLite knows with an
 * error as SQL Server words it. The text is first split into tokens, then walked once from left to
 * right, each step writing its output and returning the last token it used up. Text that belongs
 * further on, such as a LIMIT made from TOP, is parked under a token index and written when the
 * walk gets there. The first refusal stops the walk. This is matching on neighbouring tokens, not
 * a parser, so what no rule knows passes through as written.
 */
#include "testsupport/TsqlText.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <map>
#include <vector>

namespace testsupport {

namespace {

// The kind keeps quoted names apart from keywords: [TOP] is a Name, so no keyword rule applies to
// it.
struct Token
{
    enum Kind { Space, String, Name, Word, Number, Param, Punct } kind = Space;
    QString text;  ///< as written; a String without its N prefix, a Name without its brackets
};

// Letters of any script count, so Chinese table names are words. '@' is left out because it opens
// a Param.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
}

// Runs of white space and comments each shrink to one space, which keeps the words around them
// apart. A string, bracketed name or block comment that is never closed runs to the end of the
// text.
std::vector<Token> tokens(const QString &s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            out.push_back({Token::Space, QStringLiteral(" ")});
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            out.push_back({Token::Space, QStringLiteral(" ")});
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.push_back({Token::Space, QStringLiteral(" ")});
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s.at(i + 1) == u'\'')) {
            // Skips the N prefix, which SQLite does not know. This branch has to come before the
            // word branch, or the N would become a word of its own.
            if (c != u'\'')
                ++i;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (s.at(j) == u'\'') {
                    // A doubled quote is part of the string: 'it''s' stays one token and keeps
                    // both quotes, as SQLite escapes them in the same way.
                    if (j + 1 < n && s.at(j + 1) == u'\'')
                        ++j;
                    else
                        break;
                }
            }
            out.push_back({Token::String, s.mid(i, j + 1 - i)});
            i = j + 1;
        } else if (c == u'[') {
            qsizetype j = i + 1;
            QString name;
            for (; j < n; ++j) {
                if (s.at(j) == u']') {
                    // "]]" stands for one bracket inside the name: [a]]b] gives a]b.
                    if (j + 1 < n && s.at(j + 1) == u']') {
                        name += u']';
                        ++j;
                        continue;
                    }
                    break;
                }
                name += s.at(j);
            }
            out.push_back({Token::Name, name});
            i = j + 1;
        } else if (c == u'"') {
            qsizetype j = s.indexOf(u'"', i + 1);
            if (j < 0)
                j = n - 1;
            out.push_back({Token::Name, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c == u'@') {
            ++i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            out.push_back({Token::Param, s.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (s.at(i).isDigit() || s.at(i) == u'.'))
                ++i;
            out.push_back({Token::Number, s.mid(start, i - start)});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s.at(i)))
                ++i;
            out.push_back({Token::Word, s.mid(start, i - start)});
        } else {
            static const QStringList pairs{QStringLiteral("||"), QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("==")};
            // Two-character operators must stay whole, as emit recognizes "||" only as one token.
            const QString two = s.mid(i, 2);
            i += pairs.contains(two) ? 2 : 1;
            out.push_back({Token::Punct, s.mid(start, i - start)});
        }
    }
    return out;
}

// Serves one statement: output, parked text and error gather in the members and are never reset.
class Reader
{
public:
    explicit Reader(const QString &tsql) : m_tokens(tokens(tsql)) {}

    TsqlStatement read()
    {
        TsqlStatement result;
        const int first = next(-1);
        // Has to be known before the walk, because emitWord treats column types differently inside
        // CREATE TABLE.
        result.createsTable = first >= 0 && isWord(first, "CREATE") && isWord(next(first), "TABLE");
        m_createTable = result.createsTable;
        if (first >= 0) {
            result.verb = m_tokens[size_t(first)].text.toUpper();
            int object = next(first);
            // Steps over INTO, FROM or TABLE and then a dbo prefix: "INSERT INTO dbo.Goods" gives
            // the verb INSERT and the object Goods, and so does "INSERT Goods".
            if (isWord(object, "INTO") || isWord(object, "FROM") || isWord(object, "TABLE"))
                object = next(object);
            if (object >= 0 && m_tokens[size_t(object)].text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
                && isPunct(next(object), "."))
                object = next(next(object));
            if (object >= 0)
                result.object = m_tokens[size_t(object)].text;
        }
        for (int i = 0; i < int(m_tokens.size()); ++i) {
            // Parked text is written only for an index at which this loop stops; under a token
            // that emit skips it would be lost.
            emitBefore(i);
            if (!m_error.text.isEmpty())
                break;
            i = emit(i);
            if (!m_error.text.isEmpty())
                break;
        }
        // Covers the index just past the last token, which scopeEnd returns when nothing closes
        // the statement earlier.
        emitBefore(int(m_tokens.size()));
        if (!m_error.text.isEmpty()) {
            result.refusal = m_error;
            return result;
        }
        result.sqlite = m_out;
        return result;
    }

private:
    // Gives -1 when only space follows. isWord and isPunct accept that and answer false, but
    // next(-1) starts over at the first token, so check a result before stepping on from it.
    int next(int i) const
    {
        for (++i; i < int(m_tokens.size()); ++i)
            if (m_tokens[size_t(i)].kind != Token::Space)
                return i;
        return -1;
    }

    int previous(int i) const
    {
        for (--i; i >= 0; --i)
            if (m_tokens[size_t(i)].kind != Token::Space)
                return i;
        return -1;
    }

    bool isWord(int i, const char *word) const
    {
        return i >= 0 && m_tokens[size_t(i)].kind == Token::Word
            && m_tokens[size_t(i)].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isPunct(int i, const char *punct) const
    {
        return i >= 0 && m_tokens[size_t(i)].kind == Token::Punct && m_tokens[size_t(i)].text == QLatin1String(punct);
    }

    /// The token that closes the parenthesis opened at @p open.
    int closing(int open) const
    {
        int depth = 0;
        for (int i = open; i < int(m_tokens.size()); ++i) {
            if (isPunct(i, "("))
                ++depth;
            else if (isPunct(i, ")") && --depth == 0)
                return i;
        }
        // A parenthesis left open ends at the last token, so callers still get a valid index.
        return int(m_tokens.size()) - 1;
    }

    /// Where the statement part that starts at @p from ends: a ')' closing an outer
    /// parenthesis, a ';', or the end.
    int scopeEnd(int from) const
    {
        // In "(SELECT TOP 1 a FROM t) x", counted from behind the 1, the ')' takes the depth to -1
        // and ends the part. A ';' counts only at depth 0.
        int depth = 0;
        for (int i = from; i < int(m_tokens.size()); ++i) {
            if (isPunct(i, "("))
                ++depth;
            else if (isPunct(i, ")") && --depth < 0)
                return i;
            else if (depth == 0 && isPunct(i, ";"))
                return i;
        }
        return int(m_tokens.size());
    }

    // Uses SQL Server's number and severity for a syntax error. Setting the error is enough to
    // stop read(), whatever index the caller then returns.
    void refuse(const QString &near)
    {
        m_error = {102, 15, QStringLiteral("Incorrect syntax near '%1'.").arg(near)};
    }

    void emitBefore(int i)
    {
        const auto it = m_inserts.find(i);
        if (it != m_inserts.end())
            m_out += it->second;
    }

    void out(const QString &text) { m_out += text; }

    /// Writes token @p i (and what it takes along); returns the last token it consumed.
    int emit(int i)
    {
        const Token &t = m_tokens[size_t(i)];
        switch (t.kind) {
        case Token::Space:
        case Token::Number:
            out(t.text);
            return i;
        case Token::String:
            out(t.text);
            return i;
        case Token::Name:
            // Drops the prefix together with its dot, as SQLite would look for an attached
            // database called dbo.
            if (t.text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0 && isPunct(next(i), "."))
                return next(i);
            // Brackets become double quotes, and a quote inside the name is doubled: [a"b] turns
            // into "a""b".
            out(QLatin1Char('"') + QString(t.text).replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"'));
            return i;
        case Token::Param:
            // @P1 becomes ?1, which keeps its number however often or in what order it appears.
            // Other names stay, as SQLite accepts @name parameters too.
            if (t.text.size() > 2 && t.text.at(1) == u'P' && t.text.mid(2).toInt() > 0)
                out(QLatin1Char('?') + t.text.mid(2));
            else
                out(t.text);
            return i;
        case Token::Punct:
            if (t.text == QLatin1String("||")) {
                refuse(QStringLiteral("|"));
                return i;
            }
            out(t.text);
            return i;
        case Token::Word:
            return emitWord(i);
        }
        return i;
    }

    // The rules look at the word and its neighbours. One whose context does not fit lets the word
    // fall through, in the end to the plain output at the bottom.
    int emitWord(int i)
    {
        const QString &text = m_tokens[size_t(i)].text;
        const QString word = text.toUpper();
        const int after = next(i);
        static const QSet<QString> sqliteOnly{QStringLiteral("LIMIT"), QStringLiteral("AUTOINCREMENT"),
                                              QStringLiteral("RETURNING"), QStringLiteral("GLOB"),
                                              QStringLiteral("PRAGMA"), QStringLiteral("VACUUM")};
        // Refused wherever it stands as a bare word; a column of that name passes in brackets.
        if (sqliteOnly.contains(word)) {
            refuse(text);
            return i;
        }
        static const QSet<QString> sqliteFunctions{
            QStringLiteral("IFNULL"), QStringLiteral("STRFTIME"), QStringLiteral("LAST_INSERT_ROWID"),
            QStringLiteral("JULIANDAY"), QStringLiteral("GROUP_CONCAT"), QStringLiteral("INSTR"),
            QStringLiteral("SUBSTR"), QStringLiteral("PRINTF"), QStringLiteral("CHANGES"),
            QStringLiteral("TOTAL_CHANGES"), QStringLiteral("RANDOMBLOB"), QStringLiteral("TYPEOF")};
        // The parenthesis decides: a column called Changes is let through, a call of CHANGES() is
        // not.
        if (sqliteFunctions.contains(word) && isPunct(after, "(")) {
            m_error = {195, 15, QStringLiteral("'%1' is not a recognized built-in function name.").arg(text)};
            return i;
        }
        if ((word == QLatin1String("INSERT") && isWord(after, "OR"))
            || (word == QLatin1String("ON") && isWord(after, "CONFLICT"))) {
            refuse(m_tokens[size_t(after)].text);
            return i;
        }
        // Only the statement is refused; the function REPLACE(...) exists on both sides and
        // passes.
        if (word == QLatin1String("REPLACE") && isWord(after, "INTO")) {
            refuse(text);
            return i;
        }
        if (word == QLatin1String("DBO") && isPunct(after, "."))
            return after;
        // A common table expression has a name after WITH, so it does not come here. The first
        // hint decides for the whole list: "WITH (UPDLOCK, HOLDLOCK)" disappears from the output.
        if (word == QLatin1String("WITH") && isPunct(after, "(")) {
            static const QSet<QString> hints{QStringLiteral("UPDLOCK"), QStringLiteral("HOLDLOCK"),
                                             QStringLiteral("ROWLOCK"), QStringLiteral("NOLOCK"),
                                             QStringLiteral("READPAST"), QStringLiteral("XLOCK"),
                                             QStringLiteral("TABLOCK"), QStringLiteral("SERIALIZABLE")};
            const int hint = next(after);
            if (hint >= 0 && hints.contains(m_tokens[size_t(hint)].text.toUpper()))
                return closing(after);
        }
        if (word == QLatin1String("TOP")) {
            const int before = previous(i);
            if (isWord(before, "SELECT") || isWord(before, "DISTINCT")) {
                int last = after;
                QString count;
                if (isPunct(after, "(")) {
                    last = closing(after);
                    // These tokens never reach emit, so parameters are converted here: TOP (@P2)
                    // gives the count ?2.
                    for (int k = after + 1; k < last; ++k)
                        count += m_tokens[size_t(k)].kind == Token::Param ? QLatin1Char('?') + m_tokens[size_t(k)].text.mid(2)
                                                                           : m_tokens[size_t(k)].text;
                } else if (after >= 0) {
                    count = m_tokens[size_t(after)].text;
                }
                // The limit goes to the end of its own SELECT, so one in a subquery stays inside
                // the parentheses: "SELECT TOP 5 a FROM t" ends in LIMIT 5.
                m_inserts[scopeEnd(last + 1)] += QStringLiteral(" LIMIT ") + count + u' ';
                return last;
            }
        }
        if (word == QLatin1String("IDENTITY") && isPunct(after, "(")) {
            // "id int IDENTITY(1,1) PRIMARY KEY": the type written before is replaced.
            int end = closing(after);
            const int type = previous(i);
            // Takes back the type and the one space after it: "id int " shrinks to "id ". SQLite
            // allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the written type cannot
            // stay.
            if (type >= 0)
                m_out.chop(m_tokens[size_t(type)].text.size() + 1);
            out(QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"));
            int k = next(end);
            // The replacement already declares the key, so a PRIMARY KEY written here is
            // swallowed, or the column would declare it twice.
            if (isWord(k, "PRIMARY") && isWord(next(k), "KEY")) {
                end = next(k);
                k = next(end);
                if (isWord(k, "CLUSTERED") || isWord(k, "NONCLUSTERED"))
                    end = k;
            }
            return end;
        }
        if ((word == QLatin1String("SCOPE_IDENTITY") || word == QLatin1String("SYSUTCDATETIME")
             || word == QLatin1String("GETUTCDATE"))
            && isPunct(after, "(") && isPunct(next(after), ")")) {
            // SQLite's 'now' is in UTC, as both time functions are, and %f adds milliseconds.
            out(word == QLatin1String("SCOPE_IDENTITY") ? QStringLiteral("last_insert_rowid()")
                                                        : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now')"));
            return next(after);
        }
        if ((word == QLatin1String("DATETIME2") || word == QLatin1String("DATETIME")) && !m_createTable
            && isWord(previous(i), "AS")) {
            // CAST(? AS datetime2): SQLite would read the text as a number.
            out(QStringLiteral("TEXT"));
            return i;
        }
        // Goes straight to the output, so the refusal of IFNULL above, meant for the incoming
        // text, does not apply.
        if (word == QLatin1String("ISNULL") && isPunct(after, "(")) {
            out(QStringLiteral("ifnull"));
            return i;
        }
        if (word == QLatin1String("BEGIN") || word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
            out(word);
            int last = i;
            // The keyword and a transaction name after it are dropped: "COMMIT TRAN t1" becomes
            // COMMIT.
            if (isWord(after, "TRAN") || isWord(after, "TRANSACTION") || isWord(after, "WORK")) {
                last = after;
                const int name = next(after);
                if (name >= 0 && m_tokens[size_t(name)].kind == Token::Word)
                    last = name;
            }
            return last;
        }
        if (word == QLatin1String("OUTPUT")) {
            // "OUTPUT inserted.a, inserted.b" before VALUES, SELECT, WHERE or FROM: RETURNING at the end.
            QStringList columns;
            int k = after;
            while (isWord(k, "INSERTED") && isPunct(next(k), ".")) {
                const int column = next(next(k));
                if (column < 0)
                    break;
                columns << m_tokens[size_t(column)].text;
                k = next(column);
                if (!isPunct(k, ","))
                    break;
                k = next(k);
            }
            if (columns.isEmpty()) {
                refuse(text);
                return i;
            }
            // "INSERT INTO t (a) OUTPUT inserted.id VALUES (@P1)" becomes "INSERT INTO t (a)
            // VALUES (?1) RETURNING id". As parked text it escapes the refusal of RETURNING.
            m_inserts[scopeEnd(k)] += QStringLiteral(" RETURNING ") + columns.join(u',') + u' ';
            // Resumes right behind the column list, so the space before the next word is still
            // written.
            return previous(k);
        }
        if (word == QLatin1String("INFORMATION_SCHEMA") && isPunct(after, ".") && isWord(next(after), "TABLES")) {
            // A subquery in place of the view lets conditions on these three columns work
            // unchanged.
            out(QStringLiteral("(SELECT name AS TABLE_NAME, 'dbo' AS TABLE_SCHEMA, 'BASE TABLE' AS TABLE_TYPE "
                               "FROM sqlite_master WHERE type = 'table')"));
            return next(after);
        }
        static const QSet<QString> textTypes{QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                             QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR"),
                                             QStringLiteral("VARBINARY")};
        if (textTypes.contains(word) && m_createTable) {
            out(text);
            int last = i;
            if (isPunct(after, "(")) {
                last = closing(after);
                const int length = next(after);
                // "(MAX)" is left out, as SQLite takes only numbers after a type name; any other
                // length is copied.
                if (!isWord(length, "MAX")) {
                    for (int k = after; k <= last; ++k)
                        out(m_tokens[size_t(k)].text);
                }
            }
            // The SQLite connection needs a collation registered under this name, or comparing
            // such columns fails. Binary columns get none.
            if (word != QLatin1String("VARBINARY"))
                out(QStringLiteral(" collate chinese_prc_ci_as"));
            return last;
        }
        out(text);
        return i;
    }

    std::vector<Token> m_tokens;
    std::map<int, QString> m_inserts;  ///< text written before the token of that index
    QString m_out;
    // An empty text means no error so far.
    TsqlError m_error;
    bool m_createTable = false;
};

} // namespace

// Check the refusal before using the SQLite text, which is filled in only when nothing was
// refused.
TsqlStatement sqliteOfTsql(const QString &tsql)
{
    return Reader(tsql).read();
}

} // namespace testsupport
