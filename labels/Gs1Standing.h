#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// What a barcode of a label measures on a printer's grid, and how it stands against GS1's
// retail rule for EAN/UPC: module (X) 0.264–0.660 mm, bar height at least that of the 80 %
// symbol, quiet zones of their full number of modules (EAN-13 11X left and 7X right, EAN-8 7X
// and 7X, UPC-A 9X and 9X). Thermal label printers of 203 dpi are allowed 2 dots, 0.25 mm,
// when the bars keep the full height of the nominal symbol and the quiet zones that of its
// nominal 0.33 mm modules. The standing is a warning for the clerk, never a refusal.

namespace labels {

struct BarcodeSymbol;
struct Control;
struct Template;
class Record;

enum class Gs1Standing {
    NotRetail,    ///< not an EAN/UPC symbol: GS1's retail rule does not apply
    Pass,         ///< 合格
    ThermalOnly,  ///< 仅限热敏例外: only under the allowance for thermal printers
    Fail,         ///< 不合格
};

/// Where a symbol lies in its control, as the renderer paints it.
struct BarcodePlacement
{
    int moduleDots = 0;   ///< dots of the printer a module takes (at least 1)
    double moduleMm = 0;
    /// The symbol with its own quiet zones, in the label's millimetres (it may overhang the
    /// control when even one dot a module is too wide).
    QRectF symbolMm;
};

/// The placement of @p symbol in @p rectMm (normalised) at @p dotsPerMm.
BarcodePlacement placeBarcode(const BarcodeSymbol &symbol, const QRectF &rectMm, double dotsPerMm);

/// What one barcode control measures for one piece of data.
struct BarcodeMeasure
{
    QString symbology;      ///< resolved
    int moduleDots = 0;
    double moduleMm = 0;
    double barHeightMm = 0;  ///< of the normal bars, above the text
    double quietLeftMm = 0;  ///< white before the first bar, within the label
    double quietRightMm = 0;
    Gs1Standing standing = Gs1Standing::NotRetail;
    QString reason;          ///< why it is not 合格, for the clerk; empty otherwise
};

/// Measures @p control of @p tpl painting @p data at @p dotsPerMm. Throws data::Failure when
/// the data cannot be encoded. Quiet zones count the white of the control around the symbol
/// and end at the label's edge.
BarcodeMeasure measureBarcode(const Template &tpl, const Control &control, const QString &data,
                              double dotsPerMm);

/// 合格, 仅限热敏例外 or 不合格; empty for NotRetail.
QString gs1StandingText(Gs1Standing standing);

/// One line for the clerk, e.g. "EAN-13：每模块 3 点（0.375 mm，203 dpi），GS1 合格".
QString measureText(const BarcodeMeasure &measure, int dpi);

/// The measures of the EAN/UPC barcodes that @p tpl prints over @p records at @p dpi that are
/// not 合格, one line each (measureText) for the clerk to be warned of; barcodes that measure
/// alike are named once. Data that cannot be encoded is left to the encoding check.
QStringList gs1Warnings(const Template &tpl, const std::vector<Record> &records, int dpi);

/// The barcodes that @p tpl prints over @p records, measured at @p dpi: their distinct
/// measureText lines joined by "；" (at most three, then "…"); empty without barcodes.
QString barcodeSummary(const Template &tpl, const std::vector<Record> &records, int dpi);

/// What the designer shows for a barcode control: one line per resolution of @p dpis
/// (measureText), measured on the control's own text or, when it prints a field of the goods
/// or the text merges fields, on sampleBarcodeData. The encoder's message when the text cannot
/// be encoded.
QString barcodeMeasureLines(const Template &tpl, const Control &control, const QList<int> &dpis);

/// Data that shows what a barcode control of @p symbology looks like when the control has no
/// data of its own (a field of the goods): a retail number for EAN/UPC and "auto", a goods
/// code for the others.
QString sampleBarcodeData(const QString &symbology);

} // namespace labels
