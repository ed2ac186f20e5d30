#pragma once

#include "data/Parsed.h"
#include "labels/Template.h"

#include <QString>

// The stored form of a template: a versioned JSON document. Saving and loading it again gives
// back an equal Template.

namespace labels {

/// The value of the document's "format" member.
inline constexpr char16_t templateFormatId[] = u"barcode-label-template";

/// The largest template text that is parsed at all, in UTF-16 code units.
inline constexpr qsizetype maxTemplateTextSize = 32 * 1024 * 1024;

QString templateToText(const Template &tpl);

/// Reads a template text. On failure the error says what is wrong and where: a line and column
/// for text that is not JSON, otherwise the member's path, as in
/// "controls[3].width: must be a positive number". Bad text never crashes, hangs or makes the
/// reader allocate without bound.
data::Parsed<Template> templateFromText(const QString &text);

} // namespace labels
