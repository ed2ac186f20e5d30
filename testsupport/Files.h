#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

/// The bytes of the file at @p path; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

/// Replaces the file at @p path by @p bytes. @return false when it could not be written whole.
bool putFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
