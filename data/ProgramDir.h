#pragma once

#include <QString>

namespace data {

/// The folder of the running executable, ending with "/", taken from the executable's own
/// path and not from the working directory; or the folder last given to setProgramDir().
/// Needs a QCoreApplication unless a folder has been set.
/// To be called from the UI thread only.
QString programDir();

/// Makes programDir() return dir (a "/" is appended where missing) instead of the
/// executable's folder; an empty dir goes back to the executable's folder.
void setProgramDir(const QString &dir);

/// programDir() followed by "system.ini".
QString systemIniPath();

} // namespace data
