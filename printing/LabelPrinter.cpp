/*
 * Finds barcodes whose modules would come out too narrow on a printer's dot grid, and passes print
 * and PDF requests on to PrintJob. For each barcode the check compares the module width that fits
 * the control with the least readable one, and collects a message for those that fall short.
 * checkBarcodeModules turns the collected list into one refusal, while tooFineBarcodes returns it
 * for the caller to deal with. The two functions that start a PrintJob do not call the check
 * themselves.
 */
#include "printing/LabelPrinter.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/Quoted.h"
#include "labels/Barcode.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "printing/PrinterDestination.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

QString mmText(double mm)
{
    // Rounds to hundredths, and the 'g' format drops trailing zeros: 25.400 becomes "25.4".
    return QString::number(std::round(mm * 100) / 100, 'g', 10);
}

void findTooFine(const Template &tpl, const QString &templateName, const QList<Control> &controls,
                 const std::vector<Record> &records, bool useRecords, double dotsPerMm, const QString &printer,
                 std::vector<TooFineBarcode> *found)
{
    forEachBarcodeData(controls, records, useRecords,
                       [&](const Control &control, const QString &data, const Record &values, size_t index) {
        // Normalizing turns a negative width or height positive, so the sizes below can be
        // compared with what the symbol needs.
        const QRectF rect = controlRectMm(tpl, control).normalized();
        // Resolved once, so that the minimum, the fitted module and the encoded symbol all refer
        // to the same symbology.
        const QString symbology = resolveSymbology(control.symbology, data);
        const int needed = minimumModuleDots(symbology, dotsPerMm);
        const int module = moduleDots(symbology, data, rect.width(), rect.height(), dotsPerMm);
        if (module >= needed)
            return;
        const BarcodeSymbol symbol = encodeBarcode(symbology, data);
        // The symbol's width counts modules: 100 modules of 2 dots at 8 dots per mm need 25 mm.
        const double neededMm = symbol.width * needed / dotsPerMm;
        const QString goods = data::quoted(recordGoods(values), data::quotedLength * 2);
        const QString dpi = QString::number(qRound(dotsPerMm * 25.4));
        const QString what = goods.isEmpty()
            ? QCoreApplication::translate("Printing", "The barcode \"%1\" (%2)").arg(data::quoted(data), symbologyTitle(symbology))
            : QCoreApplication::translate("Printing", "The barcode \"%1\" (%2) of the goods %3").arg(data::quoted(data), symbologyTitle(symbology), goods);
        const QString message =
            QCoreApplication::translate("Printing", "%1 cannot be printed readably with the template \"%2\" at %3 dpi: its smallest "
               "readable module is %4 dots, which needs a barcode %5 mm wide, but the template "
               "gives it %6 mm.")
                .arg(what, templateName, dpi)
                .arg(needed)
                .arg(mmText(neededMm), mmText(rect.width()));
        // The list of records starts with the one at index and runs on while the following records
        // equal it, stopping at the first that differs. Without useRecords it stays empty, as the
        // barcode then belongs to no single record.
        TooFineBarcode barcode;
        barcode.goods = recordGoods(values);
        barcode.message = printer.isEmpty()
            ? message
            : QCoreApplication::translate("Printing", "The printer \"%1\": %2").arg(printer, message);
        // The copies of the goods item that follow it print the same barcode.
        if (useRecords)
            for (size_t i = index; i < records.size() && (i == index || records[i] == records[index]); ++i)
                barcode.records.push_back(i);
        found->push_back(std::move(barcode));
    });
}

} // namespace

// Gives the fewest dots a module may have, never below 1. At 600 dpi (23.62 dots per mm) Code 128
// needs ceil(4.49 − 0.05) = 5 dots and a symbology with the 0.25 mm floor ceil(5.91 − 0.05) = 6.
int minimumModuleDots(const QString &symbology, double dotsPerMm)
{
    const QString name = symbology.trimmed().toLower();
    const double floorMm = name == u"code128" || name == u"code39" ? 0.19 : 0.25;
    // A hair of tolerance: 0.25 mm at 203 dpi is 1.998 dots, and 2 dots is the accepted floor.
    return std::max(1, int(std::ceil(floorMm * dotsPerMm - 0.05)));
}

int moduleDots(const QString &symbology, const QString &data, double widthMm, double heightMm,
               double dotsPerMm)
{
    const BarcodeSymbol symbol = encodeBarcode(symbology, data);
    // Leaves before the divisions below, which need a symbol with a size; the 0 returned is under
    // every minimum.
    if (symbol.width <= 0 || symbol.height <= 0)
        return 0;
    // As the renderer chooses it: the largest whole number of dots whose symbol, quiet zones
    // included, fits the control's width (and for 2-D symbols its height).
    double fit = widthMm * dotsPerMm / symbol.width;
    // A 25 × 25 symbol in 20 × 10 mm at 8 dots per mm fits 6.4 dots across but 3.2 down, so its
    // module is 3 dots.
    if (symbol.twoDimensional)
        fit = std::min(fit, heightMm * dotsPerMm / symbol.height);
    // The small addition keeps a fit that floating point leaves just under a whole number, such as
    // 2.9999999999, from losing a dot.
    return int(std::floor(fit + 1e-9));
}

std::vector<TooFineBarcode> tooFineBarcodes(const Template &tpl, const QString &templateName,
                                            const std::vector<Record> &records, double dotsPerMm, const QString &printer)
{
    std::vector<TooFineBarcode> found;
    findTooFine(tpl, templateName, tpl.controls, records, true, dotsPerMm, printer, &found);
    // Floating controls are checked without records, so their findings name no record indexes and
    // come after those of the ordinary controls.
    findTooFine(tpl, templateName, tpl.floating, records, false, dotsPerMm, printer, &found);
    return found;
}

QString tooFineList(const std::vector<TooFineBarcode> &barcodes)
{
    QStringList lines;
    for (const TooFineBarcode &barcode : barcodes)
        lines << barcode.message;
    // Different records or controls can yield the same message; the first of each is kept, so the
    // order of finding remains.
    lines.removeDuplicates();
    return lines.join(u'\n');
}

void checkBarcodeModules(const Template &tpl, const QString &templateName,
                         const std::vector<Record> &records, double dotsPerMm, const QString &printer)
{
    const std::vector<TooFineBarcode> found = tooFineBarcodes(tpl, templateName, records, dotsPerMm, printer);
    // One refusal carries all the messages, so the user sees every unreadable barcode at once.
    if (!found.empty())
        throw data::Failure::printerRefusal(tooFineList(found));
}

PrintedJob printOnPrinter(TLabelReport &report, const QString &printer,
                          const LabelPrinterSettings &settings, int copies)
{
    PrintJob job(printer, settings);
    // The copies must be set before print, which takes only the report.
    job.setCopies(copies);
    return job.print(report);
}

PrintedJob writePdfAsPrinted(TLabelReport &report, const QString &path, const QString &printer,
                             const LabelPrinterSettings &settings)
{
    PrintJob job(printer, settings);
    return job.writePdf(report, path);
}

} // namespace labels
