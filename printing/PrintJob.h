#pragma once

#include "printing/PrinterDestination.h"
#include "printing/PrinterSettings.h"
#include "printing/PrinterTarget.h"
#include "printing/ReadBack.h"

#include <QImage>
#include <mutex>
#include <QString>
#include <atomic>
#include <functional>

// One print job, from the check of the printer to the job's end. Every way of printing (the
// preview's print, the print dialog's, the command line's) goes through it, so none skips a
// check:
//
//   labels::PrintJob job(printerName, labels::LabelPrinterSettings::load(dir, printerName));
//   job.setCopies(n);
//   job.setProgressHandler([](const labels::PrintProgress &p) { ... });
//   if (const QString misfit = job.mediaMisfit(report); !misfit.isEmpty() && askedToPrintAnyway)
//       job.setForceMedia(true);
//   const labels::PrintedJob done = job.print(report);   // throws data::Failure
//
// Threads: the constructor, the setters, check() and mediaMisfit() run on the thread that
// owns the job. print() and writePdf() may then run on another thread (a worker), once, and
// nothing else of the job or of the report may be touched while they run, except cancel()
// and progress(), which are safe from any thread at any time. The progress handler is called
// on print()'s thread. The report's signals (OnSectionFormat) are emitted on print()'s
// thread: their handlers must be connected with Qt::DirectConnection when print() runs on a
// worker, or they would run late, on the report's own thread.

namespace labels {

class TLabelReport;

/// How far a job has got. Labels count copies: a run of 3 goods × 2 copies is 6 labels.
struct PrintProgress
{
    enum class Stage {
        Checking,  ///< the printer, the media and the barcodes are checked
        Making,    ///< labels are laid out on the printer's grid
        Sending,   ///< the document goes to CUPS or the printer
        Printing,  ///< CUPS has the job; it is followed until it ends
        Ended,     ///< the job ended (done, failed or cancelled)
    };
    Stage stage = Stage::Checking;
    int total = 0;     ///< labels of the run
    int made = 0;      ///< labels laid out
    int sent = 0;      ///< labels whose commands CUPS or the printer has taken
    int printed = -1;  ///< labels printed as CUPS tells; -1 when it does not know
    int jobId = 0;     ///< the CUPS job once created; 0 for a printer reached directly
    /// What CUPS or the printer says now, in the clerk's words ("缺纸"); empty when nothing.
    QString state;
};

/// How a job that did not fail ended.
enum class JobEnd {
    Completed,  ///< CUPS completed the job, or the printer reached directly took every byte
    Accepted,   ///< CUPS accepted the job and it was not followed (setWaitForEnd(false))
    Cancelled,  ///< cancel() ended it; a CUPS job was cancelled
    Empty,      ///< no records: nothing was sent
};

struct PrintedJob
{
    JobEnd end = JobEnd::Empty;
    int jobId = 0;     ///< the CUPS job; 0 for a printer reached directly, or nothing sent
    int dpi = 0;
    QString language;  ///< the printer driver's key: "driver", "zpl", "tspl"
    int pages = 0;     ///< pages (labels on a roll) in the document, without copies
    int labels = 0;    ///< labels of the run, copies included
    int printed = -1;  ///< as PrintProgress::printed at the end
    qint64 bytes = 0;  ///< the size of the document sent
    /// Labels left out because their barcodes do not read back (setSkipUnreadable).
    std::vector<UnreadableLabel> skipped;
    /// EAN/UPC barcodes that are not 合格 by GS1's retail rule at the printer's resolution
    /// (gs1Warnings): printed all the same, and the clerk is told.
    QStringList warnings;
};

struct PrinterDriver;

class PrintJob
{
public:
    /// Looks @p printer up once: a CUPS destination (its state, resolution, media, driver), or
    /// "socket://host:port" for a label printer on the network. The destination is held, never
    /// asked for again. Throws a printer refusal (data::Failure::printerRefusal): an unknown
    /// name (listing the printers there are), a malformed address.
    PrintJob(const QString &printer, const LabelPrinterSettings &settings);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    const QString &printer() const { return m_printer; }
    /// The printer, resolved once when the job was made.
    const PrinterTarget &target() const { return m_target; }
    const PrinterDestination &destination() const { return m_destination; }
    const LabelPrinterSettings &settings() const { return m_settings; }
    /// True for a label printer fed from a roll (the program speaks its language, or its driver
    /// is a label printer's); a sheet template is refused there.
    bool rollPrinter() const;

    /// Copies of every record, by the job's (or printer's) own copy count; at least 1.
    void setCopies(int copies);
    /// Prints a template that does not fit the printer's media anyway (the clerk was asked).
    void setForceMedia(bool force) { m_forceMedia = force; }
    /// false: print() returns once CUPS has accepted the job (JobEnd::Accepted).
    void setWaitForEnd(bool wait) { m_waitForEnd = wait; }
    void setProgressHandler(std::function<void(const PrintProgress &)> handler) { m_progressHandler = std::move(handler); }
    /// Every barcode is read back from the bitmap that is printed (LabelReadBack); a roll label
    /// whose barcode does not read is left out (PrintedJob::skipped) when true, and refuses the
    /// run otherwise.
    void setSkipUnreadable(bool skip) { m_skipUnreadable = skip; }

    /// The language and resolution that @p report's template gets on this printer.
    const PrinterDriver &driverFor(const TLabelReport &report) const;
    int dpiFor(const TLabelReport &report) const;

    /// Why @p report's template does not fit the printer's media, naming the printer, the
    /// template and the goods; empty when it fits.
    QString mediaMisfit(const TLabelReport &report) const;
    /// The printer takes jobs: not stopped, not refusing, as CUPS said when the job was made. Throws a printer refusal with the
    /// reason CUPS gives. Nothing to check for a printer reached directly: it is asked when
    /// the job goes out.
    void checkPrinter() const;
    /// Every check before anything is sent: the printer takes jobs, the template fits its media
    /// (unless forced), its settings suit the language, every barcode has readable modules on
    /// its grid. Throws a printer refusal naming the printer, the template and the goods.
    void check(const TLabelReport &report) const;

    /// Checks, lays the labels out on the printer's grid, sends them and follows the job to its
    /// end. Only a completed job returns JobEnd::Completed; any other end throws data::Failure
    /// naming the printer, the job and the reason CUPS gives, with the labels printed where
    /// CUPS knows (progress() still tells them afterwards).
    PrintedJob print(TLabelReport &report);
    /// Writes the labels to the PDF file @p path as the printer would image them, after the
    /// same checks; nothing is printed. A failed write leaves an existing file as it was.
    /// Returns what was written, as print() does (no job).
    PrintedJob writePdf(TLabelReport &report, const QString &path);

    /// Stops the job: rendering ends, a CUPS job is cancelled, a direct connection is closed.
    /// Safe from any thread; print() then returns JobEnd::Cancelled.
    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }
    /// The latest progress; safe from any thread.
    PrintProgress progress() const;

private:
    /// Skipping unreadable labels of a roll template, whose goods with too fine barcodes are
    /// then left out rather than refusing the run.
    bool skipsTooFine(const TLabelReport &report) const;
    /// How the run's labels are read back at @p dpi: as the printer places them, without the
    /// goods left out.
    CheckedRun checkedRun(const TLabelReport &report, int dpi) const;
    void publish(const PrintProgress &progress);
    /// Makes the run's labels at @p dpi, checked as sent, and hands each label's commands (or
    /// each page of the document) to @p push with the labels they print; @p firstFailure is
    /// called when a label first fails its read-back. Returns the pages made.
    int makeLabels(TLabelReport &report, const PrinterDriver &driver, int dpi,
                   const std::function<void(QByteArray bytes, int labels)> &push,
                   std::vector<UnreadableLabel> *skipped, const std::function<void()> &firstFailure);
    /// The options of a CUPS job for @p report's template.
    QList<std::pair<QString, QString>> queueOptions(const PrinterDriver &driver, const TLabelReport &report) const;
    PrintedJob follow(class CupsJob &job, PrintedJob done, double labelsPerImpression);

    QString m_printer;
    PrinterTarget m_target;
    // The parts of the target, as the job reads them.
    const LabelPrinterSettings &m_settings = m_target.settings();
    const PrinterDestination &m_destination = m_target.destination();
    const bool m_direct = m_target.direct();
    const QString &m_host = m_target.host();
    const quint16 m_port = m_target.port();
    int m_copies = 1;
    bool m_forceMedia = false;
    bool m_waitForEnd = true;
    bool m_skipUnreadable = false;
    std::function<void(const PrintProgress &)> m_progressHandler;
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_progressMutex;
    PrintProgress m_progress;
};

} // namespace labels
