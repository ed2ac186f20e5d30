#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// The printing system's view of a destination, asked of CUPS itself (libcups): its real
// resolution, the media it takes and whether it can print now. Qt's own view of a CUPS printer
// knows only a 72-dpi grid and falls back to another printer for an unknown name, so every
// print job is checked and laid out from here. All calls block on the CUPS server. libcups
// keeps its server and connection per thread, so any thread may call them; a destination
// found on one thread may be used by a job on another, one thread at a time.

namespace labels {

/// libcups' own record of a destination and its capabilities, kept from the look-up so that a
/// job goes to the destination that was checked without asking CUPS again.
struct CupsDestinationHandle;

struct PrinterDestination
{
    QString name;
    /// The resolution the destination images at, from printer-resolution-default (or the
    /// first of printer-resolution-supported); 0 when CUPS names none.
    int dpiX = 0;
    int dpiY = 0;
    /// The widest and the longest media the destination takes, custom ranges included, in
    /// millimetres (width across the head); empty when CUPS names none.
    QSizeF maxMediaMm;
    /// The media sizes it takes, in millimetres: a size, or for a custom range its smallest
    /// (topLeft) and largest (bottomRight) width and length.
    QList<QRectF> mediaMm;
    /// printer-state: 3 idle, 4 processing, 5 stopped.
    int state = 3;
    bool acceptingJobs = true;
    QString stateMessage;        ///< printer-state-message, as CUPS gives it
    QStringList stateReasons;    ///< printer-state-reasons other than "none"
    QString makeAndModel;
    /// A raw queue (no driver), or a printer reached directly at socket://host:port: the
    /// job's bytes reach the device unchanged, so the program must speak the printer's own
    /// language.
    bool raw = false;
    /// The queue's device is an IPP printer, whose backend passes on the printer's own count
    /// of the impressions it made (job-impressions-completed). On any other device that count
    /// is of the pages CUPS's filters made, which says nothing of what was printed.
    bool reportsImpressions = false;
    /// What CUPS reported of the destination that no printer has ("a resolution of
    /// 2147483647 × 2147483647 dots per inch"); empty when its facts are within bounds. A
    /// destination with such a report is refused for every job.
    QString absurdity;
    /// libcups' destination as looked up; empty for a printer reached directly.
    std::shared_ptr<const CupsDestinationHandle> handle;

    bool stopped() const { return state == 5; }
    /// True when the destination takes media of @p sizeMm (width across the head): one of its
    /// sizes within a millimetre, or a custom size in its range. True when CUPS names no media.
    bool takesMedia(const QSizeF &sizeMm) const;
    /// The reason CUPS gives for the state: the state message, else the reasons.
    QString reasonText() const;
};

/// A driver option of a queue's PPD, with the choices it offers, as the job passes it to CUPS.
struct DriverOption
{
    QString keyword;      ///< "zePrintRate"
    QStringList choices;  ///< "Default", "1", "2", …, in the PPD's order
};

/// The driver option that sets the print speed on the driver queue @p name (CUPS's Zebra
/// driver: zePrintRate, inches a second); nothing for a queue whose driver has none, a raw
/// queue or one CUPS does not know. Asks CUPS for the queue's PPD.
std::optional<DriverOption> speedOption(const QString &name);
/// The choice of @p option for a speed of @p speed: that number where the driver offers it,
/// else the fastest it offers below it, else its slowest; empty when it offers no number.
QString speedChoice(const DriverOption &option, int speed);

/// The names of the destinations the CUPS server offers, sorted. Empty when there is none or
/// the server cannot be reached.
QStringList printerNames();

/// Why the printing system offers no printer, for a message that goes on after a colon: no
/// printer set up, no printing system installed (with the package that brings one), its
/// scheduler not running, or a scheduler elsewhere that cannot be reached.
QString noPrinterReason();

/// The destination of that name, or nothing when CUPS has none.
std::optional<PrinterDestination> findPrinter(const QString &name);

/// Throws a printer refusal (data::Failure) when @p destination is stopped or refuses jobs, with
/// the reason CUPS gives.
void checkUsable(const PrinterDestination &destination);

/// Throws the printer refusal for a name CUPS does not know, listing the printers there are.
[[noreturn]] void refuseUnknownPrinter(const QString &name);

/// The destination of that name, ready to take a job. Throws data::Failure (naming the
/// printer): an unknown name (listing the printers there are), a stopped printer
/// or one that refuses jobs (with the reason CUPS gives).
PrinterDestination usablePrinter(const QString &name);

} // namespace labels
