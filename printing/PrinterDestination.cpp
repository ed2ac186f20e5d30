/*
 * Looks up print queues through libcups and turns what the server says into a PrinterDestination
 * or a refusal that names the reason. A job's path is usablePrinter: findPrinter copies the queue
 * out of the server's list and fills in state, grid and handle, then refuseUnknownPrinter or
 * checkUsable throws if it cannot be used. The state is a snapshot taken at that look-up. Print
 * speed is a separate path: speedOption reads the choices from the queue's PPD and speedChoice
 * matches a wanted speed to one of them.
 */
#include "printing/PrinterDestination.h"

#include "data/Failure.h"
#include "printing/CupsHandle.h"
#include "printing/PrinterAttributes.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace labels {

namespace {

// cupsFreeDests needs the length of the array, so the deleter carries the count that came with it.
struct DestsDeleter
{
    int count;
    void operator()(cups_dest_t *dests) const { cupsFreeDests(count, dests); }
};
struct IppDeleter
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};



// An option the destination does not carry gives an empty string, which callers cannot tell from
// an empty value.
QString option(const cups_dest_t *dest, const char *name)
{
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

void readGrid(cups_dest_t *dest, cups_dinfo_t *info, PrinterDestination *out)
{
    // Without capability information the grid fields keep their defaults: 0 dpi, no media and no
    // absurdity.
    if (!info)
        return;
    // The default resolution is preferred. The supported list is the fallback when the default is
    // missing or not a resolution, and then its first value counts.
    ipp_attribute_t *resolution = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!resolution || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION)
        resolution = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    PrinterGrid grid = readPrinterGrid(resolution, cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-size"));
    // The grid holds plain values, so nothing copied to the destination points back into the
    // attributes.
    out->dpiX = grid.dpiX;
    out->dpiY = grid.dpiY;
    out->mediaMm = std::move(grid.mediaMm);
    out->maxMediaMm = grid.maxMediaMm;
    out->absurdity = std::move(grid.absurdity);
}

/// printer-state-message is not among the attributes the destination list carries, so it
/// is asked of the server directly.
void readStateMessage(const QString &name, PrinterDestination *out)
{
    char uri[HTTP_MAX_URI];
    // Assembling the URI this way percent-encodes the queue name, so that "Label 1" becomes
    // /printers/Label%201. The host is just part of the printer's URI; the request itself travels
    // over the default CUPS connection.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", name.toUtf8().constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    // cupsDoRequest frees the request itself, so the response is all there is to own here. On
    // failure the message stays empty and reasonText falls back to the state reasons.
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response)
        return;
    if (ipp_attribute_t *message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        out->stateMessage = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
}

/// The PPD options that set a driver's print speed, by driver.
const char *const speedKeywords[] = {"zePrintRate"};

/// The choices of option @p keyword in the PPD text @p ppd; empty when it has no such option.
QStringList ppdChoices(const QByteArray &ppd, const QByteArray &keyword)
{
    QStringList choices;
    // Choice lines count only between the option's *OpenUI and the next *CloseUI, where the loop
    // stops.
    bool inOption = false;
    const QByteArray open = "*OpenUI *" + keyword;
    // The trailing space keeps out longer keywords that merely begin with this one.
    const QByteArray choice = '*' + keyword + ' ';
    for (const QByteArray &raw : ppd.split('\n')) {
        const QByteArray line = raw.trimmed();
        // The keyword must end here or be followed by '/' or ':'. "*OpenUI *zePrintRate/Print
        // Rate: PickOne" matches, while a longer keyword with the same beginning does not.
        if (line.startsWith(open) && (line.size() == open.size() || line.at(open.size()) == '/' || line.at(open.size()) == ':'))
            inOption = true;
        else if (inOption && line.startsWith("*CloseUI"))
            break;
        else if (inOption && line.startsWith(choice)) {
            // *zePrintRate 2/2 inches/sec: "..."
            const QByteArray rest = line.mid(choice.size());
            // The name ends at whichever of '/' and ':' comes first: "2/2 inches/sec:" gives "2",
            // and "Default:" without a label gives "Default". With neither, the whole rest is the
            // name.
            const qsizetype end = std::min(rest.indexOf('/') < 0 ? rest.size() : rest.indexOf('/'),
                                           rest.indexOf(':') < 0 ? rest.size() : rest.indexOf(':'));
            const QString name = QString::fromUtf8(rest.left(end)).trimmed();
            if (!name.isEmpty())
                choices << name;
        }
    }
    return choices;
}

} // namespace

// Fetches the queue's PPD as a temporary file, reads it whole and returns the first known speed
// keyword that has at least one choice. Every failure on the way gives nothing, just like a driver
// without a speed option.
std::optional<DriverOption> speedOption(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // The PPD is where a driver's own options stand; libcups 2 marks its PPD calls deprecated
    // in favour of IPP attributes, which do not carry a driver's vendor options.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const char *file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.toUtf8().constData());
#pragma GCC diagnostic pop
    if (!file)
        return std::nullopt;  // a raw queue, or one CUPS does not know
    const QString path = QString::fromLocal8Bit(file);
    // cupsGetPPD2 leaves a temporary file for the caller to delete. The guard stands before the
    // first return that follows, and since ppdFile is declared after it, the file is closed before
    // it is removed.
    const auto removeCopy = qScopeGuard([&path] { QFile::remove(path); });
    // A PPD is some tens of kilobytes; a larger one is not read.
    QFile ppdFile(path);
    if (!ppdFile.open(QIODevice::ReadOnly) || ppdFile.size() > 4 * 1024 * 1024)
        return std::nullopt;
    const QByteArray ppd = ppdFile.readAll();
    for (const char *keyword : speedKeywords) {
        const QStringList choices = ppdChoices(ppd, keyword);
        if (!choices.isEmpty())
            return DriverOption{QString::fromLatin1(keyword), choices};
    }
    return std::nullopt;
}

// One pass finds an exact match, or else remembers the fastest choice below the wanted speed and
// the slowest of all. With choices Default, 2, 3, 4 and 6, a speed of 5 gives "4" and a speed of 1
// gives "2".
QString speedChoice(const DriverOption &option, int speed)
{
    int below = 0, slowest = 0;
    for (const QString &choice : option.choices) {
        bool number = false;
        // Words such as "Default" are no number and are passed over. Dropping values of 0 and
        // below lets 0 mean "none found" in below and slowest.
        const int value = choice.toInt(&number);
        if (!number || value <= 0)
            continue;
        if (value == speed)
            return choice;
        if (value < speed)
            below = std::max(below, value);
        slowest = slowest == 0 ? value : std::min(slowest, value);
    }
    const int chosen = below > 0 ? below : slowest;
    return chosen > 0 ? QString::number(chosen) : QString();
}

// Both edges are compared with the tolerance, so a fixed size, stored as a rectangle without
// extent, still matches. Media of 101.6 × 152.4 mm takes a label of 101 × 152 mm, but not one of
// 152 × 101 mm, as no rotation is tried.
bool PrinterDestination::takesMedia(const QSizeF &sizeMm) const
{
    if (mediaMm.isEmpty())
        return true;
    constexpr double tolerance = 1.0;
    for (const QRectF &range : mediaMm)
        if (sizeMm.width() >= range.left() - tolerance && sizeMm.width() <= range.right() + tolerance
            && sizeMm.height() >= range.top() - tolerance && sizeMm.height() <= range.bottom() + tolerance)
            return true;
    return false;
}

QString PrinterDestination::reasonText() const
{
    // findPrinter asks for the message only when the printer is stopped or refuses jobs; for
    // others the reasons are all there is.
    if (!stateMessage.isEmpty())
        return stateMessage;
    return stateReasons.join(QStringLiteral(", "));
}

QStringList printerNames()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::unique_ptr<cups_dest_t, DestsDeleter> owner(dests, DestsDeleter{count});
    QStringList names;
    // An entry with an instance is a saved set of options for a queue, not another printer, so it
    // is left out here and in findPrinter alike.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Takes the queue from the full list, then reads its options and capabilities while dest and info
// are still held locally. They move into the shared handle last, since both pointers are empty
// after the move.
std::optional<PrinterDestination> findPrinter(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // One request for the list, and the destination taken from it: an exact name only (libcups'
    // own look-up by name would hand back the default destination, or one of another case).
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const std::unique_ptr<cups_dest_t, DestsDeleter> owner(dests, DestsDeleter{count});
    const QByteArray wanted = name.toUtf8();
    DestPtr dest;
    for (int i = 0; i < count && !dest; ++i)
        if (!dests[i].instance && wanted == dests[i].name) {
            cups_dest_t *copy = nullptr;
            // The array is freed when this function returns, so the destination must be a copy of
            // its own to live on in the handle.
            if (cupsCopyDest(&dests[i], 0, &copy) == 1)
                dest.reset(copy);
        }
    if (!dest)
        return std::nullopt;
    // This may come back empty, which readGrid accepts; the printer is still found, just without a
    // grid.
    InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    PrinterDestination out;
    out.name = name;
    // A missing state reads as 0 and replaces the default of 3. That does not count as stopped.
    out.state = option(dest.get(), "printer-state").toInt();
    // Only the word "false" means refusal; a queue that does not report the option counts as
    // accepting.
    out.acceptingJobs = option(dest.get(), "printer-is-accepting-jobs") != QLatin1String("false");
    for (const QString &reason : option(dest.get(), "printer-state-reasons").split(u',', Qt::SkipEmptyParts))
        if (reason != QLatin1String("none"))
            out.stateReasons << reason;
    out.makeAndModel = option(dest.get(), "printer-make-and-model");
    const QString device = option(dest.get(), "device-uri");
    out.reportsImpressions = device.startsWith(QLatin1String("ipp://")) || device.startsWith(QLatin1String("ipps://"));
    readGrid(dest.get(), info.get(), &out);
    // A raw queue has no driver: CUPS names it so, and passes every job on as it is (it still
    // lists every document format, since it "accepts" them all unchanged).
    out.raw = out.makeAndModel.isEmpty() || out.makeAndModel.startsWith(QLatin1String("Local Raw Printer"));
    // The extra request to the server is spent only where a refusal will need its text.
    if (out.stopped() || !out.acceptingJobs)
        readStateMessage(name, &out);
    auto handle = std::make_shared<CupsDestinationHandle>();
    handle->dest = std::move(dest);
    handle->info = std::move(info);
    out.handle = std::move(handle);
    return out;
}

// Meant for the case where the list of printers came back empty: if the server answers, the
// conclusion is that no printer is set up. Otherwise the server's name and the presence of the
// scheduler's program decide between the other messages.
QString noPrinterReason()
{
    const QString server = QString::fromUtf8(cupsServer());
    // The connection is a probe, given up after 3000 ms and closed at once when it succeeds.
    if (http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 3000, nullptr)) {
        httpClose(http);
        return QCoreApplication::translate("Printing", "no printer is set up on this computer (add one in the printing system first).");
    }
    // The scheduler of this computer: its socket, or "localhost" where there is none.
    const bool local = server.startsWith(QLatin1Char('/')) || server == QLatin1String("localhost");
    // Must come before the "not running" message, which would otherwise tell the user to start a
    // service that is not installed.
    if (local && !QFile::exists(QStringLiteral("/usr/sbin/cupsd")))
        return QCoreApplication::translate("Printing", "no printing system is installed on this computer. Install the "
                                                       "package cups (the CUPS printing system), then add the printer; "
                                                       "PDF files and label printers at socket:// print without it.");
    if (local)
        return QCoreApplication::translate("Printing", "the printing system (CUPS) of this computer is not running. "
                                                       "Start it (systemctl start cups).");
    return QCoreApplication::translate("Printing", "the printing system at \"%1\" cannot be reached (CUPS_SERVER or "
                                                   "/etc/cups/client.conf names it).")
        .arg(QStringLiteral("%1:%2").arg(server).arg(ippPort()));
}

// Asks for the list afresh and words the refusal by two questions: was a name given, and are there
// any printers. With an empty list it also calls noPrinterReason, which can add the wait of its
// probe.
void refuseUnknownPrinter(const QString &name)
{
    const QStringList names = printerNames();
    if (name.isEmpty())
        throw data::Failure::printerRefusal(
            names.isEmpty() ? QCoreApplication::translate("Printing", "There is no printer to print on: %1").arg(noPrinterReason())
                            : QCoreApplication::translate("Printing", "No printer is chosen. The printers are: %1")
                                  .arg(names.join(QStringLiteral(", "))));
    if (names.isEmpty())
        throw data::Failure::printerRefusal(
            QCoreApplication::translate("Printing", "There is no printer \"%1\": %2").arg(name, noPrinterReason()));
    // This last throw is unconditional, so no path returns and the [[noreturn]] of the declaration
    // holds.
    throw data::Failure::printerRefusal(QCoreApplication::translate("Printing", "There is no printer \"%1\". The printers are: %2")
                                            .arg(name, names.join(QStringLiteral(", "))));
}

// Stopped is tested first, so a printer that is stopped and also refuses jobs is reported as
// stopped. It works on the state recorded in the destination and does not ask CUPS again.
void checkUsable(const PrinterDestination &destination)
{
    const QString &name = destination.name;
    const QString reason = destination.reasonText();
    if (destination.stopped())
        throw data::Failure::printerRefusal(
            reason.isEmpty() ? QCoreApplication::translate("Printing", "The printer \"%1\" is stopped.").arg(name)
                             : QCoreApplication::translate("Printing", "The printer \"%1\" is stopped: %2").arg(name, reason));
    if (!destination.acceptingJobs)
        throw data::Failure::printerRefusal(
            reason.isEmpty() ? QCoreApplication::translate("Printing", "The printer \"%1\" does not accept jobs.").arg(name)
                             : QCoreApplication::translate("Printing", "The printer \"%1\" does not accept jobs: %2").arg(name, reason));
}

PrinterDestination usablePrinter(const QString &name)
{
    const std::optional<PrinterDestination> found = findPrinter(name);
    if (!found)
        refuseUnknownPrinter(name);
    // found holds a value here, because refuseUnknownPrinter never returns.
    checkUsable(*found);
    return *found;
}

} // namespace labels
