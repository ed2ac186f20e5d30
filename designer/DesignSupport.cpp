/*
 * Stateless helpers between the stored template and what the designer shows. Lengths are stored in
 * the template's unit and converted to millimetres for geometry, then rounded on the way back so
 * that repeated edits compare equal. The records give the fields sample values or bracketed names,
 * so a label can be drawn without real goods. Colour, number text and control naming are handled
 * here too.
 */
#include "designer/DesignSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace labels::design {

QString sampleValue(const QString &field)
{
    static const QHash<QString, QString> samples = {
        {QStringLiteral("编码"), QStringLiteral("690123")},
        {QStringLiteral("名称"), QStringLiteral("示例商品")},
        {QStringLiteral("规格"), QStringLiteral("500g")},
        {QStringLiteral("单位"), QStringLiteral("瓶")},
        {QStringLiteral("销售价"), QStringLiteral("12.50")},
        {QStringLiteral("条码"), QStringLiteral("6901234567892")},
        {QStringLiteral("厂家"), QStringLiteral("示例厂家")},
        {QStringLiteral("一级批发价"), QStringLiteral("11.80")},
        {QStringLiteral("二级批发价"), QStringLiteral("11.50")},
        {QStringLiteral("三级批发价"), QStringLiteral("11.20")},
        {QStringLiteral("四级批发价"), QStringLiteral("10.90")},
        {QStringLiteral("五级批发价"), QStringLiteral("10.60")},
    };
    // The match is on the exact name, so a renamed field loses its sample. An unknown name gives a
    // null string, which valueOrName() tests for.
    return samples.value(field);
}

namespace {

QString valueOrName(const QString &field)
{
    const QString sample = sampleValue(field);
    return sample.isNull() ? QLatin1Char('[') + field + QLatin1Char(']') : sample;
}

void addReferencedFields(const Control &control, QSet<QString> *names)
{
    if (!control.field.isEmpty())
        names->insert(control.field);
    // The lazy group ends at the nearest "#]", so "[#名称#] [#规格#]" gives two names; a greedy one
    // would swallow everything between the first "[#" and the last "#]".
    static const QRegularExpression reference(QStringLiteral("\\[#(.*?)#\\]"));
    auto it = reference.globalMatch(control.text);
    while (it.hasNext())
        names->insert(it.next().captured(1));
}

} // namespace

Record designRecord(const Template &tpl)
{
    Record record = previewRecord(tpl);
    QSet<QString> referenced;
    for (const Control &control : tpl.controls)
        addReferencedFields(control, &referenced);
    for (const Control &control : tpl.floating)
        addReferencedFields(control, &referenced);
    // A field the template does not declare stays empty when printed; its name in brackets
    // shows the clerk what is missing.
    for (const QString &name : referenced) {
        // Only names absent from the declared fields get here, and they are bracketed even when a
        // sample exists: an undeclared 名称 shows as "[名称]", not as the sample goods name.
        if (!record.contains(name))
            record.insert(name, QLatin1Char('[') + name + QLatin1Char(']'));
    }
    return record;
}

Record previewRecord(const Template &tpl)
{
    Record record;
    for (const QString &field : tpl.fields)
        record.insert(field, valueOrName(field));
    return record;
}

QString unitSuffix(Unit unit)
{
    switch (unit) {
    case Unit::Millimetre:
        return QStringLiteral("mm");
    case Unit::Centimetre:
        return QStringLiteral("cm");
    case Unit::Inch:
        return QStringLiteral("in");
    }
    return QString();
}

double toMm(const Template &tpl, double value)
{
    return value * mmPerUnit(tpl.unit);
}

double fromMm(const Template &tpl, double mm)
{
    // Rounding happens in the template's unit, not in millimetres. At 25.4 mm per inch, 10 mm is
    // 0.393700787 and is stored as 0.3937, which reads back as 9.99998 mm, so compare stored
    // values rather than the millimetres they came from.
    return roundLength(mm / mmPerUnit(tpl.unit));
}

QRectF rectMm(const Template &tpl, const Control &control)
{
    return QRectF(toMm(tpl, control.left), toMm(tpl, control.top), toMm(tpl, control.width),
                  toMm(tpl, control.height));
}

void setRectMm(const Template &tpl, Control &control, const QRectF &mm)
{
    // Left, top, width and height are rounded separately, so the right and bottom edges can differ
    // from those of the given rectangle by a rounding step.
    control.left = fromMm(tpl, mm.left());
    control.top = fromMm(tpl, mm.top());
    control.width = fromMm(tpl, mm.width());
    control.height = fromMm(tpl, mm.height());
}

QSizeF labelSizeMm(const Template &tpl)
{
    return QSizeF(toMm(tpl, tpl.layout.labelWidth), toMm(tpl, tpl.layout.labelHeight));
}

double roundLength(double value)
{
    // 12.34567 becomes 123456.7, then 123457, then 12.3457. A tiny negative such as -0.00003
    // rounds to -0.0, which compares equal to 0.0 and is replaced by it on the next line.
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return rounded == 0.0 ? 0.0 : rounded;  // never -0, which would show as "-0"
}

QString formatNumber(double value)
{
    // The fixed four decimals guarantee a decimal point, where the loop below stops: 100 becomes
    // "100.0000", then "100.", then "100", keeping its own zeros, and 12.5 becomes "12.5".
    QString text = QString::number(roundLength(value), 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool parseNumber(const QString &text, double *value)
{
    QString t = text.trimmed();
    // A comma is a decimal separator, never a thousands separator: "1,5" gives 1.5, while
    // "1,234.5" turns into "1.234.5" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QColor toQColor(quint32 bgr)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored, and fromQColor() writes it as zero, so alpha does not survive a round trip.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 fromQColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

QRectF allowedAreaMm(const Template &tpl)
{
    const QSizeF label = labelSizeMm(tpl);
    // A 60 x 40 mm label allows x from -30 to 90 and y from -20 to 60, an area of 120 x 80 mm.
    return QRectF(QPointF(0, 0), label)
        .adjusted(-label.width() / 2, -label.height() / 2, label.width() / 2, label.height() / 2);
}

namespace {

/// The start of a new control's name, in the clerk's language: the names show in the
/// property panel.
QString namePrefix(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Line:
        return QCoreApplication::translate("DesignSupport", "Line");
    case ControlKind::Box:
        return QCoreApplication::translate("DesignSupport", "Box");
    case ControlKind::Ellipse:
        return QCoreApplication::translate("DesignSupport", "Ellipse");
    case ControlKind::Image:
        return QCoreApplication::translate("DesignSupport", "Image");
    case ControlKind::Barcode:
        return QCoreApplication::translate("DesignSupport", "Barcode");
    case ControlKind::FieldText:
        return QCoreApplication::translate("DesignSupport", "Field");
    case ControlKind::MergeText:
        return QCoreApplication::translate("DesignSupport", "Merge");
    case ControlKind::TextBox:
        return QCoreApplication::translate("DesignSupport", "Text");
    }
    return QCoreApplication::translate("DesignSupport", "Control");
}

} // namespace

QString uniqueControlName(const Template &tpl, ControlKind kind)
{
    QSet<QString> used;
    for (const Control &control : tpl.controls)
        used.insert(control.name);
    // Floating controls count as well, so a name is unique across both lists.
    for (const Control &control : tpl.floating)
        used.insert(control.name);
    const QString prefix = namePrefix(kind);
    // Takes the lowest free number, so gaps are filled: with Text1 and Text3 in use the next name
    // is Text2. The set is finite, so the loop ends.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name))
            return name;
    }
}

QString kindTitle(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Line:
        return QStringLiteral("直线");
    case ControlKind::Box:
        return QStringLiteral("矩形");
    case ControlKind::Ellipse:
        return QStringLiteral("椭圆");
    case ControlKind::Image:
        return QStringLiteral("图片");
    case ControlKind::Barcode:
        return QStringLiteral("条码");
    case ControlKind::FieldText:
        return QStringLiteral("字段文本");
    case ControlKind::MergeText:
        return QStringLiteral("合并文本");
    case ControlKind::TextBox:
        return QStringLiteral("文本框");
    }
    return QString();
}

} // namespace labels::design
