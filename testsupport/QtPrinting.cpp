/*
 * Switches the printer to full-page painting, renders the report in print mode, then reads the
 * printer's state, because QPrinter reports failure there and throws nothing itself.
 */
#include "testsupport/QtPrinting.h"

#include "data/Failure.h"
#include "labels/LabelReport.h"

#include <QPrinter>

namespace testsupport {

void printThroughQt(labels::TLabelReport &report, QPrinter *printer)
{
    // Without a printer name, the output file's name identifies the target.
    const QString name = printer->printerName().isEmpty() ? printer->outputFileName() : printer->printerName();
    printer->setFullPage(true);
    report.render(printer, labels::DisplayMode::Print, name);
    if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted)
        throw data::Failure(QStringLiteral("在“%1”上打印失败。").arg(name));
}

} // namespace testsupport
