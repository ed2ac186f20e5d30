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
        // A file as the report's printer would image it, through a job with all its checks;
        // without a printer, the labels laid out as on paper.
        const QString path = printer.outputFileName();
        if (report.printerName().isEmpty()) {
            report.exportPdf(path, DisplayMode::Print);
        } else {
            PrintJob job(report.printerName(), LabelPrinterSettings::load(data::programDir(), report.printerName()));
            job.writePdf(report, path);
        }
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
