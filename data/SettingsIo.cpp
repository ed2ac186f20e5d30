/*
 * Moves the connection settings and the goods-list column widths between an IniFile and plain
 * structures. Loading runs the three credentials through the cipher and takes the remaining keys
 * as they stand. Saving goes the other way in two steps: the values are first gathered in a list,
 * then handed to the IniFile in a single writeValues call. The file object and the cipher belong
 * to the caller, and nothing is kept here between calls.
 */
#include "data/SettingsIo.h"

#include "data/CredentialCipher.h"
#include "data/IniFile.h"
#include "data/Failure.h"
#include "data/SuiteConnection.h"
#include "data/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace data {

namespace {

// Built at the first call and returned by reference, so that the readers and the writer below name
// the same section.
const QString &db()
{
    static const QString section = QStringLiteral("db");
    return section;
}

QString readCredential(const IniFile &ini, const CredentialCipher &cipher, const QString &key,
                       const QString &fallback)
{
    const QString stored = ini.readText(db(), key, QString());
    // A missing key and an empty one look alike here, and neither reaches the cipher: without a
    // value under name the result is the plain fallback "sa".
    if (stored.isEmpty())
        return fallback;
    try {
        return cipher.decipher(stored);
    } catch (const Failure &failure) {
        // The cipher's own text first, as the clerk knows it; then which value is damaged.
        throw Failure(QCoreApplication::translate("data::SettingsIo", "%1 (the key %2 of [db] in %3)")
                          .arg(failure.message(), key,
                               QDir::toNativeSeparators(QFileInfo(ini.path()).absoluteFilePath())),
                      failure.cause());
    }
}

} // namespace

DbSettings loadDbSettings(const IniFile &ini, const CredentialCipher &cipher)
{
    // The deciphered password is held from here on.
    protectCredentials();
    DbSettings s;
    s.serverIp = readCredential(ini, cipher, QStringLiteral("serverip"), QStringLiteral("127.0.0.1"));
    s.userName = readCredential(ini, cipher, QStringLiteral("name"), QStringLiteral("sa"));
    s.password = readCredential(ini, cipher, QStringLiteral("pwd"), QString());
    s.systemDatabase = ini.readText(db(), QStringLiteral("sysdb"), QString());
    s.accountDatabasePrefix = ini.readText(db(), QStringLiteral("dbleft"), QString());
    s.accountSetName = ini.readText(db(), QStringLiteral("selztname"), QString());
    s.templateName = ini.readText(db(), QStringLiteral("selReport"), QString());
    s.printPreview = ini.readBool(db(), QStringLiteral("IsPrintPreview"), false);
    s.printQuantity = ini.readText(db(), QStringLiteral("PrintQuantity"), QStringLiteral("1"));
    return s;
}

QVector<IniValue> dbSettingsValues(const CredentialCipher &cipher, const DbSettings &s)
{
    // Credentials are trimmed before they are enciphered, so " sa " is stored as the cipher text
    // of "sa". The flag becomes "1" or "0" for readBool to take back.
    return {
        {db(), QStringLiteral("serverip"), cipher.encipher(trimmed(s.serverIp))},
        {db(), QStringLiteral("name"), cipher.encipher(trimmed(s.userName))},
        {db(), QStringLiteral("pwd"), cipher.encipher(trimmed(s.password))},
        {db(), QStringLiteral("selztname"), s.accountSetName},
        {db(), QStringLiteral("selReport"), s.templateName},
        {db(), QStringLiteral("IsPrintPreview"), s.printPreview ? QStringLiteral("1") : QStringLiteral("0")},
        {db(), QStringLiteral("PrintQuantity"), s.printQuantity},
    };
}

QVector<IniValue> columnWidthValues(const QVector<int> &widths)
{
    const QString section = QStringLiteral("colview");
    QVector<IniValue> values;
    values.reserve(widths.size());
    // The position is the key, as loadColumnWidths expects it: widths {130, 0} give 0=130 and 1=0.
    for (int i = 0; i < widths.size(); ++i)
        values.append({section, QString::number(i), QString::number(widths.at(i))});
    return values;
}

void saveDbSettings(IniFile &ini, const CredentialCipher &cipher, const DbSettings &s)
{
    ini.writeValues(dbSettingsValues(cipher, s));
}

void saveSettings(IniFile &ini, const CredentialCipher &cipher, const DbSettings &s,
                  const QVector<int> &widths)
{
    // The joined list is complete before writeValues starts, so an exception while enciphering
    // leaves the file untouched.
    ini.writeValues(dbSettingsValues(cipher, s) + columnWidthValues(widths));
}

QVector<int> loadColumnWidths(const IniFile &ini, int count, int fallback)
{
    const QString section = QStringLiteral("colview");
    QVector<int> widths;
    widths.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With the fallback 130 a stored -5 becomes 130, while a stored 0 stays 0. One entry is
        // appended per key, good or not, so that index i remains column i.
        const int width = ini.readInteger(section, QString::number(i), fallback);
        // A negative width is no width a column can have.
        widths.append(width < 0 ? fallback : width);
    }
    return widths;
}

void saveColumnWidths(IniFile &ini, const QVector<int> &widths)
{
    ini.writeValues(columnWidthValues(widths));
}

} // namespace data
