#include "data/AccountSets.h"

#include "data/Database.h"

namespace data {

QStringList readAccountSets(Query &query)
{
    QStringList names;
    query.close();
    query.clearBindings();
    query.setSql(QStringLiteral("select name from accset"));
    try {
        query.open();
        for (; !query.atEnd(); query.next())
            names << query.text(0);
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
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
