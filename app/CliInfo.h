#pragma once

#include <QString>

namespace app {

/// "barcode-labels VERSION" and a line about the program, for --version.
QString versionText();

/// The files the program uses, where and why (portable folder or the user's folders), and
/// whether each exists, for --paths. Reads the folders only; creates nothing.
QString pathsText();

/// True where the window could find no display to open on: no platform chosen in
/// QT_QPA_PLATFORM and neither DISPLAY nor WAYLAND_DISPLAY set.
bool noDisplay();

/// What the window says on standard error when there is no display.
QString noDisplayText();

} // namespace app
