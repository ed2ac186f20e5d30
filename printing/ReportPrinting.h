#pragma once

#include "labels/LabelReport.h"

#include <QString>

namespace labels {

/// The report's Print and PrintPreview as print jobs (printing/PrintJob.h): the print dialog
/// chooses the printer, the job lays the labels out on that printer's own grid with all its
/// checks and sends them to exactly that printer. Installed with setReportPrintPath.
class JobPrintPath : public ReportPrintPath
{
public:
    bool print(TLabelReport &report, bool showPrintDialog) override;
    void preview(TLabelReport &report) override;
};

/// A print job of @p report's records on the printing system's printer @p name, @p copies of
/// each, on the calling thread: a template that does not fit the printer's media is printed
/// only when the user says so. Returns false when the user said no. Throws data::Failure as
/// PrintJob::print().
bool printOnPrintingSystem(TLabelReport &report, const QString &name, int copies);

} // namespace labels
