#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// A label printer's own commands for one label image: ZPL (Zebra and the many printers that
// speak it) and TSPL (the common printers of shops in China). The label is sent as one 1-bit
// graphic at the printer's resolution, so the program's layout and fonts print exactly as
// rendered; the printer only feeds, images and counts.

namespace labels {

enum class PrinterLanguage {
    Driver,  ///< the queue's own driver: the page goes to CUPS as PDF
    Zpl,
    Tspl,
};

/// "zpl", "tspl" (any letter case, trimmed) or "driver"; nothing for other text.
std::optional<PrinterLanguage> printerLanguageFromText(const QString &text);
QString printerLanguageName(PrinterLanguage language);

/// What the printer is told besides the image.
struct LabelCommandSettings
{
    int dpi = 203;
    /// The gap between two labels on the roll, in millimetres (TSPL; ZPL printers find it by
    /// their own sensor).
    double gapMm = 2.0;
    /// Darkness: ZPL ~SD 0–30, TSPL DENSITY 0–15; -1 keeps the printer's own setting.
    int darkness = -1;
};

/// The rows of @p image as 1-bit data, most significant bit first, a set bit black: a pixel
/// darker than half is black. Rows are padded to whole bytes with white.
QByteArray monoRows(const QImage &image, int *bytesPerRow);

/// One ZPL format that prints @p image @p copies times: ^PW/^LL of the image, ^GFA with the
/// data in ZPL's compressed hex (run-length letters, ',' and '!' row ends, ':' repeats).
QByteArray zplLabel(const QImage &image, int copies, const LabelCommandSettings &settings);

/// One TSPL job that prints @p image @p copies times: SIZE and GAP in millimetres, DENSITY,
/// CLS, BITMAP (in TSPL a cleared bit prints) and PRINT 1,copies.
QByteArray tsplLabel(const QImage &image, int copies, const LabelCommandSettings &settings);

} // namespace labels
