#pragma once

#include "data/GoodsQueries.h"

#include <QString>
#include <QStringView>
#include <array>

namespace data {

/// One goods look-up, as every part of the program names it. The command line, the print
/// history, the main window and the query all read this one table, so a kind added here is
/// known everywhere at once.
struct LookupKindEntry
{
    LookupKind kind;
    /// The name after --lookup and --print: "barcode".
    const char16_t *commandName;
    /// The objectName of the window's box that the clerk types it into; empty for a look-up
    /// run by its button alone.
    const char16_t *box;
    /// The clerk's word for it: "条码", "采购订单".
    const char16_t *title;
    /// The key the print history stores for a run of it, from which a reprint with today's
    /// data runs the same look-up again.
    const char16_t *historyKey;
    /// True when the look-up takes no typed text (the whole account set is looked at).
    bool textless;
    /// The query of the account set for the typed text, without the columns install.ini
    /// adds.
    GoodsQuery (*query)(const QString &typedText);
};

constexpr int lookupKindCount = 6;
/// Every look-up, in the order the usage text and the window list them.
const std::array<LookupKindEntry, lookupKindCount> &lookupKinds();
/// A text of the table as a string: lookupText(entry.title).
inline QString lookupText(const char16_t *text)
{
    return QString::fromUtf16(text);
}
const LookupKindEntry &lookupKindEntry(LookupKind kind);
/// The entry whose command name is @p name; nullptr for another name.
const LookupKindEntry *lookupKindByCommandName(QStringView name);
/// The entry whose history key is @p key; nullptr for another key.
const LookupKindEntry *lookupKindByHistoryKey(QStringView key);
/// The command names joined for a message: "barcode, code, name, purchase, sales, changed".
QString lookupCommandNames();

} // namespace data
