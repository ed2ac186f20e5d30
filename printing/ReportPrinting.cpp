#include "printing/ReportPrinting.h"

#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"
#include "labels/Gs1Standing.h"
#include "printing/LabelPrinter.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDestination.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>

namespace labels {

namespace {

QString printerTitle(const QPrinter &printer)
{
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

} // namespace

void printReportTo(TLabelReport &report, QPrinter *printer)
{
    if (!printer)
        throw data::Failure(QCoreApplication::translate("LabelReport", "There is no printer to print the labels on."));
    printer->setFullPage(true);
    report.render(printer, labels::DisplayMode::Print, printerTitle(*printer));
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted)
        throw data::Failure(QCoreApplication::translate("LabelReport", "Printing on \"%1\" failed.")
                                .arg(printerTitle(*printer)));
}

bool JobPrintPath::print(TLabelReport &report, bool showPrintDialog)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    applyPageLayout(&printer, report.definition());
    if (!report.printerName().isEmpty())
        printer.setPrinterName(report.printerName());
    if (showPrintDialog && !dialogs().printDialog(nullptr, &printer))
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printReportTo(report, &printer);
        return true;
    }
    return printOnPrintingSystem(report, printer.printerName(), printer.copyCount());
}

bool printOnPrintingSystem(TLabelReport &report, const QString &name, int copies)
{
    // Laid out on the printer's own grid, with every check of a print job, and sent to exactly
    // that printer, which Qt would silently replace by another one when it is gone.
    PrintJob job(name, LabelPrinterSettings::load(data::programDir(), name));
    job.setCopies(copies);
    if (const QString misfit = job.mediaMisfit(report); !misfit.isEmpty()) {
        const QString question = QCoreApplication::translate("LabelReport", "%1\n\nPrint anyway?").arg(misfit);
        if (!dialogs().message(nullptr, QStringLiteral("信息"), question, MessageIcon::Question, MessageButtons::OkCancel))
            return false;
        job.setForceMedia(true);
    }
    job.print(report);
    report.setPrinterName(name);
    return true;
}

void JobPrintPath::preview(TLabelReport &report)
{
    // The title tells how the barcodes will print on the report's printer (a 203-dpi label
    // printer when none is known): their modules in dots and their GS1 standing.
    const std::optional<PrinterDestination> printer
        = report.printerName().isEmpty() ? std::nullopt : findPrinter(report.printerName());
    const QString barcodes = barcodeSummary(report.definition(), report.recordset().records(),
                                            printer && printer->dpiX > 0 ? printer->dpiX : 203);
    const QString title = barcodes.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 — ") + barcodes;
    dialogs().preview(nullptr, title, report.previewSource([this, &report] {
        // Printed from the preview as from the print dialog: a print job with all its checks.
        return print(report, true);
    }));
}

} // namespace labels
