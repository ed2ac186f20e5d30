#pragma once

#include "data/IniFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// What a run of the program left: its exit status (-1 when it crashed or hung), its output
/// and its errors.
struct ProgramRun
{
    int status = -1;
    QString out;
    QString err;
};

/// Copies the built program and its database into @p folder and points its system.ini at the
/// build's demo account sets; @p printer: the lines of install.ini's [printer] section, if any.
/// @p demoCheck: the demo account sets must be there.
inline void setUpProgramFolder(const QTemporaryDir &folder, const QByteArray &printer = QByteArray(),
                               bool demoCheck = false)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
    QVERIFY(QFile::copy(bin + QStringLiteral("/barcode-labels"), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QFile::copy(bin + QStringLiteral("/barcode.mdb"), folder.filePath(QStringLiteral("barcode.mdb"))));
    const QString demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
    if (demoCheck)
        QVERIFY2(QFile::exists(demo + QStringLiteral("/demo_sys.db")), "the build's demo account sets are missing");
    QFile install(folder.filePath(QStringLiteral("install.ini")));
    QVERIFY(install.open(QIODevice::WriteOnly));
    install.write("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"
                  + (printer.isEmpty() ? QByteArray() : "[printer]\n" + printer + "\n"));
    install.close();
    data::IniFile ini(folder.filePath(QStringLiteral("system.ini")));
    ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), demo + QStringLiteral("/demo_sys.db"));
    ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), demo + QStringLiteral("/demo_"));
    ini.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("热敏标签40x30"));
    ini.writeText(QStringLiteral("db"), QStringLiteral("PrintQuantity"), QStringLiteral("1"));
}

/// Runs the program in @p folder (see setUpProgramFolder) with @p arguments, printing through
/// the CUPS scheduler @p cupsServer.
inline ProgramRun runProgram(const QTemporaryDir &folder, const QStringList &arguments, const QString &cupsServer)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("CUPS_SERVER"), cupsServer);
    process.setProcessEnvironment(env);
    process.start(folder.filePath(QStringLiteral("barcode-labels")), arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
