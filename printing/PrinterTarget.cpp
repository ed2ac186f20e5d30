#include "printing/PrinterTarget.h"

#include "data/Failure.h"
#include "printing/DirectPrinter.h"
#include "printing/PrinterDriver.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace labels {

namespace {

/// Laid out and read back on its grid, a printer that reports what no printer has would take
/// the program down: it is refused, named.
void refuseAbsurd(const PrinterDestination &destination)
{
    if (!destination.absurdity.isEmpty())
        throw data::Failure::printerRefusal(
            QCoreApplication::translate("PrintJob", "The printer \"%1\" reports %2, which no printer has; nothing is printed on it. "
                                                    "Check its driver or the printer's own settings.")
                .arg(destination.name, destination.absurdity));
}

} // namespace

bool isDirectPrinter(const QString &printer)
{
    return printer.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

PrinterTarget::PrinterTarget(const QString &printer, const LabelPrinterSettings &settings) : m_settings(settings)
{
    m_direct = isDirectPrinter(printer);
    if (m_direct) {
        parseDirectAddress(printer, &m_host, &m_port);
        m_destination.name = printer;
        m_destination.raw = true;
        return;
    }
    std::optional<PrinterDestination> found = findPrinter(printer);
    // The refusal has to leave by exception, because the result is dereferenced right after it.
    if (!found)
        refuseUnknownPrinter(printer);
    m_destination = std::move(*found);
    refuseAbsurd(m_destination);
}

std::optional<PrinterTarget> PrinterTarget::find(const QString &programDir, const QString &printer)
{
    PrinterTarget target;
    // Settings are loaded before the name is examined, so a damaged install.ini is reported even
    // when the queue is unknown or the address malformed.
    target.m_settings = LabelPrinterSettings::load(programDir, printer);
    target.m_direct = isDirectPrinter(printer);
    if (target.m_direct) {
        parseDirectAddress(printer, &target.m_host, &target.m_port);
        target.m_destination.name = printer;
        target.m_destination.raw = true;
        return target;
    }
    std::optional<PrinterDestination> found = findPrinter(printer);
    if (!found)
        return std::nullopt;
    target.m_destination = std::move(*found);
    refuseAbsurd(target.m_destination);
    return target;
}

const PrinterDriver &PrinterTarget::driver(const QString &templateLanguage) const
{
    // A template that names a language hides the installation's setting completely: if that name
    // has no driver, the choice falls to the queue's driver and not back to the setting.
    const PrinterDriver *chosen = templateLanguage.isEmpty() ? m_settings.driver : printerDriver(templateLanguage);
    if (!chosen)
        chosen = &queueDriver();
    // This test comes last so that it also covers a choice made by the template or the settings.
    // With both empty on a raw queue, the queue's driver is picked first and then replaced by the
    // device default.
    if (m_destination.raw && !chosen->speaksToDevice)
        chosen = &defaultDeviceDriver();
    return *chosen;
}

int PrinterTarget::dpi(const QString &templateLanguage) const
{
    return driver(templateLanguage).resolution(m_destination, m_settings);
}

bool PrinterTarget::rollPrinter() const
{
    if (m_destination.raw)
        return true;
    // Label printers' drivers say so in their name (CUPS's ZPL and DYMO drivers list office
    // sheets among their sizes all the same).
    static const QRegularExpression label(QStringLiteral("label|\\bzpl|\\btspl|\\bepl|\\bcpcl|dymo"),
                                          QRegularExpression::CaseInsensitiveOption);
    return m_destination.makeAndModel.contains(label);
}

bool PrinterTarget::usable() const
{
    // The direct case is tested first because its destination holds only a name and the raw flag,
    // nothing about a queue's state.
    return m_direct || (!m_destination.stopped() && m_destination.acceptingJobs);
}

QString PrinterTarget::stateText() const
{
    if (m_direct)
        return QStringLiteral("直连");
    QString state;
    // The order decides which word wins: a stopped queue that also rejects jobs reads as stopped,
    // and one that rejects jobs while printing reads as not accepting.
    if (m_destination.stopped())
        state = QStringLiteral("已停止");
    else if (!m_destination.acceptingJobs)
        state = QStringLiteral("不接受作业");
    else if (m_destination.state == 4)
        state = QStringLiteral("正在打印");
    else
        state = QStringLiteral("就绪");
    const QString reason = m_destination.reasonText();
    // A queue that is running and accepting can still carry a reason, for instance a warning, but
    // it is shown only when state reasons were reported.
    if (!reason.isEmpty() && (m_destination.stopped() || !m_destination.acceptingJobs || !m_destination.stateReasons.isEmpty()))
        state += QStringLiteral("（%1）").arg(reason);
    return state;
}

} // namespace labels
