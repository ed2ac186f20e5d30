// Where the program keeps its files. The built executable runs as an installed one would, from
// a usr/bin folder beside usr/share/barcode-labels, with a home of its own and nothing of a
// desktop in its environment; a copy with system.ini or install.ini beside it stays portable.
// The administrator's install.ini above the user's is read through LayeredIni.
#include "data/IniFile.h"
#include "data/LayeredIni.h"
#include "testsupport/Files.h"
#include "testsupport/SqliteFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The article the look-ups and prints ask for; perUserLookupAndPrint() needs the demo account set
// to hold it.
const char barcode[] = "6901028075862";

// Gives the permission bits of a file or folder, or -1 where it cannot be read, which equals no
// expected mode. The mask drops the file type: a regular file's 0100600 becomes 0600.
int modeOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

/// The rows of @p sql on the SQLite file @p path, each row's columns joined by "|".
QStringList sqliteRows(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    // Opened read-only, so looking at a store neither creates nor changes it. If opening or
    // preparing fails, the result is an empty list, which the callers' comparisons then reject.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                // A NULL column yields a null pointer, which fromUtf8 turns into an empty string,
                // so the number of separators stays the same.
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
                rows << columns.join(u'|');
            }
        }
        // Finalizing a null statement does nothing, so this also serves the case where preparing
        // failed.
        sqlite3_finalize(statement);
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return rows;
}

// Lists folders as well as files, hidden ones included, so an empty result means that nothing at
// all was created. Sorting makes two lists comparable whatever order the file system returns.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

// Most tests here start the program as a separate process through run() with a fresh temporary
// home, then judge its exit status, its output and the files it left. The installation built by
// initTestCase() is shared and must stay unchanged; a test that alters an installation makes its
// own.
class TestFileLocations : public QObject
{
    Q_OBJECT

private:
    // Holds the shared installation and is removed with the test object. The three paths below are
    // filled in by initTestCase().
    QTemporaryDir m_root;
    QString m_exe;
    QString m_starter;
    QString m_demo;

    // What one run of the program gave. The default status -1 stands for a run that did not finish
    // normally.
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM and no XDG folders: a terminal
    // without a desktop.
    static Run run(const QString &exe, const QString &home, const QStringList &arguments, const QString &tmp = QString())
    {
        // Starts from an empty environment instead of the caller's, so a developer's desktop or
        // XDG settings cannot alter a result.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home);
        if (!tmp.isEmpty())
            env.insert(QStringLiteral("TMPDIR"), tmp);
        // A fixed search path, and a UTF-8 locale because arguments and messages contain Chinese.
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // The sanitizer build's settings, with its suppressions, hold for the program too.
        const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS")}) {
            if (outer.contains(name))
                env.insert(name, outer.value(name));
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(exe, arguments);
        // A program that cannot be started or runs longer than two minutes gives the default Run,
        // with status -1; leaving the function then destroys the QProcess, which kills a child
        // that still runs.
        if (!process.waitForFinished(120000))
            return {};
        // The exit code has a meaning only after a normal exit. A crash is mapped to -1, so it
        // cannot pass for one of the statuses 0, 1 or 2 that the tests expect.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // With no XDG variables in the environment of run(), the settings and data folders are the
    // standard defaults below the home.
    QString configDir(const QString &home) const { return home + QStringLiteral("/.config/barcode-labels"); }
    QString dataDir(const QString &home) const { return home + QStringLiteral("/.local/share/barcode-labels"); }

    // Makes a home ready for look-ups and prints against the demo databases. A failing QVERIFY
    // here leaves only this helper, and the calling test goes on with incomplete settings.
    void writeSettings(const QString &home)
    {
        // The folder has to exist before the files are put into it; mkpath succeeds as well when
        // the program made it earlier.
        QVERIFY(QDir().mkpath(configDir(home)));
        QVERIFY(testsupport::putFile(configDir(home) + QStringLiteral("/install.ini"),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        data::IniFile ini(configDir(home) + QStringLiteral("/system.ini"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), m_demo + QStringLiteral("/demo_sys.db"));
        // This value is the beginning of a path, ending in "demo_", not the name of a file.
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), m_demo + QStringLiteral("/demo_"));
        // Selects the template that the starter store lists first, as
        // upgradeBringsNewStarterTemplates() checks.
        ini.writeText(QStringLiteral("db"), QStringLiteral("selReport"), QStringLiteral("标准模板"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The usual mask of a desktop session, which leaves new files readable by all: the
        // program's own files must be private whatever the mask.
        ::umask(022);
        const QString bin = QCoreApplication::applicationDirPath();
        // The program has to find its starter store from where its executable lies, so the two
        // folders keep the relative position of a real installation; the "paths" row expects the
        // store under this root.
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("usr/bin"))));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("usr/share/barcode-labels"))));
        m_exe = m_root.filePath(QStringLiteral("usr/bin/barcode-labels"));
        QVERIFY(QFile::copy(QStringLiteral(BARCODE_LABELS), m_exe));
        // The owner needs the execute bit to start the copy, and the read bit because other tests
        // copy it onwards.
        QVERIFY(QFile::setPermissions(m_exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_starter = m_root.filePath(QStringLiteral("usr/share/barcode-labels/barcode.mdb"));
        QVERIFY(QFile::copy(bin + QStringLiteral("/barcode.mdb"), m_starter));
        m_demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
        // A failure in initTestCase() keeps the tests from running, so missing demo data is
        // reported once and by name rather than as many failed look-ups.
        QVERIFY2(QFile::exists(m_demo + QStringLiteral("/demo_sys.db")), "the build's demo account sets are missing");
    }

    void commandsAnswerWithoutDisplay_data()
    {
        // Each expected text is a part the output must contain, not the whole of it. %HOME% and
        // %ROOT% stand for folders that are filled in by the test, since each row gets a new home.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << QStringList{QStringLiteral("barcode-labels 1.")};
        QTest::newRow("help") << QStringList{QStringLiteral("--help")}
                              << QStringList{QStringLiteral("--lookup"), QStringLiteral("--paths"), QStringLiteral("--version")};
        // The per-user form, every file named, and why.
        QTest::newRow("paths") << QStringList{QStringLiteral("--paths")}
                               << QStringList{QStringLiteral("%HOME%/.config/barcode-labels/system.ini"),
                                              QStringLiteral("%HOME%/.local/share/barcode-labels/barcode.mdb"),
                                              QStringLiteral("/etc/barcode-labels/install.ini"),
                                              QStringLiteral("%HOME%/.config/barcode-labels/install.ini"),
                                              QStringLiteral("%ROOT%/usr/share/barcode-labels/barcode.mdb"),
                                              QStringLiteral("按用户"), QStringLiteral("管理员")};
        // The expected text includes the line end, so nothing may follow the digits on their line.
        QTest::newRow("encipher") << QStringList{QStringLiteral("--encipher"), QStringLiteral("127.0.0.1")}
                                  << QStringList{QStringLiteral("E62228D20353D8C27501821C12F03ADF\n")};
    }

    void commandsAnswerWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir home;
        const Run r = run(m_exe, home.path(), arguments);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Taken by value because the placeholders are replaced in the text before it is searched
        // for.
        for (QString text : expected) {
            text.replace(QStringLiteral("%HOME%"), home.path()).replace(QStringLiteral("%ROOT%"), m_root.path());
            QVERIFY2(r.out.contains(text), qPrintable(text + QStringLiteral(" is not in:\n") + r.out));
        }
        // Telling is all they do: nothing is created (the cipher makes the settings folder,
        // where the installation's key is looked for, and nothing else).
        const QStringList made = filesUnder(home.path());
        // filesUnder() reports folders too, so the settings folder and its parent .config both
        // appear, parent first after sorting.
        if (arguments.first() == QLatin1String("--encipher"))
            QCOMPARE(made, QStringList({home.filePath(QStringLiteral(".config")), configDir(home.path())}));
        else
            QCOMPARE(made, QStringList());
    }

    void windowWithoutDisplaySaysSo()
    {
        QTemporaryDir home;
        const Run r = run(m_exe, home.path(), {});
        // Status 2 tells a program that could not do its work from status 1, which
        // unknownArgumentsAreRefused() expects for a wrong command line.
        QCOMPARE(r.status, 2);
        // The message has to name the missing variable and point to --help, the way on for
        // somebody at a terminal.
        QVERIFY2(r.err.contains(QStringLiteral("DISPLAY")) && r.err.contains(QStringLiteral("barcode-labels --help")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("显示")), qPrintable(r.err));
    }

    void unknownArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The argument that the first line of the error must name.
        QTest::addColumn<QString>("named");
        QTest::newRow("alone") << QStringList{QStringLiteral("--no-such-option")} << QStringLiteral("--no-such-option");
        // The command before it is complete and valid, so the refusal shows that arguments are
        // checked to the end before the look-up starts.
        QTest::newRow("after a look-up") << QStringList{QStringLiteral("--lookup"), QStringLiteral("barcode"),
                                                        QString::fromLatin1(barcode), QStringLiteral("--no-such-option")}
                                         << QStringLiteral("--no-such-option");
        // A known command later on does not excuse an unknown option before it.
        QTest::newRow("before a command") << QStringList{QStringLiteral("--bogus"), QStringLiteral("--version")}
                                          << QStringLiteral("--bogus");
        QTest::newRow("after --help") << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus")} << QStringLiteral("--bogus");
        // An unknown option among those of --print, after a valid --pdf with its value; the
        // message has to name the option, not only the 2 behind it.
        QTest::newRow("print option") << QStringList{QStringLiteral("--print"), QStringLiteral("barcode"), QString::fromLatin1(barcode),
                                                     QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--copy"),
                                                     QStringLiteral("2")}
                                      << QStringLiteral("--copy");
        // The last three rows give no command, so they would open the window. Status 1 instead of
        // 2 shows that they are refused before a display is looked for.
        QTest::newRow("window, a word") << QStringList{QStringLiteral("stray")} << QStringLiteral("stray");
        QTest::newRow("window, unknown") << QStringList{QStringLiteral("-x")} << QStringLiteral("-x");
        // The option is known but lacks its value; windowTakesTheToolkitsOptions() passes the same
        // option with one.
        QTest::newRow("window, no style") << QStringList{QStringLiteral("-style")} << QStringLiteral("-style");
    }

    void unknownArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QTemporaryDir home;
        const Run r = run(m_exe, home.path(), arguments);
        QCOMPARE(r.status, 1);
        // A refusal goes to the error stream alone, so a script reading the output gets nothing it
        // could take for a result.
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        // Chinese first, the argument named, then the usage.
        QVERIFY2(r.err.startsWith(QStringLiteral("未知选项")) || r.err.startsWith(QStringLiteral("程序")), qPrintable(r.err));
        // Only the first line is searched, since the usage below it could mention the same option.
        QVERIFY2(r.err.section(QLatin1Char('\n'), 0, 0).contains(named), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("barcode-labels --lookup")), qPrintable(r.err));
        // Refused before anything starts: no folder, no file.
        QCOMPARE(filesUnder(home.path()), QStringList());
    }

    void windowTakesTheToolkitsOptions()
    {
        // The toolkit's own options reach the window, which here finds no display.
        QTemporaryDir home;
        // The words Fusion and 1234 belong to the options before them and must not be refused as
        // stray ones. Status 2 proves that the command line was accepted and the start got as far
        // as the display.
        const Run r = run(m_exe, home.path(), {QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-session"),
                                               QStringLiteral("1234")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("DISPLAY")), qPrintable(r.err));
    }

    void firstRunLeavesPrivateFiles()
    {
        QTemporaryDir home;
        // No settings at all: the look-up has nothing to connect to, but what it leaves is the
        // user's alone.
        run(m_exe, home.path(), {QStringLiteral("--lookup"), QStringLiteral("barcode"), QString::fromLatin1(barcode)});
        // With the mask 022 set in initTestCase(), default creation would give 0755 for the folder
        // and 0644 for the file, so these modes appear only if the program asks for them itself.
        QCOMPARE(modeOf(configDir(home.path())), 0700);
        QCOMPARE(modeOf(configDir(home.path()) + QStringLiteral("/system.ini")), 0600);
    }

    void privateWhateverTheMask()
    {
        if (QFile::exists(QStringLiteral("/etc/barcode-labels/install.ini")))
            QSKIP("this machine has an administrator's /etc/barcode-labels/install.ini, which would change what is read");
        // A mask that takes nothing away: every folder and file the program makes, the XDG
        // folders above its own among them, is the user's alone all the same.
        QTemporaryDir home;
        // The child process inherits the mask of this one. It belongs to the whole process, so the
        // guard restores it even when a failed check returns early, and later tests keep 022.
        const mode_t mask = ::umask(0);
        const auto restore = qScopeGuard([mask] { ::umask(mask); });
        // This run has to come before writeSettings(): it lets the program create the settings
        // folders and system.ini. Had the test made them first under a mask of 0, they would be
        // open to all, and the checks below would judge the test's own files.
        run(m_exe, home.path(), {QStringLiteral("--lookup"), QStringLiteral("barcode"), QString::fromLatin1(barcode)});
        writeSettings(home.path());
        // Printing is what creates the data folders and the store, the other half of what is
        // checked.
        const Run r = run(m_exe, home.path(), {QStringLiteral("--print"), QStringLiteral("barcode"), QString::fromLatin1(barcode),
                                               QStringLiteral("--pdf"), home.filePath(QStringLiteral("labels.pdf"))});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The parents .config, .local and .local/share are checked one by one, because creating a
        // deep path may give only its last folder the wanted mode. A failure prints the mode in
        // octal.
        for (const char *folder : {".config", ".config/barcode-labels", ".local", ".local/share", ".local/share/barcode-labels"})
            QVERIFY2(modeOf(home.filePath(QLatin1String(folder))) == 0700,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(folder)).arg(modeOf(home.filePath(QLatin1String(folder))), 0, 8)));
        QCOMPARE(modeOf(configDir(home.path()) + QStringLiteral("/system.ini")), 0600);
        QCOMPARE(modeOf(dataDir(home.path()) + QStringLiteral("/barcode.mdb")), 0600);
    }

    void driverFoldersOfKilledRunsAreRemoved()
    {
        // Folders as runs leave them: one of a process that is gone, one of a process that
        // still runs (this test), and one of another program.
        QTemporaryDir tmp;
        QProcess gone;
        // The shell prints its own process id and ends. waitForFinished() also collects it, so no
        // process is left behind under that number.
        gone.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
        QVERIFY(gone.waitForFinished());
        const QString pid = QString::fromLatin1(gone.readAllStandardOutput().trimmed());
        // Output that is not a number converts to 0, which would make a folder name that tests
        // nothing.
        QVERIFY(pid.toInt() > 0);
        // The names consist of the program's name, a process id and a suffix, such as
        // barcode-labels-4321-AbC123 for process 4321.
        const QString left = tmp.filePath(QStringLiteral("barcode-labels-%1-AbC123").arg(pid));
        const QString running = tmp.filePath(QStringLiteral("barcode-labels-%1-XyZ789").arg(QCoreApplication::applicationPid()));
        // Begins like the others but has no process id in its place, so the beginning of a name
        // alone must not be enough for removal.
        const QString other = tmp.filePath(QStringLiteral("barcode-labels-notes"));
        for (const QString &folder : {left, running, other}) {
            QVERIFY(QDir().mkpath(folder));
            // A file inside each folder means that the removal has to take the contents along, and
            // it shows afterwards that the kept folders were not emptied.
            QVERIFY(testsupport::putFile(folder + QStringLiteral("/freetds.conf"), "[global]\n"));
        }
        QTemporaryDir home;
        // The folders are found through TMPDIR, which is set for this run alone. Even --version,
        // which does no other work on files, has to clear up.
        const Run r = run(m_exe, home.path(), {QStringLiteral("--version")}, tmp.path());
        QCOMPARE(r.status, 0);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(running + QStringLiteral("/freetds.conf")));
        QVERIFY(QFileInfo::exists(other + QStringLiteral("/freetds.conf")));
    }

    void upgradeBringsNewStarterTemplates_data()
    {
        QTest::addColumn<bool>("storeFromBefore");
        // A store copied by this version knows which starter templates it was given.
        QTest::newRow("store of this version") << false;
        // One copied before the store kept that: it takes each starter template it lacks once.
        QTest::newRow("store from before") << true;
    }

    void upgradeBringsNewStarterTemplates()
    {
        QFETCH(bool, storeFromBefore);
        if (QFile::exists(QStringLiteral("/etc/barcode-labels/install.ini")))
            QSKIP("this machine has an administrator's /etc/barcode-labels/install.ini, which would change what is read");
        // An installation of its own, whose starter store the upgrade replaces.
        QTemporaryDir root;
        // This test rewrites the starter store, which would spoil the shared installation for the
        // other tests.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/barcode-labels"))));
        const QString exe = root.filePath(QStringLiteral("usr/bin/barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString starter = root.filePath(QStringLiteral("usr/share/barcode-labels/barcode.mdb"));
        QVERIFY(QFile::copy(m_starter, starter));
        // Ordered by rowid, which follows the order of insertion; the expected lists below rely on
        // it.
        const QStringList starters = sqliteRows(starter, "SELECT 名称 FROM 模板 ORDER BY rowid");
        // Two templates are needed at least: the first is edited by the user and the second is
        // deleted.
        QVERIFY2(starters.size() >= 2 && starters.first() == QStringLiteral("标准模板"), qPrintable(starters.join(u',')));
        const QString deleted = starters.at(1);

        QTemporaryDir home;
        writeSettings(home.path());
        const QString pdf = home.filePath(QStringLiteral("labels.pdf"));
        const QStringList print{QStringLiteral("--print"), QStringLiteral("barcode"), QString::fromLatin1(barcode),
                                QStringLiteral("--pdf"), pdf};
        // The first print creates the user's store, and the next check shows that it is a plain
        // copy, byte for byte.
        Run r = run(exe, home.path(), print);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString store = dataDir(home.path()) + QStringLiteral("/barcode.mdb");
        QCOMPARE(testsupport::fileBytes(store), testsupport::fileBytes(starter));

        // The user's edits: a starter template changed, one deleted, one of the user's own.
        const QString standard = sqliteRows(store, "SELECT 内容 FROM 模板 WHERE 名称 = '标准模板'").value(0);
        // The edit appends a single blank, enough to tell the user's text from both the original
        // and the new version's. sqliteExec() is compared with an empty string, so an SQL error
        // shows up as the differing text.
        QCOMPARE(testsupport::sqliteExec(store, QStringLiteral("UPDATE 模板 SET 内容 = 内容 || ' ' WHERE 名称 = '标准模板';"
                                                               "DELETE FROM 模板 WHERE 名称 = '%1';"
                                                               "INSERT INTO 模板 VALUES ('我的模板', 'mine');")
                                                    .arg(deleted)),
                 QString());
        // Without this table the store has no record of the templates it was given, as one from
        // before.
        if (storeFromBefore)
            QCOMPARE(testsupport::sqliteExec(store, QStringLiteral("DROP TABLE starter_templates;")), QString());

        // The new version's starter store: a new template, another of the name the user gave
        // their own, and its own 标准模板.
        QCOMPARE(testsupport::sqliteExec(starter, QStringLiteral("INSERT INTO 模板 VALUES ('新模板', 'new');"
                                                                 "INSERT INTO 模板 VALUES ('我的模板', 'starter');"
                                                                 "UPDATE 模板 SET 内容 = 'changed' WHERE 名称 = '标准模板';"
                                                                 "INSERT OR IGNORE INTO starter_templates SELECT 名称 FROM 模板;")),
                 QString());
        // The first start brings the new templates in; the second must change nothing, so
        // templates are not added twice and deleted ones do not return again.
        for (int start = 0; start < 2; ++start) {
            r = run(exe, home.path(), print);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            // The user's edited text, with its added blank, has to survive although the starter
            // store now says 'changed'.
            QStringList expected{QStringLiteral("标准模板|") + standard + u' '};
            // Skips the edited template and the deleted one. With starters S, D, E the list so far
            // is S, E, and the user's own template follows.
            for (const QString &name : starters.mid(2))
                expected << name;
            // The name exists in both stores; the user's text 'mine' wins over 'starter', and no
            // second row appears.
            expected << QStringLiteral("我的模板|mine");
            // A store from before cannot tell a deleted starter template from a new one: it
            // comes back, once, in the starter store's order.
            if (storeFromBefore && start == 0)
                expected << deleted;
            // Comes last because it was added after the others, also after the returned template,
            // which stands before it in the starter store.
            expected << QStringLiteral("新模板|new");
            QStringList rows = sqliteRows(store, "SELECT 名称, 内容 FROM 模板 ORDER BY rowid");
            // Contents matter only for the three templates this test wrote itself. Other rows are
            // cut to their names, so "E|content" compares as "E".
            for (QString &row : rows) {
                if (!row.startsWith(QStringLiteral("标准模板|")) && !row.startsWith(QStringLiteral("我的模板|"))
                    && !row.startsWith(QStringLiteral("新模板|")))
                    row = row.section(u'|', 0, 0);
            }
            QCOMPARE(rows, expected);
            // The user deletes the returned template once more. The expected list of the second
            // start lacks it, which shows that it comes back one time only.
            if (storeFromBefore && start == 0)
                QCOMPARE(testsupport::sqliteExec(store, QStringLiteral("DELETE FROM 模板 WHERE 名称 = '%1';").arg(deleted)), QString());
        }
        // Bringing in templates must not loosen the mode the store was created with.
        QCOMPARE(modeOf(store), 0600);
    }

    void perUserLookupAndPrint()
    {
        if (QFile::exists(QStringLiteral("/etc/barcode-labels/install.ini")))
            QSKIP("this machine has an administrator's /etc/barcode-labels/install.ini, which would change what is read");
        QTemporaryDir home;
        writeSettings(home.path());
        // Taken before the first run and compared at the end: using the program must not add or
        // remove anything in the installation, which a normal user could not write to.
        const QStringList installedBefore = filesUnder(m_root.filePath(QStringLiteral("usr")));

        Run r = run(m_exe, home.path(), {QStringLiteral("--lookup"), QStringLiteral("barcode"), QString::fromLatin1(barcode)});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String(barcode)), qPrintable(r.out));

        // The first print copies the starter store into the user's data folder, for the user alone.
        const QString pdf = home.filePath(QStringLiteral("labels.pdf"));
        r = run(m_exe, home.path(), {QStringLiteral("--print"), QStringLiteral("barcode"), QString::fromLatin1(barcode),
                                     QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // A PDF begins with this signature, so an empty file or an error text does not pass.
        QVERIFY(testsupport::fileBytes(pdf).startsWith("%PDF-"));
        const QString store = dataDir(home.path()) + QStringLiteral("/barcode.mdb");
        // Without an upgrade in between, the store equals the starter store to the byte.
        QCOMPARE(testsupport::fileBytes(store), testsupport::fileBytes(m_starter));
        QCOMPARE(modeOf(store), 0600);
        QCOMPARE(modeOf(dataDir(home.path())), 0700);
        QCOMPARE(filesUnder(m_root.filePath(QStringLiteral("usr"))), installedBefore);
    }

    void unusableDataFolderIsNamed()
    {
        if (QFile::exists(QStringLiteral("/etc/barcode-labels/install.ini")))
            QSKIP("this machine has an administrator's /etc/barcode-labels/install.ini, which would change what is read");
        QTemporaryDir home;
        writeSettings(home.path());
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".local/share"))));
        // A plain file now stands where the data folder belongs, so creating the folder fails
        // whatever the user's rights are. Its parent must exist first, hence the mkpath above.
        QVERIFY(testsupport::putFile(dataDir(home.path()), "not a folder"));
        const Run r = run(m_exe, home.path(), {QStringLiteral("--print"), QStringLiteral("barcode"), QString::fromLatin1(barcode),
                                               QStringLiteral("--pdf"), home.filePath(QStringLiteral("labels.pdf"))});
        QCOMPARE(r.status, 2);
        // The message has to give the full path, so the user can see what stands in the way.
        QVERIFY2(r.err.contains(QStringLiteral("无法创建文件夹")) && r.err.contains(dataDir(home.path())), qPrintable(r.err));
        // The print stops before any output; no partial PDF may be left.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("labels.pdf"))));
    }

    void portableWhereSettingsStandBeside_data()
    {
        // Either file alone is enough to make a copy portable, so each gets a row.
        QTest::addColumn<QString>("beside");
        QTest::newRow("system.ini") << QStringLiteral("system.ini");
        QTest::newRow("install.ini") << QStringLiteral("install.ini");
    }

    void portableWhereSettingsStandBeside()
    {
        QFETCH(QString, beside);
        QTemporaryDir folder;
        QTemporaryDir home;
        const QString exe = folder.filePath(QStringLiteral("barcode-labels"));
        QVERIFY(QFile::copy(m_exe, exe));
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The section is empty, so it is the presence of the file that decides and not a setting
        // in it.
        QVERIFY(testsupport::putFile(folder.filePath(beside), "[install]\n"));
        const Run r = run(exe, home.path(), {QStringLiteral("--paths")});
        QCOMPARE(r.status, 0);
        // All three paths move beside the executable, also those of the two files that do not
        // exist there.
        for (const char *name : {"system.ini", "barcode.mdb", "install.ini"})
            QVERIFY2(r.out.contains(folder.filePath(QLatin1String(name))), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("便携")) && r.out.contains(beside), qPrintable(r.out));
        // A portable copy must look neither in the home nor at the administrator's file.
        QVERIFY2(!r.out.contains(home.path()) && !r.out.contains(QStringLiteral("/etc/")), qPrintable(r.out));
    }

    void layeredRead_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("value");
        // Index into the list of paths: 0 for the first file, 1 for the second.
        QTest::addColumn<int>("from");
        QTest::newRow("first file's key") << QByteArray("[install]\nodbc_driver=A\n") << QByteArray("[install]\nodbc_driver=B\n")
                                          << QStringLiteral("A") << 0;
        // The first file has the section but not the key, so the fallback works key by key and a
        // shared section does not hide the second file.
        QTest::newRow("left out by the first") << QByteArray("[install]\ncodepage=GBK\n") << QByteArray("[install]\nodbc_driver=B\n")
                                               << QStringLiteral("B") << 1;
        // The same key under another section does not count as found.
        QTest::newRow("another section only") << QByteArray("[printer]\nodbc_driver=A\n") << QByteArray("[install]\nodbc_driver=B\n")
                                              << QStringLiteral("B") << 1;
        // An empty value is the first file's word: the second cannot fill it in.
        QTest::newRow("empty in the first") << QByteArray("[install]\nodbc_driver=\n") << QByteArray("[install]\nodbc_driver=B\n")
                                            << QString() << 0;
        // With the key in neither file, the caller's default is returned and the first path is
        // reported.
        QTest::newRow("in neither") << QByteArray("[install]\n") << QByteArray() << QStringLiteral("default") << 0;
    }

    void layeredRead()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, value);
        QFETCH(int, from);
        QTemporaryDir dir;
        const QStringList paths{dir.filePath(QStringLiteral("etc.ini")), dir.filePath(QStringLiteral("user.ini"))};
        QVERIFY(testsupport::putFile(paths.at(0), first));
        // An empty second text means that the file is not created, so the last row also covers a
        // missing file.
        if (!second.isEmpty())
            QVERIFY(testsupport::putFile(paths.at(1), second));
        const data::LayeredIni ini(paths);
        QCOMPARE(ini.readText(QStringLiteral("install"), QStringLiteral("odbc_driver"), QStringLiteral("default")), value);
        // path() takes no key, so it is asked after the read whose source it has to name.
        QCOMPARE(ini.path(), paths.at(from));
    }
};

// The test itself needs only the core application object, so it runs on machines without a
// display.
QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
