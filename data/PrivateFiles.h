#pragma once

#include <QByteArray>
#include <QString>

namespace data {

/// Files and folders of the program's own (settings, templates, the driver's configuration),
/// private to the user from the first byte: created 0600 and 0700 whatever the process's
/// umask, never created wider and narrowed afterwards.

/// Creates @p dir and each missing folder above it with mode 0700 (XDG asks so of the user's
/// folders that a program makes). Folders that exist keep their mode. False, with errno set,
/// when one cannot be created.
bool makePrivateDirs(const QString &dir);

/// Creates @p to (which must not exist) with mode 0600 and copies @p from into it; on failure
/// removes what it made and says why in @p error.
bool copyToPrivateFile(const QString &from, const QString &to, QString *error);

/// Writes @p bytes to a new file of mode 0600 beside @p path and renames it over @p path, so
/// that a reader sees the old file or the whole new one. On failure says why in @p error.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error);

/// The template of the private folder in which a run keeps its FreeTDS configuration
/// (QTemporaryDir's form): the folder's name carries the process id, so that a later run can
/// tell the folder of a run that was killed.
QString driverFolderTemplate();

/// Removes the driver folders (driverFolderTemplate()) of this user whose process is gone: a
/// run that was killed or crashed leaves its folder behind.
void removeLeftDriverFolders();

} // namespace data
