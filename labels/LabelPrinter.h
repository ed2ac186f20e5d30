#pragma once

#include "labels/PrinterLanguage.h"
#include "labels/ReadBack.h"

#include <QString>
#include <optional>
#include <vector>

// Printing a report's labels on a printer, laid out on the printer's own dot grid. Everything
// is checked before anything is sent: the printer exists and takes jobs, the label fits its
// media, every barcode gets modules of whole printer dots that scanners can read.
// All functions are to be called from the UI thread (or the one thread of a command line).

namespace labels {

class TLabelReport;
struct Template;
class Record;

/// How the installation talks to one printer: install.ini, section [printer] for every
/// printer and [printer NAME] for one (its keys win):
///   language   zpl, tspl or driver (default: the queue's driver; zpl for a raw queue or a
///              printer reached at socket://host:port)
///   dpi        the resolution of a printer that does not name one itself (default 203)
///   gap_mm     the gap between labels on the roll, for TSPL (default 2)
///   darkness   ZPL 0–30 or TSPL 0–15; empty keeps the printer's own setting
struct LabelPrinterSettings
{
    std::optional<PrinterLanguage> language;
    int dpi = 203;
    double gapMm = 2.0;
    int darkness = -1;
    /// Not a key of install.ini: the command line's --skip-invalid. Roll labels whose barcodes
    /// do not read back are left out of the job (PrintedJob::skipped) instead of refusing it.
    bool skipUnreadable = false;

    /// Reads dir/install.ini. A missing file or key keeps the default. Throws data::Failure
    /// for a value that is out of range or not a number, naming the file and the key.
    static LabelPrinterSettings load(const QString &dir, const QString &printer);
};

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

/// Checks every barcode of every record at @p dotsPerMm. Throws a refusal (data::Failure)
/// naming the goods, the barcode, the template and the width that would be needed when even
/// the smallest readable module does not fit the control.
void checkBarcodeModules(const Template &tpl, const QString &templateName,
                         const std::vector<Record> &records, double dotsPerMm);

/// What printOnPrinter sent.
struct PrintedJob
{
    int jobId = 0;     ///< the CUPS job; 0 for a printer reached directly, or nothing sent
    int dpi = 0;
    PrinterLanguage language = PrinterLanguage::Driver;
    int pages = 0;     ///< pages (labels on a roll) in the document, without job copies
    qint64 bytes = 0;  ///< the size of the document sent
    /// Labels left out because their barcodes do not read back (skipUnreadable).
    std::vector<UnreadableLabel> skipped;
    /// EAN/UPC barcodes that are not 合格 by GS1's retail rule at the printer's resolution
    /// (gs1Warnings): printed, but the clerk is told.
    QStringList warnings;
};

/// Prints the report's records on @p printer: a CUPS destination, or "socket://host:port"
/// for a label printer on the network; @p copies times over by the job's (or printer's) own
/// copy count. Throws data::Failure, and nothing is sent then: an unknown, stopped or refusing
/// printer; a label larger than the printer's largest media; a barcode that cannot be printed
/// readably on the printer's grid; the job refused, with the reason CUPS gives. Without records
/// nothing is sent and the job is empty.
PrintedJob printOnPrinter(TLabelReport &report, const QString &printer,
                          const LabelPrinterSettings &settings, int copies = 1);

/// Writes the report's labels to the PDF file @p path as @p printer would image them: laid out
/// on its grid, a roll label as the 1-bit bitmap of its dots (whose barcodes are read back as
/// for printing), with the printer and the barcode modules checked as for printing. Returns
/// what was written as printOnPrinter does (no job id). Throws data::Failure; a failed write
/// leaves an existing file as it was.
PrintedJob writePdfAsPrinted(TLabelReport &report, const QString &path, const QString &printer,
                       const LabelPrinterSettings &settings);

} // namespace labels
