/*
 * Pins the credential cipher to fixed answers: enciphering must give the listed hex digits, and
 * deciphering them must give the text back. Text becomes bytes in a code page, is padded to blocks
 * of 8 and is written as 16 digits a block, so the rows gather around that block length. Further
 * tests cover hex of odd or short length, the failures raised and a different key. A change to the
 * key handling or padding that breaks these rows would also leave texts enciphered earlier
 * unreadable.
 */
#include "data/CredentialCipher.h"
#include "data/Failure.h"

#include <QtTest>

using data::CredentialCipher;

// Known answers were computed with an independent DES-ECB implementation over the same
// zero-padded bytes.
class TestCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encipherAndBack_data();
    void encipherAndBack();
    void decipherForms_data();
    void decipherForms();
    void refused_data();
    void refused();
    void otherKeyGivesOtherText();
};

void TestCipher::encipherAndBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    // Kept apart from the text because a character missing from the code page does not survive the
    // way there and back.
    QTest::addColumn<QString>("back");

    const QString key = QStringLiteral("46019382");
    const QString gbk = QStringLiteral("GBK");
    QTest::newRow("server address") << key << gbk << QStringLiteral("127.0.0.1")
                                    << QStringLiteral("E62228D20353D8C27501821C12F03ADF")
                                    << QStringLiteral("127.0.0.1");
    // Four characters are 8 bytes in GBK, one block of 16 digits. In UTF-8 they take 12 bytes and
    // so two blocks, as the next row shows.
    QTest::newRow("Chinese in GBK") << key << gbk << QStringLiteral("中文密码")
                                    << QStringLiteral("C22A69A0949128A3") << QStringLiteral("中文密码");
    QTest::newRow("Chinese in UTF-8") << key << QStringLiteral("UTF-8") << QStringLiteral("中文密码")
                                      << QStringLiteral("D6411F1A991633F427D225C40F213A85")
                                      << QStringLiteral("中文密码");
    QTest::newRow("7 bytes") << key << gbk << QStringLiteral("1234567")
                             << QStringLiteral("1EB6F9DE8FCA8AAF") << QStringLiteral("1234567");
    // A full block gets no further block of padding. Its 16 digits return at the start of the next
    // row, since ECB enciphers equal blocks alike.
    QTest::newRow("8 bytes, 16 digits") << key << gbk << QStringLiteral("12345678")
                                        << QStringLiteral("63876BE351D4543C") << QStringLiteral("12345678");
    QTest::newRow("9 bytes, 32 digits") << key << gbk << QStringLiteral("123456789")
                                        << QStringLiteral("63876BE351D4543CEC151BFA9FDC2860")
                                        << QStringLiteral("123456789");
    QTest::newRow("empty") << key << gbk << QString() << QString() << QString();
    QTest::newRow("short key, zero-padded") << QStringLiteral("12345") << gbk << QStringLiteral("sa")
                                            << QStringLiteral("8D26469757CE1B73") << QStringLiteral("sa");
    QTest::newRow("long key, first 8 bytes") << QStringLiteral("1234567890") << gbk << QStringLiteral("sa")
                                             << QStringLiteral("89827B564C70FFF0") << QStringLiteral("sa");
    // U+00A5 is not in GBK: it is enciphered as the substitute and comes back as it.
    QTest::newRow("unmappable character") << key << gbk << QStringLiteral("a\u00A5b")
                                          << QStringLiteral("16293358408F9D22") << QStringLiteral("a?b");
}

void TestCipher::encipherAndBack()
{
    QFETCH(QString, key);
    QFETCH(QString, codePage);
    QFETCH(QString, text);
    QFETCH(QString, hex);
    QFETCH(QString, back);

    const CredentialCipher cipher(key, codePage);
    QCOMPARE(cipher.encipher(text), hex);
    // Starts from the listed digits, not from what encipher() returned, so that a mistake made in
    // both directions cannot cancel itself out.
    QCOMPARE(cipher.decipher(hex), back);
}

void TestCipher::decipherForms_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");

    QTest::newRow("lower-case digits") << QStringLiteral("e62228d20353d8c27501821c12f03adf")
                                       << QStringLiteral("127.0.0.1");
    QTest::newRow("odd last digit ignored") << QStringLiteral("E62228D20353D8C27501821C12F03ADF7")
                                            << QStringLiteral("127.0.0.1");
    // Seventeen characters: the odd one is left out before the check for hex digits, and the 16
    // before it are the first block, the address up to its last dot.
    QTest::newRow("odd last character is not checked") << QStringLiteral("E62228D20353D8C2Z")
                                                       << QStringLiteral("127.0.0.");
    // 28 digits are one group of 16 and 12 more; the 12 are dropped, and the final 1 of the
    // address with them.
    QTest::newRow("short last group dropped") << QStringLiteral("E62228D20353D8C27501821C12F0")
                                              << QStringLiteral("127.0.0.");
    QTest::newRow("fewer than 16 digits") << QStringLiteral("E62228D2") << QString();
}

void TestCipher::decipherForms()
{
    QFETCH(QString, hex);
    QFETCH(QString, text);
    // No key is given, yet the digits are those of the server address in encipherAndBack_data(),
    // so the default key and the key there have to stay the same.
    QCOMPARE(CredentialCipher().decipher(hex), text);
}

void TestCipher::refused_data()
{
    QTest::addColumn<bool>("encipher");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");

    const QString nul = QStringLiteral("Error: the last char is NULL char.");
    const QString notHex = QStringLiteral("Error: not a Hex String");
    // Zero bytes are the padding, so a NUL at the end could not be told from it on the way back.
    QTest::newRow("trailing NUL") << true << QStringLiteral("abc") + QChar(0) << nul;
    QTest::newRow("only NUL") << true << QString(QChar(0)) << nul;
    QTest::newRow("letter beyond F") << false << QStringLiteral("E62228D20353D8CG") << notHex;
    QTest::newRow("blank inside") << false << QStringLiteral("E622 8D20353D8C2") << notHex;
    // Eighteen characters: the X is part of a whole pair and is checked although its group is too
    // short to decipher, unlike the odd last character in decipherForms_data().
    QTest::newRow("bad digit in a dropped group") << false << QStringLiteral("E62228D20353D8C2X5") << notHex;
    QTest::newRow("Chinese") << false << QStringLiteral("中文") << notHex;
}

void TestCipher::refused()
{
    QFETCH(bool, encipher);
    QFETCH(QString, input);
    QFETCH(QString, message);

    const CredentialCipher cipher;
    try {
        if (encipher)
            cipher.encipher(input);
        else
            cipher.decipher(input);
        QFAIL("no failure raised");
    } catch (const data::Failure &failure) {
        QCOMPARE(failure.message(), message);
    }
}

void TestCipher::otherKeyGivesOtherText()
{
    const QString stored = CredentialCipher().encipher(QStringLiteral("127.0.0.1"));
    const QString other = CredentialCipher(QStringLiteral("12345678")).decipher(stored);
    // A different key raises no failure here, it gives different text. The result must not be
    // empty, or a blank one would pass as different.
    QVERIFY(!other.isEmpty());
    QVERIFY(other != QStringLiteral("127.0.0.1"));
}

// The cipher needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
