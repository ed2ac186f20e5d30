#include "labels/BarcodeCheck.h"

#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/Barcode.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/Renderer.h"

#include <QCoreApplication>
#include <QSet>

namespace labels {

namespace {

/// The first encoder message of a barcode on @p record, or empty text when all encode.
QString barcodeFailure(const Template &definition, const Record &record)
{
    for (const Control &control : definition.controls) {
        if (control.kind != ControlKind::Barcode || !control.visible)
            continue;
        QString data;
        try {
            data = resolvedText(control, record);
        } catch (const ::data::Failure &failure) {
            return failure.message();  // a GS1 value that breaks its identifier's rule
        }
        // A barcode bound to a field of the goods that holds nothing (NULL in the database
        // reads as empty) would print a label without its barcode: refused like one that
        // cannot be encoded. A barcode of the template's own text is the template's business.
        if (data::trimmed(data).isEmpty()) {
            if (!control.field.isEmpty())
                return QCoreApplication::translate("labels::BarcodeCheck", "it has no barcode: the field \"%1\" is empty")
                    .arg(data::quoted(control.field));
            if (control.text.contains(QLatin1String("[#")))
                return QCoreApplication::translate("labels::BarcodeCheck", "it has no barcode: \"%1\" gives empty text")
                    .arg(data::quoted(control.text));
            continue;
        }
        if (const qsizetype at = firstControlCharacter(data); at >= 0)
            return QCoreApplication::translate("labels::BarcodeCheck",
                                               "its barcode holds the control character U+%1, which is binary data "
                                               "or a damaged value, not a barcode: %2")
                .arg(data.at(at).unicode(), 4, 16, QLatin1Char('0'))
                .arg(control.field.isEmpty()
                         ? QCoreApplication::translate("labels::BarcodeCheck", "the barcode text \"%1\"")
                               .arg(data::quoted(control.text))
                         : QCoreApplication::translate("labels::BarcodeCheck", "the field \"%1\"")
                               .arg(data::quoted(control.field)));
        try {
            encodeBarcode(control.symbology, data);
        } catch (const data::Failure &failure) {
            return failure.message();
        }
    }
    return QString();
}

} // namespace

QVector<UnencodableRow> findUnencodableRows(TLabelReport &report, const TemplateStore &store,
                                            const PrintRequest &request)
{
    PrintRequest probe = request;
    // One record per row, whatever the copies: record i is row i of the request.
    probe.copiesText = QStringLiteral("1");
    probe.copiesColumn = -1;
    probe.check = true;
    probe.warn = nullptr;
    QVector<UnencodableRow> bad;
    probe.output = [&request, &bad](TLabelReport &loaded) {
        const std::vector<Record> &records = loaded.DetailGrid().Recordset().records();
        for (size_t i = 0; i < records.size() && i < size_t(request.rowIndexes.size()); ++i) {
            const int row = request.rowIndexes[qsizetype(i)];
            const QString columns = request.unreadableColumns ? request.unreadableColumns(row) : QString();
            const QString reason = columns.isEmpty()
                ? barcodeFailure(loaded.definition(), records[i])
                : QCoreApplication::translate("BarcodeCheck", "%1 could not be read from the database").arg(columns);
            if (reason.isEmpty())
                continue;
            // Values are quoted short: one damaged record of a megabyte must not make a message
            // that takes minutes to lay out.
            const QString goods = data::quoted(data::trimmed(request.cell(row, 0))) + u' '
                    + data::quoted(data::trimmed(request.cell(row, 1)));
            bad.append({row, data::trimmed(goods), data::quoted(reason, data::quotedLength * 3), !columns.isEmpty()});
        }
    };
    runPrint(report, store, probe);
    return bad;
}

PrintRequest withoutRows(const PrintRequest &request, const QVector<UnencodableRow> &bad)
{
    QSet<int> skipped;
    for (const UnencodableRow &row : bad)
        skipped.insert(row.row);
    PrintRequest rest = request;
    rest.rowIndexes.clear();
    for (const int row : request.rowIndexes)
        if (!skipped.contains(row))
            rest.rowIndexes.append(row);
    return rest;
}

QString unencodableList(const QVector<UnencodableRow> &bad)
{
    QStringList lines;
    lines.reserve(bad.size());
    for (const UnencodableRow &row : bad)
        lines << row.goods + QStringLiteral("：") + row.reason;
    return data::boundedList(lines, data::listedLines, data::quotedLength * 6);
}

} // namespace labels
