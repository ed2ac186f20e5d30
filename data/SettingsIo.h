#pragma once

#include "data/IniFile.h"

#include <QString>
#include <QVector>

namespace data {

class CredentialCipher;

/// The [db] section of system.ini as the main window and the command line use it.
/// serverIp, userName and password are the deciphered credentials.
struct DbSettings
{
    QString serverIp;
    QString userName;
    QString password;
    QString systemDatabase;         ///< key sysdb; comes with the installation, never written
    QString accountDatabasePrefix;  ///< key dbleft; comes with the installation, never written
    QString accountSetName;         ///< key selztname: the saved account set
    QString templateName;           ///< key selReport: the saved template
    bool printPreview = false;
    QString printQuantity;
};

/// Makes the process not dumpable first (protectCredentials()): it holds the password then.
/// Reads [db] in the order serverip, name, pwd, sysdb, dbleft, selztname, selReport,
/// IsPrintPreview, PrintQuantity. A missing or empty credential gives "127.0.0.1", "sa" or
/// empty text; a missing PrintQuantity gives "1", an empty one empty text.
/// Throws at a credential that is not hexadecimal text, with the cipher's message followed by
/// the key and the file, "Error: not a Hex String (the key pwd of [db] in <path>)"; the caller
/// then has nothing to apply.
DbSettings loadDbSettings(const IniFile &ini, const CredentialCipher &cipher);

/// The [db] values as the close sequence writes them, in the order serverip, name, pwd (each
/// trimmed, then enciphered), selztname, selReport, IsPrintPreview, PrintQuantity (as it
/// stands). sysdb and dbleft are not written.
QVector<IniValue> dbSettingsValues(const CredentialCipher &cipher, const DbSettings &s);
/// widths[i] under [colview] key i, in order of i.
QVector<IniValue> columnWidthValues(const QVector<int> &widths);

/// Writes [db] as dbSettingsValues gives it, replacing the file once. Throws the store's
/// Failure when the file cannot be written; the file then keeps every earlier value.
void saveDbSettings(IniFile &ini, const CredentialCipher &cipher, const DbSettings &s);

/// The close sequence's save: [db] and then [colview], all in one replacement of the file, so
/// that a kill or a refused write never leaves some keys of the close and not others.
void saveSettings(IniFile &ini, const CredentialCipher &cipher, const DbSettings &s,
                  const QVector<int> &widths);

/// The goods-list column widths from [colview], keys "0" to count-1; fallback where a key is
/// missing, not an integer or negative. 0 means hidden.
QVector<int> loadColumnWidths(const IniFile &ini, int count = 13, int fallback = 130);

/// Writes widths[i] under [colview] key i, in one replacement of the file; throws like
/// saveDbSettings.
void saveColumnWidths(IniFile &ini, const QVector<int> &widths);

} // namespace data
