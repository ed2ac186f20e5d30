/*
 * Names the goods of a record and walks the barcodes of a set of controls over a run's records.
 * The walk takes its data from resolvedText(), the function the renderer paints from too, so a
 * check sees the data that the label would carry.
 */
#include "labels/Record.h"

#include "labels/Renderer.h"

namespace labels {

namespace {

const QString &goodsCodeField()
{
    static const QString name = QStringLiteral("编码");
    return name;
}

const QString &goodsNameField()
{
    static const QString name = QStringLiteral("名称");
    return name;
}

} // namespace

QString recordGoods(const Record &record)
{
    QStringList goods;
    for (const QString &field : {goodsCodeField(), goodsNameField()}) {
        const QString value = record.value(field);
        if (!value.isEmpty())
            goods << value;
    }
    return goods.join(QLatin1Char(' '));
}

void forEachBarcodeData(const QList<Control> &controls, const std::vector<Record> &records, bool useRecords,
                        const std::function<void(const Control &control, const QString &data,
                                                 const Record &values, size_t index)> &visit)
{
    static const Record noValues;
    for (const Control &control : controls) {
        if (control.kind != ControlKind::Barcode || !control.visible)
            continue;
        const size_t count = useRecords ? records.size() : 1;
        QString previous;
        for (size_t i = 0; i < count; ++i) {
            const Record &values = useRecords ? records[i] : noValues;
            const QString data = resolvedText(control, values);
            // Empty data leaves the previous text alone: the sequence A, empty, A visits A once,
            // at index 0. A, B, A visits A twice, as the comparison reaches back to the last
            // visited data and no further.
            if (data.isEmpty() || (i > 0 && data == previous))
                continue;
            previous = data;
            visit(control, data, values, i);
        }
    }
}

} // namespace labels
