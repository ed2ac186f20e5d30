#pragma once

#include "printing/PrinterDestination.h"
#include "printing/PrinterSettings.h"

#include <QString>
#include <optional>

// One printer, resolved once from its name: a CUPS queue (what CUPS says of it when it is
// resolved) or a label printer reached directly at socket://host:port, with the installation's
// settings for it. The print job, the printer panel and the designer all take the printer's
// language, resolution, media, state and settings from this one object, so they cannot
// disagree.
//
// Threads: resolving blocks on the CUPS server and may run on any thread; a target is then a
// value that one thread at a time reads (a job on its worker, the panel on the UI thread once
// the answer has arrived).

namespace labels {

struct PrinterDriver;

/// True for a printer reached directly at socket://host:port, without a print queue (the
/// system's print dialog does not know it). Any letter case.
bool isDirectPrinter(const QString &printer);

class PrinterTarget
{
public:
    /// Resolves @p printer with @p settings. Throws a printer refusal
    /// (data::Failure::printerRefusal): a name CUPS does not know (listing the printers there
    /// are), a malformed socket:// address.
    PrinterTarget(const QString &printer, const LabelPrinterSettings &settings);
    /// The printer @p printer with the settings of the install.ini files of @p programDir, or
    /// nothing when CUPS does not know it. Throws data::Failure for a malformed socket://
    /// address or a damaged install.ini (naming the file and the key).
    static std::optional<PrinterTarget> find(const QString &programDir, const QString &printer);

    const QString &name() const { return m_destination.name; }
    /// Reached at socket://host:port: the program speaks to the printer itself.
    bool direct() const { return m_direct; }
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    /// What CUPS said of the queue when it was resolved; for a direct printer only its name
    /// and raw = true.
    const PrinterDestination &destination() const { return m_destination; }
    const LabelPrinterSettings &settings() const { return m_settings; }

    /// The language labels get here when their template names @p templateLanguage ("zpl",
    /// "tspl" or empty): the template's own first, then the installation's; a raw queue or a
    /// direct printer cannot take a page description, so it gets the default device language
    /// (ZPL) where those leave the queue's driver.
    const PrinterDriver &driver(const QString &templateLanguage) const;
    /// The resolution labels are laid out at here, in the language driver() gives.
    int dpi(const QString &templateLanguage) const;

    /// A label printer fed from a roll: the program speaks its language, or its driver is a
    /// label printer's.
    bool rollPrinter() const;
    /// Takes jobs now, as CUPS said when the target was resolved; always true for a direct
    /// printer, which is asked when a job goes out.
    bool usable() const;
    /// The state in the clerk's words: 就绪, 正在打印, 已停止 or 不接受作业 with the reason CUPS
    /// gives; 直连 for a direct printer.
    QString stateText() const;

private:
    PrinterTarget() = default;

    LabelPrinterSettings m_settings;
    PrinterDestination m_destination;
    bool m_direct = false;
    QString m_host;
    quint16 m_port = 0;
};

} // namespace labels
