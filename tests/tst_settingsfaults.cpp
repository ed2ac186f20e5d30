// system.ini when the file system refuses it: the file size limit reached in the middle of the
// close sequence's save, a folder or an unreadable file where the file should be, and a folder
// that is gone. The save stops with "Unable to write to <path>", every value written before
// stays written, nothing is cut short, and the next start-up reads what the file holds.

#include "data/CredentialCipher.h"
#include "testsupport/Files.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"
#include "testsupport/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/resource.h>

using namespace data;

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

DbSettings sampleSettings()
{
    DbSettings s;
    s.serverIp = QStringLiteral("192.168.1.20");
    s.userName = QStringLiteral("admin");
    s.password = QStringLiteral("p;w{d}'x");
    s.accountSetName = QStringLiteral("总账套");
    s.templateName = QStringLiteral("标准模板");
    s.printPreview = true;
    s.printQuantity = QStringLiteral("3");
    return s;
}

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("system.ini"));
    }

    void cleanup()
    {
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The close sequence writes [db], then the 13 column widths; the limit is met part-way
    // through the widths.
    void sizeLimitStopsTheSaveAtTheFailingKey_data()
    {
        QTest::addColumn<int>("widthsWritten");
        QTest::newRow("none of the widths") << 0;
        QTest::newRow("the first width") << 1;
        QTest::newRow("seven widths") << 7;
        QTest::newRow("all but the last") << 12;
    }

    void sizeLimitStopsTheSaveAtTheFailingKey()
    {
        QFETCH(int, widthsWritten);
        const CredentialCipher cipher;
        const DbSettings settings = sampleSettings();
        QVector<int> widths;
        for (int i = 0; i < 13; ++i)
            widths << 200 + i;

        // What the file would hold after the first widthsWritten widths: the limit is its size.
        IniFile ini(m_path);
        saveDbSettings(ini, cipher, settings);
        const QByteArray dbOnly = fileBytes(m_path);
        saveColumnWidths(ini, widths.mid(0, widthsWritten));
        const QByteArray expected = fileBytes(m_path);
        QVERIFY(putFile(m_path, dbOnly));

        const QString message = testsupport::failureInChild({false, rlim_t(expected.size())}, [&] {
            IniFile child(m_path);
            saveDbSettings(child, cipher, settings);
            saveColumnWidths(child, widths);
        });
        QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
        QCOMPARE(fileBytes(m_path), expected);

        // The next start-up reads the widths that were written, and the default for the rest.
        const IniFile next(m_path);
        const DbSettings loaded = loadDbSettings(next, cipher);
        QCOMPARE(loaded.serverIp, settings.serverIp);
        QCOMPARE(loaded.password, settings.password);
        QCOMPARE(loaded.printQuantity, settings.printQuantity);
        QVector<int> expectedWidths = widths.mid(0, widthsWritten);
        while (expectedWidths.size() < 13)
            expectedWidths << 130;
        QCOMPARE(loadColumnWidths(next), expectedWidths);
    }

    // A file whose last write was cut short: the next save must not change what the other
    // keys read as.
    void cutFileKeepsTheOtherValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut after the carriage return") << QByteArray("[db]\r\nsysdb=KalvexSys\r\ndbleft=KV_\r");
        QTest::newRow("cut before the line break") << QByteArray("[db]\r\nsysdb=KalvexSys\r\ndbleft=KV_");
        QTest::newRow("cut inside a GBK character") << QByteArray("[db]\nsysdb=KalvexSys\ndbleft=\xd7\xdc\xd5");
        QTest::newRow("cut inside the section name") << QByteArray("[db]\nsysdb=KalvexSys\n[colv");
    }

    void cutFileKeepsTheOtherValues()
    {
        QFETCH(QByteArray, content);
        QVERIFY(putFile(m_path, content));
        IniFile ini(m_path);
        const auto values = [&ini] {
            return QStringList{ini.readText(QStringLiteral("db"), QStringLiteral("sysdb"), QStringLiteral("<none>")),
                               ini.readText(QStringLiteral("db"), QStringLiteral("dbleft"), QStringLiteral("<none>"))};
        };
        const QStringList before = values();
        saveDbSettings(ini, CredentialCipher(), sampleSettings());
        saveColumnWidths(ini, QVector<int>(13, 90));
        QCOMPARE(values(), before);
        const DbSettings loaded = loadDbSettings(ini, CredentialCipher());
        QCOMPARE(loaded.password, sampleSettings().password);
        QCOMPARE(loaded.printQuantity, sampleSettings().printQuantity);
        QCOMPARE(loadColumnWidths(ini), QVector<int>(13, 90));
    }

    void unusablePlaceRefusesTheSave_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("a folder named system.ini") << QStringLiteral("folder");
        QTest::newRow("a file the program may not read") << QStringLiteral("unreadable");
        QTest::newRow("the program's folder is gone") << QStringLiteral("gone");
    }

    void unusablePlaceRefusesTheSave()
    {
        QFETCH(QString, place);
        const QByteArray held = "[db]\r\nserverip=32DD9832E239D8F1F6880071860B7B4C\r\n";
        QString path = m_path;
        if (place == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(m_path));
        } else if (place == QLatin1String("unreadable")) {
            QVERIFY(putFile(m_path, held));
            QVERIFY(QFile::setPermissions(m_path, QFile::Permissions()));
            QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        } else {
            path = m_dir->filePath(QStringLiteral("gone/system.ini"));
        }

        // Only file rights need an unprivileged process; the other places stop root as well.
        const bool unprivileged = place == QLatin1String("unreadable");
        const QString message = testsupport::failureInChild({unprivileged, RLIM_INFINITY}, [&] {
            IniFile ini(path);
            // The start-up load finds nothing it can read: every value is its default.
            const DbSettings loaded = loadDbSettings(ini, CredentialCipher());
            if (loaded.serverIp != QLatin1String("127.0.0.1") || loaded.userName != QLatin1String("sa")
                || loadColumnWidths(ini) != QVector<int>(13, 130))
                throw Failure(QStringLiteral("<load gave values>"));
            saveDbSettings(ini, CredentialCipher(), sampleSettings());
        });
        QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));

        if (place == QLatin1String("folder")) {
            QVERIFY(QFileInfo(m_path).isDir());
            QVERIFY(QDir(m_path).isEmpty());
        } else if (place == QLatin1String("unreadable")) {
            QCOMPARE(fileBytes(m_path), held);
        } else {
            QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("gone"))));
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
