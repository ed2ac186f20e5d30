/*
 * Checks reading and writing of ini files by putting exact bytes on disk, working on them through
 * IniFile, and comparing either the value returned or the bytes left behind. A fresh folder and
 * path are set up before each data row, and no file exists there until the test or IniFile creates
 * one. The later tests cover failure: a refused write must report the path and leave the old
 * content, and unsuitable files must be turned down quickly. Some tests change folder rights, the
 * umask or the file size limit, and do so around the write alone, so that the checks afterwards
 * run under normal conditions.
 */
#include "data/Failure.h"
#include "testsupport/Files.h"
#include "data/IniFile.h"
#include "testsupport/ChildProcess.h"
#include "tests/FileSizeLimit.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <sys/stat.h>

using data::IniFile;

namespace {

// Differs from every value the tests store, so a result equal to it means that the key was not
// found, as opposed to found and empty.
const QString kDefault = QStringLiteral("<default>");

using testsupport::fileBytes;
using testsupport::putFile;

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readText_data();
    void readText();
    void readNumbers_data();
    void readNumbers();
    void write_data();
    void write();
    void twoObjectsAgree();
    void longValues();
    void garbage_data();
    void garbage();
    void permissions_data();
    void permissions();
    void privateFromTheFirstByte_data();
    void privateFromTheFirstByte();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void badFilesAreRefusedAtOnce_data();
    void badFilesAreRefusedAtOnce();
    void byteOrderMarkReadsAsUtf8();

private:
    // Owns the folder of the current row. Assigning a new one in init deletes the previous folder
    // with its content.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Names a file that init does not create; the rows for new files rely on its absence.
    QString m_path;
};

// Qt Test calls this before each test function, and again for each data row, so rows cannot see
// each other's files.
void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("system.ini"));
}

void TestIniFile::readText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString db = QStringLiteral("db");
    const QString ip = QStringLiteral("serverip");
    QTest::newRow("plain") << QByteArray("[db]\nserverip=ABC\n") << db << ip << QStringLiteral("ABC");
    QTest::newRow("names ignore case") << QByteArray("[DB]\nServerIP=ABC\n") << db << ip << QStringLiteral("ABC");
    // Blanks are dropped around the section name, the key and the value, but the one inside "A B"
    // belongs to the value and stays.
    QTest::newRow("blanks around name and value")
            << QByteArray("  [ db ]  \n \t serverip \t=  A B \t\n") << db << ip << QStringLiteral("A B");
    QTest::newRow("value after the first equals sign")
            << QByteArray("[db]\nserverip= a=b=c\n") << db << ip << QStringLiteral("a=b=c");
    // An empty QString compares equal to any empty string, so this row tells an empty value from
    // kDefault, not from a null one.
    QTest::newRow("empty value is empty, not the default")
            << QByteArray("[db]\nserverip=\n") << db << ip << QString();
    QTest::newRow("blank value is empty") << QByteArray("[db]\nserverip=   \n") << db << ip << QString();
    // The carriage return belongs to the line break; left on the value, it would make "ABC"
    // compare unequal.
    QTest::newRow("CRLF line breaks") << QByteArray("[db]\r\nserverip=ABC\r\nname=x\r\n") << db << ip
                                      << QStringLiteral("ABC");
    QTest::newRow("no line break at the end") << QByteArray("[db]\nserverip=ABC") << db << ip
                                              << QStringLiteral("ABC");
    // The file has no byte order mark, so its bytes are read as GBK, two for each of the three
    // characters.
    QTest::newRow("GBK text") << QByteArray("[db]\nselztname=\xd7\xdc\xd5\xcb\xcc\xd7\n") << db
                              << QStringLiteral("selztname") << QStringLiteral("总账套");
    QTest::newRow("missing key") << QByteArray("[db]\nname=sa\n") << db << ip << kDefault;
    // The key exists, but under another header; a search that ignored section borders would return
    // ABC.
    QTest::newRow("key of another section")
            << QByteArray("[colview]\nserverip=ABC\n[db]\nname=sa\n") << db << ip << kDefault;
    QTest::newRow("key before any section") << QByteArray("serverip=ABC\n[db]\n") << db << ip << kDefault;
    QTest::newRow("missing section") << QByteArray("[other]\nserverip=ABC\n") << db << ip << kDefault;
    QTest::newRow("empty file") << QByteArray() << db << ip << kDefault;
    QTest::newRow("comment line") << QByteArray("[db]\n;serverip=ABC\n") << db << ip << kDefault;
    QTest::newRow("first of repeated keys")
            << QByteArray("[db]\nserverip=first\nserverip=second\n") << db << ip << QStringLiteral("first");
    // The search stays within the first [db]. Its lack of the key settles the result, although a
    // later section of the same name holds one.
    QTest::newRow("first of repeated sections")
            << QByteArray("[db]\nname=sa\n[db]\nserverip=second\n") << db << ip << kDefault;
}

void TestIniFile::readText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QVERIFY(putFile(m_path, content));
    QCOMPARE(IniFile(m_path).readText(section, key, kDefault), expected);
}

// Content is a single line without its section or line break; readNumbers adds both. Each row is
// read once as an integer and once as a boolean.
void TestIniFile::readNumbers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");

    // Defaults: 130 for the integer, true for the boolean.
    QTest::newRow("number") << QByteArray("v=250") << 250 << true;
    // Any number other than zero counts as true, negative ones included.
    QTest::newRow("negative") << QByteArray("v=-5") << -5 << true;
    // The default is true, so false here can come only from the stored 0.
    QTest::newRow("zero") << QByteArray("v=0") << 0 << false;
    QTest::newRow("two is true") << QByteArray("v=2") << 2 << true;
    QTest::newRow("blanks around") << QByteArray("v = 7 ") << 7 << true;
    QTest::newRow("word") << QByteArray("v=abc") << 130 << true;
    // The value must be a number as a whole: the leading 12 is not used, and both reads fall back
    // to their defaults.
    QTest::newRow("digits then word") << QByteArray("v=12abc") << 130 << true;
    QTest::newRow("empty") << QByteArray("v=") << 130 << true;
    // The value is above 2147483647, the largest 32-bit int. It gives the default 130 and is
    // neither wrapped nor cut to the limit.
    QTest::newRow("beyond int") << QByteArray("v=99999999999") << 130 << true;
    QTest::newRow("missing") << QByteArray("w=0") << 130 << true;
}

void TestIniFile::readNumbers()
{
    QFETCH(QByteArray, content);
    QFETCH(int, integer);
    QFETCH(bool, boolean);

    QVERIFY(putFile(m_path, "[n]\n" + content + '\n'));
    const IniFile ini(m_path);
    QCOMPARE(ini.readInteger(QStringLiteral("n"), QStringLiteral("v"), 130), integer);
    QCOMPARE(ini.readBool(QStringLiteral("n"), QStringLiteral("v"), true), boolean);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString db = QStringLiteral("db");
    // The line is kept up to and including its equals sign, so "name = old  " becomes "name =new"
    // and the blanks around the old value go. The mixed line breaks are deliberate input: this
    // line ends in a bare line feed and keeps it, while its neighbours keep CRLF. The last line
    // has no line break and does not gain one.
    QTest::newRow("replace where it stands, other lines byte for byte")
            << QByteArray("; settings\r\n[db]\r\nserverip=AAA\r\nname = old  \nother=1\r\n\r\n[colview]\n0=130")
            << db << QStringLiteral("name") << QStringLiteral("new")
            << QByteArray("; settings\r\n[db]\r\nserverip=AAA\r\nname =new\nother=1\r\n\r\n[colview]\n0=130");
    // The section and key are found in any case, and the spelling in the file wins over the one
    // passed in.
    QTest::newRow("replace ignoring case") << QByteArray("[DB]\nServerIP=1\n") << db
                                           << QStringLiteral("serverip") << QStringLiteral("2")
                                           << QByteArray("[DB]\nServerIP=2\n");
    QTest::newRow("replace with empty") << QByteArray("[db]\npwd=ABCDEF\nname=x\n") << db << QStringLiteral("pwd")
                                        << QString() << QByteArray("[db]\npwd=\nname=x\n");
    // The new line goes after the last line with content, ahead of the blank line that separates
    // the sections.
    QTest::newRow("new key at the end of its section")
            << QByteArray("[db]\r\na=1\r\n\r\n[colview]\r\n0=5\r\n") << db << QStringLiteral("b")
            << QStringLiteral("2") << QByteArray("[db]\r\na=1\r\nb=2\r\n\r\n[colview]\r\n0=5\r\n");
    QTest::newRow("new section in the file's line breaks")
            << QByteArray("[db]\na=1\n") << QStringLiteral("colview") << QStringLiteral("0")
            << QStringLiteral("180") << QByteArray("[db]\na=1\n[colview]\n0=180\n");
    // The unfinished last line must be ended first, or the new key would run on as a=1b=2.
    QTest::newRow("last line without line break")
            << QByteArray("[db]\na=1") << db << QStringLiteral("b") << QStringLiteral("2")
            << QByteArray("[db]\na=1\nb=2\n");
    // With no file to copy the style from, line breaks are CRLF and the text is GBK.
    QTest::newRow("new file, GBK text")
            << QByteArray() << db << QStringLiteral("selztname") << QStringLiteral("总账套")
            << QByteArray("[db]\r\nselztname=\xd7\xdc\xd5\xcb\xcc\xd7\r\n");
    // Each line break character turns into one blank: two for CR LF after the 1, one for the line
    // feed after [x]. Written unchanged, the value would open a section x and add a key y.
    QTest::newRow("line breaks in a value add no lines")
            << QByteArray("[db]\n") << db << QStringLiteral("PrintQuantity") << QStringLiteral("1\r\n[x]\ny=2")
            << QByteArray("[db]\nPrintQuantity=1  [x] y=2\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    // An empty before means that no file is created, so the new-file row starts from an absent
    // file, not an empty one.
    if (!before.isEmpty())
        QVERIFY(putFile(m_path, before));
    IniFile ini(m_path);
    ini.writeText(section, key, value);
    QCOMPARE(fileBytes(m_path), after);
}

// Both objects exist before the file does. Each must see what the other has written since, so an
// object may not answer from content it read or missed earlier.
void TestIniFile::twoObjectsAgree()
{
    IniFile first(m_path);
    IniFile second(m_path);
    first.writeInteger(QStringLiteral("colview"), QStringLiteral("1"), 350);
    QCOMPARE(second.readInteger(QStringLiteral("colview"), QStringLiteral("1"), 130), 350);
    second.writeBool(QStringLiteral("db"), QStringLiteral("IsPrintPreview"), true);
    second.writeInteger(QStringLiteral("colview"), QStringLiteral("1"), -20);
    QCOMPARE(first.readInteger(QStringLiteral("colview"), QStringLiteral("1"), 130), -20);
    // A boolean is stored as the text 1, which is what a plain text read gets.
    QCOMPARE(first.readText(QStringLiteral("db"), QStringLiteral("IsPrintPreview"), kDefault),
             QStringLiteral("1"));
}

void TestIniFile::longValues()
{
    QString value;
    for (int i = 0; i < 700; ++i)
        value += QStringLiteral("条码%1").arg(i % 10);
    // 700 pieces of three characters make 2100, so the value is longer than 2047 characters;
    // shortening the loop below 683 pieces would break this.
    QVERIFY(value.size() > 2047);
    IniFile ini(m_path);
    ini.writeText(QStringLiteral("db"), QStringLiteral("a"), value);
    // A second key after the long line shows that the line is neither cut nor spilled into the
    // next one.
    ini.writeText(QStringLiteral("db"), QStringLiteral("b"), QStringLiteral("after"));
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("a"), kDefault), value);
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("b"), kDefault), QStringLiteral("after"));
}

void TestIniFile::garbage_data()
{
    QTest::addColumn<QByteArray>("content");

    QByteArray binary(64 * 1024, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (char &c : binary)
        c = char(random.bounded(256));
    QTest::newRow("binary bytes") << binary;
    // The length has to be passed along with this array, since a QByteArray made from the bare
    // pointer would end at the first NUL. The - 1 leaves out the terminator that the compiler
    // adds.
    static const char withNul[] = "[db\0]\nserverip\0=x\n";
    QTest::newRow("NUL bytes") << QByteArray(1000, '\0') + QByteArray(withNul, sizeof withNul - 1)
                                        + QByteArray(10, '\0');
    // One million bytes stays under the 1048576 above which a file is refused, so this row tests a
    // long line and not the size limit.
    QTest::newRow("one long line") << QByteArray(1000 * 1000, 'x');
    // A line with the right name but no equals sign is not a key, even inside [db], so the default
    // is still expected.
    QTest::newRow("lines without equals signs") << QByteArray("serverip\n[\n]\n=\n[db]\nserverip\nname\n");
    // The first byte of a two-byte character stands alone before a line break, before the equals
    // sign and at the end of the file. The key there is serverip plus a stray byte, which must not
    // match serverip.
    QTest::newRow("cut-off GBK characters") << QByteArray("[db]\n\xd7\nserverip\xd7=\xd7");
}

void TestIniFile::garbage()
{
    QFETCH(QByteArray, content);

    QVERIFY(putFile(m_path, content));
    IniFile ini(m_path);
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("serverip"), kDefault), kDefault);
    ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("E62228D2"));
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("serverip"), kDefault), QStringLiteral("E62228D2"));
    // Writing may only add to the end: whatever could not be understood stays in the file byte for
    // byte.
    QVERIFY(fileBytes(m_path).startsWith(content));
}

void TestIniFile::permissions_data()
{
    QTest::addColumn<QFile::Permissions>("folderMode");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QFile::Permissions>("fileMode");
    QTest::addColumn<bool>("refused");

    // The execute bits are for the folder, which cannot be entered without them.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
            | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions readWrite = readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const QFile::Permissions readOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QTest::newRow("read-only file") << readWrite << true << readOnlyFile << true;
    // No file is created for this row, so its file mode has no effect.
    QTest::newRow("read-only folder, no file") << readOnly << false << readOnlyFile << true;
    // Nothing can be created in such a folder, so a new copy cannot be put in place of the file;
    // the write has to go into the existing file itself.
    QTest::newRow("read-only folder, writable file") << readOnly << true << readWrite << false;
}

void TestIniFile::permissions()
{
    QFETCH(QFile::Permissions, folderMode);
    QFETCH(bool, fileExists);
    QFETCH(QFile::Permissions, fileMode);
    QFETCH(bool, refused);

    const QByteArray before("[db]\r\nserverip=AAA\r\nname=BBB\r\n");
    if (fileExists) {
        QVERIFY(putFile(m_path, before));
        QVERIFY(QFile::setPermissions(m_path, fileMode));
    }
    // The folder is closed only after the file is in place, because a read-only folder would
    // refuse the file's creation too.
    QVERIFY(QFile::setPermissions(m_dir->path(), folderMode));
    // The write runs in a child process, and its failure message comes back as text, empty if the
    // write succeeded.
    const QString message = testsupport::failureInChild({}, [this] {
        IniFile ini(m_path);
        ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("CCCCCC"));
    });
    // Reopened before the checks: a failing check returns at once, and a folder left read-only
    // could not be emptied by QTemporaryDir.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    if (refused) {
        QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(m_path));
        // A refused write neither creates a missing file nor removes an existing one.
        QCOMPARE(QFile::exists(m_path), fileExists);
        if (fileExists)
            QCOMPARE(fileBytes(m_path), before);
    } else {
        QCOMPARE(message, QString());
        QCOMPARE(fileBytes(m_path), QByteArray("[db]\r\nserverip=CCCCCC\r\nname=BBB\r\n"));
    }
}

void TestIniFile::privateFromTheFirstByte_data()
{
    QTest::addColumn<int>("oldMode");  // -1: no file yet
    QTest::addColumn<int>("newMode");
    // A new file holds the login: the user's alone, whatever the mask. An old one keeps its
    // rights.
    QTest::newRow("new file") << -1 << 0600;
    QTest::newRow("old file, private") << 0600 << 0600;
    // Group read access was given by the owner and must survive the rewrite, neither narrowed to
    // 0600 nor widened.
    QTest::newRow("old file, the owner's choice") << 0640 << 0640;
}

void TestIniFile::privateFromTheFirstByte()
{
    QFETCH(int, oldMode);
    QFETCH(int, newMode);
    if (oldMode >= 0) {
        QVERIFY(putFile(m_path, "[db]\r\nserverip=AAA\r\n"));
        // chmod sets the mode exactly, whereas the mode of a newly created file also depends on
        // the umask.
        QVERIFY(::chmod(QFile::encodeName(m_path).constData(), mode_t(oldMode)) == 0);
    }
    // Every copy written beside the file while it is rewritten is watched for as another
    // user's reader would: none may ever be readable by others.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // The guard closes the descriptor on any return from here on, including that of a failed
    // check.
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // The watch is in place before the first write, so the creation of the earliest copy is
    // reported too.
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(m_dir->path()).constData(), IN_CREATE) >= 0);
    std::atomic<bool> done{false};
    // A plain list without a lock: the reader thread alone fills it, and the test looks at it only
    // after join.
    QStringList seen;
    std::thread reader([&] {
        // The buffer is read as inotify_event structures and needs their alignment.
        alignas(inotify_event) char buffer[4096];
        pollfd poll{watch, POLLIN, 0};
        while (!done.load()) {
            // The timeout of 50 ms lets the thread notice done even when no more events arrive; a
            // blocking read could hang join forever.
            if (::poll(&poll, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            // One read can return several events, so the loop walks through the buffer until the n
            // bytes are used up.
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                struct stat st{};
                const QByteArray path = QFile::encodeName(m_dir->path()) + '/' + QByteArray(event->name);
                // A copy may already have been renamed or removed by the time stat looks for it.
                // It is then skipped, which is why the test repeats the write many times.
                if (event->len > 0 && ::stat(path.constData(), &st) == 0)
                    seen << QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(event->name)).arg(st.st_mode & 0777, 0, 8);
                // Events vary in size: the fixed header is followed by len bytes of name, padding
                // included.
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    });
    // With an empty mask no rights are taken away on creation, so a mode that is too wide shows up
    // instead of being hidden by the user's settings. The mask belongs to the whole process and is
    // put back after the loop.
    const mode_t mask = ::umask(0);
    for (int i = 0; i < 50; ++i) {
        IniFile ini(m_path);
        // The digits are repeated to 2000 or 4000 characters, so that each pass changes the value
        // and has a sizeable amount to write.
        ini.writeText(QStringLiteral("db"), QStringLiteral("pwd"), QString::number(i).repeated(2000));
    }
    ::umask(mask);
    done = true;
    reader.join();

    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), newMode);
    // Entries end in the octal mode. For the 0640 row a copy may have 600, as it is narrower, or
    // 640, the mode of the file itself.
    for (const QString &file : std::as_const(seen))
        QVERIFY2(file.endsWith(QStringLiteral(" 600")) || file.endsWith(QStringLiteral(" %1").arg(newMode, 0, 8)), qPrintable(file));
    // No copy is left beside the file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QFileInfo(m_path).fileName()});
}

void TestIniFile::fileSizeLimit_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");

    QTest::newRow("longer value of an existing key")
            << QByteArray("[db]\r\nserverip=AAA\r\nname=BBB\r\n[colview]\r\n0=130\r\n") << QStringLiteral("serverip");
    QTest::newRow("new key") << QByteArray("[db]\r\nserverip=AAA\r\nname=BBB\r\n") << QStringLiteral("pwd");
    QTest::newRow("new file") << QByteArray() << QStringLiteral("pwd");
}

void TestIniFile::fileSizeLimit()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);

    if (!before.isEmpty())
        QVERIFY(putFile(m_path, before));
    QString message;
    {
        // Eight bytes more than the old content lets a write begin but not finish. With the new
        // key, 30 old bytes give a limit of 38, while the result would need 100. The inner block
        // ends the life of the limit before the checks run.
        const testsupport::FileSizeLimit limit(rlim_t(before.size() + 8));
        try {
            IniFile ini(m_path);
            ini.writeText(QStringLiteral("db"), key, QString(64, u'F'));
        } catch (const data::Failure &failure) {
            message = failure.message();
        }
    }
    QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(m_path));
    QCOMPARE(QFile::exists(m_path), !before.isEmpty());
    // For the new-file row before is empty, and so must be what fileBytes returns for the absent
    // file.
    QCOMPARE(fileBytes(m_path), before);
}

void TestIniFile::badFilesAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("link to /dev/zero") << "zero" << "is not a regular file";
    QTest::newRow("link to /dev/urandom") << "urandom" << "is not a regular file";
    QTest::newRow("FIFO") << "fifo" << "is not a regular file";
    // The file holds 20 bytes of settings and 1048576 semicolons, which puts it 20 bytes over the
    // limit.
    QTest::newRow("past 1 MB") << "large" << "is larger than 1048576 bytes";
}

void TestIniFile::badFilesAreRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    // The devices never come to an end, so reading them whole would not return. Opening a FIFO for
    // reading normally waits for a writer, and none exists here, so its kind has to be found out
    // without such an open.
    if (kind == QLatin1String("zero") || kind == QLatin1String("urandom"))
        QVERIFY(QFile::link(QStringLiteral("/dev/") + kind, m_path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    else
        QVERIFY(putFile(m_path, "[db]\r\nserverip=AAA\r\n" + QByteArray(1024 * 1024, ';')));
    const QFileInfo before(m_path);

    IniFile ini(m_path);
    // Writing has to read the old content first, so it must refuse the same files as reading does.
    for (const bool writing : {false, true}) {
        QElapsedTimer timer;
        timer.start();
        // Declared inside the loop so that the message of the failed read cannot pass for that of
        // the write. If nothing is thrown it stays empty and the check below fails.
        QString message;
        try {
            if (writing)
                ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("BBB"));
            else
                ini.readText(QStringLiteral("db"), QStringLiteral("serverip"), kDefault);
        } catch (const data::Failure &failure) {
            message = failure.message();
        }
        QVERIFY2(message.contains(m_path) && message.contains(refusal), qPrintable(message));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    }
    // Nothing was replaced: the link is still the link, the FIFO still the FIFO.
    const QFileInfo after(m_path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.size(), before.size());
    // QDir::System is needed for the FIFO and the links to devices to be listed at all. A single
    // entry also means that no temporary copy was left.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{QStringLiteral("system.ini")});
}

void TestIniFile::byteOrderMarkReadsAsUtf8()
{
    // The mark stands directly before [db]; taken as part of that line, it would keep the section
    // from being found.
    QVERIFY(putFile(m_path, "\xEF\xBB\xBF[db]\r\nselztname=" + QStringLiteral("总店").toUtf8() + "\r\n"));
    IniFile ini(m_path);
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("selztname"), kDefault), QStringLiteral("总店"));
    // Written back whole in the installation's code page, without the mark.
    ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("AAA"));
    // The name goes from three bytes per character in UTF-8 to two in GBK. With the mark gone, the
    // read that follows takes the file as GBK and must give the same text.
    QCOMPARE(fileBytes(m_path), QByteArray("[db]\r\nselztname=\xd7\xdc\xb5\xea\r\nserverip=AAA\r\n"));
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("selztname"), kDefault), QStringLiteral("总店"));

    // A character that GBK does not hold keeps the file in UTF-8, so that no value changes.
    const QByteArray hebrew = "\xEF\xBB\xBF[db]\r\nselztname=\xd7\xbc\r\n";
    QVERIFY(putFile(m_path, hebrew));
    ini.writeText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("AAA"));
    // The mark has to stay along with the encoding: the bytes D7 BC are also a valid GBK
    // character, so without it the value would read back as a different one.
    QCOMPARE(fileBytes(m_path), hebrew + "serverip=AAA\r\n");
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("selztname"), kDefault), QString(QChar(0x05FC)));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
