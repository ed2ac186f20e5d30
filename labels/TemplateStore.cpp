/*
 * Keeps label templates as name and text rows in an SQLite table, and a running serial number for
 * each template in a second table. Nothing is cached: every call works from the connection text
 * held by the store, reads through a query of their own and writes through a connection opened for
 * that one call. Saving changes an existing row only, so a new name has to go through addTemplate
 * first.
 */
#include "labels/TemplateStore.h"

#include "data/Database.h"

#include <functional>

namespace labels {

namespace {

/// Runs one writing statement in a transaction of its own connection. @return rows affected.
qint64 write(const QString &connectionText, const QString &sql, const QStringList &values)
{
    data::Connection connection;
    connection.setConnectionText(connectionText);
    connection.open();
    qint64 affected = 0;
    data::inTransaction(connection, [&] {
        data::Query query(&connection);
        query.setSql(sql);
        for (const QString &value : values)
            query.addBindValue(value);
        // The count leaves the lambda through the captured variable; callers use it to tell
        // whether a row matched.
        affected = query.execute();
    });
    connection.close();
    return affected;
}

} // namespace

TemplateStore::TemplateStore(QString connectionText)
    : m_connectionText(std::move(connectionText))
{
}

QStringList TemplateStore::listNames() const
{
    data::Query query;
    query.setConnectionText(m_connectionText);
    query.setSql(QStringLiteral("SELECT 名称 FROM 模板"));
    query.open();
    QStringList names;
    for (; !query.atEnd(); query.next())
        names << query.text(0);
    query.close();
    return names;
}

QString TemplateStore::readContent(const QString &name) const
{
    // A missing template and one with empty text look the same here; findContent tells them apart.
    return findContent(name).value_or(QString());
}

std::optional<QString> TemplateStore::findContent(const QString &name) const
{
    data::Query query;
    query.setConnectionText(m_connectionText);
    query.setSql(QStringLiteral("SELECT 内容 FROM 模板 WHERE 名称 = ?"));
    query.addBindValue(name);
    query.open();
    std::optional<QString> content;
    // No row leaves the optional unset, while a row with empty text still yields a value.
    if (!query.atEnd())
        content = query.text(0);
    query.close();
    return content;
}

void TemplateStore::addTemplate(const QString &name, const QString &content)
{
    write(m_connectionText, QStringLiteral("INSERT INTO 模板 (名称, 内容) VALUES (?, ?)"),
          {name, content});
}

qint64 TemplateStore::deleteTemplate(const QString &name)
{
    // Every row holding the name goes, unlike saveContent, which writes one; the result may
    // therefore exceed 1.
    return write(m_connectionText, QStringLiteral("DELETE FROM 模板 WHERE 名称 = ?"), {name});
}

bool TemplateStore::saveContent(const QString &name, const QString &content)
{
    // The sub-select picks the same first row that findContent reads, so a name held by
    // several rows has exactly that row written.
    const qint64 affected = write(
        m_connectionText,
        QStringLiteral("UPDATE 模板 SET 内容 = ? WHERE rowid = "
                       "(SELECT rowid FROM 模板 WHERE 名称 = ? LIMIT 1)"),
        {content, name});
    // False means that no row has this name, and nothing was added.
    return affected > 0;
}

qint64 TemplateStore::reserveSerials(const QString &name, qint64 count) const
{
    data::Connection connection;
    connection.setConnectionText(m_connectionText);
    connection.open();
    qint64 last = 0;
    data::inTransaction(connection, [&] {
        data::Query create(&connection);
        create.setSql(QStringLiteral("CREATE TABLE IF NOT EXISTS template_serials (template TEXT PRIMARY KEY, "
                                     "last_serial INTEGER NOT NULL)"));
        // Created on first use, so a store without the table needs no separate upgrade step; later
        // calls leave it as it is.
        create.execute();
        // The write comes first, so that the transaction holds the store's write lock before
        // it reads: two counters never read the same last number.
        data::Query take(&connection);
        // A new name starts with last_serial = count; for a known one, the unqualified last_serial
        // is the stored value and excluded.last_serial the count just offered.
        take.setSql(QStringLiteral("INSERT INTO template_serials (template, last_serial) VALUES (?, ?) "
                                   "ON CONFLICT (template) DO UPDATE SET last_serial = last_serial + excluded.last_serial"));
        take.addBindValue(name);
        take.addBindValue(QString::number(count));
        take.execute();
        data::Query read(&connection);
        read.setSql(QStringLiteral("SELECT last_serial FROM template_serials WHERE template = ?"));
        read.addBindValue(name);
        read.open();
        // The row is sure to exist, as the statement above wrote it in this same transaction.
        last = read.text(0).toLongLong();
    });
    connection.close();
    // The table holds the last number taken, so the first of the run is worked back: with 10
    // stored and a count of 5, last is 15 and the run is 11 to 15. A new name gives 5 - 5 + 1 = 1.
    return last - count + 1;
}

} // namespace labels
