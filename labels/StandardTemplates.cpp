#include "labels/StandardTemplates.h"

#include "labels/LabelFields.h"
#include "labels/PrintRun.h"

namespace labels {

namespace {

constexpr quint32 black = 0x000000;
constexpr quint32 red = 0x0000FF;  // 0x00BBGGRR

Control text(ControlKind kind, double left, double top, double width, double height,
             const QString &content, double pointSize, int align = AlignLeft | AlignVCenter,
             bool bold = false)
{
    Control c;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    if (kind == ControlKind::FieldText)
        c.field = content;
    else
        c.text = content;
    c.font.pointSize = pointSize;
    c.font.bold = bold;
    c.textAlign = align;
    c.color = black;
    return c;
}

Control field(double left, double top, double width, double height, const QString &name,
              double pointSize, int align, bool bold)
{
    Control c = text(ControlKind::FieldText, left, top, width, height, name, pointSize, align, bold);
    c.name = name;
    c.shrinkToFit = true;
    return c;
}

Control merge(double left, double top, double width, double height, const QString &content,
              double pointSize, int align = AlignLeft | AlignVCenter, bool bold = false)
{
    Control c = text(ControlKind::MergeText, left, top, width, height, content, pointSize, align, bold);
    c.shrinkToFit = true;
    return c;
}

Control barcode(double left, double top, double width, double height)
{
    Control c;
    c.kind = ControlKind::Barcode;
    c.name = QStringLiteral("条码");
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.field = QStringLiteral("条码");
    c.symbology = QStringLiteral("auto");
    c.showText = true;
    c.font.pointSize = 7;
    return c;
}

Control shape(ControlKind kind, double left, double top, double width, double height,
              double lineWidthMm)
{
    Control c;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.lineWidth = lineWidthMm;
    return c;
}

QStringList retailFields()
{
    return {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"),
            QStringLiteral("单位"), QStringLiteral("销售价"), QStringLiteral("条码"),
            QStringLiteral("厂家")};
}

Template sheet(double labelWidth, double labelHeight, int columns, int rows, double marginLeft,
               double marginTop, double gapX, double gapY)
{
    Template t;
    t.unit = Unit::Centimetre;
    t.paper.name = QStringLiteral("A4");
    t.paper.width = 21.0;
    t.paper.height = 29.7;
    t.paper.marginLeft = marginLeft;
    t.paper.marginTop = marginTop;
    t.layout.labelWidth = labelWidth;
    t.layout.labelHeight = labelHeight;
    t.layout.columns = columns;
    t.layout.rows = rows;
    t.layout.gapX = gapX;
    t.layout.gapY = gapY;
    return t;
}

/// One label of @p width × @p height cm per "page" of a thermal roll.
Template roll(double width, double height)
{
    Template t;
    t.unit = Unit::Centimetre;
    t.paper.name = QStringLiteral("Custom");
    t.paper.width = width;
    t.paper.height = height;
    t.layout.labelWidth = width;
    t.layout.labelHeight = height;
    t.layout.columns = 1;
    t.layout.rows = 1;
    return t;
}

/// 24 labels of 7 × 3.7 cm on A4, edge to edge: the common pre-cut sheet.
Template standardTemplate()
{
    Template t = sheet(7.0, 3.7, 3, 8, 0, 0.05, 0, 0);
    t.fields = labelFieldNames();
    t.controls = {
        field(0.2, 0.1, 6.6, 0.55, QStringLiteral("名称"), 10, AlignLeft | AlignVCenter, true),
        merge(0.2, 0.65, 3.3, 0.4, QStringLiteral("编码：[#编码#]"), 7),
        merge(3.5, 0.65, 3.3, 0.4, QStringLiteral("规格：[#规格#]"), 7),
        merge(0.2, 1.05, 3.3, 0.4, QStringLiteral("单位：[#单位#]"), 7),
        merge(3.5, 1.05, 3.3, 0.4, QStringLiteral("厂家：[#厂家#]"), 7),
        barcode(0.2, 1.5, 3.9, 2.05),
        merge(4.2, 1.6, 2.6, 1.0, QStringLiteral("￥[#销售价#]"), 14, AlignRight | AlignVCenter, true),
    };
    return t;
}

/// One 40 × 30 mm label per "page" of a thermal roll.
Template thermalTemplate()
{
    Template t = roll(4.0, 3.0);
    t.fields = retailFields();
    Control price = merge(0.15, 0.95, 3.7, 0.5, QStringLiteral("￥[#销售价#]"), 10,
                          AlignHCenter | AlignVCenter, true);
    Control code = barcode(0.15, 1.45, 3.7, 1.45);
    code.font.pointSize = 6;
    t.controls = {
        field(0.15, 0.1, 3.7, 0.5, QStringLiteral("名称"), 8, AlignHCenter | AlignVCenter, true),
        merge(0.15, 0.6, 3.7, 0.35, QStringLiteral("[#规格#] [#单位#]"), 6, AlignHCenter | AlignVCenter),
        price,
        code,
    };
    return t;
}

/// One 50 × 30 mm label per "page" of a thermal roll, whose EAN-13 stands as GS1's retail rule
/// asks on a 203-dpi printer: 3 dots a module (0.375 mm) need 42.4 mm with the quiet zones,
/// and the bars keep more than 18.28 mm above the digits.
Template thermalRetailTemplate()
{
    Template t = roll(5.0, 3.0);
    t.fields = retailFields();
    Control code = barcode(0.3, 0.8, 4.4, 2.15);
    code.font.pointSize = 6;
    t.controls = {
        field(0.2, 0.08, 4.6, 0.36, QStringLiteral("名称"), 8, AlignLeft | AlignVCenter, true),
        merge(0.2, 0.44, 2.4, 0.34, QStringLiteral("[#规格#] [#单位#]"), 6, AlignLeft | AlignVCenter),
        merge(2.6, 0.42, 2.2, 0.38, QStringLiteral("￥[#销售价#]"), 9, AlignRight | AlignVCenter, true),
        code,
    };
    return t;
}

/// 24 small self-adhesive labels of 64 × 33.9 mm on A4.
Template a4StickerTemplate()
{
    Template t = sheet(6.4, 3.39, 3, 8, 0.72, 1.29, 0.25, 0);
    t.fields = retailFields();
    Control code = barcode(0.15, 0.95, 3.7, 2.3);
    code.font.pointSize = 6;
    t.controls = {
        field(0.2, 0.1, 6.0, 0.5, QStringLiteral("名称"), 9, AlignLeft | AlignVCenter, true),
        merge(0.2, 0.6, 6.0, 0.35, QStringLiteral("编码：[#编码#]"), 6),
        code,
        merge(3.95, 1.0, 2.3, 0.35, QStringLiteral("规格：[#规格#]"), 6),
        merge(3.95, 1.35, 2.3, 0.35, QStringLiteral("单位：[#单位#]"), 6),
        merge(3.95, 1.8, 2.3, 0.8, QStringLiteral("￥[#销售价#]"), 12, AlignHCenter | AlignVCenter, true),
    };
    return t;
}

/// Ten 10 × 5.5 cm shelf tags on A4, with the retail price and the five wholesale prices.
Template shelfTagTemplate()
{
    Template t = sheet(10.0, 5.5, 2, 5, 0.5, 1.1, 0, 0);
    t.fields = labelFieldNames();
    Control price = merge(1.9, 2.1, 3.6, 0.9, QStringLiteral("￥[#销售价#]"), 20,
                          AlignLeft | AlignVCenter, true);
    price.color = red;
    Control priceCaption = text(ControlKind::TextBox, 0.3, 2.1, 1.6, 0.9, QStringLiteral("零售价"),
                                10, AlignLeft | AlignVCenter, true);
    Control code = barcode(5.6, 2.1, 4.1, 1.6);
    code.font.pointSize = 6;
    t.controls = {
        shape(ControlKind::Box, 0.1, 0.1, 9.8, 5.3, 0.4),
        field(0.3, 0.2, 9.4, 0.8, QStringLiteral("名称"), 14, AlignHCenter | AlignVCenter, true),
        shape(ControlKind::Line, 0.3, 1.05, 9.4, 0, 0.3),
        merge(0.3, 1.15, 4.6, 0.45, QStringLiteral("规格：[#规格#]"), 8),
        merge(5.0, 1.15, 4.7, 0.45, QStringLiteral("单位：[#单位#]"), 8),
        merge(0.3, 1.6, 9.4, 0.45, QStringLiteral("厂家：[#厂家#]"), 8),
        priceCaption,
        price,
        code,
        shape(ControlKind::Line, 0.3, 3.8, 9.4, 0, 0.3),
        merge(0.3, 3.9, 3.1, 0.45, QStringLiteral("一级批发价：[#一级批发价#]"), 7),
        merge(3.4, 3.9, 3.1, 0.45, QStringLiteral("二级批发价：[#二级批发价#]"), 7),
        merge(6.5, 3.9, 3.2, 0.45, QStringLiteral("三级批发价：[#三级批发价#]"), 7),
        merge(0.3, 4.4, 3.1, 0.45, QStringLiteral("四级批发价：[#四级批发价#]"), 7),
        merge(3.4, 4.4, 3.1, 0.45, QStringLiteral("五级批发价：[#五级批发价#]"), 7),
        merge(6.5, 4.4, 3.2, 0.45, QStringLiteral("编码：[#编码#]"), 7),
    };
    return t;
}

/// The fields of a price tag: the twelve, the goods fields the marking rules name (mapped in
/// install.ini [goods fields]), the unit price and the fixed texts of [price_tag].
QStringList priceTagFields()
{
    return labelFieldNames()
           + QStringList{QStringLiteral("产地"), QStringLiteral("等级"), QStringLiteral("会员价"), unitPriceField(),
                         QStringLiteral("价格举报电话"), QStringLiteral("物价员")};
}

/// The controls of a price tag of @p w × @p h cm whose EAN-13 stands as GS1's retail rule
/// asks at 203 and 300 dpi: 44 mm across (3 dots a module at 203 dpi, 4 at 300) with more
/// than 18.28 mm of bars above the digits. @p k scales the texts.
QList<Control> priceTagControls(double w, double h, double k)
{
    const double line = 0.32 * k;
    const double top = 0.62 * k;
    const double third = (w - 0.4) / 3;
    Control price = merge(0.2, top + 2 * line, w - 0.4, 0.55 * k, QStringLiteral("零售价 ￥[#销售价#]"), 16 * k,
                          AlignLeft | AlignVCenter, true);
    price.color = red;
    const double codeTop = top + 2 * line + 0.58 * k;
    Control code = barcode(0.2, codeTop, 4.4, h - codeTop - 0.05);
    code.font.pointSize = 6;
    const double side = 4.65;
    const double sideWidth = w - side - 0.1;
    return {
        field(0.2, 0.08, w - 0.4, 0.5 * k, QStringLiteral("名称"), 12 * k, AlignLeft | AlignVCenter, true),
        merge(0.2, top, third, line, QStringLiteral("产地：[#产地#]"), 6 * k),
        merge(0.2 + third, top, third, line, QStringLiteral("规格：[#规格#]"), 6 * k),
        merge(0.2 + 2 * third, top, third, line, QStringLiteral("等级：[#等级#]"), 6 * k),
        merge(0.2, top + line, third, line, QStringLiteral("计价单位：[#单位#]"), 6 * k),
        merge(0.2 + third, top + line, third, line, QStringLiteral("单价：[#单价#]"), 6 * k),
        merge(0.2 + 2 * third, top + line, third, line, QStringLiteral("会员价：￥[#会员价#]"), 6 * k),
        price,
        code,
        text(ControlKind::TextBox, side, codeTop + 0.1, sideWidth, 0.3, QStringLiteral("价格举报电话"), 5),
        merge(side, codeTop + 0.4, sideWidth, 0.3, QStringLiteral("[#价格举报电话#]"), 6),
        text(ControlKind::TextBox, side, codeTop + 0.8, sideWidth, 0.3, QStringLiteral("物价员"), 5),
        merge(side, codeTop + 1.1, sideWidth, 0.3, QStringLiteral("[#物价员#]"), 6),
    };
}

/// One 60 × 40 mm price tag per "page" of a thermal roll.
Template priceTagTemplate()
{
    Template t = roll(6.0, 4.0);
    t.fields = priceTagFields();
    t.controls = priceTagControls(6.0, 4.0, 1.0);
    return t;
}

/// Ten 9.5 × 5.5 cm price tags on A4, for office printers.
Template priceTagSheetTemplate()
{
    Template t = sheet(9.5, 5.5, 2, 5, 0.75, 1.1, 0.5, 0);
    t.fields = priceTagFields();
    t.controls = priceTagControls(9.5, 5.5, 1.3);
    t.controls.prepend(shape(ControlKind::Box, 0.05, 0.05, 9.4, 5.4, 0.3));
    return t;
}

/// A 60 × 40 mm food label: the dates and batch the clerk gives at printing, the expiry worked
/// out from them, the label's serial number and a GS1 DataMatrix carrying them.
Template foodLabelTemplate()
{
    Template t = roll(6.0, 4.0);
    t.fields = labelFieldNames()
               + QStringList{productionDateField(), shelfLifeField(), expiryField(), QStringLiteral("批号"), serialField()};
    t.askedFields = {productionDateField(), QStringLiteral("批号"), shelfLifeField()};
    Control matrix = barcode(3.75, 0.7, 2.1, 2.1);
    matrix.name = QStringLiteral("追溯码");
    matrix.field.clear();
    matrix.symbology = QStringLiteral("gs1datamatrix");
    matrix.text = QStringLiteral("(01)[#条码#](11)[#生产日期#](17)[#到期日#](10)[#批号#](21)[#序号#]");
    matrix.showText = false;
    t.controls = {
        field(0.2, 0.1, 5.6, 0.5, QStringLiteral("名称"), 11, AlignLeft | AlignVCenter, true),
        merge(0.2, 0.7, 3.5, 0.42, QStringLiteral("生产日期：[#生产日期#]"), 7),
        merge(0.2, 1.12, 3.5, 0.42, QStringLiteral("保质期：[#保质期#]"), 7),
        merge(0.2, 1.54, 3.5, 0.42, QStringLiteral("到期日：[#到期日#]"), 7, AlignLeft | AlignVCenter, true),
        merge(0.2, 1.96, 3.5, 0.42, QStringLiteral("批号：[#批号#]"), 7),
        merge(0.2, 2.38, 3.5, 0.42, QStringLiteral("序号：[#序号#]"), 7),
        merge(0.2, 2.9, 5.6, 0.42, QStringLiteral("[#规格#] [#单位#]  ￥[#销售价#]"), 7),
        matrix,
    };
    return t;
}

} // namespace

QList<QPair<QString, Template>> standardTemplates()
{
    return {
        {QStringLiteral("标准模板"), standardTemplate()},
        {QStringLiteral("热敏标签40x30"), thermalTemplate()},
        {QStringLiteral("A4不干胶3x8"), a4StickerTemplate()},
        {QStringLiteral("货架价签"), shelfTagTemplate()},
        {QStringLiteral("热敏标签50x30"), thermalRetailTemplate()},
        {QStringLiteral("价签60x40"), priceTagTemplate()},
        {QStringLiteral("价签A4"), priceTagSheetTemplate()},
        {QStringLiteral("食品标签60x40"), foodLabelTemplate()},
    };
}

} // namespace labels
