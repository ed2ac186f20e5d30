/*
 * Builds the texts shown for version and file-location requests, and tells from the environment
 * whether a window could open. Nothing is printed here: callers get a QString and choose the
 * stream. The location listing takes one data::FileLocations, turns each file into an entry that
 * also says whether it exists, and ends with the ODBC driver taken from the installation settings.
 */
#include "app/CliInfo.h"

#include "data/InstallSettings.h"
#include "data/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

// A link whose target is missing counts as absent, because QFileInfo::exists() follows links.
QString state(const QString &path)
{
    return QFileInfo::exists(path) ? QCoreApplication::translate("app::CliInfo", "present")
                                   : QCoreApplication::translate("app::CliInfo", "absent");
}

QString line(const QString &what, const QString &path, const QString &note)
{
    // One arg() call with all four texts fills the places in a single pass, so a folder named
    // "50%2" is shown as it is and not taken for a placeholder.
    return QStringLiteral("%1: %2 (%3)\n  %4\n").arg(what, QDir::toNativeSeparators(path), state(path), note);
}

/// The ODBC driver that reaches the suite's server, and why that one. Settings that cannot be
/// read are said in its place: --paths is where one looks when they are wrong.
QString driverLine()
{
    // Unreadable settings become the last entry of the listing, so the paths collected before it
    // are still shown.
    try {
        // The folder as --paths names it, not created where it is missing.
        const data::InstallSettings install = data::InstallSettings::load(data::fileLocations().settingsDir);
        return QCoreApplication::translate("app::CliInfo", "ODBC driver: %1\n  %2\n").arg(install.odbcDriver, install.odbcDriverReason);
    } catch (const std::exception &e) {
        return QCoreApplication::translate("app::CliInfo", "ODBC driver: unknown, the installation settings cannot be read: %1\n")
            .arg(QString::fromUtf8(e.what()));
    }
}

} // namespace

QString versionText()
{
    // The name and version bypass translate() and so read the same in every language; only the
    // second line is translated.
    return QStringLiteral("barcode-labels %1\n").arg(QStringLiteral(BARCODE_VERSION))
        + QCoreApplication::translate("app::CliInfo", "Barcode labels for the goods of the suite's account sets.\n");
}

QString pathsText()
{
    // One snapshot serves all entries, so that they agree on portable or per user.
    const data::FileLocations l = data::fileLocations();
    QString text = l.portable
        ? QCoreApplication::translate("app::CliInfo", "Portable: every file is in %1, because %2.\n")
              .arg(QDir::toNativeSeparators(l.settingsDir), l.reason)
        : QCoreApplication::translate("app::CliInfo", "Per user: each user's files are in the user's own folders, because %1.\n")
              .arg(l.reason);
    text += line(QStringLiteral("system.ini"), l.systemIni,
                 QCoreApplication::translate("app::CliInfo", "the user's settings: server, login, account set, template, column widths"));
    text += line(QStringLiteral("barcode.mdb"), l.templateStore,
                 l.portable ? QCoreApplication::translate("app::CliInfo", "the label templates")
                            : QCoreApplication::translate("app::CliInfo", "the user's label templates, copied from %1 at first use")
                                  .arg(QDir::toNativeSeparators(l.starterTemplateStore)));
    // The path comparison is tested before portable, so the administrator's file keeps its own
    // note in either layout. An empty list gives no install.ini entry.
    for (const QString &install : l.installIni) {
        const bool administrator = install == l.administratorInstallIni;
        text += line(QStringLiteral("install.ini"), install,
                     administrator ? QCoreApplication::translate("app::CliInfo", "the administrator's installation settings, read only; its keys come first")
                     : l.portable  ? QCoreApplication::translate("app::CliInfo", "the installation settings")
                                   : QCoreApplication::translate("app::CliInfo", "the user's own installation settings, for the keys the administrator's file leaves out"));
    }
    // The name is appended without a separator, so settingsDir must end in a slash: "/a/b/" gives
    // "/a/b/printfields.json".
    text += line(QStringLiteral("printfields.json"), l.settingsDir + QStringLiteral("printfields.json"),
                 QCoreApplication::translate("app::CliInfo", "the fields last given at printing, per template"));
    text += driverLine();
    return text;
}

bool noDisplay()
{
    // Unset and empty count alike. With QT_QPA_PLATFORM=offscreen and no DISPLAY the result is
    // false, and the start goes on.
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString noDisplayText()
{
    // Ends without a newline, unlike the version and location texts; main() adds it.
    return QCoreApplication::translate("app::CliInfo", "There is no display to open the window on (neither DISPLAY nor "
                                                       "WAYLAND_DISPLAY is set). Start the program on the desktop, or "
                                                       "use the command line: barcode-labels --help");
}

} // namespace app
