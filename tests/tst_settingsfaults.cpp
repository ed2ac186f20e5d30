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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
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

    // The close sequence writes [db] and the 13 column widths in one replacement of the file;
    // a limit met anywhere in it leaves the earlier close's file whole.
    void sizeLimitKeepsTheEarlierSave_data()
    {
        QTest::addColumn<int>("widthsThatFit");
        QTest::newRow("none of the widths") << 0;
        QTest::newRow("the first width") << 1;
        QTest::newRow("seven widths") << 7;
        QTest::newRow("all but the last") << 12;
    }

    void sizeLimitKeepsTheEarlierSave()
    {
        QFETCH(int, widthsThatFit);
        const CredentialCipher cipher;
        DbSettings earlier = sampleSettings();
        earlier.printQuantity = QStringLiteral("1");
        QVector<int> widths;
        for (int i = 0; i < 13; ++i)
            widths << 200 + i;

        // The limit is the size of the new file cut after widthsThatFit widths.
        IniFile ini(m_path);
        saveDbSettings(ini, cipher, sampleSettings());
        saveColumnWidths(ini, widths.mid(0, widthsThatFit));
        const qint64 limit = QFileInfo(m_path).size();
        QVERIFY(QFile::remove(m_path));
        saveDbSettings(ini, cipher, earlier);
        const QByteArray before = fileBytes(m_path);

        const QString message = testsupport::failureInChild({false, rlim_t(qMax<qint64>(limit, before.size()))}, [&] {
            IniFile child(m_path);
            saveSettings(child, cipher, sampleSettings(), widths);
        });
        QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_path)));
        QCOMPARE(fileBytes(m_path), before);
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).size() == 1);

        // The next start-up reads the earlier close whole.
        const IniFile next(m_path);
        const DbSettings loaded = loadDbSettings(next, cipher);
        QCOMPARE(loaded.serverIp, earlier.serverIp);
        QCOMPARE(loaded.printQuantity, earlier.printQuantity);
        QCOMPARE(loadColumnWidths(next), QVector<int>(13, 130));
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

    // A writer killed with SIGKILL at a random moment, 500 times: every key always reads whole,
    // with a value that one of the writers wrote, never a mix of two.
    void killedWriterLeavesEveryKeyWhole()
    {
        constexpr int keys = 8;
        constexpr int kills = 500;
        // Values of changing lengths, so that a write moves the lines after the key, and a file
        // of several pages, which one write() call can be cut inside.
        const auto value = [](int writer, int round) {
            return QStringLiteral("%1-%2-").arg(writer).arg(round).leftJustified(600 + (writer * 7 + round * 131) % 1800, u'x');
        };
        const auto isWhole = [&value](const QString &text, int *writer) {
            const QStringList parts = text.split(u'-');
            bool okWriter = false, okRound = false;
            *writer = parts.value(0).toInt(&okWriter);
            const int round = parts.value(1).toInt(&okRound);
            return parts.size() == 3 && okWriter && okRound && text == value(*writer, round);
        };
        {
            IniFile ini(m_path);
            for (int k = 0; k < keys; ++k)
                ini.writeText(QStringLiteral("db"), QStringLiteral("key%1").arg(k), value(0, k));
        }
        QRandomGenerator random(20261231);
        int killedAfterWriting = 0;
        for (int writer = 1; writer <= kills; ++writer) {
            int started[2];
            QCOMPARE(::pipe(started), 0);
            const pid_t pid = ::fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                ::close(started[0]);
                IniFile ini(m_path);
                for (int round = 0;; ++round) {
                    ini.writeText(QStringLiteral("db"), QStringLiteral("key%1").arg(round % keys), value(writer, round));
                    // After the first whole write the parent starts its clock, so that a busy
                    // machine still kills the writer in the middle of its later writes.
                    if (round == 0 && ::write(started[1], "w", 1) != 1)
                        ::_exit(3);
                }
            }
            ::close(started[1]);
            char byte = 0;
            QCOMPARE(::read(started[0], &byte, 1), ssize_t(1));
            ::close(started[0]);
            ::usleep(useconds_t(random.bounded(3000)));
            ::kill(pid, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFSIGNALED(status));

            const IniFile ini(m_path);
            bool written = false;
            for (int k = 0; k < keys; ++k) {
                const QString text = ini.readText(QStringLiteral("db"), QStringLiteral("key%1").arg(k), QString());
                int by = -1;
                QVERIFY2(isWhole(text, &by), qPrintable(QStringLiteral("kill %1, key%2: %3").arg(writer).arg(k).arg(text.left(40))));
                written = written || by == writer;
            }
            if (written)
                ++killedAfterWriting;
        }
        // Every writer had written before it was killed, or the loop would prove nothing.
        QCOMPARE(killedAfterWriting, kills);
    }

    // The program killed at a random moment of its closes, 500 times: the next start reads a
    // file that holds every key of one close, never keys missing or keys of two closes, and
    // removes the temporary file a kill before the rename left.
    void killedCloseLeavesOneWholeSave()
    {
        constexpr int kills = 500;
        const CredentialCipher cipher;
        // Close number @p generation writes it into every value, at lengths that change.
        const auto settingsOf = [](int generation) {
            DbSettings s;
            const QString text = QString::number(generation);
            s.serverIp = text;
            s.userName = text;
            s.password = text;
            s.accountSetName = text + QString(generation % 37, u'x');
            s.templateName = text;
            s.printPreview = generation % 2;
            s.printQuantity = text;
            return s;
        };
        const auto close = [&](IniFile &ini, int generation) {
            saveSettings(ini, cipher, settingsOf(generation), QVector<int>(13, generation));
        };
        {
            IniFile ini(m_path);
            close(ini, 0);
        }
        QRandomGenerator random(20261230);
        int killedAfterClosing = 0, straysFound = 0;
        for (int run = 1; run <= kills; ++run) {
            int started[2];
            QCOMPARE(::pipe(started), 0);
            const pid_t pid = ::fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                ::close(started[0]);
                IniFile ini(m_path);
                ini.removeStrayTemporaries();
                for (int round = 0;; ++round) {
                    close(ini, run * 10000 + round % 10000);
                    if (round == 0 && ::write(started[1], "c", 1) != 1)
                        ::_exit(3);
                }
            }
            ::close(started[1]);
            char byte = 0;
            QCOMPARE(::read(started[0], &byte, 1), ssize_t(1));
            ::close(started[0]);
            ::usleep(useconds_t(random.bounded(2000)));
            ::kill(pid, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY(WIFSIGNALED(status));

            // The next start.
            IniFile ini(m_path);
            straysFound += int(QDir(m_dir->path()).entryList(QDir::Files).size()) - 1;
            ini.removeStrayTemporaries();
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("system.ini")});
            const DbSettings loaded = loadDbSettings(ini, cipher);
            const int generation = loaded.printQuantity.toInt();
            const DbSettings expected = settingsOf(generation);
            const QString where = QStringLiteral("kill %1, close %2").arg(run).arg(generation);
            QVERIFY2(loaded.serverIp == expected.serverIp && loaded.userName == expected.userName
                         && loaded.password == expected.password && loaded.accountSetName == expected.accountSetName
                         && loaded.templateName == expected.templateName && loaded.printPreview == expected.printPreview,
                     qPrintable(where));
            QVERIFY2(loadColumnWidths(ini, 13, -1) == QVector<int>(13, generation), qPrintable(where));
            if (generation / 10000 == run)
                ++killedAfterClosing;
        }
        // Every run had closed before it was killed, or the loop would prove nothing.
        QCOMPARE(killedAfterClosing, kills);
        qInfo("temporary files left by kills and removed at the next start: %d", straysFound);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
