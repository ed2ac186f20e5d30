/*
 * Keeps label templates in a database that several counters share, as numbered revisions with one
 * pointer to the latest and one to the published revision. Saving appends a revision and moves the
 * first pointer; publishing moves the second, and refreshTemplateCache then copies the published
 * texts into a counter's local database. No connection is held between calls: database work opens
 * its own inside guarded, which adds the server's name to failures of the server. Apart from the
 * serial numbers' table, which is made on demand, the tables come from initialize, so that has to
 * have run on a server before templates are read or saved there.
 */
#include "labels/SharedTemplateStore.h"

#include "data/Database.h"
#include "data/Quoted.h"
#include "data/SqlDialect.h"
#include "labels/TemplateStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimeZone>

namespace labels {

namespace {

using data::executeBound;
using data::textRows;

/// A duplicate key, as SQL Server ("Cannot insert duplicate key", errors 2627 and 2601) and
/// PostgreSQL ("duplicate key value violates unique constraint") word it: the drivers pass the
/// server's text, not its error number.
bool isDuplicateKey(const data::Failure &failure)
{
    return failure.message().contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
}

// Goes straight after SELECT and brings its own FROM and JOIN, so a caller adds only WHERE and
// ORDER BY. The order of the columns is what entryOf reads by index: change both together. The
// join picks the latest revision, so the person, counter and time are those of the last save, even
// when an older revision is the published one.
const QString entryColumns = QStringLiteral(
    "t.name, t.latest_revision, t.published_revision, r.saved_by, r.counter_name, r.saved_at, t.retired "
    "FROM label_templates t JOIN label_revisions r ON r.template_id = t.id AND r.revision = t.latest_revision");

// Builds an entry from a row selected with entryColumns. Text that is no number turns into 0,
// which cannot be mistaken for a revision because those start at 1.
TemplateEntry entryOf(const QStringList &row)
{
    TemplateEntry entry;
    entry.name = row.value(0);
    entry.revision = row.value(1).toInt();
    entry.publishedRevision = row.value(2).toInt();
    entry.changedBy = row.value(3);
    entry.counter = row.value(4);
    entry.changedAt = serverTime(row.value(5));
    return entry;
}

/// Runs @p work; a failure of the server (not a refusal of ours, which says what it refuses)
/// comes back saying first that the shared store failed and which server it is on.
template <typename Work>
auto guarded(const data::SharedStoreSettings &settings, Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const SaveConflict &) {
        // Caught ahead of data::Failure so that a conflict reaches the caller unchanged, with its
        // type and the latest entry it carries.
        throw;
    } catch (const data::Failure &failure) {
        if (failure.isRefusal())
            throw;
        QString message = QCoreApplication::translate("labels::SharedTemplateStore", "The shared template store on %1 cannot be used: %2")
                              .arg(settings.shownServer(), failure.message().trimmed());
        // The store's tables all have names starting with label_, so a message with that text may
        // mean that one is missing. Other errors can name a table too, which is why the hint is
        // worded with "if".
        if (failure.message().contains(QLatin1String("label_")))
            message += u'\n' + QCoreApplication::translate("labels::SharedTemplateStore", "If the store was never created there, create it with barcode-labels --init-shared-store.");
        throw data::Failure(message, failure.cause());
    }
}

/// The table of the templates' serial numbers: made with the store, or at the first run that
/// numbers its labels on a store made before it.
void ensureSerialTable(data::Connection &connection, const data::SqlDialect &d)
{
    // Asked twice: before creating the table, and again after a failed creation, to tell a lost
    // race from a real error. An empty answer counts as 0, meaning absent.
    const auto exists = [&] { return textRows(connection, d.tableExists, {QStringLiteral("label_serials")}).value(0).value(0).toInt() > 0; };
    if (exists())
        return;
    try {
        executeBound(connection, QStringLiteral("CREATE TABLE label_serials (template_name %1 NOT NULL PRIMARY KEY, "
                                           "last_serial bigint NOT NULL)")
                                .arg(d.textOf(100)));
    } catch (const data::Failure &) {
        // Another counter made it at the same moment.
        if (!exists())
            throw;
    }
}

// Times are stored in UTC; messages show them in the local time of the counter that reads them.
QString shownTime(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Reserves a run of consecutive numbers for a template and returns the first of them. With
// last_serial at 120 and a count of 5, the row moves to 125 and the result is 125 - 5 + 1 = 121,
// so the caller has 121 to 125. A template's first run starts from 0 and gets 1 to 5. Reserved
// numbers are not handed back here, so labels that then fail to print leave a gap.
qint64 SharedTemplateStore::reserveSerials(const QString &name, qint64 count) const
{
    return guarded(m_settings, [&] {
        const data::SqlDialect &d = m_settings.dialect();
        data::Connection connection;
        open(connection);
        // Stays ahead of the transaction: PostgreSQL refuses further statements in a transaction
        // once one has failed, so the second lookup after a lost race could not run inside it.
        ensureSerialTable(connection, d);
        qint64 last = 0;
        data::inTransaction(connection, [&] {
            // The values follow the order of the placeholders: the name, then the starting number
            // 0. Where the dialect's statement mentions the key a second time, the name has to be
            // bound once more at the end.
            QStringList binds{name, QStringLiteral("0")};
            if (d.keyBoundTwice)
                binds << name;
            // Sees to it that the template has a row, because the update that follows would change
            // nothing without one.
            executeBound(connection,
                    d.insertIfAbsentOf(QStringLiteral("label_serials"), QStringLiteral("template_name, last_serial"),
                                       QStringLiteral("?, CAST(? AS BIGINT)"), QStringLiteral("template_name")),
                    binds);
            // The update holds the row until the commit: a second counter's waits, then moves
            // on from this one's last number.
            executeBound(connection,
                    QStringLiteral("UPDATE label_serials SET last_serial = last_serial + CAST(? AS BIGINT) "
                                   "WHERE template_name = ?"),
                    {QString::number(count), name});
            // Read before the commit, while the row is still held, so the number is the one this
            // update produced and not a later counter's.
            last = textRows(connection, QStringLiteral("SELECT last_serial FROM label_serials WHERE template_name = ?"), {name})
                       .value(0)
                       .value(0)
                       .toLongLong();
        });
        return last - count + 1;
    });
}

// Reads a timestamp as the server's driver words it, with a space or a T between date and time.
// The pattern is 19 characters long, so fractions of a second and an offset behind it are cut off.
// Text that fits neither form gives an invalid time.
QDateTime serverTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        time = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Relabels the parsed digits as UTC without shifting them. A conversion such as toUTC would
    // take them for local time and move them by the counter's offset.
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Only keeps the settings; a server that cannot be reached shows at the first call that opens a
// connection.
SharedTemplateStore::SharedTemplateStore(data::SharedStoreSettings settings) : m_settings(std::move(settings)) {}

void SharedTemplateStore::open(data::Connection &connection) const
{
    data::openSharedStore(connection, m_settings);
}

// Creates the tables and stores the starters as name and content pairs. Returns true when it made
// the store and false when one was already there. The presence of label_schema decides which, so
// that table has to be created in the same transaction as the rest: otherwise a half-made store
// would pass for a finished one.
bool SharedTemplateStore::initialize(const QList<QPair<QString, QString>> &starters)
{
    return guarded(m_settings, [&] {
        const data::SqlDialect &d = m_settings.dialect();
        data::Connection connection;
        open(connection);
        const auto exists = [&](const QString &table) {
            return textRows(connection, d.tableExists, {table}).value(0).value(0).toInt() > 0;
        };
        if (exists(QStringLiteral("label_schema"))) {
            const int version = textRows(connection, QStringLiteral("SELECT MAX(version) FROM label_schema")).value(0).value(0).toInt();
            // A store written by a newer program is refused, since its tables may differ from what
            // the statements here expect.
            if (version > schemaVersion)
                throw data::Failure::refusal(
                    QCoreApplication::translate("labels::SharedTemplateStore", "The shared template store on %1 has the schema version %2, which a newer program wrote; this "
                       "program knows version %3. Install the newer program on this counter.")
                        .arg(m_settings.shownServer()).arg(version).arg(schemaVersion));
            // An equal or older version counts as present: no table is altered and the starters
            // are not written again.
            return false;
        }
        data::inTransaction(connection, [&] {
            executeBound(connection, QStringLiteral("CREATE TABLE label_schema (version int NOT NULL)"));
            // The unique name is what stops two counters from creating the same template at once;
            // save turns the resulting duplicate key into a conflict. A null published_revision
            // means that nothing has been published yet.
            executeBound(connection, QStringLiteral("CREATE TABLE label_templates (id %1, name %2 NOT NULL UNIQUE, "
                                               "latest_revision int NOT NULL, published_revision int NULL, "
                                               "retired int NOT NULL)")
                                    .arg(d.identity, d.textOf(100)));
            // The key allows one content per template and revision number, so a second counter
            // cannot store other text under a number already taken.
            executeBound(connection, QStringLiteral("CREATE TABLE label_revisions (template_id int NOT NULL, revision int NOT NULL, "
                                               "content %1 NOT NULL, saved_by %2 NOT NULL, counter_name %2 NOT NULL, "
                                               "saved_at %3 NOT NULL, PRIMARY KEY (template_id, revision))")
                                    .arg(d.longText, d.textOf(100), d.timestamp));
            // Only the run's identifier, counter and time are required; the other details of a run
            // may stay null.
            executeBound(connection, QStringLiteral("CREATE TABLE label_runs (id %1, run_uid %2 NOT NULL UNIQUE, "
                                           "counter_name %3 NOT NULL, printed_at %4 NOT NULL, account_set %3, "
                                           "lookup %3, lookup_text %3, template_name %3, printer %3, job_id int, "
                                           "run_end %3, end_text %5, labels int, goods_count int)")
                                .arg(d.identity, d.textOf(40), d.textOf(100), d.timestamp, d.longText));
        // Holds the goods of a run by position, matched to label_runs through run_uid, which
        // therefore has the same text type in both tables.
        executeBound(connection, QStringLiteral("CREATE TABLE label_run_goods (run_uid %1 NOT NULL, position int NOT NULL, "
                                           "copies int NOT NULL, cells %2 NOT NULL, PRIMARY KEY (run_uid, position))")
                                .arg(d.textOf(40), d.longText));
        for (const auto &[name, content] : starters) {
                // Starters are published at once as revision 1, unlike templates made by save, so
                // a first refreshTemplateCache already finds them. Two starters with the same name
                // break the unique constraint and fail the whole initialization.
                executeBound(connection, QStringLiteral("INSERT INTO label_templates (name, latest_revision, published_revision, "
                                                   "retired) VALUES (?, 1, 1, 0)"),
                        {name});
                // Selecting from label_templates by name fetches the id the server has just
                // generated, without a statement that differs between servers. The time comes from
                // the server's clock, so revisions from different counters are comparable.
                executeBound(connection, QStringLiteral("INSERT INTO label_revisions (template_id, revision, content, saved_by, "
                                                   "counter_name, saved_at) SELECT id, 1, ?, ?, ?, %1 FROM label_templates "
                                                   "WHERE name = ?")
                                        .arg(d.now),
                        {content, m_settings.user, m_settings.counterName, name});
            }
            ensureSerialTable(connection, d);
            // Bound values are passed as strings, so numbers are cast in the SQL itself, here and
            // in the statements further down.
            executeBound(connection, QStringLiteral("INSERT INTO label_schema (version) VALUES (CAST(? AS INT))"),
                    {QString::number(schemaVersion)});
        });
        return true;
    });
}

// Lists the templates in use by name; retired ones are left out, though find still returns them.
QList<TemplateEntry> SharedTemplateStore::list() const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        QList<TemplateEntry> entries;
        for (const QStringList &row :
             textRows(connection, QStringLiteral("SELECT %1 WHERE t.retired = 0 ORDER BY t.name").arg(entryColumns)))
            entries << entryOf(row);
        return entries;
    });
}

// Looks up a name on a connection the caller has already opened, so publish and throwConflict need
// no second one. Retired templates are found too. Names are unique, so there is at most one row.
std::optional<TemplateEntry> SharedTemplateStore::findOn(data::Connection &connection, const QString &name) const
{
    const QList<QStringList> found
        = textRows(connection, QStringLiteral("SELECT %1 WHERE t.name = ?").arg(entryColumns), {name});
    if (found.isEmpty())
        return std::nullopt;
    return entryOf(found.first());
}

std::optional<TemplateEntry> SharedTemplateStore::find(const QString &name) const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        return findOn(connection, name);
    });
}

// Gives no value for a name that is unknown, retired or never published. The last case falls out
// of the join: a null published_revision equals no revision number.
std::optional<QString> SharedTemplateStore::publishedContent(const QString &name) const
{
    // The return type is spelled out because the lambda returns both std::nullopt and a string,
    // from which it could not be deduced.
    return guarded(m_settings, [&]() -> std::optional<QString> {
        data::Connection connection;
        open(connection);
        const QList<QStringList> found = textRows(
            connection,
            QStringLiteral("SELECT r.content FROM label_templates t JOIN label_revisions r ON r.template_id = t.id "
                           "AND r.revision = t.published_revision WHERE t.name = ? AND t.retired = 0"),
            {name});
        if (found.isEmpty())
            return std::nullopt;
        return found.first().value(0);
    });
}

// Reads the text of one revision; a revision of 0 or less means the latest. Retired templates are
// readable as well, which lets restore bring one back.
QString SharedTemplateStore::content(const QString &name, int revision) const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        const QString which = revision > 0 ? QStringLiteral("CAST(? AS INT)") : QStringLiteral("t.latest_revision");
        QStringList values{name};
        if (revision > 0)
            values << QString::number(revision);
        // A given revision has its placeholder in the join, ahead of the one for the name, so it
        // is bound first. For the latest revision the name is the only value.
        const QList<QStringList> found = textRows(
            connection,
            QStringLiteral("SELECT r.content FROM label_templates t JOIN label_revisions r ON r.template_id = t.id "
                           "AND r.revision = %1 WHERE t.name = ?")
                .arg(which),
            revision > 0 ? QStringList{QString::number(revision), name} : values);
        if (found.isEmpty()) {
            if (revision > 0)
                throw data::Failure::refusal(QCoreApplication::translate("labels::SharedTemplateStore", "The template %1 has no revision %2 on %3.")
                                                 .arg(data::quoted(name))
                                                 .arg(revision)
                                                 .arg(m_settings.shownServer()));
            throw data::Failure::refusal(
                QCoreApplication::translate("labels::SharedTemplateStore", "There is no template %1 on %2.").arg(data::quoted(name), m_settings.shownServer()));
        }
        return found.first().value(0);
    });
}

QList<QPair<QString, QString>> SharedTemplateStore::published() const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        QList<QPair<QString, QString>> result;
        for (const QStringList &row : textRows(
                 connection,
                 QStringLiteral("SELECT t.name, r.content FROM label_templates t JOIN label_revisions r "
                                "ON r.template_id = t.id AND r.revision = t.published_revision "
                                "WHERE t.retired = 0 ORDER BY t.name")))
            result << qMakePair(row.value(0), row.value(1));
        return result;
    });
}

// Needed beside published, which merely omits retired templates: by absence alone the cache could
// not tell a retired template from one that was never published.
QStringList SharedTemplateStore::retiredNames() const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        QStringList names;
        for (const QStringList &row : textRows(connection, QStringLiteral("SELECT name FROM label_templates WHERE retired = 1")))
            names << row.value(0);
        return names;
    });
}

// Brings the local cache in line with the published templates and returns how many it inserted,
// updated or removed. If A is unchanged, B has new text, C is new and D is retired but still
// cached, the result is 3. Local templates that the shared store neither publishes nor lists as
// retired stay untouched. Both lists are fetched before the local database is opened, so a server
// that fails leaves the cache as it was.
int refreshTemplateCache(const SharedTemplateStore &shared, TemplateStore &cache)
{
    const QList<QPair<QString, QString>> published = shared.published();
    const QStringList retired = shared.retiredNames();
    // One connection and one transaction for the whole copy: a chain's thousand templates are
    // compared in one read, and only those that changed are written.
    data::Connection local;
    local.setConnectionText(cache.connectionText());
    local.open();
    QHash<QString, QString> cached;
    for (const QStringList &row : textRows(local, QStringLiteral("SELECT 名称, 内容 FROM 模板"))) {
        // Should a name occur in several rows, the first one read is the one compared.
        if (!cached.contains(row.value(0)))
            cached.insert(row.value(0), row.value(1));
    }
    int changed = 0;
    data::inTransaction(local, [&] {
        for (const auto &[name, content] : published) {
            const auto it = cached.constFind(name);
            if (it != cached.constEnd() && *it == content)
                continue;
            if (it == cached.constEnd())
                executeBound(local, QStringLiteral("INSERT INTO 模板 (名称, 内容) VALUES (?, ?)"), {name, content});
            else
                executeBound(local, QStringLiteral("UPDATE 模板 SET 内容 = ? WHERE 名称 = ?"), {content, name});
            ++changed;
        }
        for (const QString &name : retired) {
            // Counts a removed template once, however many rows the statement deleted.
            if (cached.contains(name))
                changed += executeBound(local, QStringLiteral("DELETE FROM 模板 WHERE 名称 = ?"), {name}) > 0 ? 1 : 0;
        }
    });
    return changed;
}

// Gives a template's history, newest first, without the contents. An unknown name yields an empty
// list, not a refusal.
QList<TemplateRevision> SharedTemplateStore::revisions(const QString &name) const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        QList<TemplateRevision> result;
        for (const QStringList &row : textRows(
                 connection,
                 QStringLiteral("SELECT r.revision, r.saved_by, r.counter_name, r.saved_at, t.published_revision "
                                "FROM label_templates t JOIN label_revisions r ON r.template_id = t.id "
                                "WHERE t.name = ? ORDER BY r.revision DESC"),
                 {name})) {
            TemplateRevision revision;
            revision.revision = row.value(0).toInt();
            revision.savedBy = row.value(1);
            revision.counter = row.value(2);
            revision.savedAt = serverTime(row.value(3));
            // At most one revision matches. For a template never published the number reads as 0,
            // which no revision has.
            revision.published = row.value(4).toInt() == revision.revision;
            result << revision;
        }
        return result;
    });
}

// Does not return: it looks up who saved last and throws a SaveConflict saying so. A base of 0
// stands for a save that expected the name to be free and selects the wording for a template
// created meanwhile.
void SharedTemplateStore::throwConflict(data::Connection &connection, const QString &name, int base) const
{
    // Should the template not be found any more, an entry with just the name and zeros stands in,
    // so that the conflict is still reported.
    const TemplateEntry latest = findOn(connection, name).value_or(TemplateEntry{name, 0, 0, {}, {}, {}});
    QString message;
    if (base == 0)
        message = QCoreApplication::translate("labels::SharedTemplateStore", "The template %1 was created on %2 by %3 at the counter %4 at %5 while this save was under way.")
                      .arg(data::quoted(name), m_settings.shownServer(), data::quoted(latest.changedBy),
                           data::quoted(latest.counter), shownTime(latest.changedAt));
    else
        message = QCoreApplication::translate("labels::SharedTemplateStore", "The template %1 was saved as revision %2 by %3 at the counter %4 at %5, after revision %6 "
                     "that this save is based on.")
                      .arg(data::quoted(name))
                      .arg(latest.revision)
                      .arg(data::quoted(latest.changedBy), data::quoted(latest.counter), shownTime(latest.changedAt))
                      .arg(base);
    throw SaveConflict(message + u' '
                           + QCoreApplication::translate("labels::SharedTemplateStore", "Nothing was saved. Save it as a new template, overwrite (take this text anyway, as a "
                                "new revision) or discard it."),
                       latest);
}

// Stores the content as a new revision and returns its number, without publishing it. With the
// latest at 4, a base of 4 saves revision 5, a base of 3 is a conflict, and no base saves 5
// whatever came before. A new name takes no base or 0 and starts at 1. Saving to a retired
// template puts it back in use.
int SharedTemplateStore::save(const QString &name, const QString &content, std::optional<int> baseRevision)
{
    return guarded(m_settings, [&] {
        const data::SqlDialect &d = m_settings.dialect();
        data::Connection connection;
        open(connection);
        int saved = 0;
        bool conflict = false;
        int conflictBase = 0;
        try {
            data::inTransaction(connection, [&] {
                const QList<QStringList> current = textRows(
                    connection, QStringLiteral("SELECT id, latest_revision FROM label_templates WHERE name = ?"), {name});
                QString id;
                if (current.isEmpty()) {
                    // A base above 0 claims an earlier revision, which a name without a row cannot
                    // have.
                    if (baseRevision && *baseRevision > 0)
                        throw data::Failure::refusal(
                            QCoreApplication::translate("labels::SharedTemplateStore", "There is no template %1 on %2, so there is no revision %3 to base the save on.")
                                .arg(data::quoted(name), m_settings.shownServer())
                                .arg(*baseRevision));
                    executeBound(connection, QStringLiteral("INSERT INTO label_templates (name, latest_revision, "
                                                       "published_revision, retired) VALUES (?, 1, NULL, 0)"),
                            {name});
                    // Read back by name in the same transaction, which avoids the servers'
                    // different ways of returning a generated id.
                    id = textRows(connection, QStringLiteral("SELECT id FROM label_templates WHERE name = ?"), {name})
                             .value(0)
                             .value(0);
                    saved = 1;
                } else {
                    id = current.first().value(0);
                    const int latest = current.first().value(1).toInt();
                    if (baseRevision && *baseRevision != latest) {
                        conflict = true;
                        conflictBase = *baseRevision;
                        // Nothing has been written yet, so a plain return is enough; the conflict
                        // is raised after the transaction.
                        return;
                    }
                    // Moves the latest revision on only from the one read: a save that came
                    // between the read and here leaves nothing to update.
                    const qint64 moved = executeBound(
                        connection,
                        QStringLiteral("UPDATE label_templates SET latest_revision = CAST(? AS INT), retired = 0 "
                                       "WHERE id = CAST(? AS INT) AND latest_revision = CAST(? AS INT)"),
                        {QString::number(latest + 1), id, QString::number(latest)});
                    if (moved != 1) {
                        conflict = true;
                        // Takes the revision read above, since the caller may have given no base.
                        conflictBase = latest;
                        // Leaves by an exception so that the transaction does not commit. The text
                        // is a marker for the handler below and is not shown to the user.
                        throw data::Failure(QStringLiteral("moved"));
                    }
                    saved = latest + 1;
                }
                // Shares the transaction with the change of latest_revision: the queries join on
                // that number, and a template whose latest revision had no row would vanish from
                // list and find.
                executeBound(connection,
                        QStringLiteral("INSERT INTO label_revisions (template_id, revision, content, saved_by, counter_name, "
                                       "saved_at) VALUES (CAST(? AS INT), CAST(? AS INT), ?, ?, ?, %1)")
                            .arg(d.now),
                        {id, QString::number(saved), content, m_settings.user, m_settings.counterName});
            });
        } catch (const data::Failure &failure) {
            // Refusals and other failures go on to guarded; only a lost race, seen through the
            // flag or a duplicate key, becomes a conflict.
            if (!conflict && !isDuplicateKey(failure))
                throw;
            conflict = true;
            // After a duplicate key the base is the one the caller gave, or 0 without one. The
            // marker's case keeps the base already set.
            if (failure.message() != QLatin1String("moved"))
                conflictBase = baseRevision.value_or(0);
        }
        // Waits until the transaction is over because throwConflict queries on the same
        // connection, which PostgreSQL would refuse inside a failed transaction.
        if (conflict)
            throwConflict(connection, name, conflictBase);
        return saved;
    });
}

// Points the template at the revision that counters are to use; 0 or less means the latest. An
// older number is allowed, which takes a published change back. A retired template stays retired,
// and caches follow at their next refresh.
void SharedTemplateStore::publish(const QString &name, int revision)
{
    guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        const std::optional<TemplateEntry> entry = findOn(connection, name);
        if (!entry)
            throw data::Failure::refusal(
                QCoreApplication::translate("labels::SharedTemplateStore", "There is no template %1 on %2.").arg(data::quoted(name), m_settings.shownServer()));
        const int chosen = revision > 0 ? revision : entry->revision;
        // Comparing with the latest is enough to know that the revision exists, because save
        // numbers them from 1 upwards in steps of one.
        if (chosen > entry->revision)
            throw data::Failure::refusal(QCoreApplication::translate("labels::SharedTemplateStore", "The template %1 has no revision %2 on %3.")
                                             .arg(data::quoted(name))
                                             .arg(chosen)
                                             .arg(m_settings.shownServer()));
        executeBound(connection, QStringLiteral("UPDATE label_templates SET published_revision = CAST(? AS INT) WHERE name = ?"),
                {QString::number(chosen), name});
    });
}

// Only sets a mark: the revisions and the published pointer remain, so a later save brings the
// template back with its earlier published revision in force. Retiring it twice does no harm.
void SharedTemplateStore::retire(const QString &name)
{
    guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        // No row updated means that the name does not exist.
        if (executeBound(connection, QStringLiteral("UPDATE label_templates SET retired = 1 WHERE name = ?"), {name}) == 0)
            throw data::Failure::refusal(
                QCoreApplication::translate("labels::SharedTemplateStore", "There is no template %1 on %2.").arg(data::quoted(name), m_settings.shownServer()));
    });
}

// Copies an earlier text forward as a new revision, so the history stays whole. With the latest at
// 6, restoring 2 creates revision 7 with the text of 2; the published revision does not move. An
// unknown name or revision is refused by content before anything is written.
int SharedTemplateStore::restore(const QString &name, int revision)
{
    const QString text = content(name, revision);
    // Without a base, a save that another counter made in between is no conflict: the restored
    // text simply becomes the revision after it.
    return save(name, text, std::nullopt);
}

// Asks the server whether the login may insert into label_revisions, and tests no other right. An
// empty answer counts as no.
bool SharedTemplateStore::mayWrite() const
{
    return guarded(m_settings, [&] {
        data::Connection connection;
        open(connection);
        return textRows(connection, m_settings.dialect().mayInsert, {QStringLiteral("label_revisions")}).value(0).value(0).toInt()
            == 1;
    });
}

// Lets a caller refuse early, with advice on what to do; save, publish and retire do not call it
// themselves. The refusal is thrown outside guarded, so its text has to name the server itself.
void SharedTemplateStore::requireWrite() const
{
    if (!mayWrite())
        throw data::Failure::refusal(
            QCoreApplication::translate("labels::SharedTemplateStore", "The login %1 may only read the templates on %2: it lacks the right to insert into label_revisions "
               "(INSERT). Ask the database administrator for that right, or save at a counter whose login has it.")
                .arg(data::quoted(m_settings.user), m_settings.shownServer()));
}

} // namespace labels
