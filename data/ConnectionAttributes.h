#pragma once

#include <QString>
#include <QVector>

namespace data {

/// How a connection text quotes a value that holds the separator.
enum class AttributeQuoting {
    /// ODBC, as the driver manager reads it: a value may be enclosed in braces, "}}" standing
    /// for '}' inside; anything between the closing brace and the next ';' is ignored.
    Braces,
    /// OLE DB (the template store's Jet text): blanks before a value are skipped, a value may
    /// be enclosed in '"' or '\'' (the quote doubled inside); an unquoted value is trimmed.
    Quotes,
};

/// One "key=value" attribute of a connection text.
struct ConnectionAttribute
{
    QString key;    ///< trimmed of blanks
    QString raw;    ///< the value as written, quotes or braces included
    QString value;  ///< the value as read, quotes or braces removed
};

/// The attributes of @p text in the order they stand. Reading stops at a piece without '='.
/// This is the one reader of connection texts in the program: the template store takes its
/// file from it, and the driver-message masking takes the password from it.
QVector<ConnectionAttribute> readConnectionAttributes(const QString &text, AttributeQuoting quoting);

/// The value of the first attribute named @p key (letter case ignored), or a null text.
QString connectionAttribute(const QString &text, const QString &key, AttributeQuoting quoting);

} // namespace data
