#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// A label printer reached directly at socket://host:port, without a print queue. A job counts
// as taken only when the printer says so: by closing the connection after the program shut its
// own side, or by answering a status query sent after the job's last byte. Bytes in the
// computer's send buffer are not taken (the kernel even completes the connection of a port
// that never accepts it).

namespace labels {

struct PrinterDriver;

struct DirectJob
{
    QString printer;   ///< as the clerk named it, for messages
    QString host;
    quint16 port = 9100;
    const PrinterDriver *driver = nullptr;
    QByteArray document;
    int waitS = 120;   ///< the longest the whole job may take, connection included
    /// The labels whose commands lie within the first @p bytes of the document.
    std::function<int(qint64 bytes)> labelsWithin;
    int labels = 0;    ///< every label of the job
    /// Called as the printer takes bytes, with the bytes it has taken so far.
    std::function<void(qint64 taken)> progress;
    /// Polled while waiting; true ends the job at once, unfinished.
    std::function<bool()> cancelled;
};

/// Splits "socket://host:port" (port 9100 when none is given). Throws a printer refusal
/// (data::Failure) for an address not of that form.
void parseDirectAddress(const QString &printer, QString *host, quint16 *port);

/// Asks the printer its status where the language has a query, waiting up to a second for the
/// answer; a printer out of paper or ribbon, with its head open or paused is refused with the
/// reason (a printer refusal, nothing sent). A printer that does not answer is sent to. Then
/// sends the document and waits until the printer has taken it. Returns false when cancelled.
/// Throws data::Failure saying how far the job got: a printer not reached, a connection reset
/// or closed early, no end within waitS.
bool sendDirect(const DirectJob &job);

} // namespace labels
