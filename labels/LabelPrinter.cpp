#include "labels/LabelPrinter.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "labels/Barcode.h"
#include "labels/Gs1Standing.h"
#include "labels/LabelBitmap.h"
#include "labels/LabelReport.h"
#include "labels/PrinterDestination.h"
#include "labels/Renderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

QString mmText(double mm)
{
    return QString::number(std::round(mm * 100) / 100, 'g', 10);
}

bool isDirect(const QString &printer)
{
    return printer.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

/// A label printer reached directly at socket://host:port (9100 when no port is given).
PrinterDestination directDestination(const QString &printer, QString *host, quint16 *port)
{
    const QUrl url(printer);
    if (!url.isValid() || url.host().isEmpty() || url.port(9100) <= 0)
        throw data::Failure::refusal(
            QCoreApplication::translate("Printing", "The printer address \"%1\" is not of the form socket://host:port.").arg(printer));
    *host = url.host();
    *port = quint16(url.port(9100));
    PrinterDestination destination;
    destination.name = printer;
    destination.raw = true;
    return destination;
}

void sendDirect(const QString &printer, const QString &host, quint16 port, const QByteArray &document)
{
    constexpr int timeoutMs = 30000;
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const auto failed = [&] {
        return data::Failure(QCoreApplication::translate("Printing", "The printer \"%1\" cannot be reached: %2").arg(printer, socket.errorString()));
    };
    if (!socket.waitForConnected(timeoutMs))
        throw failed();
    if (socket.write(document) != document.size())
        throw failed();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            throw failed();
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
}

/// The media to ask CUPS for: a standard size by its name (a sheet also when it is a little
/// off); otherwise the label's own size, width across the head, which CUPS matches to the
/// driver's size of those dimensions or takes as a custom size.
QString mediaName(const QSizeF &media, bool roll)
{
    const QPageSize standard(media, QPageSize::Millimeter, QString(),
                             roll ? QPageSize::ExactMatch : QPageSize::FuzzyMatch);
    if (standard.id() != QPageSize::Custom)
        return standard.key();
    return QStringLiteral("Custom.%1x%2mm").arg(mmText(media.width()), mmText(media.height()));
}

void checkControls(const Template &tpl, const QString &templateName, const QList<Control> &controls,
                   const std::vector<Record> &records, bool useRecords, double dotsPerMm)
{
    forEachBarcodeData(controls, records, useRecords,
                       [&](const Control &control, const QString &data, const Record &values, size_t) {
        const QRectF rect = controlRectMm(tpl, control).normalized();
        const QString symbology = resolveSymbology(control.symbology, data);
        const int needed = minimumModuleDots(symbology, dotsPerMm);
        const int module = moduleDots(symbology, data, rect.width(), rect.height(), dotsPerMm);
        if (module >= needed)
            return;
        const BarcodeSymbol symbol = encodeBarcode(symbology, data);
        const double neededMm = symbol.width * needed / dotsPerMm;
        const QString goods = recordGoods(values);
        const QString dpi = QString::number(qRound(dotsPerMm * 25.4));
        const QString what = goods.isEmpty()
            ? QCoreApplication::translate("Printing", "The barcode \"%1\" (%2)").arg(data, symbologyTitle(symbology))
            : QCoreApplication::translate("Printing", "The barcode \"%1\" (%2) of the goods %3").arg(data, symbologyTitle(symbology), goods);
        throw data::Failure::refusal(
            QCoreApplication::translate("Printing", "%1 cannot be printed readably with the template \"%2\" at %3 dpi: its smallest "
               "readable module is %4 dots, which needs a barcode %5 mm wide, but the template "
               "gives it %6 mm.")
                .arg(what, templateName, dpi)
                .arg(needed)
                .arg(mmText(neededMm), mmText(rect.width())));
    });
}

/// True when @p destination has a range of custom sizes that holds @p mediaMm.
bool takesCustomSize(const PrinterDestination &destination, const QSizeF &mediaMm)
{
    for (const QRectF &range : destination.mediaMm)
        if (range.width() > 0 && range.height() > 0 && mediaMm.width() >= range.left() - 0.01
            && mediaMm.width() <= range.right() + 0.01 && mediaMm.height() >= range.top() - 0.01
            && mediaMm.height() <= range.bottom() + 0.01)
            return true;
    return false;
}

/// The destination named @p printer with what is needed to lay out labels for it.
struct Target
{
    PrinterDestination destination;
    QString host;
    quint16 port = 0;
    PrinterLanguage language = PrinterLanguage::Driver;
    int dpi = 0;
};

Target targetOf(const Template &tpl, const QString &printer, const LabelPrinterSettings &settings)
{
    Target target;
    target.destination = isDirect(printer) ? directDestination(printer, &target.host, &target.port)
                                           : usablePrinter(printer);
    // The template's own language first, then the installation's; a raw destination cannot
    // take a page description, so it gets ZPL, the language most label printers speak.
    const std::optional<PrinterLanguage> language =
        tpl.printer.language.isEmpty() ? settings.language : printerLanguageFromText(tpl.printer.language);
    target.language = language.value_or(PrinterLanguage::Driver);
    if (target.destination.raw && target.language == PrinterLanguage::Driver)
        target.language = PrinterLanguage::Zpl;
    target.dpi = target.destination.dpiX > 0 ? target.destination.dpiX : settings.dpi;
    return target;
}

} // namespace

LabelPrinterSettings LabelPrinterSettings::load(const QString &dir, const QString &printer)
{
    LabelPrinterSettings s;
    const data::IniFile ini(QDir(dir).filePath(QStringLiteral("install.ini")), QStringLiteral("UTF-8"));
    const QString general = QStringLiteral("printer");
    const QString own = QStringLiteral("printer ") + printer;
    const auto value = [&](const char *key) {
        const QString name = QLatin1String(key);
        return ini.readText(own, name, ini.readText(general, name, QString())).trimmed();
    };
    const auto bad = [&](const char *key, const QString &text) {
        return data::Failure(QCoreApplication::translate("Printing", "The printer setting %1=%2 in %3 is not valid.")
                                 .arg(QLatin1String(key), text, QDir::toNativeSeparators(ini.path())));
    };

    if (const QString text = value("language"); !text.isEmpty()) {
        s.language = printerLanguageFromText(text);
        if (!s.language)
            throw bad("language", text);
    }
    if (const QString text = value("dpi"); !text.isEmpty()) {
        bool ok = false;
        s.dpi = text.toInt(&ok);
        if (!ok || s.dpi < 72 || s.dpi > 2400)
            throw bad("dpi", text);
    }
    if (const QString text = value("gap_mm"); !text.isEmpty()) {
        bool ok = false;
        s.gapMm = text.toDouble(&ok);
        if (!ok || !std::isfinite(s.gapMm) || s.gapMm < 0 || s.gapMm > 50)
            throw bad("gap_mm", text);
    }
    if (const QString text = value("darkness"); !text.isEmpty()) {
        bool ok = false;
        s.darkness = text.toInt(&ok);
        if (!ok || s.darkness < 0 || s.darkness > 30)
            throw bad("darkness", text);
    }
    return s;
}

int minimumModuleDots(const QString &symbology, double dotsPerMm)
{
    const QString name = symbology.trimmed().toLower();
    const double floorMm = name == u"code128" || name == u"code39" ? 0.19 : 0.25;
    // A hair of tolerance: 0.25 mm at 203 dpi is 1.998 dots, and 2 dots is the accepted floor.
    return std::max(1, int(std::ceil(floorMm * dotsPerMm - 0.05)));
}

int moduleDots(const QString &symbology, const QString &data, double widthMm, double heightMm,
               double dotsPerMm)
{
    const BarcodeSymbol symbol = encodeBarcode(symbology, data);
    if (symbol.width <= 0 || symbol.height <= 0)
        return 0;
    // As the renderer chooses it: the largest whole number of dots whose symbol, quiet zones
    // included, fits the control's width (and for 2-D symbols its height).
    double fit = widthMm * dotsPerMm / symbol.width;
    if (symbol.twoDimensional)
        fit = std::min(fit, heightMm * dotsPerMm / symbol.height);
    return int(std::floor(fit + 1e-9));
}

void checkBarcodeModules(const Template &tpl, const QString &templateName,
                         const std::vector<Record> &records, double dotsPerMm)
{
    checkControls(tpl, templateName, tpl.controls, records, true, dotsPerMm);
    checkControls(tpl, templateName, tpl.floating, records, false, dotsPerMm);
}

PrintedJob printOnPrinter(TLabelReport &report, const QString &printer,
                          const LabelPrinterSettings &settings, int copies)
{
    copies = std::max(copies, 1);
    const Template &tpl = report.definition();
    const Target target = targetOf(tpl, printer, settings);
    const PrinterDestination &destination = target.destination;

    PrintedJob job;
    job.language = target.language;
    job.dpi = target.dpi;
    const double dotsPerMm = job.dpi / 25.4;

    const QSizeF feed = feedPageSizeMm(tpl);
    const QSizeF media = isRollLabel(tpl)
        ? feed
        : QSizeF(std::min(feed.width(), feed.height()), std::max(feed.width(), feed.height()));
    if (destination.maxMediaMm.isValid()
        && (media.width() > destination.maxMediaMm.width() + 0.5
            || media.height() > destination.maxMediaMm.height() + 0.5))
        throw data::Failure::refusal(
            QCoreApplication::translate("Printing", "The label of the template \"%1\" (%2 × %3 mm) is larger than the largest media of the "
               "printer \"%4\" (%5 × %6 mm).")
                .arg(report.templateName(), mmText(media.width()), mmText(media.height()), printer,
                     mmText(destination.maxMediaMm.width()), mmText(destination.maxMediaMm.height())));

    // A driver queue gets the label's own media; one without it would print the label on
    // whatever media it has, scaled or cut.
    if (job.language == PrinterLanguage::Driver && !destination.takesMedia(media))
        throw data::Failure::refusal(
                QCoreApplication::translate("Printing", "The printer \"%1\" has no media of %2 × %3 mm for the labels of the template \"%4\".")
                    .arg(printer, mmText(media.width()), mmText(media.height()), report.templateName()));

    const std::vector<Record> &records = report.recordset().records();
    checkBarcodeModules(tpl, report.templateName(), records, dotsPerMm);
    // An empty run would only feed a blank label.
    if (records.empty())
        return job;

    job.warnings = gs1Warnings(tpl, records, job.dpi);
    QByteArray document;
    if (job.language == PrinterLanguage::Driver) {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        if (isRollLabel(tpl)) {
            // A label printer's driver places the page on its grid where the page's size puts
            // it, and drawn bar edges would be rounded there into wider or narrower bars. The
            // 1-bit bitmap of the printer's own dots on a page of the label's exact size is
            // imaged dot for dot as the raw languages send it.
            job.pages = writeCheckedPdf(report, buffer, job.dpi, settings.skipUnreadable, &job.skipped);
        } else {
            QPdfWriter writer(&buffer);
            writer.setResolution(job.dpi);
            writer.setCreator(QStringLiteral("Barcode labels"));
            job.pages = report.render(&writer, DisplayMode::Print);
        }
    } else {
        const LabelCommandSettings commands{job.dpi, settings.gapMm, settings.darkness};
        const auto label = job.language == PrinterLanguage::Zpl ? zplLabel : tsplLabel;
        // Copies of one goods item paint equal images one after another: each run of them is
        // one label with the printer's own copy count, which is exact on a label printer.
        QImage previous;
        int run = 0;
        const auto flush = [&] {
            if (run > 0)
                document += label(previous, run * copies, commands);
        };
        job.pages = renderCheckedBitmaps(report, job.dpi, settings.skipUnreadable, &job.skipped, [&](const QImage &image) {
            if (run > 0 && image == previous) {
                ++run;
                return;
            }
            flush();
            previous = image;
            run = 1;
        });
        flush();
    }
    job.bytes = document.size();

    const QString title = report.templateName().isEmpty() ? QStringLiteral("labels") : report.templateName();
    if (isDirect(printer)) {
        sendDirect(printer, target.host, target.port, document);
        return job;
    }
    QList<std::pair<QString, QString>> options;
    if (job.language == PrinterLanguage::Driver) {
        const QString mediaOption = mediaName(media, isRollLabel(tpl));
        options.append({QStringLiteral("media"), mediaOption});
        // CUPS turns a custom media into the driver's PageSize in whole points (40 mm becomes
        // 113 pt of 113.386), and the page would then be centred on it a fraction of a dot
        // off: every dot one column over. The exact size in points keeps the dots in place.
        // Only where the driver has custom sizes that take the label: elsewhere CUPS matches
        // the media to one of the driver's own sizes.
        if (mediaOption.startsWith(QLatin1String("Custom.")) && takesCustomSize(destination, media))
            options.append({QStringLiteral("PageSize"), exactCustomPageSize(media)});
        // The page is the printer's media dot for dot: scaling it to a driver's printable area
        // would resample the bars. Labels leave in the order of the run, even where a driver
        // would stack office pages in reverse (driverless label printers among them).
        options.append({QStringLiteral("print-scaling"), QStringLiteral("none")});
        options.append({QStringLiteral("outputorder"), QStringLiteral("normal")});
        if (copies > 1)
            options.append({QStringLiteral("copies"), QString::number(copies)});
    }
    job.jobId = submitJob(printer, title, document,
                          job.language == PrinterLanguage::Driver ? QStringLiteral("application/pdf")
                                                                  : QStringLiteral("application/vnd.cups-raw"),
                          options);
    return job;
}

PrintedJob writePdfAsPrinted(TLabelReport &report, const QString &path, const QString &printer,
                             const LabelPrinterSettings &settings)
{
    const Target target = targetOf(report.definition(), printer, settings);
    checkBarcodeModules(report.definition(), report.templateName(), report.recordset().records(), target.dpi / 25.4);
    PrintedJob job;
    job.dpi = target.dpi;
    job.language = target.language;
    job.warnings = gs1Warnings(report.definition(), report.recordset().records(), target.dpi);
    // Written through a temporary file: a failed export leaves an existing file as it was.
    QSaveFile file(path);
    const auto failed = [&] {
        return data::Failure(QCoreApplication::translate("Printing", "The PDF file \"%1\" cannot be written: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    if (isRollLabel(report.definition())) {
        job.pages = writeCheckedPdf(report, file, target.dpi, settings.skipUnreadable, &job.skipped);
    } else {
        QPdfWriter writer(&file);
        writer.setResolution(target.dpi);
        writer.setCreator(QStringLiteral("Barcode labels"));
        job.pages = report.render(&writer, DisplayMode::Print);
    }
    if (!file.commit())
        throw failed();
    job.bytes = QFileInfo(path).size();
    return job;
}

} // namespace labels
