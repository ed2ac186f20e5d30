#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace labels {

/// The most characters the text of one control may hold, and all controls of a template
/// together. A label with texts of these lengths is laid out and painted in a small part of a
/// second; a text box of millions of characters took more than a minute.
inline constexpr qsizetype maxControlTextLength = 4000;
inline constexpr qsizetype maxTemplateTextLength = 32000;

/// The largest encoded picture, in bytes.
inline constexpr qint64 maxPictureBytes = 10 * 1024 * 1024;
/// The most pixels of all distinct pictures of one template, and of the pictures that a
/// RenderCache keeps decoded (four bytes a pixel): 32 megapixels, 128 MB.
inline constexpr qint64 maxTemplatePicturePixels = 32'000'000;
inline constexpr qint64 maxCachedPicturePixels = maxTemplatePicturePixels;

/// The size that the picture's header gives, without decoding it; invalid when no image
/// reader knows the bytes.
QSize pictureSize(const QByteArray &bytes);

/// Decodes @p bytes. What is wrong with a damaged picture (a PNG cut short or with a damaged
/// chunk, which is checked before libpng sees it; what Qt's decoders warn of) is collected into
/// @p warnings, one a line, instead of reaching standard error; the caller puts it into its
/// own message. Any thread.
QImage decodePicture(const QByteArray &bytes, QString *warnings = nullptr);

/// What is wrong with @p bytes as a picture of a label: empty text when the header names a
/// picture within the budget (and, with @p decode, when the whole picture decodes); otherwise
/// the reason (too large, not a picture, too many pixels, damaged, with what the decoder said).
QString pictureProblem(const QByteArray &bytes, bool decode = false);


} // namespace labels
