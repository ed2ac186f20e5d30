#include "data/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>

namespace data {

namespace {

QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString withSlash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramDir(const QString &dir)
{
    overrideDir() = dir.isEmpty() ? QString() : withSlash(QDir::fromNativeSeparators(QDir(dir).absolutePath()));
}

QString systemIniPath()
{
    return programDir() + QStringLiteral("system.ini");
}

} // namespace data
