#pragma once

#include <QString>

namespace data {

/// Removes leading and trailing characters from U+0000 to U+0020 (blanks and control
/// characters). Other white space, such as the ideographic space U+3000, stays.
QString trimmed(const QString &text);

/// The message as the default error box shows it: a full stop is appended unless the text
/// already ends in "." or in a character whose code is lower than that of ".". A Chinese
/// message that ends in its own sentence mark (。！？…；) keeps it; one that ends in a
/// Chinese character gets "。".
QString withFullStop(const QString &message);

} // namespace data
