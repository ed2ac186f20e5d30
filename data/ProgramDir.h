#pragma once

#include <QString>
#include <QStringList>

namespace data {

/// Where the program keeps its files, in one of two forms:
/// - portable: everything in one folder, the executable's own where system.ini or install.ini
///   stands beside it (a copied folder, the demo, the build folder set up for it), or the
///   folder given to setProgramDir() (tests);
/// - per user, as an installed program on Linux: system.ini and the user's install.ini in
///   the user's configuration folder (~/.config/barcode-labels/), barcode.mdb in the user's
///   data folder (~/.local/share/barcode-labels/), copied there from the starter store at
///   first use, and the administrator's install.ini in /etc/barcode-labels/ above the
///   user's one.
/// Computing the locations reads the folders only; nothing is created.
struct FileLocations
{
    bool portable = false;
    /// Why this form was chosen, for --paths.
    QString reason;
    /// The folder of system.ini (and of the user's install.ini), ending with "/".
    QString settingsDir;
    QString systemIni;
    /// The folder of barcode.mdb, ending with "/".
    QString templateStoreDir;
    QString templateStore;
    /// The store copied to templateStore at first use; empty in the portable form.
    QString starterTemplateStore;
    /// The install.ini files read, the first one's keys before the later ones'.
    QStringList installIni;
    /// Installed form only: the administrator's install.ini, read only.
    QString administratorInstallIni;
};

/// The locations as they stand now. Needs a QCoreApplication unless a folder has been set.
/// The functions here may be called from any thread (the printer panel reads install.ini on a
/// worker); setProgramDir() only from the UI thread, before other threads use them.
FileLocations fileLocations();

/// The folder of the program's settings, ending with "/": the portable folder, or the user's
/// configuration folder, which is created (mode 700) where missing. Files the program keeps
/// beside system.ini go here.
QString programDir();

/// Makes the program portable in dir (a "/" is appended where missing) instead of the
/// executable's folder or the user's folders; an empty dir goes back to the folders found.
void setProgramDir(const QString &dir);

/// programDir() followed by "system.ini". In the per-user form the file is created empty with
/// mode 600 where missing, so that it is never readable by others, whatever writes it first.
QString systemIniPath();

/// The folder of barcode.mdb, ending with "/". In the per-user form the folder is created
/// (mode 700) and the starter store copied into it (mode 600) where barcode.mdb is missing;
/// throws Failure naming both files when that copy fails. Where the user's store exists, its
/// first use in a process adds the starter templates that are new to it (a new version's;
/// see addNewStarterTemplates()), throwing that Failure once when they cannot be added. A missing starter store leaves the
/// folder without barcode.mdb, which the template store then reports.
QString templateStoreDir();

/// The install.ini files to read for the folder dir, the first one's keys before the later
/// ones': dir/install.ini alone, except where dir is the settings folder of the per-user form,
/// where the administrator's install.ini comes before the user's.
QStringList installIniPaths(const QString &dir);

} // namespace data
