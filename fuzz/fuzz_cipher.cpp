// Credential cipher: deciphering any text either yields text or fails with exactly
// "Error: not a Hex String", and only when a character of the whole digit pairs is not a
// hexadecimal digit. Enciphering any text gives 16 upper-case digits per started 8 bytes, and
// deciphering that gives the text back as the code page holds it.
//
// Input: an optional key before the first byte 0x01, then the text (UTF-8).

#include "data/CodePage.h"
#include "data/CredentialCipher.h"
#include "data/Failure.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const qsizetype split = input.indexOf('\x01');
    const QString key = split < 0 ? QStringLiteral("46019382") : QString::fromUtf8(input.left(split));
    const QString text = QString::fromUtf8(split < 0 ? input : input.mid(split + 1));

    const data::CodePage codePage;
    const data::CredentialCipher cipher(key);

    // Decipher of arbitrary text.
    const QByteArray digits = codePage.fromText(text);
    bool allHex = true;
    for (qsizetype i = 0; i < digits.size() / 2 * 2; ++i)
        allHex = allHex && isHexDigit(digits.at(i));
    try {
        cipher.decipher(text);
        if (!allHex)
            finding("decipher accepted a character that is not a hexadecimal digit:", text);
    } catch (const data::Failure &failure) {
        if (failure.message() != QLatin1String("Error: not a Hex String"))
            finding("decipher failed with an unexpected message:", failure.message());
        if (allHex)
            finding("decipher refused hexadecimal text:", text);
    }

    // Encipher, then decipher again.
    const QByteArray plain = codePage.fromText(text);
    QString hex;
    try {
        hex = cipher.encipher(text);
    } catch (const data::Failure &failure) {
        if (failure.message() != QLatin1String("Error: the last char is NULL char."))
            finding("encipher failed with an unexpected message:", failure.message());
        if (plain.isEmpty() || plain.back() != '\0')
            finding("encipher refused a text that does not end in a 0 byte:", text);
        return 0;
    }
    if (!plain.isEmpty() && plain.back() == '\0')
        finding("encipher accepted a text ending in a 0 byte");
    if (hex.size() != (plain.size() + 7) / 8 * 16)
        finding("enciphered text has the wrong length:", hex);
    for (QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            finding("enciphered text holds a character that is not an upper-case digit:", hex);
    const QString back = cipher.decipher(hex);
    if (back != codePage.toText(plain))
        finding("decipher does not undo encipher:", text + QStringLiteral(" -> ") + back);
    return 0;
}
