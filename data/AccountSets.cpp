#include "data/AccountSets.h"

#include "data/Database.h"

#include <QScopeGuard>

namespace data {

QStringList readAccountSets(Query &query)
{
    QStringList names;
    query.close();
    query.clearBindings();
    query.setSql(QStringLiteral("select name from accset"));
    const auto closeQuery = qScopeGuard([&query] { query.close(); });
    query.open();
    for (; !query.atEnd(); query.next())
        names << query.text(0);
    return names;
}

int chooseAccountSet(const QStringList &names, const QString &saved)
{
    if (saved.isEmpty())
        return names.isEmpty() ? -1 : 0;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(saved, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace data
