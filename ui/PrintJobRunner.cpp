#include "ui/PrintJobRunner.h"

#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/Renderer.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

namespace ui {

namespace {

/// The failure that stops the layout between two labels when the clerk cancelled.
data::Failure cancelledFailure()
{
    return data::Failure(QCoreApplication::translate("PrintJob", "The print job was cancelled."));
}

} // namespace

JobResult runJob(const JobRequest &request, JobProgress &progress)
{
    labels::TLabelReport &report = *request.report;
    const int records = report.recordset().recordCount();
    const int copies = std::max(1, request.copies);
    JobResult result;
    result.printer = request.printer;
    result.pdfPath = request.pdfPath;
    result.labels = records * copies;
    progress.total = result.labels;

    // The window's own handlers, for this report: the information box at every generation,
    // hidden when printing. Direct connections: they run here, on the job's thread.
    const int perPage = labels::labelsPerPage(report.definition());
    const int start = qBound(0, report.definition().layout.startPosition, perPage - 1);
    QObject::connect(&report, &labels::TLabelReport::OnInitialize, &report,
                     [&report, &request] { labels::addInfoBox(report, request.cipher); }, Qt::DirectConnection);
    QObject::connect(&report, &labels::TLabelReport::OnSectionFormat, &report,
                     [&](labels::LabelSection *section) {
        labels::hideInfoBoxWhenPrinting(report);
        const int before = section->pageIndex == 0 ? 0 : perPage - start + (section->pageIndex - 1) * perPage;
        progress.made = std::min(records, before) * copies;
        if (progress.cancelRequested)
            throw cancelledFailure();
    }, Qt::DirectConnection);
    const auto disconnect = qScopeGuard([&report] { QObject::disconnect(&report, nullptr, nullptr, nullptr); });

    try {
        if (progress.cancelRequested)
            throw cancelledFailure();
        if (!request.pdfPath.isEmpty() && request.printer.isEmpty()) {
            // A file without a printer to lay it out for (none is installed).
            report.exportPdf(request.pdfPath, labels::DisplayMode::Print);
        } else if (!request.pdfPath.isEmpty()) {
            labels::writePdfAsPrinted(report, request.pdfPath, request.printer, request.settings);
        } else {
            const labels::PrintedJob job = labels::printOnPrinter(report, request.printer, request.settings, copies);
            result.jobId = job.jobId;
        }
        progress.made = result.labels;
        progress.sent = result.labels;
        result.end = JobResult::End::Printed;
    } catch (const data::Failure &failure) {
        result.end = progress.cancelRequested ? JobResult::End::Cancelled
            : failure.isRefusal()             ? JobResult::End::Refused
                                              : JobResult::End::Failed;
        result.message = failure.message();
    } catch (const std::exception &e) {
        result.end = JobResult::End::Failed;
        result.message = data::Failure::messageOf(e);
    }
    result.made = progress.made;
    result.sent = progress.sent;
    result.printed = progress.printed;
    // Labels are known printed only where the printer says so; without a word from it,
    // nothing of a failed job is taken as printed.
    result.firstUnprinted = result.end == JobResult::End::Printed ? records
                                                                  : std::max(0, result.printed) / copies;
    return result;
}

PrintJobRunner::PrintJobRunner(QObject *parent) : QObject(parent), m_progress(std::make_shared<JobProgress>()) {}

PrintJobRunner::~PrintJobRunner()
{
    // The window is going: the job stops at the next label, and nobody is told.
    if (m_thread) {
        m_progress->cancelRequested = true;
        m_thread->wait();
    }
}

bool PrintJobRunner::start(JobRequest request)
{
    if (m_thread)
        return false;
    m_progress = std::make_shared<JobProgress>();
    m_result = std::make_shared<JobResult>();
    // The thread owns what it works on, so that nothing it uses goes away before it ends.
    auto progress = m_progress;
    auto result = m_result;
    m_thread.reset(QThread::create([request = std::move(request), progress, result] {
        *result = runJob(request, *progress);
    }));
    m_thread->setObjectName(QStringLiteral("print job"));
    QThread *thread = m_thread.get();
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread.get() == thread)
            threadEnded();
    }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void PrintJobRunner::cancel()
{
    m_progress->cancelRequested = true;
}

void PrintJobRunner::waitForEnd()
{
    if (m_thread)
        threadEnded();
}

void PrintJobRunner::threadEnded()
{
    m_thread->wait();
    m_thread.reset();
    const JobResult result = *m_result;
    Q_EMIT finished(result);
}

} // namespace ui
