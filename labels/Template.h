#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The label template: everything a template text holds, as plain values. The engine
// (TLabelReport), the renderer, the designer and the print run all work on this model; the
// template text (versioned JSON) is its stored form. Lengths are in the template's unit.

namespace labels {

enum class Unit { Millimetre, Centimetre, Inch };

/// Millimetres per one unit.
constexpr double mmPerUnit(Unit unit)
{
    return unit == Unit::Millimetre ? 1.0 : unit == Unit::Centimetre ? 10.0 : 25.4;
}

/// Control kind codes. The numbers are part of the template text and of the report API
/// (FloatControls().add(kind)), so they never change.
enum class ControlKind : int {
    Line = 1,
    Box = 2,
    Ellipse = 3,
    Image = 4,
    Barcode = 5,
    FieldText = 6,  ///< the text of one record field
    MergeText = 7,  ///< text with [#field#] substitutions
    TextBox = 8,    ///< static text (a text box); the kind the program adds as "InfoBox"
};

/// Display modes: what a generation of the report is for.
enum class DisplayMode : int {
    Design = 1,
    Preview = 2,
    Print = 3,   ///< printing on paper
    Export = 4,  ///< PDF or image export
};

/// The control's integer property: its layer. Floating controls on layer Above are painted
/// over the labels, those on layer Below under them.
enum ControlLayer : int { LayerBelow = 0, LayerAbove = 1 };

/// The text-box property: the text alignment code, one horizontal and one vertical flag.
/// 34 = AlignHCenter | AlignVCenter.
enum TextAlign : int {
    AlignLeft = 1,
    AlignHCenter = 2,
    AlignRight = 4,
    AlignTop = 16,
    AlignVCenter = 32,
    AlignBottom = 64,
};

struct FontChoice
{
    QString family;          ///< empty: the default label font (a CJK-capable sans)
    double pointSize = 9.0;  ///< typographic points, independent of the template unit
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice &o) const
    {
        return family == o.family && pointSize == o.pointSize && bold == o.bold && italic == o.italic;
    }
    bool operator!=(const FontChoice &o) const { return !(*this == o); }
};

struct Control
{
    ControlKind kind = ControlKind::TextBox;
    QString name;
    double left = 0, top = 0, width = 10, height = 5;
    bool visible = true;
    /// 0x00BBGGRR: text colour of text kinds and the barcode, stroke colour of shapes.
    quint32 color = 0x000000;
    int layer = LayerBelow;

    // Text kinds (TextBox, MergeText, FieldText) and the human-readable text of barcodes.
    QString text;   ///< TextBox: static text; MergeText and Barcode: text with [#field#]
    QString field;  ///< FieldText: the field shown; Barcode: the bound field (empty: use text)
    FontChoice font;
    int textAlign = AlignLeft | AlignVCenter;
    bool wordWrap = false;
    bool shrinkToFit = false;

    // Shapes.
    double lineWidth = 0.3;       ///< in millimetres
    bool filled = false;
    quint32 fillColor = 0xFFFFFF; ///< 0x00BBGGRR

    // Barcode.
    /// auto, ean13, ean8, upca, code128, code39, itf14, qr, datamatrix, gs1datamatrix, gs1128, gs1qr
    QString symbology = QStringLiteral("auto");
    bool showText = true;

    // Image: the encoded picture (PNG, JPEG, ...), embedded in the template.
    QByteArray image;
    bool keepAspect = true;

    bool operator==(const Control &o) const
    {
        return kind == o.kind && name == o.name && left == o.left && top == o.top
               && width == o.width && height == o.height && visible == o.visible
               && color == o.color && layer == o.layer && text == o.text && field == o.field
               && font == o.font && textAlign == o.textAlign && wordWrap == o.wordWrap
               && shrinkToFit == o.shrinkToFit && lineWidth == o.lineWidth && filled == o.filled
               && fillColor == o.fillColor && symbology == o.symbology && showText == o.showText
               && image == o.image && keepAspect == o.keepAspect;
    }
    bool operator!=(const Control &o) const { return !(*this == o); }
};

struct Paper
{
    QString name = QStringLiteral("A4");  ///< a preset's name, or "Custom"
    double width = 21.0;   ///< as designed (portrait) width
    double height = 29.7;
    bool landscape = false;
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    bool operator==(const Paper &o) const
    {
        return name == o.name && width == o.width && height == o.height && landscape == o.landscape
               && marginLeft == o.marginLeft && marginTop == o.marginTop
               && marginRight == o.marginRight && marginBottom == o.marginBottom;
    }
    bool operator!=(const Paper &o) const { return !(*this == o); }
};

/// The labels on the paper: a grid of columns × rows, filled across, then down, then on the
/// next page. A roll is one column and one row on a paper the size of the label.
struct LabelLayout
{
    double labelWidth = 4.0;
    double labelHeight = 3.0;
    int columns = 1;
    int rows = 1;
    double gapX = 0;   ///< horizontal gap between two labels
    double gapY = 0;   ///< vertical gap between two labels
    int startPosition = 0;  ///< 0-based index of the first label used on the first page
    /// The corner radius of the die-cut label (0: square corners); the outline the designer
    /// and the preview draw, never printed.
    double cornerRadius = 0;
    bool operator==(const LabelLayout &o) const
    {
        return labelWidth == o.labelWidth && labelHeight == o.labelHeight && columns == o.columns
               && rows == o.rows && gapX == o.gapX && gapY == o.gapY
               && startPosition == o.startPosition && cornerRadius == o.cornerRadius;
    }
    bool operator!=(const LabelLayout &o) const { return !(*this == o); }
};

/// How the template meets a label printer. Both settings are optional in the template text.
struct PrinterHints
{
    /// The label is fed turned a quarter: designed 30 × 40 but 40 across the head. The program
    /// then turns the content itself; the page sent stays portrait.
    bool rotatedOnRoll = false;
    /// The printer's own language for this template's labels: "zpl", "tspl", or empty for the
    /// installation's setting (or the queue's driver).
    QString language;
    bool operator==(const PrinterHints &o) const
    {
        return rotatedOnRoll == o.rotatedOnRoll && language == o.language;
    }
    bool operator!=(const PrinterHints &o) const { return !(*this == o); }
};

/// The printer languages a template may name in PrinterHints::language: the languages of the
/// printer's own in printing's driver table (printing/PrinterDriver.h), which its test keeps
/// equal to this list.
inline QStringList templateLanguages()
{
    return {QStringLiteral("zpl"), QStringLiteral("tspl")};
}

struct Template
{
    static constexpr int currentVersion = 1;

    Unit unit = Unit::Centimetre;
    Paper paper;
    LabelLayout layout;
    QStringList fields;        ///< declared record fields, in order
    /// Declared fields that the clerk gives when printing (生产日期, 批号): the print dialog
    /// asks for them, the command line takes them as --set NAME=VALUE.
    QStringList askedFields;
    QList<Control> controls;   ///< the controls of one label, in painting order
    QList<Control> floating;   ///< report-level controls, placed on the page
    PrinterHints printer;

    bool operator==(const Template &o) const
    {
        return unit == o.unit && paper == o.paper && layout == o.layout && fields == o.fields
               && askedFields == o.askedFields && controls == o.controls && floating == o.floating && printer == o.printer;
    }
    bool operator!=(const Template &o) const { return !(*this == o); }
};

} // namespace labels
