#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace labels {

/// The template store: the table 模板 (名称, 内容) of the store file named by the template store
/// connection text. Every operation opens its own connection from that text, runs, and closes
/// it again; no connection is kept between calls. Names always reach the database as bound
/// text parameters and are compared exactly (letter case and blanks included).
/// Every failure (file missing or damaged, table missing, a write refused) throws the data
/// layer's data::Failure, whose message names the file. Writes run in one transaction, so a
/// failed write leaves the stored templates as they were.
/// All member functions are to be called from the UI thread only.
class TemplateStore
{
public:
    explicit TemplateStore(QString connectionText);

    const QString &connectionText() const { return m_connectionText; }

    /// The names of all rows, in the order the database returns them (no ordering asked).
    QStringList listNames() const;
    /// 内容 of the first row with that name; empty text when no row has it.
    QString readContent(const QString &name) const;
    /// 内容 of the first row with that name; nothing when no row has it (unlike an empty
    /// content, which a stored template may have).
    std::optional<QString> findContent(const QString &name) const;
    /// Appends one row. No uniqueness check: an existing name gets a second row.
    void addTemplate(const QString &name, const QString &content);
    /// Deletes every row with that name. @return the number of rows deleted.
    qint64 deleteTemplate(const QString &name);
    /// Writes 内容 of the first row the database returns for that name; 名称 and every other
    /// row stay as they are. @return false when no row has the name; a row is never added.
    bool saveContent(const QString &name, const QString &content);

    /// Takes @p count serial numbers of the template @p name for a run and returns the first;
    /// the run numbers its labels first, first + 1, ... The numbers are written to the store
    /// before the first label is made, in one transaction that also serves counters sharing
    /// the store, so no number is handed out twice, not even when the run is killed: the next
    /// run starts after the highest number that could have been printed. The first run of a
    /// template starts at 1.
    qint64 reserveSerials(const QString &name, qint64 count) const;

private:
    QString m_connectionText;
};

} // namespace labels
