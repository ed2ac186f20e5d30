#pragma once

#include <QString>

namespace labels {

/// The most characters of one text that a text box lays out: more than any box of a label
/// can show at a legible size, and few enough that laying them out takes milliseconds.
inline constexpr qsizetype kShownTextChars = 4000;

/// What a text box lays out of @p text, bounded before anything is measured: at most
/// kShownTextChars characters, the rest cut with "…" (never inside a surrogate pair); NUL and
/// the other C0 controls but line breaks and tabs, and DEL, as their visible pictures
/// (U+2400…U+2421), so that they neither vanish nor end the text.
QString shownText(const QString &text);

} // namespace labels
