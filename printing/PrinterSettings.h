#pragma once

#include <QString>

// How the installation talks to one printer, read from install.ini. The struct travels whole
// to the printer drivers (their encoders and status queries), so a new key is one member and
// one line of load(), never a new parameter along the way.

namespace labels {

struct PrinterDriver;

/// The largest offset a printer's calibration takes, in millimetres either way.
inline constexpr double maxPrinterOffsetMm = 10.0;

/// install.ini, section [printer] for every printer and [printer NAME] for one (its keys win):
///   language   zpl, tspl or driver (default: the queue's driver; zpl for a raw queue or a
///              printer reached at socket://host:port)
///   dpi        the resolution of a printer that does not name one itself (default 203)
///   gap_mm     the gap between labels on the roll, for TSPL (default 2)
///   darkness   ZPL 0–30 or TSPL 0–15; empty keeps the printer's own setting
///   job_wait_s how long a job is followed to its end before it counts as failed (default 120)
///   offset_x_mm, offset_y_mm  where the printer's dots put the label: the whole label moves by
///              this much across the head and along the feed, -10 to 10 (default 0)
///   speed      the print speed, ZPL ^PR or TSPL SPEED, 1–14; empty keeps the printer's own
struct LabelPrinterSettings
{
    /// The language the installation names; nullptr leaves it to the template and the queue.
    const PrinterDriver *driver = nullptr;
    int dpi = 203;
    double gapMm = 2.0;
    int darkness = -1;
    int jobWaitS = 120;
    double offsetXMm = 0;
    double offsetYMm = 0;
    int speed = -1;

    /// The offset in whole dots at @p dpi.
    int offsetXDots(int dpi) const;
    int offsetYDots(int dpi) const;

    /// Reads the install.ini files of dir (data::installIniPaths(): for an installed program the
    /// administrator's first). A missing file or key keeps the default. Throws data::Failure
    /// for a value that is out of range or not a number, naming the file and the key.
    static LabelPrinterSettings load(const QString &dir, const QString &printer);
};

} // namespace labels
