#include "data/ProgramDir.h"

#include "data/Failure.h"
#include "data/PrivateFiles.h"
#include "data/StarterTemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace data {

namespace {

// The folder name under the user's configuration and data folders, and under /etc and the
// installation's share folder.
const QString &folderName()
{
    static const QString name = QStringLiteral("barcode-labels");
    return name;
}

QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString withSlash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString administratorDir()
{
    // Fixed, not taken from the build's prefix: the package built from any build folder installs
    // under /usr, and the administrator's settings of a Linux system live in /etc.
    return QStringLiteral("/etc/") + folderName() + u'/';
}

QString userDir(QStandardPaths::StandardLocation location)
{
    return withSlash(QStandardPaths::writableLocation(location)) + folderName() + u'/';
}

// The installed program finds its starter store in the share folder beside its bin folder,
// whatever the prefix; a program run from the build folder finds it beside itself.
QString starterStore(const QString &executableDir)
{
    const QString installed = QDir::cleanPath(executableDir + QStringLiteral("../share/") + folderName()
                                              + QStringLiteral("/barcode.mdb"));
    if (QFileInfo::exists(installed))
        return installed;
    return executableDir + QStringLiteral("barcode.mdb");
}

FileLocations portableIn(const QString &dir, QString reason)
{
    FileLocations l;
    l.portable = true;
    l.reason = std::move(reason);
    l.settingsDir = dir;
    l.systemIni = dir + QStringLiteral("system.ini");
    l.templateStoreDir = dir;
    l.templateStore = dir + QStringLiteral("barcode.mdb");
    l.installIni = QStringList{dir + QStringLiteral("install.ini")};
    return l;
}

// Folders of the user's own, readable by no one else, as are the folders above them that the
// program makes (~/.config, ~/.local/share).
void makePrivateDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return;
    if (!makePrivateDirs(dir))
        throw Failure(QCoreApplication::translate("data::ProgramDir", "Unable to create the folder %1: a file stands in its "
                                                                      "place, or the folder above it cannot be written.")
                          .arg(QDir::toNativeSeparators(dir)));
}

void createPrivateFile(const QString &path)
{
#ifdef Q_OS_UNIX
    // O_EXCL: an existing file, or one another process has just made, is left as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

} // namespace

FileLocations fileLocations()
{
    if (!overrideDir().isEmpty())
        return portableIn(overrideDir(), QCoreApplication::translate("data::ProgramDir", "the folder was given to the program"));
    const QString executableDir = withSlash(QCoreApplication::applicationDirPath());
    for (const char *name : {"system.ini", "install.ini"}) {
        if (QFileInfo::exists(executableDir + QLatin1String(name)))
            return portableIn(executableDir,
                              QCoreApplication::translate("data::ProgramDir", "%1 stands beside the program")
                                  .arg(QLatin1String(name)));
    }

    FileLocations l;
    l.reason = QCoreApplication::translate("data::ProgramDir",
                                           "neither system.ini nor install.ini stands beside the program in %1")
                   .arg(QDir::toNativeSeparators(executableDir));
    l.settingsDir = userDir(QStandardPaths::GenericConfigLocation);
    l.systemIni = l.settingsDir + QStringLiteral("system.ini");
    l.templateStoreDir = userDir(QStandardPaths::GenericDataLocation);
    l.templateStore = l.templateStoreDir + QStringLiteral("barcode.mdb");
    l.starterTemplateStore = starterStore(executableDir);
    l.administratorInstallIni = administratorDir() + QStringLiteral("install.ini");
    l.installIni = QStringList{l.administratorInstallIni, l.settingsDir + QStringLiteral("install.ini")};
    return l;
}

QString programDir()
{
    const FileLocations l = fileLocations();
    if (!l.portable)
        makePrivateDir(l.settingsDir);
    return l.settingsDir;
}

void setProgramDir(const QString &dir)
{
    overrideDir() = dir.isEmpty() ? QString() : withSlash(QDir::fromNativeSeparators(QDir(dir).absolutePath()));
}

QString systemIniPath()
{
    const FileLocations l = fileLocations();
    if (!l.portable) {
        makePrivateDir(l.settingsDir);
        createPrivateFile(l.systemIni);
    }
    return l.systemIni;
}

namespace {
void copyStarterStore(const FileLocations &l);
void addNewStartersOnce(const FileLocations &l);
} // namespace

QString templateStoreDir()
{
    const FileLocations l = fileLocations();
    if (l.portable || !QFileInfo::exists(l.starterTemplateStore))
        return l.templateStoreDir;
    // A fresh copy holds every starter template already.
    if (!QFileInfo::exists(l.templateStore))
        copyStarterStore(l);
    else
        addNewStartersOnce(l);
    return l.templateStoreDir;
}

namespace {

void addNewStartersOnce(const FileLocations &l)
{
    // The stores this process has brought up to date, so that it happens at the first use
    // only, before anything else opens the store. Guarded by the mutex: any thread may ask.
    static QMutex mutex;
    static QSet<QString> done;
    const QMutexLocker lock(&mutex);
    if (done.contains(l.templateStore))
        return;
    // Tried once: a store that cannot take them now is said once, and used as it is.
    done.insert(l.templateStore);
    addNewStarterTemplates(l.templateStore, l.starterTemplateStore);
}

void copyStarterStore(const FileLocations &l)
{
    makePrivateDir(l.templateStoreDir);
    // Copied under a name of this process and renamed, so that a copy cut short is never taken
    // for the user's store, and two programs started at once do not write into one file.
    const QString partial = l.templateStore + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    QString reason;
    const bool copied = copyToPrivateFile(l.starterTemplateStore, partial, &reason);
    // A rename refused because the other program's copy is there already is no failure.
    if (!copied || (!QFile::rename(partial, l.templateStore) && !QFileInfo::exists(l.templateStore))) {
        QFile::remove(partial);
        throw Failure(QCoreApplication::translate("data::ProgramDir", "Unable to copy the starter template store %1 to %2: %3")
                          .arg(QDir::toNativeSeparators(l.starterTemplateStore), QDir::toNativeSeparators(l.templateStore), reason),
                      reason);
    }
    QFile::remove(partial);
}

} // namespace

QStringList installIniPaths(const QString &dir)
{
    const FileLocations l = fileLocations();
    if (!l.portable && QDir::cleanPath(dir) == QDir::cleanPath(l.settingsDir))
        return l.installIni;
    return QStringList{QDir(dir).filePath(QStringLiteral("install.ini"))};
}

} // namespace data
