#pragma once

#include "data/CredentialCipher.h"
#include "labels/LabelPrinter.h"

#include <QObject>
#include <QThread>
#include <QString>
#include <atomic>
#include <memory>

namespace labels {
class TLabelReport;
}

namespace ui {

/// How far a print job has got. The job's thread writes it, the window's thread reads it.
struct JobProgress
{
    std::atomic<int> total{0};    ///< labels in the job (records × copies)
    std::atomic<int> made{0};     ///< labels laid out
    std::atomic<int> sent{0};     ///< labels handed to the printer
    std::atomic<int> printed{-1}; ///< labels the printer says it printed; -1 while unknown
    std::atomic<bool> cancelRequested{false};
};

/// What a print job is to do: lay out @c report (a report of its own, see
/// TLabelReport::detachedCopy) and send it to @c printer, or write it to @c pdfPath.
struct JobRequest
{
    std::shared_ptr<labels::TLabelReport> report;
    QString printer;
    /// Not empty: a PDF file as @c printer would image it is written there instead (the print
    /// dialog's print to file).
    QString pdfPath;
    int copies = 1;
    labels::LabelPrinterSettings settings;
    /// For the information box that every generation adds and printing hides.
    data::CredentialCipher cipher;
};

/// How a print job ended.
struct JobResult
{
    enum class End { Printed, Cancelled, Refused, Failed };
    End end = End::Failed;
    QString message;       ///< why it did not print: the engine's message, naming the printer
    int labels = 0;        ///< labels in the job
    int made = 0;          ///< labels laid out before the end
    int sent = 0;          ///< labels handed to the printer
    int printed = -1;      ///< labels printed, where known
    int jobId = 0;
    QString printer;
    QString pdfPath;
    /// The first record not known to be printed: where 重新打印 starts.
    int firstUnprinted = 0;
};

/// Runs one print job at a time on a thread of its own, so that the window stays responsive
/// while a long run is laid out and sent. The job works on its own report; the window reads
/// the progress and may ask to cancel, which stops the layout between labels.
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
    const JobProgress &progress() const { return *m_progress; }
    /// Asks the running job to stop: no further label is laid out or sent.
    void cancel();
    /// Waits for the running job to end; finished() has been emitted when it returns.
    void waitForEnd();

Q_SIGNALS:
    void finished(const ui::JobResult &result);

private:
    void threadEnded();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<JobProgress> m_progress;
    std::shared_ptr<JobResult> m_result;
};

/// Runs @p request to its end on the calling thread; the work of the runner's thread, also
/// for the benchmark and tests.
JobResult runJob(const JobRequest &request, JobProgress &progress);

} // namespace ui
