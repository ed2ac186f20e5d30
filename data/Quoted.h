#pragma once

#include <QString>
#include <QStringList>

namespace data {

/// How many characters of one value a message quotes: enough to tell goods, files and
/// servers apart, short enough that a message about a hundred goods items still fits a box.
constexpr int quotedLength = 60;
/// How many lines of a list a message shows before it gives the count of the rest.
constexpr int listedLines = 20;

/// @p value as a message quotes it: line breaks and other control characters become blanks,
/// and a value longer than @p maxLength characters is cut to that length, ending in "…".
/// A cut never splits a character made of two UTF-16 units.
QString quoted(const QString &value, int maxLength = quotedLength);

/// A path (or another value whose end matters, such as a driver's text with its cause last)
/// cut in the middle: its start and its end stay, "…" stands between them.
QString quotedMiddle(const QString &value, int maxLength = quotedLength * 2);

/// The lines of a list for a message, one a line: the first @p shown of them, then a line that
/// counts the others. Each line is cut as quoted() cuts, to @p lineLength.
QString boundedList(const QStringList &lines, int shown = listedLines, int lineLength = quotedLength * 3);

} // namespace data
