#include "ui/PrintJobRunner.h"

#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"

#include <QScopeGuard>

#include <algorithm>

namespace ui {

JobResult runJob(const JobRequest &request)
{
    labels::TLabelReport &report = *request.report;
    const int records = report.recordset().recordCount();
    JobResult result;
    result.printer = request.job ? request.job->printer() : QString();
    result.pdfPath = request.pdfPath;

    // The window's own handlers, for this report: the information box at every generation,
    // hidden when printing. Direct connections: they run here, on the job's thread.
    QObject::connect(&report, &labels::TLabelReport::OnInitialize, &report,
                     [&report, &request] { labels::addInfoBox(report, request.cipher); }, Qt::DirectConnection);
    QObject::connect(&report, &labels::TLabelReport::OnSectionFormat, &report,
                     [&report] { labels::hideInfoBoxWhenPrinting(report); }, Qt::DirectConnection);
    const auto disconnect = qScopeGuard([&report] { QObject::disconnect(&report, nullptr, nullptr, nullptr); });

    int copies = 1;
    try {
        if (!request.job) {
            report.exportPdf(request.pdfPath, labels::DisplayMode::Print);
            result.end = JobResult::End::Printed;
        } else if (!request.pdfPath.isEmpty()) {
            request.job->writePdf(report, request.pdfPath);
            result.end = JobResult::End::Printed;
        } else {
            const labels::PrintedJob done = request.job->print(report);
            result.jobId = done.jobId;
            result.end = done.end == labels::JobEnd::Cancelled ? JobResult::End::Cancelled : JobResult::End::Printed;
        }
    } catch (const data::Failure &failure) {
        result.end = request.job && request.job->cancelRequested() ? JobResult::End::Cancelled
            : failure.isRefusal() || failure.isPrinterRefusal()     ? JobResult::End::Refused
                                                                     : JobResult::End::Failed;
        result.message = failure.message();
    } catch (const std::exception &e) {
        result.end = JobResult::End::Failed;
        result.message = data::Failure::messageOf(e);
    }
    if (request.job) {
        const labels::PrintProgress progress = request.job->progress();
        result.labels = progress.total;
        result.made = progress.made;
        result.sent = progress.sent;
        result.printed = progress.printed;
        if (result.jobId == 0)
            result.jobId = progress.jobId;
        copies = records > 0 && progress.total > 0 ? std::max(1, progress.total / records) : 1;
    }
    if (result.labels == 0)
        result.labels = records * copies;
    if (result.end == JobResult::End::Printed && result.printed < 0 && result.pdfPath.isEmpty())
        result.sent = std::max(result.sent, result.labels);
    // Labels are known printed only where the printer says so; without a word from it,
    // nothing of a failed job is taken as printed.
    result.firstUnprinted = result.end == JobResult::End::Printed ? records : std::max(0, result.printed) / copies;
    return result;
}

PrintJobRunner::PrintJobRunner(QObject *parent) : QObject(parent) {}

PrintJobRunner::~PrintJobRunner()
{
    // The window is going: the job stops, and nobody is told.
    if (m_thread) {
        if (m_job)
            m_job->cancel();
        m_thread->wait();
    }
}

bool PrintJobRunner::start(JobRequest request)
{
    if (m_thread)
        return false;
    m_job = request.job;
    m_result = std::make_shared<JobResult>();
    // The thread owns what it works on, so that nothing it uses goes away before it ends.
    auto result = m_result;
    m_thread.reset(QThread::create([request = std::move(request), result] { *result = runJob(request); }));
    m_thread->setObjectName(QStringLiteral("print job"));
    QThread *thread = m_thread.get();
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread.get() == thread)
            threadEnded();
    }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

labels::PrintProgress PrintJobRunner::progress() const
{
    return m_job ? m_job->progress() : labels::PrintProgress();
}

void PrintJobRunner::cancel()
{
    if (m_job)
        m_job->cancel();
}

void PrintJobRunner::threadEnded()
{
    m_thread->wait();
    m_thread.reset();
    const JobResult result = *m_result;
    Q_EMIT finished(result);
}

} // namespace ui
