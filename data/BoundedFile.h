#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace data {

/// The largest settings file (system.ini, install.ini) that is read at all.
inline constexpr qint64 maxSettingsFileSize = 1024 * 1024;

/// The bytes of the file @p path when it is a regular file of at most @p maxBytes bytes.
/// Nothing when it is missing, a folder or not readable. Opening never blocks: a FIFO or a
/// device is refused as soon as it is opened, never read.
/// Throws Failure naming the file when it is not a regular file, when it is larger than
/// @p maxBytes (also when it grows past that while being read) or when reading fails.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maxBytes);

/// True when @p bytes start with the UTF-8 byte-order mark.
bool hasUtf8Bom(const QByteArray &bytes);

} // namespace data
