#pragma once

#include "data/CodePage.h"

#include <QString>

namespace data {

/// The credential cipher: DES in ECB mode over zero-padded bytes, written as upper-case
/// hexadecimal text. Texts and the key are converted to bytes in the cipher's code page; the
/// key's first 8 bytes (zero-padded) are the DES key. The object keeps no state between calls.
/// A different key raises nothing on decipher: it yields other text.
class CredentialCipher
{
public:
    /// Throws Failure when the code page is unknown.
    explicit CredentialCipher(QString key = QStringLiteral("46019382"),
                              QString codePage = QStringLiteral("GBK"));

    /// 16 digits for every started 8 bytes of the text; empty for an empty text.
    /// Throws Failure("Error: the last char is NULL char.") when the text's last byte is 0.
    QString encipher(const QString &text) const;
    /// Accepts upper- and lower-case digits, ignores an odd last digit and drops a last group of
    /// fewer than 16 digits; the 0 bytes at the end of the result are removed.
    /// Throws Failure("Error: not a Hex String") at any other character.
    QString decipher(const QString &hex) const;

private:
    QString m_key;
    CodePage m_codePage;
};

} // namespace data
