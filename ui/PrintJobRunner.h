#pragma once

#include "data/CredentialCipher.h"
#include "printing/PrintJob.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <memory>

namespace labels {
class TLabelReport;
}

namespace ui {

/// What a print job is to do: print @c report (a report of its own, see
/// TLabelReport::detachedCopy) with @c job, or write it to @c pdfPath.
struct JobRequest
{
    /// The job, looked up and set up on the UI thread; null for a PDF file written without a
    /// printer to lay it out for (none is installed).
    std::shared_ptr<labels::PrintJob> job;
    std::shared_ptr<labels::TLabelReport> report;
    /// Not empty: a PDF file as the job's printer would image it is written there instead
    /// (the print dialog's print to file).
    QString pdfPath;
    /// For the information box that every generation adds and printing hides.
    data::CredentialCipher cipher;
};

/// How a print job ended.
struct JobResult
{
    enum class End { Printed, Cancelled, Refused, Failed };
    End end = End::Failed;
    QString message;       ///< why it did not print: the job's message, naming the printer
    int labels = 0;        ///< labels in the job, copies included
    int made = 0;          ///< labels laid out before the end
    int sent = 0;          ///< labels handed to the printer
    int printed = -1;      ///< labels printed, where CUPS knows
    int jobId = 0;
    QString printer;
    QString pdfPath;
    /// The first record not known to be printed: where 重新打印 starts.
    int firstUnprinted = 0;
};

/// Runs one print job at a time on a thread of its own, so that the window stays responsive
/// while a long run is laid out, sent and followed to its end. The job works on a report of
/// its own; the window reads the job's progress and may cancel it.
/// All member functions are to be called from the UI thread only.
class PrintJobRunner : public QObject
{
    Q_OBJECT
public:
    explicit PrintJobRunner(QObject *parent = nullptr);
    ~PrintJobRunner() override;

    /// Starts @p request; finished() follows on the UI thread. Only one job runs at a time:
    /// false, and nothing started, while one is running.
    bool start(JobRequest request);
    bool running() const { return bool(m_thread); }
    /// The running job's progress (safe while it runs); an empty one when there is no job.
    labels::PrintProgress progress() const;
    /// Asks the running job to stop: no further label is laid out or sent, a CUPS job is
    /// cancelled.
    void cancel();

Q_SIGNALS:
    void finished(const ui::JobResult &result);

private:
    void threadEnded();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<labels::PrintJob> m_job;
    std::shared_ptr<JobResult> m_result;
};

/// Runs @p request to its end on the calling thread: the work of the runner's thread.
JobResult runJob(const JobRequest &request);

} // namespace ui
