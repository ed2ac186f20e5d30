/*
 * Writes small INI files into a temporary folder, runs the settings loaders and savers on them,
 * and compares the values returned and, after saves, the bytes left on disk. Table-driven tests
 * take their rows from the slot of the same name ending in _data, and Qt Test calls init() before
 * each row, so no row sees a file that another one wrote. The cipher texts are constants, so
 * saving and loading are measured against something other than the cipher itself. The tests of the
 * dumpable flag and of the program folder touch state of the whole process, so the first works in
 * a child and the second puts back what it changed.
 */
#include "data/CredentialCipher.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/SettingsIo.h"
#include "tests/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/prctl.h>

using namespace data;

namespace {

using testsupport::putFile;

using testsupport::fileBytes;
// Known cipher texts under the default key, from an independent DES implementation.
const QByteArray kHexServer = "32DD9832E239D8F1F6880071860B7B4C";  // "192.168.1.20"
// Five bytes fit one 8-byte DES block, hence 16 hex digits; the 12 bytes of the address above need
// two blocks, hence 32.
const QByteArray kHexAdmin = "746B73664F252B14";                   // "admin"
// Two GBK characters of two bytes each and two ASCII letters make 6 bytes, one block. Another text
// encoding before enciphering would give other digits, so this value pins GBK as well as the key.
const QByteArray kHexPassword = "53D613A061364908";                // "秘密pw" in GBK
const QByteArray kHexPwIdeographicSpace = "C584E70E321FE59D";    // "pw" U+3000 in GBK
// Written as byte escapes because the file under test holds GBK while this source is UTF-8. These
// names are stored as plain bytes, not enciphered.
const QByteArray kGbkAccountSet = "\xd7\xdc\xd5\xcb\xcc\xd7";      // "总账套"
const QByteArray kGbkTemplate = "\xb1\xea\xd7\xbc\xc4\xa3\xb0\xe5"; // "标准模板"

} // namespace

// Qt Test finds the tests through the meta-object and pairs them with their _data slots by name,
// so a new test has to be declared as a private slot to run at all.
class TestSettingsIo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void load_data();
    void load();
    void damagedCredential_data();
    void damagedCredential();
    void saveThenLoad();
    void emptyCredentialsFallBack();
    void refusedSaveLeavesTheFileAsItWas();
    void strayTemporariesRemoved();
    void wholeSaveInOneFile();
    void columnWidths_data();
    void columnWidths();
    void columnWidthsRoundTrip();
    void installSettings_data();
    void installSettings();
    void unknownValueRefused_data();
    void unknownValueRefused();
    void programDirIsTheExecutables();
    void credentialsMakeTheProcessUndumpable();

private:
    // Assigning a new folder in init() destroys the former one, and QTemporaryDir then removes it
    // with whatever the last test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The path of system.ini inside m_dir. init() sets only the path; the file exists once a test
    // writes it.
    QString m_path;
};

// Runs before each test function and each data row. If the check fails, Qt Test skips the test
// that was to follow.
void TestSettingsIo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("system.ini"));
}

void TestSettingsIo::load_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::addColumn<QStringList>("texts");   // ip, user, password, sysdb, dbleft, set, template, copies
    QTest::addColumn<bool>("preview");

    // The entries follow the order of the "texts" column. Only the address, the user and the
    // number of copies have a default that is not empty.
    const QStringList defaults{QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QString(), QString(),
                               QString(), QString(), QString(), QStringLiteral("1")};
    QTest::newRow("no file") << QByteArray() << defaults << false;
    QTest::newRow("empty section") << QByteArray("[db]\r\n") << defaults << false;
    // A key that is there but empty differs from a missing one for PrintQuantity: missing gives
    // "1", empty stays empty. The address and the user name fall back in both cases.
    QStringList emptyCopies = defaults;
    emptyCopies.last() = QString();
    QTest::newRow("empty values") << QByteArray("[db]\nserverip=\nname=\npwd=\nIsPrintPreview=\nPrintQuantity=\n")
                                  << emptyCopies << false;
    // Three encodings meet in one file: hex cipher text for the credentials, raw GBK for the two
    // names, and plain ASCII for the rest.
    QTest::newRow("every key")
            << QByteArray("[db]\r\nserverip=" + kHexServer + "\r\nname=" + kHexAdmin + "\r\npwd=" + kHexPassword
                          + "\r\nsysdb=kalsys\r\ndbleft=KV5_\r\nselztname=" + kGbkAccountSet
                          + "\r\nselReport=" + kGbkTemplate + "\r\nIsPrintPreview=1\r\nPrintQuantity=30\r\n")
            << QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("admin"), QStringLiteral("秘密pw"),
                           QStringLiteral("kalsys"), QStringLiteral("KV5_"), QStringLiteral("总账套"),
                           QStringLiteral("标准模板"), QStringLiteral("30")}
            << true;
    // IsPrintPreview=2 counts as on, just as 1 does. PrintQuantity is handed on as text, so "abc"
    // comes through unchecked.
    QTest::newRow("names ignore case, lower-case digits")
            << QByteArray("[DB]\nSERVERIP=" + kHexServer.toLower() + "\nisprintpreview=2\nprintquantity=abc\n")
            << QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("sa"), QString(), QString(), QString(),
                           QString(), QString(), QStringLiteral("abc")}
            << true;
    // Text that is no number turns the preview off instead of raising a failure.
    QTest::newRow("preview not a number") << QByteArray("[db]\nIsPrintPreview=yes\n") << defaults << false;
}

void TestSettingsIo::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, texts);
    QFETCH(bool, preview);

    // isNull() tells "no file" from an empty file; isEmpty() would treat both alike.
    if (!content.isNull())
        QVERIFY(putFile(m_path, content));
    const DbSettings s = loadDbSettings(IniFile(m_path), CredentialCipher());
    // The order here must match that of the "texts" column, since the two lists are compared entry
    // by entry.
    QCOMPARE(QStringList({s.serverIp, s.userName, s.password, s.systemDatabase, s.accountDatabasePrefix, s.accountSetName, s.templateName,
                          s.printQuantity}),
             texts);
    QCOMPARE(s.printPreview, preview);
}

void TestSettingsIo::damagedCredential_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");

    // Sixteen characters, as many as one enciphered block has, but one of them is a '-'. The
    // length alone would not give the damage away.
    QTest::newRow("server address") << QByteArray("[db]\nserverip=E62228D2-353D8C2\nname=" + kHexAdmin + "\n")
                                    << QStringLiteral("serverip");
    // Address and user name decipher well, and only the last character of the password, an X, is
    // no hex digit. The failure must name the key that is damaged, not the first credential read.
    QTest::newRow("password after good ones")
            << QByteArray("[db]\nserverip=" + kHexServer + "\nname=" + kHexAdmin + "\npwd=5373DF6A2BA9AEBX\n")
            << QStringLiteral("pwd");
}

void TestSettingsIo::damagedCredential()
{
    QFETCH(QByteArray, content);

    QVERIFY(putFile(m_path, content));
    try {
        loadDbSettings(IniFile(m_path), CredentialCipher());
        // Reached only when loading succeeded. QFAIL does not raise a Failure, so the handler
        // below cannot swallow it.
        QFAIL("no failure raised");
    } catch (const Failure &failure) {
        QFETCH(QString, key);
        // The whole text is compared, so key, section and absolute path in the system's notation
        // all have to be in it.
        QCOMPARE(failure.message(), QStringLiteral("Error: not a Hex String (the key %1 of [db] in %2)")
                                        .arg(key, QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath())));
    }
}

void TestSettingsIo::saveThenLoad()
{
    // sysdb and dbleft come with the installation: saving keeps them as they stand.
    QVERIFY(putFile(m_path, "[db]\r\nsysdb=kalsys\r\ndbleft=KV5_\r\n"));
    DbSettings s;
    s.serverIp = QStringLiteral(" 192.168.1.20\t");
    s.userName = QStringLiteral("\nadmin ");
    // Trimming takes the two spaces in front and the last one behind, then has to stop at U+3000,
    // leaving "pw" and the ideographic space.
    s.password = QStringLiteral("  pw\u3000 ");
    // This text and the next serve as markers: had the save written either field, the byte
    // comparison below would show it.
    s.systemDatabase = QStringLiteral("not saved");
    s.accountDatabasePrefix = QStringLiteral("not saved");
    s.accountSetName = QStringLiteral("总账套");
    s.templateName = QStringLiteral("标准模板");
    s.printPreview = true;
    s.printQuantity = QStringLiteral(" 45 ");

    IniFile ini(m_path);
    const CredentialCipher cipher;
    saveDbSettings(ini, cipher, s);
    // The two lines already there keep their place and the new keys follow in a fixed order.
    // Comparing bytes also pins the CRLF line ends and the blanks kept around 45.
    QCOMPARE(fileBytes(m_path),
             QByteArray("[db]\r\nsysdb=kalsys\r\ndbleft=KV5_\r\nserverip=" + kHexServer + "\r\nname=" + kHexAdmin
                        + "\r\npwd=" + kHexPwIdeographicSpace + "\r\nselztname=" + kGbkAccountSet + "\r\nselReport=" + kGbkTemplate
                        + "\r\nIsPrintPreview=1\r\nPrintQuantity= 45 \r\n"));

    // Loads through the same IniFile object that saved, so it has to reflect its own writes.
    const DbSettings back = loadDbSettings(ini, cipher);
    QCOMPARE(back.serverIp, QStringLiteral("192.168.1.20"));
    QCOMPARE(back.userName, QStringLiteral("admin"));
    // Only U+0000 to U+0020 are trimmed; the ideographic space stays.
    QCOMPARE(back.password, QStringLiteral("pw\u3000"));
    QCOMPARE(back.systemDatabase, QStringLiteral("kalsys"));
    QCOMPARE(back.accountDatabasePrefix, QStringLiteral("KV5_"));
    QCOMPARE(back.accountSetName, s.accountSetName);
    QCOMPARE(back.templateName, s.templateName);
    QCOMPARE(back.printPreview, true);
    // The value reads back without its blanks, as every INI value does.
    QCOMPARE(back.printQuantity, QStringLiteral("45"));
}

// The defaults for address and user come in on loading. The file itself keeps the empty values, as
// the check of serverip shows after an address of three blanks was trimmed to nothing.
void TestSettingsIo::emptyCredentialsFallBack()
{
    DbSettings s;
    s.serverIp = QStringLiteral("   ");
    s.userName = QString();
    s.password = QString();
    s.printQuantity = QString();
    IniFile ini(m_path);
    saveDbSettings(ini, CredentialCipher(), s);
    // The "<missing>" default separates a key that is present and empty from one that is absent.
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("serverip"), QStringLiteral("<missing>")), QString());
    QCOMPARE(ini.readText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("<missing>")),
             QStringLiteral("<missing>"));

    const DbSettings back = loadDbSettings(ini, CredentialCipher());
    QCOMPARE(back.serverIp, QStringLiteral("127.0.0.1"));
    QCOMPARE(back.userName, QStringLiteral("sa"));
    QCOMPARE(back.password, QString());
    QCOMPARE(back.printPreview, false);
    // Saved as an empty value, so it reads back empty; "1" stands in only for a missing key.
    QCOMPARE(back.printQuantity, QString());
}

void TestSettingsIo::refusedSaveLeavesTheFileAsItWas()
{
    DbSettings s;
    s.serverIp = QStringLiteral("192.168.1.20");
    s.userName = QStringLiteral("admin");
    s.password = QStringLiteral("secret");
    const QByteArray before("[db]\r\nserverip=" + kHexServer + "\r\n");
    QVERIFY(putFile(m_path, before));
    IniFile ini(m_path);
    // Filled in the handler but compared after the block, when the limit object is gone and Qt
    // Test can write its report unhindered. Without a failure both stay empty and the first
    // comparison fails.
    QString message, cause;
    {
        // Room for "[db]", serverip and name, not for the rest: the save is all or nothing.
        const testsupport::FileSizeLimit limit(80);
        // The section line takes 6 bytes, serverip 43 and name 23, together 72. The pwd line needs
        // 22 more, 94 in all, so the limit of 80 is passed in the middle of it.
        try {
            saveDbSettings(ini, CredentialCipher(), s);
        } catch (const Failure &failure) {
            message = failure.message();
            cause = failure.cause();
        }
    }
    QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(m_path));
    // Why, in words the clerk can act on, then the system's own text.
    QVERIFY2(cause.startsWith(QStringLiteral("the file would grow past the size this program may write (")), qPrintable(cause));
    // Holds only if the new text is never written over the old file in place.
    QCOMPARE(fileBytes(m_path), before);
}

void TestSettingsIo::strayTemporariesRemoved()
{
    // A write killed before its rename leaves "system.ini.XXXXXX"; other files stay.
    const QStringList strays{QStringLiteral("system.ini.a1B2c3"), QStringLiteral("system.ini.ZZZZZZ")};
    // Each of these misses the pattern in one way: a suffix of three characters, one of seven,
    // another base name, other letter case, and the settings file itself.
    const QStringList kept{QStringLiteral("system.ini.bak"), QStringLiteral("system.ini.abcdefg"),
                           QStringLiteral("other.ini.a1B2c3"), QStringLiteral("SYSTEM.INI.a1B2c3"),
                           QStringLiteral("system.ini")};
    for (const QString &name : strays + kept)
        QVERIFY(putFile(m_dir->filePath(name), "x"));
    // "folder" has six letters and so fits the pattern of a stray file; only its being a directory
    // must save it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("system.ini.folder")));
    IniFile(m_path).removeStrayTemporaries();
    for (const QString &name : strays)
        QVERIFY2(!QFileInfo::exists(m_dir->filePath(name)), qPrintable(name));
    for (const QString &name : kept + QStringList{QStringLiteral("system.ini.folder")})
        QVERIFY2(QFileInfo::exists(m_dir->filePath(name)), qPrintable(name));
}

void TestSettingsIo::wholeSaveInOneFile()
{
    // The close sequence's [db] and [colview] in one replacement; the column view's later
    // "1" = 350 replaces the earlier value where it stands.
    IniFile ini(m_path);
    DbSettings s;
    s.printQuantity = QStringLiteral("2");
    // Thirteen widths of 90 go in together with [db]. The batch further down then overwrites them
    // all, so a 90 that survives would show in the widths loaded.
    saveSettings(ini, CredentialCipher(), s, QVector<int>(13, 90));
    // Yields the values without writing them, so one more can be appended before the single write.
    QVector<IniValue> values = columnWidthValues(QVector<int>(13, 180));
    // The batch now holds "1" of [colview] twice, 180 and then 350. The later one must win.
    values.append({QStringLiteral("colview"), QStringLiteral("1"), QStringLiteral("350")});
    ini.writeValues(values);
    QVector<int> widths(13, 180);
    widths[1] = 350;
    QCOMPARE(loadColumnWidths(ini), widths);
    QCOMPARE(loadDbSettings(ini, CredentialCipher()).printQuantity, QStringLiteral("2"));
    // Widths alone could not show a second line for the same key, so the occurrences in the file
    // are counted.
    QCOMPARE(fileBytes(m_path).count("1=350"), 1);
}

void TestSettingsIo::columnWidths_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<int>>("widths");

    QTest::newRow("no section") << QByteArray("[db]\nname=x\n") << QVector<int>(13, 130);
    // Columns run from 0 to 12. "abc", -7 and the empty value fall back to 130, and so do the keys
    // not listed; 0 is a valid width and stays. Key 13 lies past the last column and is ignored.
    QVector<int> mixed(13, 130);
    mixed[0] = 50;
    mixed[2] = 0;
    mixed[12] = 999;
    QTest::newRow("numbers, words, hidden, negative")
            << QByteArray("[colview]\n0=50\n1=abc\n2=0\n3=-7\n4=\n12=999\n13=77\n") << mixed;
}

void TestSettingsIo::columnWidths()
{
    QFETCH(QByteArray, content);
    QFETCH(QVector<int>, widths);

    QVERIFY(putFile(m_path, content));
    QCOMPARE(loadColumnWidths(IniFile(m_path)), widths);
}

void TestSettingsIo::columnWidthsRoundTrip()
{
    // Thirteen values, zeros and very small widths among them, which must not be taken for missing
    // ones and replaced by 130.
    const QVector<int> widths{180, 350, 0, 180, 0, 95, 130, 130, 1, 2, 3, 4, 500};
    IniFile ini(m_path);
    saveColumnWidths(ini, widths);
    QCOMPARE(loadColumnWidths(ini), widths);
    QVERIFY(fileBytes(m_path).startsWith("[colview]\r\n0=180\r\n1=350\r\n2=0\r\n"));
}

void TestSettingsIo::installSettings_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::addColumn<QStringList>("values");  // key, driver, attributes, code page

    // Key, driver, attributes and code page, in the order installSettings() reads them.
    const QStringList defaults{QStringLiteral("46019382"), QStringLiteral("SQL Server"),
                               QStringLiteral("TDS_Version=7.4;Timeout=30;"), QStringLiteral("GBK")};
    QTest::newRow("no file") << QByteArray() << defaults;
    // A codepage under [db] must not count: the settings come from [install].
    QTest::newRow("other section") << QByteArray("[db]\ncodepage=UTF-8\n") << defaults;
    // The key stands in the file as UTF-8 bytes, and the given attributes replace the default ones
    // as a whole instead of being added to them.
    QTest::newRow("every key")
            << QByteArray("[install]\ncredential_key=密钥1234\nodbc_driver=ODBC Driver 18 for SQL Server\n"
                          "odbc_attributes=Encrypt=no;\ncodepage=UTF-8\n")
            << QStringList{QStringLiteral("密钥1234"), QStringLiteral("ODBC Driver 18 for SQL Server"),
                           QStringLiteral("Encrypt=no;"), QStringLiteral("UTF-8")};
    // Only the attributes may be set to nothing. The other three keys fall back to their defaults
    // when empty.
    QTest::newRow("empty values") << QByteArray("[install]\ncredential_key=\nodbc_driver=\nodbc_attributes=\ncodepage=\n")
                                  << QStringList{QStringLiteral("46019382"), QStringLiteral("SQL Server"), QString(),
                                                 QStringLiteral("GBK")};
    // The key is read regardless of letter case; the level is kept apart from the attributes.
    // Encrypted, and the certificate checked against the system's trust store, unless told.
    QTest::newRow("encryption by default")
        << QByteArray() << QStringList{defaults[0], defaults[1], defaults[2], defaults[3], QStringLiteral("require"),
                                       QString(), QStringLiteral("no")};
    // "Request" and "YES" come back in lower case or as a flag, while the certificate's path is
    // taken as it stands.
    QTest::newRow("encryption")
        << QByteArray("[install]\nEncryption=Request\nca_file=/etc/ssl/shop-ca.pem\ntrust_server_certificate=YES\n")
        << QStringList{defaults[0], defaults[1], defaults[2], defaults[3], QStringLiteral("request"),
                       QStringLiteral("/etc/ssl/shop-ca.pem"), QStringLiteral("yes")};
}

void TestSettingsIo::installSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, values);

    if (!content.isNull())
        QVERIFY(putFile(m_dir->filePath(QStringLiteral("install.ini")), content));
    const InstallSettings s = InstallSettings::load(m_dir->path());
    QStringList read{s.credentialKey, s.odbcDriver, s.odbcAttributes, s.codePage};
    // Rows with four values check the basic settings only; rows with seven add encryption,
    // certificate file and the trust flag, the flag turned back into a word for comparison.
    if (values.size() > 4)
        read << s.encryption << s.caFile << QString::fromLatin1(s.trustServerCertificate ? "yes" : "no");
    QCOMPARE(read, values);
}

void TestSettingsIo::unknownValueRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");  // what the message names
    QTest::newRow("code page") << QByteArray("[install]\ncodepage=NO-SUCH-PAGE\n") << QStringLiteral("NO-SUCH-PAGE");
    // A mistyped level must not quietly leave the login unencrypted.
    QTest::newRow("encryption") << QByteArray("[install]\nencryption=required\n") << QStringLiteral("\"required\"");
    // The quotes belong to the text looked for: a bare 1 could also turn up in the temporary
    // folder's path, which would let a message pass that does not name the value.
    QTest::newRow("trust_server_certificate") << QByteArray("[install]\ntrust_server_certificate=1\n")
                                              << QStringLiteral("\"1\"");
    // A semicolon separates attributes in an ODBC connection string, so the value has to match a
    // known level as a whole; beginning with one is not enough.
    QTest::newRow("encryption adding an attribute") << QByteArray("[install]\nencryption=require;Port=1\n")
                                                    << QStringLiteral("require;Port=1");
}

// The message must name both the value refused and install.ini, so that the reader knows which
// file to change.
void TestSettingsIo::unknownValueRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QVERIFY(putFile(m_dir->filePath(QStringLiteral("install.ini")), content));
    try {
        InstallSettings::load(m_dir->path());
        QFAIL("no failure raised");
    } catch (const Failure &failure) {
        QVERIFY2(failure.message().contains(named), qPrintable(failure.message()));
        QVERIFY2(failure.message().contains(QStringLiteral("install.ini")), qPrintable(failure.message()));
    }
}

void TestSettingsIo::credentialsMakeTheProcessUndumpable()
{
    // In a child of its own: a core file of a process that holds the password would carry it.
    QVERIFY(putFile(m_path, QByteArray("[db]\npwd=") + CredentialCipher().encipher(QStringLiteral("secret")).toLatin1()
                                + '\n'));
    testsupport::ChildLimits limits;
    limits.unprivileged = false;
    // The child only collects its findings as text and the parent compares them, so that a
    // mismatch is reported by the process running the tests.
    const QByteArray states = testsupport::outputOfChild(limits, [this]() -> QByteArray {
        // Earlier loads in this test process have already made it undumpable.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        // Records that the flag really was 1 before loading; otherwise the 0 read afterwards would
        // prove nothing.
        QByteArray out = QByteArray::number(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
        const IniFile ini(m_path);
        const DbSettings s = loadDbSettings(ini, CredentialCipher());
        return out + ' ' + QByteArray::number(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)) + ' ' + s.password.toLatin1();
    });
    // Dumpable before, not dumpable after, and the password deciphered, which shows that the load
    // ran to its end.
    QCOMPARE(states, QByteArray("1 0 secret"));
}

void TestSettingsIo::programDirIsTheExecutables()
{
    // The folder follows the executable's path and what stands beside it (portable), or is the
    // user's configuration folder; never the working directory, even one holding system.ini.
    const QString executableDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/';
    // A decoy: this folder becomes the working directory below, and its system.ini must not draw
    // the program folder there.
    QVERIFY(putFile(m_dir->filePath(QStringLiteral("system.ini")), "[db]\n"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString config = m_dir->filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // An empty path clears any folder set before, so that programDir() has to work it out under
    // the changed environment.
    setProgramDir(QString());
    // Which of the two answers is right depends on what stands beside the test executable, so the
    // expected value is chosen by this flag.
    const bool portable = fileLocations().portable;
    const QString dir = programDir();
    // Directory and environment are put back before the comparison, because a failing QCOMPARE
    // returns at once and would leave them changed. An XDG_CONFIG_HOME that was set but empty ends
    // up unset.
    QVERIFY(QDir::setCurrent(oldCurrent));
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(dir, portable ? executableDir : config + QStringLiteral("/barcode-labels/"));

    // A folder set explicitly takes precedence. It is cleared again at the end because the setting
    // outlives this test.
    setProgramDir(m_dir->path());
    QCOMPARE(systemIniPath(), m_dir->path() + QStringLiteral("/system.ini"));
    setProgramDir(QString());
}

// Creates a QCoreApplication only, so no display is needed. The moc output is included below
// because the class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsIo)
#include "tst_settingsio.moc"
