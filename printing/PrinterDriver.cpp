/*
 * Holds the table of printer languages and the parsers for the status answers two of them give.
 * Callers get pointers or references to the table's constants, then use the function pointers in
 * an entry, some of which are null. A status parser receives the bytes gathered so far and returns
 * nothing until they suffice, so it can be called again as more arrive.
 */
#include "printing/PrinterDriver.h"

#include "printing/PrinterDestination.h"
#include "printing/PrinterLanguage.h"

#include <QCoreApplication>

namespace labels {

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the translation is not
// found.
QString problem(const char *text)
{
    return QCoreApplication::translate("PrinterStatus", text);
}

/// The queue's own resolution where CUPS names one (driver queues); otherwise the
/// installation's, since a raw queue or a printer on the network cannot be asked.
int queueOrInstalledDpi(const PrinterDestination &destination, const LabelPrinterSettings &settings)
{
    return destination.dpiX > 0 ? destination.dpiX : settings.dpi;
}

/// The fields of the STX…ETX strings of a ZPL answer, or nothing until @p count are complete.
std::optional<QList<QList<QByteArray>>> zplStrings(const QByteArray &answer, int count)
{
    QList<QList<QByteArray>> strings;
    qsizetype at = 0;
    // An oversized answer looks the same to the caller as an incomplete one.
    if (answer.size() > maxStatusAnswerBytes)
        return std::nullopt;
    while (strings.size() < count) {
        // Searching for the next STX skips whatever stands between strings, such as line ends.
        const qsizetype start = answer.indexOf('\x02', at);
        if (start < 0)
            return std::nullopt;
        const qsizetype end = answer.indexOf('\x03', start);
        if (end < 0)
            return std::nullopt;
        strings.append(answer.mid(start + 1, end - start - 1).trimmed().split(','));
        at = end + 1;
    }
    return strings;
}

// The initialisers follow the order of PrinterDriver's fields. This entry has no encoder, status
// query or parsers, so callers must test those pointers before using them.
const PrinterDriver queue{
    QStringLiteral("driver"), QStringLiteral("driver"), false, -1, QStringLiteral("application/pdf"),
    queueOrInstalledDpi, nullptr, QByteArray(), nullptr};

const PrinterDriver zpl{
    QStringLiteral("zpl"), QStringLiteral("ZPL"), true, 30, QStringLiteral("application/vnd.cups-raw"),
    queueOrInstalledDpi, zplLabel, QByteArrayLiteral("~HS"), readZplStatus, readZplQueue};

// readQueue is left out and stays nullptr: the one flag byte tells nothing of waiting labels.
const PrinterDriver tspl{
    QStringLiteral("tspl"), QStringLiteral("TSPL"), true, 15, QStringLiteral("application/vnd.cups-raw"),
    queueOrInstalledDpi, tsplLabel, QByteArrayLiteral("\x1b!?"), readTsplStatus};

} // namespace

const QList<const PrinterDriver *> &printerDrivers()
{
    static const QList<const PrinterDriver *> drivers{&queue, &zpl, &tspl};
    return drivers;
}

// An empty or unknown key gives nullptr rather than a default, so the choice of a fallback lies
// with the caller.
const PrinterDriver *printerDriver(const QString &key)
{
    const QString name = key.trimmed();
    for (const PrinterDriver *driver : printerDrivers())
        if (driver->key.compare(name, Qt::CaseInsensitive) == 0)
            return driver;
    return nullptr;
}

const PrinterDriver &queueDriver()
{
    return queue;
}

const PrinterDriver &defaultDeviceDriver()
{
    return zpl;
}

std::optional<QStringList> readZplStatus(const QByteArray &answer)
{
    // The flags stand in the first two strings; waiting for the third ensures that the whole
    // answer has arrived.
    const auto strings = zplStrings(answer, 3);
    if (!strings)
        return std::nullopt;
    // Both indices count from 0. A field missing from a short string reads as empty and so as not
    // set.
    const auto flag = [&](int string, int field) {
        return strings->at(string).value(field).trimmed() == "1";
    };
    QStringList problems;
    if (flag(0, 1))
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "out of paper"));
    if (flag(1, 2))
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "print head open"));
    if (flag(1, 3))
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "out of ribbon"));
    if (flag(0, 2))
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "paused"));
    return problems;
}

std::optional<PrinterQueue> readZplQueue(const QByteArray &answer)
{
    const auto strings = zplStrings(answer, 3);
    if (!strings)
        return std::nullopt;
    // Fixed-width decimal fields: three digits of formats, eight of labels.
    const auto count = [&](int string, int field, int width) -> std::optional<int> {
        // "003" gives 3. Eight digits reach 99,999,999 at most, which fits an int.
        const QByteArray text = strings->at(string).value(field).trimmed();
        if (text.isEmpty() || text.size() > width)
            return std::nullopt;
        // toInt alone would accept a sign, so "-1" is turned away here.
        for (const char c : text)
            if (c < '0' || c > '9')
                return std::nullopt;
        return text.toInt();
    };
    // The header counts fields from 1: its field 5 is index 4 here, and its field 9 is index 8.
    const std::optional<int> formats = count(0, 4, 3);
    const std::optional<int> labels = count(1, 8, 8);
    if (!formats || !labels)
        return std::nullopt;
    return PrinterQueue{*formats, *labels};
}

std::optional<QStringList> readTsplStatus(const QByteArray &answer)
{
    if (answer.isEmpty() || answer.size() > maxStatusAnswerBytes)
        return std::nullopt;
    // Of several bytes the last one received counts. 0x05 reports both out of paper and print head
    // open, while 0x20 alone gives an empty list, meaning ready.
    const uchar flags = uchar(answer.back());
    QStringList problems;
    if (flags & 0x04)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "out of paper"));
    if (flags & 0x01)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "print head open"));
    if (flags & 0x08)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "out of ribbon"));
    if (flags & 0x02)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "paper jam"));
    if (flags & 0x10)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "paused"));
    if (flags & 0x80)
        problems << problem(QT_TRANSLATE_NOOP("PrinterStatus", "printer error"));
    return problems;
}

} // namespace labels
