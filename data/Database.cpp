#include "data/Database.h"

#include "data/ConnectionAttributes.h"
#include "data/DatabaseBackend.h"
#include "data/Failure.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace data {

Connection::Backend::~Backend() = default;

void Connection::Backend::attach(Query::Cursor *cursor)
{
    m_cursors.push_back(cursor);
}

void Connection::Backend::detach(Query::Cursor *cursor)
{
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), cursor), m_cursors.end());
}

void Connection::Backend::releaseCursors()
{
    // release() detaches, which shrinks the list.
    while (!m_cursors.empty())
        m_cursors.back()->release();
}

Query::Cursor::Cursor(Connection::Backend *backend) : m_backend(backend)
{
    m_backend->attach(this);
}

Query::Cursor::~Cursor()
{
    if (m_backend)
        m_backend->detach(this);
}

void Query::Cursor::leaveBackend()
{
    if (m_backend)
        m_backend->detach(this);
    m_backend = nullptr;
    atEnd = true;
}

bool isJetText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String("Provider=Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive);
}

namespace {

// The values of the Pwd/Password attributes of an ODBC connection text, each as written and
// as the driver reads it, longest first, so that a braced form is masked whole before its
// inner value.
QStringList passwordForms(const QString &text)
{
    QStringList forms;
    for (const ConnectionAttribute &attribute : readConnectionAttributes(text, AttributeQuoting::Braces)) {
        if (attribute.key.compare(QLatin1String("pwd"), Qt::CaseInsensitive) != 0
            && attribute.key.compare(QLatin1String("password"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &form : {attribute.raw, attribute.value, attribute.value.trimmed()})
            if (!form.isEmpty() && !forms.contains(form))
                forms << form;
    }
    std::sort(forms.begin(), forms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return forms;
}

// Letters of a word written with blanks between words; a Chinese character is a word of its
// own, since Chinese text has no blanks to mark where a password stands.
bool isWordCharacter(QChar c)
{
    return (c.isLetterOrNumber() && c.script() != QChar::Script_Han) || c == u'_';
}

// Replaces @p form in @p message where it stands as a value of its own: where its first or
// last character belongs to a word, the neighbour on that side must not, so that a short
// password never masks letters inside other words ("o" in "open").
void maskWhole(QString &message, const QString &form)
{
    const QString mask = QStringLiteral("***");
    qsizetype from = 0;
    while ((from = message.indexOf(form, from)) >= 0) {
        const qsizetype end = from + form.size();
        const bool startsClean = !isWordCharacter(form.front()) || from == 0 || !isWordCharacter(message.at(from - 1));
        const bool endsClean = !isWordCharacter(form.back()) || end == message.size() || !isWordCharacter(message.at(end));
        if (startsClean && endsClean) {
            message.replace(from, form.size(), mask);
            from += mask.size();
        } else {
            ++from;
        }
    }
}

} // namespace

QString withoutPassword(QString message, const QString &connectionText)
{
    for (const QString &form : passwordForms(connectionText))
        maskWhole(message, form);
    return message;
}

// ---------------------------------------------------------------------------------------------

Connection::Connection(QObject *parent) : QObject(parent) {}

// Closes without emitting disconnected(): the receivers may already be half destroyed when
// the owner tears its children down.
Connection::~Connection() = default;

void Connection::setConnectionText(const QString &text)
{
    m_text = text;
}

QString Connection::connectionText() const
{
    return m_text;
}

void Connection::setLoginTimeout(int seconds)
{
    m_loginTimeout = seconds;
}

int Connection::loginTimeout() const
{
    return m_loginTimeout;
}

void Connection::open()
{
    // Opening an open connection reconnects with the current text.
    close();
    if (isJetText(m_text))
        m_backend = openStoreFile(m_text);
    else
        m_backend = openOdbc(m_text, m_loginTimeout);
}

void Connection::close()
{
    if (!m_backend)
        return;
    m_backend.reset();
    Q_EMIT disconnected();
}

bool Connection::isOpen() const
{
    return m_backend != nullptr;
}

Connection::Backend *Connection::backend() const
{
    return m_backend.get();
}

QString Connection::quoteIdentifier(const QString &name) const
{
    if (!m_backend)
        throw Failure(QCoreApplication::translate("Database", "The connection is not open."));
    const QString quote = m_backend->identifierQuote();
    if (quote.isEmpty())
        return name;
    QString doubled = name;
    doubled.replace(quote, quote + quote);
    return quote + doubled + quote;
}

// ---------------------------------------------------------------------------------------------

Query::Query() = default;

Query::Query(Connection *connection) : m_connection(connection) {}

Query::~Query()
{
    m_cursor.reset();
    m_own.reset();
}

void Query::setConnection(Connection *connection)
{
    m_connection = connection;
    m_ownText.clear();
}

void Query::setConnectionText(const QString &text)
{
    m_connection = nullptr;
    m_ownText = text;
}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
}

QString Query::sql() const
{
    return m_sql;
}

void Query::clearBindings()
{
    m_binds.clear();
}

void Query::addBindValue(const QString &value)
{
    m_binds << value;
}

void Query::ensureConnection()
{
    if (m_connection) {
        if (!m_connection->isOpen())
            throw Failure(QCoreApplication::translate("Database", "The query cannot run: its connection is closed."));
        return;
    }
    if (m_ownText.isEmpty())
        throw Failure(QCoreApplication::translate("Database", "The query cannot run: it has no connection."));
    if (m_own && m_own->isOpen() && m_own->connectionText() != m_ownText)
        m_own->close();
    if (!m_own)
        m_own = std::make_unique<Connection>();
    if (!m_own->isOpen()) {
        m_own->setConnectionText(m_ownText);
        m_own->open();
    }
}

void Query::open()
{
    m_cursor.reset();
    ensureConnection();
    Connection *connection = m_connection ? m_connection : m_own.get();
    // A query that opened its own connection does not keep it after a failed run.
    auto closeOwn = qScopeGuard([this] {
        if (m_own)
            m_own->close();
    });
    std::unique_ptr<Cursor> cursor = connection->backend()->run(m_sql, m_binds);
    cursor->empty = !cursor->fetch();
    m_cursor = std::move(cursor);
    closeOwn.dismiss();
}

bool Query::isOpen() const
{
    return m_cursor && m_cursor->attached();
}

void Query::close()
{
    m_cursor.reset();
    if (m_own)
        m_own->close();
}

void Query::next()
{
    if (!isOpen())
        throw Failure(QCoreApplication::translate("Database", "The query is not open."));
    if (!m_cursor->atEnd)
        m_cursor->fetch();
}

bool Query::atEnd() const
{
    return !m_cursor || m_cursor->atEnd;
}

bool Query::isEmpty() const
{
    return !m_cursor || m_cursor->empty;
}

qint64 Query::rowsFetched() const
{
    return m_cursor ? m_cursor->rows : 0;
}

int Query::columnCount() const
{
    return m_cursor ? int(m_cursor->names.size()) : 0;
}

QString Query::columnName(int column) const
{
    if (!m_cursor || column < 0 || column >= m_cursor->names.size())
        throw Failure(QCoreApplication::translate("Database", "The query has no column %1.").arg(column));
    return m_cursor->names.at(column);
}

int Query::column(const QString &name) const
{
    if (m_cursor) {
        for (int i = 0; i < m_cursor->names.size(); ++i) {
            if (m_cursor->names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    throw Failure(QCoreApplication::translate("Database", "The query has no column named \"%1\".").arg(name));
}

namespace {

void requireRow(const Query::Cursor *cursor, int column)
{
    if (!cursor || cursor->atEnd)
        throw Failure(QCoreApplication::translate("Database", "The query has no current row."));
    if (column < 0 || column >= cursor->values.size())
        throw Failure(QCoreApplication::translate("Database", "The query has no column %1.").arg(column));
}

} // namespace

bool Query::isBinary(int column) const
{
    return m_cursor && column >= 0 && size_t(column) < m_cursor->binary.size() && m_cursor->binary[size_t(column)];
}

bool Query::isNull(int column) const
{
    requireRow(m_cursor.get(), column);
    return m_cursor->nulls[column] != 0;
}

QString Query::text(int column) const
{
    requireRow(m_cursor.get(), column);
    return m_cursor->values.at(column);
}

QStringView Query::textView(int column) const
{
    requireRow(m_cursor.get(), column);
    return m_cursor->values.at(column);
}

const QString *Query::rowTexts() const
{
    return m_cursor && !m_cursor->atEnd ? m_cursor->values.constData() : nullptr;
}

const char *Query::rowNulls() const
{
    return m_cursor && !m_cursor->atEnd ? m_cursor->nulls.data() : nullptr;
}

double Query::number(int column) const
{
    requireRow(m_cursor.get(), column);
    if (m_cursor->nulls[column])
        return 0.0;
    const QString &value = m_cursor->values.at(column);
    if (value.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!ok)
        throw Failure(QCoreApplication::translate("Database", "The value \"%1\" of column \"%2\" is not a number.")
                          .arg(value, m_cursor->names.at(column)));
    return result;
}

qint64 Query::execute()
{
    m_cursor.reset();
    ensureConnection();
    Connection *connection = m_connection ? m_connection : m_own.get();
    return connection->backend()->execute(m_sql, m_binds);
}

// ---------------------------------------------------------------------------------------------

void inTransaction(Connection &connection, const std::function<void()> &work)
{
    Connection::Backend *backend = connection.backend();
    if (!backend)
        throw Failure(QCoreApplication::translate("Database", "The transaction cannot start: the connection is closed."));
    if (backend->transactionDepth > 0) {
        // Nested: the outermost call decides.
        ++backend->transactionDepth;
        const auto leave = qScopeGuard([backend] { --backend->transactionDepth; });
        work();
        return;
    }
    backend->begin();
    backend->transactionDepth = 1;
    // Until the commit succeeds, leaving rolls back: a failed rollback must not hide the
    // failure that caused it, so its own failure is dropped.
    auto rollBack = qScopeGuard([&connection, backend] {
        // The work may have closed the connection, and the backend with it.
        if (connection.backend() != backend)
            return;
        backend->transactionDepth = 0;
        try {
            backend->rollback();
        } catch (const std::exception &) {
        }
    });
    work();
    if (connection.backend() != backend) {
        rollBack.dismiss();
        throw Failure(QCoreApplication::translate("Database", "The transaction was lost: the connection closed during it."));
    }
    backend->transactionDepth = 0;
    backend->commit();
    rollBack.dismiss();
}

qint64 executeBound(Connection &connection, const QString &sql, const QStringList &values)
{
    Query query(&connection);
    query.setSql(sql);
    for (const QString &value : values)
        query.addBindValue(value);
    return query.execute();
}

QList<QStringList> textRows(Connection &connection, const QString &sql, const QStringList &values)
{
    Query query(&connection);
    query.setSql(sql);
    for (const QString &value : values)
        query.addBindValue(value);
    query.open();
    QList<QStringList> result;
    for (; !query.atEnd(); query.next()) {
        QStringList row;
        row.reserve(query.columnCount());
        for (int c = 0; c < query.columnCount(); ++c)
            row << query.text(c);
        result << row;
    }
    query.close();
    return result;
}

} // namespace data
