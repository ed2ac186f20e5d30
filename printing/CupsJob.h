#pragma once

#include "printing/PrinterDestination.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

// One job on a CUPS destination: created, its one document streamed in, then followed to its
// end with IPP Get-Job-Attributes and the printer's own state. libcups keeps a connection per
// thread: every call of one CupsJob is to be made on the thread that created it.

struct _http_s;

namespace labels {

/// What CUPS says of a job and its printer at one moment.
struct CupsJobState
{
    /// job-state: 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted,
    /// 9 completed; 0 when CUPS could not be asked.
    int jobState = 0;
    QStringList jobReasons;      ///< job-state-reasons other than "none"
    int impressions = -1;        ///< job-impressions-completed; -1 when CUPS names none
    QString jobMessage;          ///< job-printer-state-message: the printer's last word on the job
    int printerState = 3;        ///< printer-state: 3 idle, 4 processing, 5 stopped
    QStringList printerReasons;  ///< printer-state-reasons other than "none"
    QString printerMessage;      ///< printer-state-message
    QString askError;            ///< why CUPS could not be asked; empty when it answered
    /// CUPS keeps no record of the job (a scheduler that keeps no job history forgets a job
    /// as soon as it ends, however it ended).
    bool gone = false;

    bool completed() const { return jobState == 9; }
    /// canceled, aborted or completed: the job will not change any more.
    bool ended() const { return jobState >= 7; }
    /// A job that waits on a stopped printer, or is stopped itself, goes no further until
    /// someone starts it again.
    bool stalled() const { return jobState == 6 || (jobState >= 3 && jobState <= 5 && printerState == 5); }
};

class CupsJob
{
public:
    /// Creates the job on @p destination (as looked up: its handle is used, CUPS is not asked
    /// for it again) and starts its one document of MIME type @p format. Throws data::Failure
    /// naming the printer with the reason CUPS gives when it refuses.
    CupsJob(const PrinterDestination &destination, const QString &title, const QString &format,
            const QList<std::pair<QString, QString>> &options);
    /// A job whose document was not finished is cancelled: its connection is closed first, so
    /// that the scheduler drops what it received, and nothing of it prints.
    ~CupsJob();
    CupsJob(const CupsJob &) = delete;
    CupsJob &operator=(const CupsJob &) = delete;

    int id() const { return m_id; }
    /// Streams @p bytes into the document. Throws data::Failure when CUPS takes no more.
    void write(const QByteArray &bytes);
    /// Ends the document: from here CUPS has the whole job. Throws data::Failure when CUPS
    /// refuses it.
    void finish();
    /// Cancels the job (IPP Cancel-Job); false when CUPS refused.
    bool cancel();
    /// What CUPS says of the job and its printer now.
    CupsJobState state() const;

private:
    std::shared_ptr<const CupsDestinationHandle> m_handle;
    /// A connection of the job's own, so that an unfinished document can be dropped by
    /// closing it (libcups' default connection is shared by everything on the thread).
    struct HttpCloser
    {
        void operator()(_http_s *http) const;
    };
    std::unique_ptr<_http_s, HttpCloser> m_http;
    QString m_printer;
    int m_id = 0;
    bool m_documentOpen = false;
};

/// The reasons of @p reasons (job-state-reasons, printer-state-reasons: "media-empty-error",
/// "cover-open-warning", …) in the clerk's words, one each, joined; keywords the program does
/// not know stand as CUPS gives them. Reasons that say nothing of a fault are left out.
QString cupsReasonText(const QStringList &reasons);

} // namespace labels
