// Settings file reader: any bytes as system.ini go through the start-up load (the [db] keys and
// the column widths); a credential that is not hexadecimal text is refused with the cipher's
// message. Writing one key afterwards must leave every other key reading as before.

#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/SettingsIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Set once in LLVMFuzzerInitialize and shared by each later input, so it must exist before
// LLVMFuzzerTestOneInput dereferences it.
QTemporaryDir *folder = nullptr;

// Aborts so that libFuzzer records the current input as a crash; it never returns, so callers need
// no exit path after it.
[[noreturn]] void finding(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// The order matters: a key's position here is also its position in the list readAll returns.
const QStringList &dbKeys()
{
    static const QStringList keys = {
        QStringLiteral("serverip"),  QStringLiteral("name"),      QStringLiteral("pwd"),
        QStringLiteral("sysdb"),     QStringLiteral("dbleft"),    QStringLiteral("selztname"),
        QStringLiteral("selReport"), QStringLiteral("IsPrintPreview"), QStringLiteral("PrintQuantity")};
    return keys;
}

// Takes a snapshot to compare before and after a write: the [db] values at indexes 0 to 8, then
// columns 0 to 12 of [colview] at 9 to 21.
QStringList readAll(const data::IniFile &ini)
{
    QStringList values;
    for (const QString &key : dbKeys())
        values << ini.readText(QStringLiteral("db"), key, QStringLiteral("<missing>"));
    for (int i = 0; i < 13; ++i)
        values << ini.readText(QStringLiteral("colview"), QString::number(i), QStringLiteral("<missing>"));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // QTemporaryDir replaces the XXXXXX with a unique suffix, so fuzzing processes running side by
    // side do not overwrite each other's system.ini.
    folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz_settings-XXXXXX"));
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("system.ini"));
    {
        // The inner scope closes the file, flushing its buffer, before IniFile is given the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            finding("cannot write the input file", path);
        file.write(reinterpret_cast<const char *>(bytes), qint64(size));
    }

    data::IniFile ini(path);
    const data::CredentialCipher cipher;
    // Only data::Failure is caught; another exception type escapes and counts as a finding.
    try {
        const data::DbSettings s = data::loadDbSettings(ini, cipher);
        (void)s;
    } catch (const data::Failure &failure) {
        if (!failure.message().startsWith(QLatin1String("Error: not a Hex String (the key ")))
            finding("unexpected load failure:", failure.message());
    }
    const QVector<int> widths = data::loadColumnWidths(ini);
    if (widths.size() != 13)
        finding("column widths: wrong count");
    for (int w : widths)
        if (w < 0)
            finding("column widths: negative width");

    // A write replaces one value and leaves every other one alone.
    const QStringList before = readAll(ini);
    // Gives 6, which indexes both snapshots because the [db] keys come first in them.
    const int changed = dbKeys().indexOf(QStringLiteral("selReport"));
    try {
        ini.writeText(QStringLiteral("db"), dbKeys().at(changed), QStringLiteral("货架价签"));
    } catch (const data::Failure &failure) {
        finding("write refused:", failure.message());
    }
    QStringList after = readAll(ini);
    // Non-ASCII text makes this a check of the encoding round trip too.
    if (after.at(changed) != QStringLiteral("货架价签"))
        finding("written value does not read back:", after.at(changed));
    // With the old value put back, the two lists must match entirely, so the loop needs no
    // exception for the written key.
    after[changed] = before.at(changed);
    // The reported number is the snapshot index: key 9 is column 0 of [colview].
    for (int i = 0; i < before.size(); ++i)
        if (after.at(i) != before.at(i))
            finding("a write changed another key:", QStringLiteral("key %1: [%2] -> [%3]").arg(i).arg(before.at(i), after.at(i)));
    return 0;
}
