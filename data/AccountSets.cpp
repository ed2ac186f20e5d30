/*
 * Reads the account-set names from the system database, sorts out those the driver can carry in a
 * connection text, words the message about the rest and picks the entry to select. The steps share
 * no state: each takes the list of names and returns a new result. The filter and the message both
 * derive their grammar from the driver name, so they must be given the same driver for the
 * characters reported to be those that excluded a name.
 */
#include "data/AccountSets.h"

#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace data {

QStringList readAccountSets(Query &query)
{
    QStringList names;
    query.close();
    query.clearBindings();
    query.setSql(QStringLiteral("select name from accset"));
    // Set up before the open, so that the query is closed on a normal return and also when open,
    // next or the rethrow below leaves the function.
    const auto closeQuery = qScopeGuard([&query] { query.close(); });
    try {
        query.open();
        for (; !query.atEnd(); query.next())
            names << query.text(0);
    } catch (const Failure &failure) {
        // Most often a database that is not the suite's system database (no table accset):
        // say so in the clerk's words, with the driver's own text below.
        throw Failure(QCoreApplication::translate("data::AccountSets",
                                                  "The list of account sets cannot be read from the system database "
                                                  "(table accset). Check that sysdb in system.ini names the suite's "
                                                  "system database, and that the user may read it.\n%1")
                          .arg(quotedMiddle(failure.message(), quotedLength * 4)),
                      failure.cause(), failure.kind());
    }
    return names;
}

QStringList carriableAccountSets(const QStringList &names, const QString &driver, QStringList *leftOut)
{
    const DriverGrammar grammar = driverGrammar(driver);
    QStringList carried;
    for (const QString &name : names) {
        // A name is kept when no character of it is reported. With a null leftOut the others are
        // dropped silently; otherwise they are appended, and what the list already held stays.
        if (uncarriableAccountSetCharacters(grammar, name).isEmpty())
            carried << name;
        else if (leftOut)
            *leftOut << name;
    }
    return carried;
}

QString accountSetsLeftOutMessage(const QStringList &leftOut, const QString &driver)
{
    if (leftOut.isEmpty())
        return QString();
    const DriverGrammar grammar = driverGrammar(driver);
    QStringList parts;
    for (const QString &name : leftOut) {
        // A NUL would end the text in the message box as well.
        QString visible = name;
        visible.replace(QChar(u'\0'), QChar(u'?'));
        // The characters are taken from the untouched name, not from the visible copy, so a
        // replaced NUL is still reported. Both texts go into one arg call, so a "%2" inside a name
        // is not taken for a placeholder.
        parts << QCoreApplication::translate("data::AccountSets", "\"%1\" (characters %2)")
                     .arg(visible, shownCharacters(uncarriableAccountSetCharacters(grammar, name)));
    }
    return QCoreApplication::translate("data::AccountSets",
                                       "These account sets are not listed and are never connected to: their names "
                                       "(帐套名称) hold characters that the database driver \"%1\" cannot carry: %2")
        .arg(driver, parts.join(QStringLiteral(", ")));
}

int chooseAccountSet(const QStringList &names, const QString &saved)
{
    if (saved.isEmpty())
        return names.isEmpty() ? -1 : 0;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(saved, Qt::CaseInsensitive) == 0)
            return i;
    // A saved name that is gone does not fall back to the first entry: with acc_A and acc_B
    // listed, "ACC_b" gives 1 but "acc_C" gives -1.
    return -1;
}

} // namespace data
