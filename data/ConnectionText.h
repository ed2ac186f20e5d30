#pragma once

#include <QString>

namespace data {

/// @p value as an ODBC attribute value: unchanged, unless it holds ';', '{' or '}', then
/// enclosed in braces with every '}' doubled, so that no value can add or change an attribute.
QString odbcValue(const QString &value);

/// The connection text of the suite's server: "Driver={driver};Server=...;Database=...;Uid=...;
/// Pwd=...;" followed by the installation's extra attributes. The values are taken as they
/// stand (not trimmed). Throws Failure when one of them holds U+0000, which the driver would
/// take for the end of the text (a damaged credential in system.ini can decipher to one).
QString suiteConnectionText(const QString &driver, const QString &server, const QString &database,
                            const QString &user, const QString &password, const QString &extraAttributes);

/// The template store's connection text for the file barcode.mdb in @p dirWithSeparator, which
/// ends in the path separator.
QString templateStoreConnectionText(const QString &dirWithSeparator);

} // namespace data
