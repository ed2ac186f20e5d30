#pragma once

#include "printing/PrintJob.h"
#include "printing/PrinterSettings.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

// What print jobs (printing/PrintJob.h) need besides the printer: the check that every barcode
// gets modules of whole printer dots that scanners can read, and the labels as bitmap pages
// of a PDF. They touch no shared state and may run on a job's worker thread.

namespace labels {

class TLabelReport;
struct Template;
class Record;

/// The smallest module, in dots of @p dotsPerMm, that scanners read for @p symbology
/// (resolved): 0.25 mm for EAN/UPC, ITF-14, QR and Data Matrix (2 dots at 203 dpi, 3 at 300 dpi:
/// the accepted floor of thermal printers), 0.19 mm for Code 128 and Code 39; rounded up to
/// whole dots, and at least 1.
int minimumModuleDots(const QString &symbology, double dotsPerMm);

/// The module, in whole dots of @p dotsPerMm, at which a barcode control of @p widthMm ×
/// @p heightMm paints @p data: the largest that fits, as the renderer chooses it (0 when not
/// even one dot fits). Throws data::Failure when the data cannot be encoded.
int moduleDots(const QString &symbology, const QString &data, double widthMm, double heightMm,
               double dotsPerMm);

/// A barcode whose smallest readable module does not fit its control at a printer's dots.
struct TooFineBarcode
{
    /// The records of the run that print it (the goods item and its copies); empty for a
    /// barcode of the page, printed with no record.
    std::vector<size_t> records;
    QString goods;    ///< the goods code and name; empty for a barcode of the page
    QString message;  ///< naming the goods, the barcode, the template, the printer, the width needed
};

/// Every barcode of every record that is too fine at @p dotsPerMm, each goods item once.
/// Throws data::Failure when data cannot be encoded.
std::vector<TooFineBarcode> tooFineBarcodes(const Template &tpl, const QString &templateName,
                                            const std::vector<Record> &records, double dotsPerMm,
                                            const QString &printer = QString());

/// The messages of @p barcodes, one line each.
QString tooFineList(const std::vector<TooFineBarcode> &barcodes);

/// Checks every barcode of every record at @p dotsPerMm. Throws a printer refusal (data::Failure)
/// naming, for every goods item whose barcode's smallest readable module does not fit its
/// control, the goods, the barcode, the template, the printer and the width that would be needed.
void checkBarcodeModules(const Template &tpl, const QString &templateName,
                         const std::vector<Record> &records, double dotsPerMm,
                         const QString &printer = QString());

/// A print job on @p printer of @p copies, followed to its end: PrintJob::print().
PrintedJob printOnPrinter(TLabelReport &report, const QString &printer,
                          const LabelPrinterSettings &settings, int copies = 1);

/// PrintJob::writePdf(): the labels as @p printer will image them.
PrintedJob writePdfAsPrinted(TLabelReport &report, const QString &path, const QString &printer,
                       const LabelPrinterSettings &settings);

} // namespace labels
