// The template store on real store files: names stored and matched exactly, the first of
// several rows of one name, and writes that fail leaving the file as it was.
#include "labels/TemplateStore.h"

#include "StoreFixture.h"
#include "data/ConnectionText.h"
#include "data/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using storefixture::Row;
using storefixture::StoreFile;

// Each test gets a new directory and store file from init(). Results are checked through the store
// and, where it matters what was written, through StoreFile, which reads the rows without it.
class TestTemplateStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreFile> m_file;

    // Each call makes a new store object on the same file, so what one call wrote is seen by the
    // next only if it reached the file.
    labels::TemplateStore store() const { return labels::TemplateStore(m_file->connectionText()); }

private Q_SLOTS:
    // 标准模板 is the first row in each test, which is why the expected lists of names begin with it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = std::make_unique<StoreFile>(m_dir->path());
        m_file->insert(QStringLiteral("标准模板"), QStringLiteral("standard"));
    }

    // Each name is paired with a neighbour that differs by just what careless quoting, matching or
    // trimming would lose. The neighbour is stored first, so a loose match would hit it before the
    // right row.
    void namesAreStoredAndMatchedExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("neighbour");  // a stored name that must not match

        QTest::newRow("double quotes") << QStringLiteral("40×30 \"大\"") << QStringLiteral("40×30 大");
        QTest::newRow("apostrophes") << QStringLiteral("O'Brien's") << QStringLiteral("OBriens");
        // Pasted into a statement between apostrophes, this name would turn the condition into one
        // that is true for all rows.
        QTest::newRow("statement text") << QStringLiteral("x' OR '1'='1") << QStringLiteral("x");
        // Read as a LIKE pattern, the name matches its neighbour: the percent sign covers the
        // neighbour's own percent sign and the underscore covers the blank.
        QTest::newRow("wildcards") << QStringLiteral("50%_off") << QStringLiteral("50% off");
        QTest::newRow("blanks around") << QStringLiteral("  价签  ") << QStringLiteral("价签");
        // If the last character were cut off, the name would become its neighbour of 254
        // characters.
        QTest::newRow("255 characters") << QString(255, QChar(u'模')) << QString(254, QChar(u'模'));
    }

    void namesAreStoredAndMatchedExactly()
    {
        QFETCH(QString, name);
        QFETCH(QString, neighbour);
        m_file->insert(neighbour, QStringLiteral("neighbour's"));
        labels::TemplateStore s = store();

        // The content has both kinds of quotation marks, so it is put to the same test as the
        // name.
        s.addTemplate(name, QStringLiteral("{\"copy\": 'of standard'}"));
        QCOMPARE(m_file->rows().last(), Row(name, QStringLiteral("{\"copy\": 'of standard'}")));
        QCOMPARE(s.listNames(), QStringList({QStringLiteral("标准模板"), neighbour, name}));
        QCOMPARE(s.findContent(name), std::optional<QString>(QStringLiteral("{\"copy\": 'of standard'}")));

        // saveContent() says whether it found a row to change. The neighbour's content is compared
        // next, because a condition that matched too much would have overwritten it as well.
        QVERIFY(s.saveContent(name, QStringLiteral("edited")));
        QCOMPARE(m_file->contents(neighbour), QStringList{QStringLiteral("neighbour's")});
        QCOMPARE(s.readContent(name), QStringLiteral("edited"));

        // The result is the number of rows deleted.
        QCOMPARE(s.deleteTemplate(name), qint64(1));
        QCOMPARE(s.listNames(), QStringList({QStringLiteral("标准模板"), neighbour}));
        QCOMPARE(s.findContent(name), std::nullopt);
    }

    // findContent() keeps an empty template apart from a missing one, by an empty string and
    // nullopt. readContent() gives an empty string for a missing name, so a caller who must know
    // the difference needs findContent().
    void emptyContentIsAStoredTemplate()
    {
        m_file->insert(QStringLiteral("空"), QString());
        QCOMPARE(store().findContent(QStringLiteral("空")), std::optional<QString>(QString()));
        QCOMPARE(store().findContent(QStringLiteral("无")), std::nullopt);
        QCOMPARE(store().readContent(QStringLiteral("无")), QString());
    }

    // Reading and saving work on the first row of the name, here "first", and leave "second"
    // alone. Deleting takes both rows and returns 2.
    void severalRowsOfOneName()
    {
        m_file->insert(QStringLiteral("双"), QStringLiteral("first"));
        m_file->insert(QStringLiteral("其他"), QStringLiteral("other"));
        m_file->insert(QStringLiteral("双"), QStringLiteral("second"));
        labels::TemplateStore s = store();

        QCOMPARE(s.listNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("双"),
                                             QStringLiteral("其他"), QStringLiteral("双")}));
        QCOMPARE(s.readContent(QStringLiteral("双")), QStringLiteral("first"));
        QVERIFY(s.saveContent(QStringLiteral("双"), QStringLiteral("saved")));
        QCOMPARE(m_file->contents(QStringLiteral("双")), QStringList({QStringLiteral("saved"), QStringLiteral("second")}));

        QCOMPARE(s.deleteTemplate(QStringLiteral("双")), qint64(2));
        QCOMPARE(m_file->rows(), QList<Row>({{QStringLiteral("标准模板"), QStringLiteral("standard")},
                                             {QStringLiteral("其他"), QStringLiteral("other")}}));
    }

    // A template larger than the store holds is refused from the length in its record, with
    // the file named; the other templates stay readable.
    void oversizedTemplateRefusedUnread()
    {
        // 34 MB is just above the 33 MB that the message gives as the limit. The row is inserted
        // through StoreFile, past the store under test.
        m_file->insert(QStringLiteral("巨大"), QString(34 * 1024 * 1024, u'x'));
        labels::TemplateStore s = store();
        try {
            s.findContent(QStringLiteral("巨大"));
            QFAIL("an oversized template was read");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("33 MB")), qPrintable(failure.message()));
            QVERIFY2(failure.message().contains(QDir::toNativeSeparators(m_dir->path())), qPrintable(failure.message()));
        }
        // The same store object is used again, so the refusal must not leave it unusable.
        QCOMPARE(s.readContent(QStringLiteral("标准模板")), QStringLiteral("standard"));
        QCOMPARE(s.listNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("巨大")}));
    }

    // Saving updates and does not insert: a template deleted in the meantime is reported with
    // false and not brought back. Deleting a missing name returns 0 and raises nothing.
    void savingAMissingNameAddsNoRow()
    {
        QVERIFY(!store().saveContent(QStringLiteral("已删除"), QStringLiteral("content")));
        QCOMPARE(store().deleteTemplate(QStringLiteral("已删除")), qint64(0));
        QCOMPARE(m_file->rows(), QList<Row>({{QStringLiteral("标准模板"), QStringLiteral("standard")}}));
    }

    // The trigger column holds the event that the store file is made to refuse, and the operation
    // column the matching call.
    void failedWriteLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("operation");  // 0 add, 1 delete, 2 save

        QTest::newRow("add") << QStringLiteral("BEFORE INSERT ON 模板") << 0;
        // The second row of the name is refused after the first has gone.
        QTest::newRow("delete of the second row")
            << QStringLiteral("BEFORE DELETE ON 模板 WHEN OLD.内容 = 'locked'") << 1;
        QTest::newRow("save") << QStringLiteral("BEFORE UPDATE ON 模板") << 2;
    }

    void failedWriteLeavesTheStoreAsItWas()
    {
        QFETCH(QString, trigger);
        QFETCH(int, operation);
        m_file->insert(QStringLiteral("双"), QStringLiteral("free"));
        m_file->insert(QStringLiteral("双"), QStringLiteral("locked"));
        // In SQLite, RAISE(ABORT) takes back the current statement but not earlier ones of the
        // same transaction. A deletion done in several statements therefore has to be rolled back
        // as a whole for the row "free" to return.
        m_file->exec(QStringLiteral("CREATE TRIGGER refuse ") + trigger
                     + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused by the store'); END"));
        // Taken after both rows and the trigger are in place, so the comparison at the end covers
        // the refused write alone, with contents and row order.
        const QList<Row> before = m_file->rows();
        labels::TemplateStore s = store();

        try {
            if (operation == 0)
                s.addTemplate(QStringLiteral("新"), QStringLiteral("content"));
            else if (operation == 1)
                s.deleteTemplate(QStringLiteral("双"));
            else
                s.saveContent(QStringLiteral("双"), QStringLiteral("content"));
            QFAIL("the write was not refused");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("refused by the store")), qPrintable(failure.message()));
        }
        QCOMPARE(m_file->rows(), before);
    }

    // SQLite by default creates a file that it is asked to open and does not find. A wrong path
    // would then look like an empty store instead of an error.
    void missingFileIsNamedAndNotCreated()
    {
        const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere/"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString missing = elsewhere + QStringLiteral("barcode.mdb");
        // The constructor stands outside the try block: the failure is expected from the first
        // operation and not from here.
        labels::TemplateStore s(data::templateStoreConnectionText(elsewhere));
        // Two lambdas have different types, so both are wrapped in std::function to form one list.
        // One reads and one writes, as either could create the file.
        for (const auto &operation : {std::function<void()>([&] { s.listNames(); }),
                                      std::function<void()>([&] { s.addTemplate(QStringLiteral("a"), QString()); })}) {
            try {
                operation();
                QFAIL("a missing store was opened");
            } catch (const data::Failure &failure) {
                QVERIFY2(failure.message().contains(missing), qPrintable(failure.message()));
            }
        }
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
