// Values as messages quote them: cut to a readable length, on one line, never splitting a
// character; lists of goods stop after a screenful with the count of the rest.
#include "data/Quoted.h"

#include <QtTest>

// The rows of each _data slot are fetched by the slot of the same name, matched by column name, so
// a renamed column has to change in both.
class TestQuoted : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quoted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short stays") << QStringLiteral("冰红茶") << 10 << QStringLiteral("冰红茶");
        QTest::newRow("exactly the length") << QStringLiteral("abcde") << 5 << QStringLiteral("abcde");
        // The ellipsis counts towards the limit: with 5 allowed, four characters and the ellipsis
        // remain.
        QTest::newRow("cut with an ellipsis") << QStringLiteral("abcdef") << 5 << QStringLiteral("abcd…");
        // Each control character becomes one blank of its own, so \r\n gives two blanks and the
        // length does not change.
        QTest::newRow("line breaks become blanks") << QStringLiteral("a\r\nb\tc") << 10 << QStringLiteral("a  b c");
        // U+20BB7 is two UTF-16 units: a cut after the first would leave half a character.
        QTest::newRow("no half character") << QStringLiteral("abc\U00020BB7def") << 5 << QStringLiteral("abc…");
    }

    void quoted()
    {
        QFETCH(QString, value);
        QFETCH(int, maxLength);
        QFETCH(QString, shown);
        QCOMPARE(data::quoted(value, maxLength), shown);
    }

    void aMegabyteIsCut()
    {
        const QString huge(1024 * 1024, u'长');
        const QString shown = data::quoted(huge);
        // Without a length argument the limit is quotedLength, and a cut value fills it exactly,
        // ellipsis included.
        QCOMPARE(shown.size(), data::quotedLength);
        QVERIFY(shown.endsWith(u'…'));
    }

    void pathsKeepTheirEnds()
    {
        // The path has 12 + 300 + 11 = 323 characters. Both ends and the ellipsis take 24 of the
        // 40, so 16 of the x's can stay.
        const QString path = QStringLiteral("/home/clerk/") + QString(300, u'x') + QStringLiteral("/system.ini");
        const QString shown = data::quotedMiddle(path, 40);
        QCOMPARE(shown.size(), 40);
        QVERIFY(shown.startsWith(QStringLiteral("/home/clerk/")));
        QVERIFY(shown.endsWith(QStringLiteral("/system.ini")));
        QVERIFY(shown.contains(u'…'));
        QCOMPARE(data::quotedMiddle(QStringLiteral("/short"), 40), QStringLiteral("/short"));
    }

    void listsStopAfterAScreenful_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("counted");
        QTest::newRow("a few") << 3 << 3 << false;
        QTest::newRow("a screenful") << data::listedLines << data::listedLines << false;
        // One item past the limit adds a single line: listedLines goods and then the count.
        QTest::newRow("one more") << data::listedLines + 1 << data::listedLines + 1 << true;
        QTest::newRow("ten thousand") << 10000 << data::listedLines + 1 << true;
    }

    void listsStopAfterAScreenful()
    {
        QFETCH(int, count);
        QFETCH(int, lines);
        QFETCH(bool, counted);
        QStringList goods;
        // Each item has more than 400 characters, so the length of a single line is put to the
        // test as well as the number of lines.
        for (int i = 0; i < count; ++i)
            goods << QStringLiteral("G%1 ").arg(i) + QString(400, u'x');
        const QStringList shown = data::boundedList(goods).split(u'\n');
        QCOMPARE(shown.size(), lines);
        QVERIFY(shown.first().startsWith(QStringLiteral("G0 ")));
        QVERIFY(shown.first().size() <= data::quotedLength * 3);
        // The figure is the total, such as "(10000 in all)", and it must be absent when all the
        // goods are listed.
        QCOMPARE(shown.last().contains(QStringLiteral("(%1 in all)").arg(count)), counted);
    }
};

QTEST_GUILESS_MAIN(TestQuoted)
#include "tst_quoted.moc"
