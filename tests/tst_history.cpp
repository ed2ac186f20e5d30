// The print history in the template store: runs written whole and read back newest first,
// searched by goods and order, pruned by age, kept whole across a writer killed mid-run, and
// turned into reprints as printed or with today's data.

#include "printing/PrintHistory.h"

#include "StoreFixture.h"
#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "labels/PrintRun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sqlite3.h>

using labels::HistoryRun;

namespace {

// The goods at index i gets i + 1 copies, so two codes give 1 + 2 = 3 labels and three give 6. The
// barcode ends in the index and takes nothing from the code, so the second goods of any run built
// here has 6900000000001.
HistoryRun run(const QString &order, const QStringList &codes, const QDateTime &when = QDateTime::currentDateTimeUtc())
{
    HistoryRun r;
    r.when = when;
    r.accountSet = QStringLiteral("总店");
    r.lookup = QStringLiteral("purchase");
    r.lookupText = order;
    r.templateName = QStringLiteral("热敏标签40x30");
    r.printer = QStringLiteral("Labels");
    r.end = QStringLiteral("completed");
    for (int i = 0; i < codes.size(); ++i) {
        // The list starts out with an empty string in each column; the indexes used below are in
        // range as long as goodsColumnCount is above 7.
        QStringList cells(data::goodsColumnCount);
        cells[0] = codes.at(i);
        cells[1] = QStringLiteral("货品") + codes.at(i);
        cells[7] = QStringLiteral("690000000000%1").arg(i);
        r.goods.append({cells, i + 1});
        r.labels += i + 1;
    }
    return r;
}

// Keeps the order of the runs, so that one comparison checks both which runs came back and in what
// sequence.
QStringList orders(const QList<HistoryRun> &runs)
{
    QStringList out;
    for (const HistoryRun &r : runs)
        out << r.lookupText;
    return out;
}

} // namespace

// Apart from reprints, which works on values in memory, the tests each make their own temporary
// folder, so none depends on what another has recorded.
class TestHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordedWholeAndListedNewestFirst();
    void search_data();
    void search();
    void prunedByAge();
    void keptWholeAcrossAKilledWriter();
    void reprints();
    void keepDaysSetting_data();
    void keepDaysSetting();
};

void TestHistory::recordedWholeAndListedNewestFirst()
{
    QTemporaryDir dir;
    // The folder is declared first so that it is destroyed last, after the store and the history
    // that work inside it.
    storefixture::StoreFile store(dir.path());
    labels::PrintHistory history(store.connectionText());
    QVERIFY(history.recent(10).isEmpty());  // a store from before the history has none
    QVERIFY(!history.find(1));
    const qint64 first = history.record(run(QStringLiteral("CG-1"), {"A1", "B2"}));
    HistoryRun failed = run(QStringLiteral("CG-2"), {"C3"});
    // Replaces the "completed" end that run() filled in. The reason passed here is the text
    // expected after the colon in endTitle further down.
    labels::setHistoryEnd(failed, QStringLiteral("Labels"), nullptr, QStringLiteral("缺纸"));
    const qint64 second = history.record(failed);
    QVERIFY(second > first);

    QCOMPARE(orders(history.recent(10)), QStringList({"CG-2", "CG-1"}));
    // A limit of one must cut off the older run, not the newer.
    QCOMPARE(orders(history.recent(1)), QStringList{"CG-2"});
    const std::optional<HistoryRun> back = history.find(first);
    QVERIFY(back);
    QCOMPARE(back->accountSet, QStringLiteral("总店"));
    QCOMPARE(back->lookupTitle(), QStringLiteral("采购订单 CG-1"));
    QCOMPARE(back->endTitle(), QStringLiteral("已完成"));
    QCOMPARE(back->labels, 3);
    QCOMPARE(back->goods.size(), 2);
    // run() derives the cells from the codes and their positions alone, so building the run a
    // second time gives the same cells that were recorded.
    QCOMPARE(back->goods.at(1).cells, run(QStringLiteral("CG-1"), {"A1", "B2"}).goods.at(1).cells);
    QCOMPARE(back->goods.at(1).copies, 2);
    QCOMPARE(history.find(second)->endTitle(), QStringLiteral("打印失败：缺纸"));
    // The templates of the store are where they were.
    QCOMPARE(store.rows().size(), 0);
}

void TestHistory::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // The text is matched as a part of the order number, so CG-1 also finds CG-10, which was
    // recorded later and therefore comes first.
    QTest::newRow("order number") << "CG-1" << QStringList({"CG-10", "CG-1"});
    QTest::newRow("goods code") << "B2" << QStringList{"CG-1"};
    QTest::newRow("goods name") << "货品X9" << QStringList{"CG-10"};
    // This is the barcode of a second goods. The two runs with two goods share it; the run 5% has
    // a single goods, ending in 0, and stays out.
    QTest::newRow("barcode") << "6900000000001" << QStringList({"CG-10", "CG-1"});
    // In an SQL LIKE pattern a bare % matches any text, which would bring back all three runs
    // instead of the one whose order number contains the character.
    QTest::newRow("% is a plain character") << "%" << QStringList({"5%"});
    QTest::newRow("nothing") << "ZZ" << QStringList{};
}

void TestHistory::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    storefixture::StoreFile store(dir.path());
    labels::PrintHistory history(store.connectionText());
    history.record(run(QStringLiteral("CG-1"), {"A1", "B2"}));
    history.record(run(QStringLiteral("CG-10"), {"X9", "Y8"}));
    history.record(run(QStringLiteral("5%"), {"Q1"}));
    QCOMPARE(orders(history.recent(10, text)), found);
}

void TestHistory::prunedByAge()
{
    QTemporaryDir dir;
    storefixture::StoreFile store(dir.path());
    labels::PrintHistory history(store.connectionText());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The two runs lie one day on either side of the 90-day limit, and prune gets the same now
    // they were dated from, so the time the test takes cannot move them across it.
    history.record(run(QStringLiteral("old"), {"A1"}, now.addDays(-91)));
    history.record(run(QStringLiteral("recent"), {"B2"}, now.addDays(-89)));
    QCOMPARE(history.prune(90, now), 1);
    QCOMPARE(orders(history.recent(10)), QStringList{"recent"});
    QCOMPARE(history.prune(90, now), 0);
    // The goods of the pruned run went with it.
    sqlite3 *db = nullptr;
    // The rows are counted in the file itself, because goods left behind without their run would
    // not show up in a list of runs.
    QCOMPARE(sqlite3_open(store.path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM print_run_goods", -1, &stmt, nullptr);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    // Both runs had one goods, so a leftover from the pruned one would make this 2.
    QCOMPARE(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void TestHistory::keptWholeAcrossAKilledWriter()
{
    QTemporaryDir dir;
    storefixture::StoreFile store(dir.path());
    // The three writers work on the same store, so the later ones also start from whatever a
    // killed one left. They are killed 40, 75 and 110 ms after their first output, to hit
    // different moments of the writing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess writer;
        writer.start(QStringLiteral(HISTORYWRITER), {dir.path()});
        QVERIFY(writer.waitForStarted());
        // Waiting for the first output keeps the start-up time of the process out of the delay
        // that follows.
        QVERIFY(writer.waitForReadyRead(30000));
        // Killed in the middle of a run of 2,000 goods.
        QTest::qWait(40 + 35 * attempt);
        ::kill(pid_t(writer.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the writer has no chance to tidy up. It must be gone before
        // the next one starts or the history is read.
        QVERIFY(writer.waitForFinished());
    }
    labels::PrintHistory history(store.connectionText());
    const QList<HistoryRun> runs = history.recent(1000);
    // Without this check the loop below would pass on an empty list and prove nothing.
    QVERIFY(!runs.isEmpty());
    for (const HistoryRun &r : runs) {
        const std::optional<HistoryRun> whole = history.find(r.id);
        QVERIFY(whole);
        // The goods read back and the count reported with the run must both be complete; a run cut
        // short would differ in at least one of them.
        QCOMPARE(whole->goods.size(), 2000);
        QCOMPARE(whole->goodsCount, 2000);
    }
    // The history takes runs again after the kills.
    QVERIFY(history.record(run(QStringLiteral("after"), {"A1"})) > runs.first().id);
}

void TestHistory::reprints()
{
    const HistoryRun printed = run(QStringLiteral("CG-1"), {"A1", "B2", "C3"});
    // As printed, the goods chosen, each with its copies.
    const labels::ReprintGoods some = labels::reprintAsPrinted(printed, {2, 0});
    // The numbers chosen are zero-based positions, and their order is kept: position 2 is C3 with
    // 3 copies, position 0 is A1 with 1.
    QCOMPARE(some.copies, QList<int>({3, 1}));
    QCOMPARE(some.cells.at(0).value(0), QStringLiteral("C3"));
    const labels::PrintRequest request = labels::reprintRequest(some, printed.templateName);
    QCOMPARE(labels::copiesPerRow(request), QVector<int>({3, 1}));
    QCOMPARE(request.cell(1, 1), QStringLiteral("货品A1"));
    // Three goods have positions 0 to 2, so 3 is the first one out of range.
    QVERIFY_THROWS_EXCEPTION(data::Failure, labels::reprintAsPrinted(printed, {3}));

    // Today's data: the cells as the account set has them now.
    const auto today = [](const QString &code) -> std::optional<QStringList> {
        // An empty result stands for goods that the account set no longer has.
        if (code == QLatin1String("C3"))
            return std::nullopt;
        QStringList cells(data::goodsColumnCount);
        cells[0] = code;
        cells[1] = QStringLiteral("新名称");
        return cells;
    };
    // The cells come from the lookup while the copies stay those of the printed run, 1 and 2.
    const labels::ReprintGoods now = labels::reprintToday(printed, {0, 1}, today);
    QCOMPARE(now.cells.at(1).value(1), QStringLiteral("新名称"));
    QCOMPARE(now.copies, QList<int>({1, 2}));
    try {
        // With no positions given the whole run is taken, so C3 is looked up too and the reprint
        // is refused.
        labels::reprintToday(printed, {}, today);
        QFAIL("goods no longer found were reprinted");
    } catch (const data::Failure &failure) {
        QVERIFY(failure.isRefusal());
        // The lookup returned nothing for C3, so the name in the message can come only from the
        // printed run.
        QVERIFY2(failure.message().contains(QStringLiteral("C3 货品C3")), qPrintable(failure.message()));
    }
}

void TestHistory::keepDaysSetting_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("days");  // 0: refused
    QTest::newRow("default") << QByteArray() << 90;
    QTest::newRow("set") << QByteArray("[history]\nkeep_days=30\n") << 30;
    QTest::newRow("zero") << QByteArray("[history]\nkeep_days=0\n") << 0;
    QTest::newRow("not a number") << QByteArray("[history]\nkeep_days=ever\n") << 0;
}

void TestHistory::keepDaysSetting()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, days);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("install.ini")));
    // The file is created for the default row as well, so that row covers an empty install.ini
    // rather than an absent one.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    if (days > 0) {
        QCOMPARE(labels::historyKeepDays(dir.path()), days);
    } else {
        try {
            labels::historyKeepDays(dir.path());
            QFAIL("a bad keep_days was taken");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QLatin1String("install.ini")), qPrintable(failure.message()));
        }
    }
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
