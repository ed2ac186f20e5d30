// The template store when its file is in trouble: locked by another program, read-only,
// damaged, a Microsoft Access file, or its writer killed in the middle of saves. Every fault
// must end in a message that names the file, never in a crash or a hang, and must cost no
// stored template: what was stored reads back whole once the fault is gone.

#include "labels/TemplateStore.h"
#include "testsupport/Files.h"

#include "StoreFixture.h"
#include "StoreWriter.h"
#include "data/Failure.h"
#include "testsupport/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sqlite3.h>

using storefixture::Row;
using storefixture::StoreFile;

namespace {

// One store call that the fault tests repeat under each fault. `writes` decides what is expected:
// behind a lock or missing rights a write must fail, while a read may have to succeed.
struct Operation
{
    const char *name;
    bool writes;
    /// Runs the operation; returns what it read, for the read operations.
    std::function<QString(labels::TemplateStore &)> run;
};

// Built once, on first use. The order of the entries counts: readOnlyStore pairs the lines of its
// report with this list by index.
const QList<Operation> &operations()
{
    static const QList<Operation> list = {
        {"list names", false, [](labels::TemplateStore &s) { return s.listNames().join(u'|'); }},
        {"read content", false, [](labels::TemplateStore &s) { return s.readContent(QStringLiteral("热敏标签40x30")); }},
        {"add template", true,
         [](labels::TemplateStore &s) {
             // The result of the call is dropped here and in the two writes below. A write counts
             // as failed only if it throws data::Failure, so one that merely returned false would
             // be taken for a success.
             s.addTemplate(QStringLiteral("新模板"), QStringLiteral("copy"));
             return QString();
         }},
        {"save content", true,
         [](labels::TemplateStore &s) {
             s.saveContent(QStringLiteral("标准模板"), QStringLiteral("changed"));
             return QString();
         }},
        {"delete template", true,
         [](labels::TemplateStore &s) {
             s.deleteTemplate(QStringLiteral("货架价签"));
             return QString();
         }},
    };
    return list;
}

/// What the read operations give on the untouched store.
QString expectedRead(const Operation &operation)
{
    // Wrapped in QByteArray because == on two plain char pointers would compare addresses. The
    // strings must match the names in operations(); a read whose name is not handled here would be
    // expected to return an empty string.
    if (QByteArray(operation.name) == "list names")
        return storewriter::templateNames().join(u'|');
    if (QByteArray(operation.name) == "read content")
        return storewriter::content(QStringLiteral("热敏标签40x30"), 0);
    return QString();
}

struct Outcome
{
    bool failed = false;
    QString text;  ///< the failure's message, or what was read
};

// Turns a data::Failure into a plain value, so that callers can check message and result in the
// same way. Any other exception passes through to the test.
Outcome attempt(const Operation &operation, labels::TemplateStore &store)
{
    Outcome outcome;
    try {
        outcome.text = operation.run(store);
    } catch (const data::Failure &failure) {
        outcome.failed = true;
        outcome.text = failure.message();
    }
    return outcome;
}

using testsupport::fileBytes;
using testsupport::putFile;

// The same seed gives the same bytes on every run. `size` should be a multiple of 4, as only whole
// 32-bit words are filled: 65536 bytes take 16384 words, but a size of 10 would get 8 random bytes
// and leave two zeros.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

/// The first 100 bytes of a real store file: the header that names the file an SQLite database.
QByteArray storeHeader()
{
    QTemporaryDir dir;
    const StoreFile file(dir.path());
    return fileBytes(file.path()).left(100);
}

// Asks SQLite itself, past the TemplateStore, whether the file is sound. A sound file gives "ok";
// otherwise the first reported problem or the error text comes back, so a failed compare shows the
// cause.
QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed all the
        // same. Closing a null handle does nothing.
        sqlite3_close(db);
        return QStringLiteral("<cannot open>");
    }
    sqlite3_stmt *stmt = nullptr;
    QString result = QStringLiteral("<no result>");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    else
        result = QString::fromUtf8(sqlite3_errmsg(db));
    // The text was copied into `result` above, since finalizing frees the column's memory. The
    // statement has to go before the connection: sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and again for each data row, so no
// row sees a file that an earlier row damaged, locked or changed.
class TestStoreFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreFile> m_file;
    // The rows as init() stored them, against which tests compare once the fault is gone.
    QList<Row> m_before;

    labels::TemplateStore store() const { return labels::TemplateStore(m_file->connectionText()); }
    // SQLite keeps its rollback journal beside the database, under the same name with "-journal"
    // added.
    QString journalPath() const { return m_file->path() + QStringLiteral("-journal"); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = std::make_unique<StoreFile>(m_dir->path());
        for (const QString &name : storewriter::templateNames())
            m_file->insert(name, storewriter::content(name, 0));
        m_before = m_file->rows();
    }

    // Qt Test runs this even after a failed check has left the test early, which in readOnlyStore
    // can happen before the rights are put back.
    void cleanup()
    {
        // Leave the folder removable whatever a test did to its rights.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void damagedFileIsNamedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hint");

        QTest::newRow("random bytes") << randomBytes(64 * 1024, 1) << QStringLiteral("damaged");
        // The length is given because the text holds zero bytes, the first at the very start, and
        // would otherwise be cut to nothing. It is 4 bytes, 15 letters and spaces, and a closing
        // zero: 20.
        QTest::newRow("Access database")
                << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + randomBytes(8 * 1024, 2)
                << QStringLiteral("Microsoft Access");
        // The real header carries SQLite's signature, so here the damage lies in what follows it,
        // unlike in the first row.
        QTest::newRow("store header, random pages")
                << storeHeader() + randomBytes(32 * 1024, 3) << QStringLiteral("damaged");
        // SQLite accepts a file of zero length as an empty database, so the complaint must be
        // about the missing table, and the hint is that table's name.
        QTest::newRow("empty file, no table") << QByteArray() << QStringLiteral("模板");
    }

    void damagedFileIsNamedAndLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hint);
        QVERIFY(putFile(m_file->path(), bytes));

        for (const Operation &operation : operations()) {
            // A new store for each operation, so that one failure cannot be the cause of the next.
            labels::TemplateStore s = store();
            const Outcome outcome = attempt(operation, s);
            QVERIFY2(outcome.failed, operation.name);
            QVERIFY2(outcome.text.contains(m_file->path()), qPrintable(outcome.text));
            QVERIFY2(outcome.text.contains(hint), qPrintable(outcome.text));
        }
        // Nothing was "repaired" or written over.
        QCOMPARE(fileBytes(m_file->path()), bytes);
        // SQLite would take a journal left here for an interrupted write and could play it back
        // into the file at a later open.
        QVERIFY(!QFile::exists(journalPath()));
    }

    void truncatedStoreNeverReadsWrong_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::newRow("first tenth") << 0.1;
        QTest::newRow("half") << 0.5;
        QTest::newRow("all but the last page") << -1.0;
    }

    void truncatedStoreNeverReadsWrong()
    {
        QFETCH(double, fraction);
        const QByteArray whole = fileBytes(m_file->path());
        // A negative fraction means "drop the last 4096 bytes", which is SQLite's default page
        // size. For a file of 20480 bytes the three rows keep 2048, 10240 and 16384 bytes.
        const qsizetype size = fraction < 0 ? whole.size() - 4096 : qsizetype(whole.size() * fraction);
        QVERIFY(putFile(m_file->path(), whole.left(size)));

        // Every template either reads back whole or fails with a message naming the file.
        int failures = 0;
        labels::TemplateStore s = store();
        for (const QString &name : storewriter::templateNames()) {
            try {
                const QString content = s.readContent(name);
                QVERIFY2(content == storewriter::content(name, 0), qPrintable(name));
            } catch (const data::Failure &failure) {
                ++failures;
                QVERIFY2(failure.message().contains(m_file->path()), qPrintable(failure.message()));
            }
        }
        // Reads that all succeed would also pass the loop above, so at least one template must
        // have been hit by the cut.
        QVERIFY2(failures > 0, "a store missing pages read as whole");

        // With the old bytes back in place, the rows must match again, which also shows that the
        // failed reads left nothing beside the file that spoils it.
        QVERIFY(putFile(m_file->path(), whole));
        QCOMPARE(m_file->rows(), m_before);
    }

    void lockedStoreTimesOut_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<bool>("readsBlocked");
        // In rollback-journal mode an exclusive transaction shuts out readers and writers alike.
        // An immediate one only reserves the right to write: others can still read the last
        // committed state, but a second writer is refused.
        QTest::newRow("exclusive lock") << QByteArray("BEGIN EXCLUSIVE") << true;
        QTest::newRow("writer between statements") << QByteArray("BEGIN IMMEDIATE") << false;
    }

    void lockedStoreTimesOut()
    {
        QFETCH(QByteArray, lock);
        QFETCH(bool, readsBlocked);

        sqlite3 *other = nullptr;
        // A second connection in this process plays the other program. SQLite's locks hold between
        // connections, so no second process is needed.
        QCOMPARE(sqlite3_open(m_file->path().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, lock.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // An uncommitted change of the other program must never be seen.
        QCOMPARE(sqlite3_exec(other, "UPDATE 模板 SET 内容 = 'uncommitted'", nullptr, nullptr, nullptr), SQLITE_OK);

        for (const Operation &operation : operations()) {
            labels::TemplateStore s = store();
            QElapsedTimer timer;
            timer.start();
            const Outcome outcome = attempt(operation, s);
            const qint64 elapsed = timer.elapsed();
            // The limit is for one operation, not for the loop: with the exclusive lock all five
            // may wait, which adds up to as much as 75 seconds.
            QVERIFY2(elapsed < 15000, qPrintable(QStringLiteral("%1 took %2 ms").arg(QLatin1String(operation.name)).arg(elapsed)));
            // Under the exclusive lock all five operations must fail. Under the immediate one the
            // three writes must fail, and the two reads must return the stored text, not
            // 'uncommitted'.
            if (operation.writes || readsBlocked) {
                QVERIFY2(outcome.failed, operation.name);
                QVERIFY2(outcome.text.contains(m_file->path()), qPrintable(outcome.text));
                QVERIFY2(outcome.text.contains(QStringLiteral("locked")), qPrintable(outcome.text));
            } else {
                QVERIFY2(!outcome.failed, qPrintable(outcome.text));
                QVERIFY2(outcome.text == expectedRead(operation), operation.name);
            }
        }

        // Ends the transaction and drops its UPDATE. This must come before the rows are read, as
        // the exclusive lock would block that too.
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QCOMPARE(m_file->rows(), m_before);
        // The store works again at once.
        labels::TemplateStore s = store();
        QVERIFY(s.saveContent(QStringLiteral("标准模板"), QStringLiteral("after")));
        QCOMPARE(m_file->contents(QStringLiteral("标准模板")), QStringList{QStringLiteral("after")});
    }

    void readOnlyStore_data()
    {
        QTest::addColumn<QFile::Permissions>("folderMode");
        QTest::addColumn<QFile::Permissions>("fileMode");

        const QFile::Permissions readAll = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions writeAll = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        const QFile::Permissions enterAll = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // Both rows keep the execute right on the folder. Without it the file inside could not be
        // reached at all, and the reads, which must succeed here, would fail as well.
        QTest::newRow("read-only file") << (readAll | writeAll | enterAll) << readAll;
        // The file itself may be written, but no journal can be made beside it.
        QTest::newRow("read-only folder") << (readAll | enterAll) << (readAll | writeAll);
    }

    void readOnlyStore()
    {
        QFETCH(QFile::Permissions, folderMode);
        QFETCH(QFile::Permissions, fileMode);
        QVERIFY(QFile::setPermissions(m_file->path(), fileMode));
        QVERIFY(QFile::setPermissions(m_dir->path(), folderMode));

        const QString connectionText = m_file->connectionText();
        // The function returns its findings as bytes and the checks follow outside: QVERIFY leaves
        // by a bare return, which a function with a result does not allow.
        const QByteArray report = testsupport::outputOfChild({}, [&connectionText] {
            QByteArray out;
            for (const Operation &operation : operations()) {
                labels::TemplateStore s(connectionText);
                const Outcome outcome = attempt(operation, s);
                // One line per operation: F for failed or R for returned, then the text in Base64.
                // The encoding contains no line break, so a message of several lines still fills
                // just one. An empty text leaves the letter alone.
                out += QByteArray(outcome.failed ? "F" : "R") + outcome.text.toUtf8().toBase64() + '\n';
            }
            return out;
        });
        // The rights come back before the first check, so a failing check leaves the folder and
        // file usable.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::setPermissions(m_file->path(), QFile::ReadOwner | QFile::WriteOwner));

        const QList<QByteArray> lines = report.trimmed().split('\n');
        // Trimming removed the last line break, which would otherwise yield a sixth, empty line.
        // Equal counts also keep the indexing below within both lists.
        QCOMPARE(lines.size(), operations().size());
        for (int i = 0; i < lines.size(); ++i) {
            const Operation &operation = operations().at(i);
            const bool failed = lines.at(i).startsWith('F');
            const QString text = QString::fromUtf8(QByteArray::fromBase64(lines.at(i).mid(1)));
            if (operation.writes) {
                QVERIFY2(failed, operation.name);
                QVERIFY2(text.contains(m_file->path()), qPrintable(text));
            } else {
                QVERIFY2(!failed, qPrintable(text));
                QVERIFY2(text == expectedRead(operation), operation.name);
            }
        }
        QCOMPARE(m_file->rows(), m_before);
        QCOMPARE(integrityCheck(m_file->path()), QStringLiteral("ok"));
    }

    // All 50 rounds work on the same file, so each writer starts from whatever the previous kill
    // and recovery left behind.
    void killedSavesLeaveWholeTemplates()
    {
        const QStringList names = storewriter::templateNames();
        QRandomGenerator random(20240601);
        int killedInsideASave = 0;
        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(STOREWRITER), {m_dir->path()});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            // Saves are under way once the first one has been reported.
            QVERIFY2(writer.waitForReadyRead(20000), qPrintable(QString::fromUtf8(writer.readAllStandardError())));
            // Waits 0 to 39 ms, so that the kills fall at different points of the saves. The seed
            // fixes the delays, but not where in a save each kill lands.
            QTest::qSleep(int(random.bounded(40)));
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            // A writer that had ended by itself would report a normal exit. This makes sure it was
            // still running when killed.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            // Must be looked at before the store is opened, because SQLite rolls an interrupted
            // write back on the next access and clears the journal. A missing file has size 0 and
            // is not counted.
            if (QFileInfo(journalPath()).size() > 0)
                ++killedInsideASave;

            // The program's own open comes first: it is what a clerk would do next.
            labels::TemplateStore s = store();
            QCOMPARE(s.listNames(), names);
            for (const QString &name : names) {
                const QString content = s.readContent(name);
                // Either version may be there, depending on whether the last save of this template
                // was completed. A mixture of the two, or a shortened text, matches neither.
                QVERIFY2(content == storewriter::content(name, 0) || content == storewriter::content(name, 1),
                         qPrintable(QStringLiteral("round %1: %2 holds %3 characters starting %4")
                                        .arg(round)
                                        .arg(name)
                                        .arg(content.size())
                                        .arg(content.left(40))));
            }
            // Checked after the reads above, when any interrupted write has already been rolled
            // back.
            QCOMPARE(integrityCheck(m_file->path()), QStringLiteral("ok"));
        }
        qInfo("%d of 50 kills landed inside a save", killedInsideASave);
        QVERIFY2(killedInsideASave > 0, "no kill landed inside a save: the test proved nothing");
    }
};

// Supplies a main() with a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
