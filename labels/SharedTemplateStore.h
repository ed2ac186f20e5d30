#pragma once

#include "data/Failure.h"
#include "data/SharedStoreSettings.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Connection;
}

namespace labels {

/// A template as the list shows it: its latest revision, whether that one is published, who
/// saved it and when.
struct TemplateEntry
{
    QString name;
    int revision = 0;           ///< the latest revision
    int publishedRevision = 0;  ///< 0: none published yet
    QString changedBy;          ///< the login that saved the latest revision
    QString counter;            ///< the counter it was saved at
    QDateTime changedAt;        ///< UTC, the server's clock

    bool published() const { return publishedRevision == revision; }
};

/// One revision of a template.
struct TemplateRevision
{
    int revision = 0;
    QString savedBy;
    QString counter;
    QDateTime savedAt;  ///< UTC
    bool published = false;
};

/// A save refused because another save came first: the template's latest revision is newer
/// than the one the save was based on. It names who saved that one, where and when.
class SaveConflict : public data::Failure
{
public:
    SaveConflict(QString message, TemplateEntry latest)
        : data::Failure(std::move(message), QString(), Kind::Refused), m_latest(std::move(latest))
    {
    }
    const TemplateEntry &latest() const { return m_latest; }

private:
    TemplateEntry m_latest;
};

/// The chain's template store on a database server (SQL Server or PostgreSQL), which every
/// counter of the chain reads and writes: templates with their revisions, who saved each (the
/// login and the counter) and when (the server's clock), the revision that counters print
/// (the published one), retired templates kept and restorable.
///
/// Every save is a new revision and carries the revision it was based on; a save based on an
/// older revision than the latest is refused with SaveConflict. Of two counters saving at the
/// same moment one wins and the other gets SaveConflict: the save moves the template's latest
/// revision from the one it read to the next in one guarded update, so nothing is ever
/// overwritten.
///
/// Every call opens its own connection through the suite's connect sequence and closes it;
/// writes run in one transaction. Failures throw data::Failure naming the server.
/// All member functions are to be called from one thread at a time.
class SharedTemplateStore
{
public:
    /// The schema version this program writes and reads.
    static constexpr int schemaVersion = 1;

    explicit SharedTemplateStore(data::SharedStoreSettings settings);

    const data::SharedStoreSettings &settings() const { return m_settings; }

    /// Creates the store's tables in the database, seeds @p starters (name, text) as
    /// published revision 1 and records the schema version. @return false, changing nothing,
    /// when the store is there already; throws a refusal for a schema newer than this program's.
    bool initialize(const QList<QPair<QString, QString>> &starters);

    /// The templates not retired, by name.
    QList<TemplateEntry> list() const;
    /// The template @p name, retired ones included; nothing when the server has no such name.
    std::optional<TemplateEntry> find(const QString &name) const;
    /// The text of the published revision of @p name; nothing when it has none or is retired.
    std::optional<QString> publishedContent(const QString &name) const;
    /// The text of @p revision of @p name (0: the latest); throws a refusal when there is none.
    QString content(const QString &name, int revision = 0) const;
    /// The published text of every template that is not retired, by name.
    QList<QPair<QString, QString>> published() const;
    /// The names of the retired templates.
    QStringList retiredNames() const;
    /// Every revision of @p name, newest first.
    QList<TemplateRevision> revisions(const QString &name) const;

    /// Saves @p content as the next revision of @p name (a new template at revision 1 when the
    /// name is new). With @p baseRevision, refused with SaveConflict when the latest revision
    /// is another; without it the save goes on top of the latest. A retired template saved
    /// again is listed again. @return the new revision.
    int save(const QString &name, const QString &content, std::optional<int> baseRevision);
    /// Publishes @p revision of @p name (0: the latest).
    void publish(const QString &name, int revision = 0);
    /// Retires @p name: hidden from the lists, kept with its revisions.
    void retire(const QString &name);
    /// Saves the text of @p revision as the next revision; @return that revision.
    int restore(const QString &name, int revision);

    /// Takes @p count serial numbers of the template @p name for a run and returns the first,
    /// as TemplateStore::reserveSerials() does, for every counter of the chain at once: the
    /// numbers move on in one guarded update on the server, so two counters printing at the
    /// same moment get runs of their own. The first run of a template starts at 1.
    qint64 reserveSerials(const QString &name, qint64 count) const;

    /// Whether the login may change templates: its right to insert revisions on the server.
    bool mayWrite() const;
    /// Throws a refusal naming the server, the login and the missing right when !mayWrite().
    void requireWrite() const;

private:
    void open(data::Connection &connection) const;
    std::optional<TemplateEntry> findOn(data::Connection &connection, const QString &name) const;
    [[noreturn]] void throwConflict(data::Connection &connection, const QString &name, int base) const;

    data::SharedStoreSettings m_settings;
};

class TemplateStore;

/// Brings the local template store @p cache up to the published templates of @p shared: each
/// one's published text written (added where the cache lacks it), retired ones removed;
/// templates the server does not know are left alone. The cache is what the counter prints
/// from, with the server there or not. @return the templates written or removed.
int refreshTemplateCache(const SharedTemplateStore &shared, TemplateStore &cache);

/// The time as the servers write a timestamp ("2027-01-04 17:20:00.1234567"), read as UTC.
QDateTime serverTime(const QString &text);

} // namespace labels
