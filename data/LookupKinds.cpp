/*
 * Holds the look-up kinds in one constant table and finds rows in it by kind, command name or
 * history key through a linear scan. Callers get references or pointers into the table itself,
 * which stay valid for the whole run and are not to be freed.
 */
#include "data/LookupKinds.h"

#include <array>

namespace data {

namespace {

// Raise lookupKindCount together with a new row: with a count too high, the spare rows would be
// zeroed and hold a null query pointer.
constexpr std::array<LookupKindEntry, lookupKindCount> table{{
    {LookupKind::Barcode, u"barcode", u"edtBarcode", u"条码", u"barcode", false, &barcodeQuery},
    {LookupKind::Code, u"code", u"edtCode", u"货品编码", u"code", false, &codeQuery},
    {LookupKind::Name, u"name", u"edtname", u"货品名称", u"name", false, &nameQuery},
    {LookupKind::PurchaseOrder, u"purchase", u"edtOrder", u"采购订单", u"purchase", false, &purchaseOrderQuery},
    {LookupKind::SalesOrder, u"sales", u"edtSorder", u"销售订单", u"sales", false, &salesOrderQuery},
    {LookupKind::Changed, u"changed", u"", u"变价商品", u"changed", true, &allGoodsQuery},
}};

} // namespace

const std::array<LookupKindEntry, lookupKindCount> &lookupKinds()
{
    return table;
}

const LookupKindEntry &lookupKindEntry(LookupKind kind)
{
    for (const LookupKindEntry &entry : table)
        if (entry.kind == kind)
            return entry;
    // A kind without a row falls back to the first one, barcode, since a reference cannot signal
    // "not found".
    return table.front();
}

const LookupKindEntry *lookupKindByCommandName(QStringView name)
{
    for (const LookupKindEntry &entry : table)
        if (QStringView(entry.commandName) == name)
            return &entry;
    return nullptr;
}

const LookupKindEntry *lookupKindByHistoryKey(QStringView key)
{
    for (const LookupKindEntry &entry : table)
        if (QStringView(entry.historyKey) == key)
            return &entry;
    return nullptr;
}

QString lookupCommandNames()
{
    QStringList names;
    for (const LookupKindEntry &entry : table)
        names << lookupText(entry.commandName);
    return names.join(QStringLiteral(", "));
}

} // namespace data
