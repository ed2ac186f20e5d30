#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// A label printer reached directly at socket://host:port, without a print queue. What the job
// is credited with is only what the printer said: bytes count as taken once the printer's side
// acknowledged them (written, less what still waits in the computer's send queue), and labels
// count as printed only where the printer's status answer after the job's last byte tells it
// (ZPL ~HS: the formats in its receive buffer and the labels left of its batch, asked until
// both are 0). A printer that breaks the connection is credited with no printed label.

namespace labels {

struct PrinterDriver;

struct DirectJob
{
    QString printer;   ///< as the clerk named it, for messages
    QString host;
    quint16 port = 9100;
    const PrinterDriver *driver = nullptr;
    /// The document piece by piece: the next piece into @p piece and true, or false after the
    /// last one. May block until the piece is made. A piece may be empty.
    std::function<bool(QByteArray *piece)> nextPiece;
    int waitS = 120;   ///< the longest the printer may go without taking a byte or printing a label
    /// The labels whose commands lie within the first @p bytes of the document.
    std::function<int(qint64 bytes)> labelsWithin;
    /// The labels of the last @p formats label formats of the document (a format is one
    /// label's commands with its copy count).
    std::function<int(int formats)> labelsOfLastFormats;
    /// Every label of the job so far: all of them once the last piece was taken.
    std::function<int()> labels;
    /// Called as the printer takes bytes, with the bytes it has taken so far.
    std::function<void(qint64 taken)> progress;
    /// Called when the printer tells how many labels of the job it has printed.
    std::function<void(int printed)> printed;
    /// Polled while waiting; true ends the job at once, unfinished.
    std::function<bool()> cancelled;
};

/// Splits "socket://host:port" (port 9100 when none is given). Throws a printer refusal
/// (data::Failure) for an address not of that form.
void parseDirectAddress(const QString &printer, QString *host, quint16 *port);

/// Asks the printer its status where the language has a query, waiting up to a second for an
/// answer of at most maxStatusAnswerBytes; a printer out of paper or ribbon, with its head
/// open or paused is refused with the reason (a printer refusal, nothing sent), and so is an
/// answer longer than any the language gives. A printer that does not answer is sent to.
/// Then sends the document; a printer whose answer tells what it holds is asked again until
/// it holds nothing (every label printed) or reports a fault, otherwise the job waits for the
/// printer's end of the connection. Returns false when cancelled. Throws data::Failure saying
/// how far the job got: a printer not reached, a connection reset or closed early, a printer
/// that stopped with labels unprinted (naming them), no end within waitS.
bool sendDirect(const DirectJob &job);

} // namespace labels
