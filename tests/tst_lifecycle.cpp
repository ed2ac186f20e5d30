// How the desktop ends the window: SIGTERM (a logout, `kill`) and SIGHUP (a closed terminal)
// reach the built program's window, offscreen on the demo account sets, which then closes
// through its close sequence and saves system.ini as Ctrl+Q does.
#include "data/IniFile.h"
#include "testsupport/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

/// True once the process @p pid catches every signal of @p signals (its handlers are set).
bool catches(qint64 pid, std::initializer_list<int> signals)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        for (const int signal : signals)
            ok = ok && (mask & (1ULL << (signal - 1)));
        return ok;
    }
    return false;
}

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalsRunTheCloseSequence_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalsRunTheCloseSequence()
    {
        QFETCH(int, signal);
        const QString bin = QCoreApplication::applicationDirPath();
        const QString demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
        QVERIFY2(QFile::exists(demo + QStringLiteral("/demo_sys.db")), "the build's demo account sets are missing");
        QTemporaryDir folder;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(QStringLiteral(BARCODE_LABELS), exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::copy(bin + QStringLiteral("/barcode.mdb"), folder.filePath(QStringLiteral("barcode.mdb"))));
        QVERIFY(testsupport::putFile(folder.filePath(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        // What the clerk saved before: the connection, nothing of the window's own state.
        const QString iniPath = folder.filePath(QStringLiteral("system.ini"));
        {
            data::IniFile ini(iniPath);
            ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), demo + QStringLiteral("/demo_sys.db"));
            ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), demo + QStringLiteral("/demo_"));
        }

        QProcess window;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(env);
        window.start(exe, {});
        QVERIFY(window.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!catches(window.processId(), {SIGTERM, SIGHUP}) && waited.elapsed() < 30000)
            QTest::qWait(20);
        QVERIFY2(catches(window.processId(), {SIGTERM, SIGHUP}), "the window never took its signals");
        QVERIFY(!testsupport::fileBytes(iniPath).contains("[colview]"));

        QCOMPARE(::kill(pid_t(window.processId()), signal), 0);
        QVERIFY2(window.waitForFinished(30000), "the window did not end after the signal");
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 0);

        // The close sequence's settings, as Ctrl+Q writes them: the window's choices and the
        // list's column widths, beside what was there.
        const data::IniFile ini(iniPath);
        QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("sysdb"), QString()), demo + QStringLiteral("/demo_sys.db"));
        QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("IsPrintPreview"), QString()), QStringLiteral("0"));
        QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("selReport"), QString()), QStringLiteral("标准模板"));
        QVERIFY(ini.readInteger(QStringLiteral("colview"), QStringLiteral("0"), -1) > 0);
        QVERIFY(ini.readInteger(QStringLiteral("colview"), QStringLiteral("12"), -1) >= 0);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(iniPath).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
