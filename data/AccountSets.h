#pragma once

#include <QString>
#include <QStringList>

namespace data {

class Query;

/// The account-set names of the system database (column name of accset, in the order the
/// database returns them), read on @p query, which is attached to the system connection.
/// The query is closed afterwards, also when reading fails.
QStringList readAccountSets(Query &query);

/// The names of @p names that the driver @p driver can carry in a connection text, in their
/// order; the others go to @p leftOut. An account-set name comes from the system database, so
/// anyone who can add a row there could otherwise add attributes to the clerk's login.
QStringList carriableAccountSets(const QStringList &names, const QString &driver, QStringList *leftOut);

/// The one message for the names left out of the list; empty text when none was.
QString accountSetsLeftOutMessage(const QStringList &leftOut, const QString &driver);

/// The entry the connect sequence selects: the one equal to @p saved, ignoring letter case,
/// when a name is saved; the first entry when none is; -1 when there is no such entry.
int chooseAccountSet(const QStringList &names, const QString &saved);

} // namespace data
