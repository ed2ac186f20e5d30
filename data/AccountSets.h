#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Query;

/// The account-set names of the system database (column name of accset, in the order the
/// database returns them), read on @p query, which is attached to the system connection.
/// The query is closed afterwards, also when reading fails.
QStringList readAccountSets(Query &query);

/// The entry the connect sequence selects: the one equal to @p saved, ignoring letter case,
/// when a name is saved; the first entry when none is; -1 when there is no such entry.
int chooseAccountSet(const QStringList &names, const QString &saved);

} // namespace data
