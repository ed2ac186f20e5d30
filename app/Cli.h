#pragma once

#include <QStringList>

namespace app {

/// True when the arguments ask for a command-line mode rather than the window.
bool isCommandLine(const QStringList &arguments);

/// The first argument that the program does not take, or an empty text: in a command-line
/// mode an option ("--...") that --help does not name; for the window anything but the
/// toolkit's own options (-style, -session ID, ...). Whatever else the command line holds, such
/// an argument is refused before anything starts.
QString unknownArgument(const QStringList &arguments);

/// What is said on standard error for @p argument: what is wrong with it, then the usage.
QString unknownArgumentText(const QString &argument);

/// True for the command-line mode that renders labels (--print) and so needs a
/// QGuiApplication; the others run on a QCoreApplication.
bool needsGui(const QStringList &arguments);

/// Runs the command-line mode and returns the process exit status: 0 success, 1 a refusal
/// (nothing to do, bad arguments), 2 a failure (cipher, database, printer, file).
/// Messages go to standard error, results to standard output.
int runCommandLine(const QStringList &arguments);

} // namespace app
