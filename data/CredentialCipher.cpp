#include "data/CredentialCipher.h"

#include "data/Failure.h"

#include <nettle/des.h>

#include <algorithm>

namespace data {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The subkeys are derived again on every call; the object keeps only the key text.
// des_set_key reports weak keys through its result but sets them all the same,
// and such keys must work as they always have, so its result is not looked at.
void prepareKey(des_ctx *ctx, const QByteArray &keyBytes)
{
    uint8_t key[DES_KEY_SIZE] = {};
    std::copy_n(keyBytes.constData(), std::min<qsizetype>(keyBytes.size(), DES_KEY_SIZE), key);
    des_set_key(ctx, key);
}

} // namespace

CredentialCipher::CredentialCipher(QString key, QString codePage)
    : m_key(std::move(key)), m_codePage(std::move(codePage))
{
}

QString CredentialCipher::encipher(const QString &text) const
{
    QByteArray data = m_codePage.fromText(text);
    if (!data.isEmpty() && data.back() == '\0')
        throw Failure(QStringLiteral("Error: the last char is NULL char."));
    des_ctx ctx;
    prepareKey(&ctx, m_codePage.fromText(m_key));
    const qsizetype padded = (data.size() + DES_BLOCK_SIZE - 1) / DES_BLOCK_SIZE * DES_BLOCK_SIZE;
    data.append(padded - data.size(), '\0');
    QByteArray out(data.size(), '\0');
    for (qsizetype i = 0; i < data.size(); i += DES_BLOCK_SIZE) {
        des_encrypt(&ctx, DES_BLOCK_SIZE, reinterpret_cast<uint8_t *>(out.data() + i),
                    reinterpret_cast<const uint8_t *>(data.constData() + i));
    }
    return QString::fromLatin1(out.toHex().toUpper());
}

QString CredentialCipher::decipher(const QString &hex) const
{
    const QByteArray digits = m_codePage.fromText(hex);
    QByteArray data(digits.size() / 2, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        const int high = hexValue(digits.at(2 * i));
        const int low = hexValue(digits.at(2 * i + 1));
        if (high < 0 || low < 0)
            throw Failure(QStringLiteral("Error: not a Hex String"));
        data[i] = char(high * 16 + low);
    }
    des_ctx ctx;
    prepareKey(&ctx, m_codePage.fromText(m_key));
    const qsizetype whole = data.size() / DES_BLOCK_SIZE * DES_BLOCK_SIZE;
    QByteArray out(whole, '\0');
    for (qsizetype i = 0; i < whole; i += DES_BLOCK_SIZE) {
        des_decrypt(&ctx, DES_BLOCK_SIZE, reinterpret_cast<uint8_t *>(out.data() + i),
                    reinterpret_cast<const uint8_t *>(data.constData() + i));
    }
    while (!out.isEmpty() && out.back() == '\0')
        out.chop(1);
    return m_codePage.toText(out);
}

} // namespace data
