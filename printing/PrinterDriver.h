#pragma once

#include "printing/PrinterSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QImage;

// The printer languages the program speaks, one table entry each: its name, how the label's
// resolution is chosen, how a label becomes the printer's commands, and how the printer is
// asked for its state. Adding a language is adding an entry in PrinterDriver.cpp.

namespace labels {

struct PrinterDestination;

/// The longest answer to a status query the program reads. A printer's answer is a few dozen
/// bytes (ZPL ~HS about 90); anything longer is not an answer.
constexpr qsizetype maxStatusAnswerBytes = 1024;

/// What a printer's status answer tells of the labels it still holds.
struct PrinterQueue
{
    int formatsWaiting = 0;   ///< label formats received and not yet begun
    int labelsRemaining = 0;  ///< labels still to print of the format being printed
};

struct PrinterDriver
{
    QString key;    ///< as install.ini and the template text name it: "zpl", "tspl", "driver"
    QString title;  ///< as messages show it: "ZPL"
    /// The program writes the printer's own commands, which reach the device unchanged (a raw
    /// queue, or a printer reached at socket://); false: the queue's driver gets a PDF page.
    bool speaksToDevice = false;
    /// The highest darkness the language takes; a higher setting is refused. -1: none.
    int maxDarkness = -1;
    /// The MIME type of the document CUPS gets.
    QString documentFormat;
    /// The resolution labels are laid out at for @p destination.
    int (*resolution)(const PrinterDestination &destination, const LabelPrinterSettings &settings) = nullptr;
    /// The commands that print @p label @p copies times at @p dpi; nullptr for the driver queue,
    /// which gets the run as one PDF. Throws data::Failure for a setting the language cannot
    /// carry.
    QByteArray (*encode)(const QImage &label, int copies, int dpi, const LabelPrinterSettings &settings) = nullptr;
    /// What asks the printer for its state; empty when the language has no such query.
    QByteArray statusQuery;
    /// Reads the answer to statusQuery received so far: nothing while it is incomplete,
    /// otherwise what keeps the printer from printing (empty when it is ready), in the clerk's
    /// words.
    std::optional<QStringList> (*readStatus)(const QByteArray &answer) = nullptr;
    /// Reads from a complete answer to statusQuery what the printer still holds to print;
    /// nullptr where the language's answer does not tell it. Nothing for an answer that is
    /// incomplete or not of the language's form.
    std::optional<PrinterQueue> (*readQueue)(const QByteArray &answer) = nullptr;
};

/// Every language, the queue's own driver first.
const QList<const PrinterDriver *> &printerDrivers();
/// The driver of that key (any letter case, trimmed), or nullptr.
const PrinterDriver *printerDriver(const QString &key);
/// The queue's own driver: the page goes to CUPS as PDF.
const PrinterDriver &queueDriver();
/// The language a printer reached without a driver gets when nothing names one.
const PrinterDriver &defaultDeviceDriver();

/// ZPL ~HS: three STX…ETX strings; the first carries the paper-out and pause flags, the second
/// the head-up and ribbon-out flags.
std::optional<QStringList> readZplStatus(const QByteArray &answer);
/// ZPL ~HS: the formats in the receive buffer (first string, field 5) and the labels
/// remaining in the batch (second string, field 9). Nothing when a field is not a number of
/// its width.
std::optional<PrinterQueue> readZplQueue(const QByteArray &answer);
/// TSPL <ESC>!?: one byte of flags (0x01 head open, 0x02 paper jam, 0x04 out of paper,
/// 0x08 out of ribbon, 0x10 pause, 0x80 other error; 0x20 printing is no problem).
std::optional<QStringList> readTsplStatus(const QByteArray &answer);

} // namespace labels
