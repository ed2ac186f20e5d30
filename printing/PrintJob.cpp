#include "printing/PrintJob.h"

#include "data/Failure.h"
#include "labels/Gs1Standing.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "printing/CupsJob.h"
#include "printing/DirectPrinter.h"
#include "printing/LabelBitmap.h"
#include "printing/LabelPipe.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterDriver.h"
#include "printing/ReadBack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <thread>

namespace labels {

namespace {

QString mmText(double mm)
{
    return QString::number(std::round(mm * 100) / 100, 'g', 10);
}

/// Thrown from inside the rendering when the job is cancelled; caught by print().
struct Cancelled
{
};

/// Thrown from inside the rendering when the sender stopped taking labels (it failed).
struct Stopped
{
};

/// The goods of a run as messages name them: the first few, and how many more.
QString goodsOf(const std::vector<Record> &records)
{
    QStringList goods;
    int more = 0;
    for (const Record &record : records) {
        const QString text = recordGoods(record);
        if (text.isEmpty() || goods.contains(text))
            continue;
        if (goods.size() < 3)
            goods << text;
        else
            ++more;
    }
    if (goods.isEmpty())
        return QCoreApplication::translate("PrintJob", "no goods");
    const QString list = goods.join(QCoreApplication::translate("PrintJob", ", "));
    return more > 0 ? QCoreApplication::translate("PrintJob", "%1 and %n more", nullptr, more).arg(list) : list;
}

/// The media a template's page needs, width across the head: a roll label as it is fed, a
/// sheet as the portrait paper.
QSizeF mediaOf(const Template &tpl)
{
    const QSizeF feed = feedPageSizeMm(tpl);
    return isRollLabel(tpl) ? feed
                            : QSizeF(std::min(feed.width(), feed.height()), std::max(feed.width(), feed.height()));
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

/// The reason of a job's end as CUPS gives it: its reasons in the clerk's words, then the
/// printer's own message ("Backend returned status 1 (failed)").
QString endReason(const CupsJobState &state)
{
    QStringList parts;
    if (const QString words = cupsReasonText(state.printerReasons + state.jobReasons); !words.isEmpty())
        parts << words;
    for (const QString &message : {state.jobMessage, state.printerMessage, state.askError})
        if (!message.isEmpty() && !parts.contains(message))
            parts << message;
    if (parts.isEmpty())
        return QCoreApplication::translate("PrintJob", "CUPS gives no reason");
    return parts.join(QCoreApplication::translate("PrintJob", ", "));
}

} // namespace

PrintJob::PrintJob(const QString &printer, const LabelPrinterSettings &settings)
    : m_printer(printer), m_target(printer, settings)
{
}

PrintJob::~PrintJob() = default;

void PrintJob::setCopies(int copies)
{
    m_copies = std::max(copies, 1);
}

bool PrintJob::rollPrinter() const
{
    return m_target.rollPrinter();
}

const PrinterDriver &PrintJob::driverFor(const TLabelReport &report) const
{
    return m_target.driver(report.definition().printer.language);
}

int PrintJob::dpiFor(const TLabelReport &report) const
{
    return m_target.dpi(report.definition().printer.language);
}

QString PrintJob::mediaMisfit(const TLabelReport &report) const
{
    const Template &tpl = report.definition();
    const QString &name = report.templateName();
    const QString goods = goodsOf(report.recordset().records());
    const QSizeF media = mediaOf(tpl);
    if (!isRollLabel(tpl) && rollPrinter())
        return QCoreApplication::translate("PrintJob", "The template \"%1\" is a sheet of %2 × %3 mm, but the printer \"%4\" is a label printer fed "
                  "from a roll; the labels of %5 would waste the roll. Choose a roll template or a sheet printer.")
            .arg(name, mmText(media.width()), mmText(media.height()), m_printer, goods);
    const QSizeF largest = m_destination.maxMediaMm;
    if (largest.isValid() && (media.width() > largest.width() + 0.5 || media.height() > largest.height() + 0.5))
        return QCoreApplication::translate("PrintJob", "The label of the template \"%1\" (%2 × %3 mm) is larger than the largest media of the printer "
                  "\"%4\" (%5 × %6 mm), for the labels of %7.")
            .arg(name, mmText(media.width()), mmText(media.height()), m_printer, mmText(largest.width()),
                 mmText(largest.height()), goods);
    // A driver queue gets the label's own media; one without it would print the label on
    // whatever media it has, scaled or cut.
    if (!driverFor(report).speaksToDevice && !m_destination.takesMedia(media))
        return QCoreApplication::translate("PrintJob", "The printer \"%1\" has no media of %2 × %3 mm for the labels of the template \"%4\" (%5).")
            .arg(m_printer, mmText(media.width()), mmText(media.height()), name, goods);
    return QString();
}

void PrintJob::checkPrinter() const
{
    if (!m_direct)
        checkUsable(m_destination);
}

void PrintJob::check(const TLabelReport &report) const
{
    checkPrinter();
    const PrinterDriver &driver = driverFor(report);
    if (driver.maxDarkness >= 0 && m_settings.darkness > driver.maxDarkness)
        throw data::Failure::printerRefusal(
            QCoreApplication::translate("PrintJob", "The darkness %1 set for the printer \"%2\" is beyond what %3 printers take (0–%4); the template "
               "\"%5\" was not printed.")
                .arg(m_settings.darkness)
                .arg(m_printer, driver.title)
                .arg(driver.maxDarkness)
                .arg(report.templateName()));
    if (!m_forceMedia)
        if (const QString misfit = mediaMisfit(report); !misfit.isEmpty())
            throw data::Failure::printerRefusal(misfit);
    // Skipping, the goods whose barcodes are too fine are left out of the run instead.
    if (!skipsTooFine(report))
        checkBarcodeModules(report.definition(), report.templateName(), report.recordset().records(),
                            dpiFor(report) / 25.4, m_printer);
}

bool PrintJob::skipsTooFine(const TLabelReport &report) const
{
    return m_skipUnreadable && isRollLabel(report.definition());
}

CheckedRun PrintJob::checkedRun(const TLabelReport &report, int dpi) const
{
    CheckedRun run;
    run.dpi = dpi;
    run.skipUnreadable = m_skipUnreadable;
    run.shiftDots = QPoint(m_settings.offsetXDots(dpi), m_settings.offsetYDots(dpi));
    run.offsetMm = QPointF(m_settings.offsetXMm, m_settings.offsetYMm);
    run.printer = m_printer;
    if (skipsTooFine(report)) {
        const std::vector<Record> &records = report.recordset().records();
        for (const TooFineBarcode &barcode :
             tooFineBarcodes(report.definition(), report.templateName(), records, dpi / 25.4, m_printer)) {
            if (barcode.records.empty())  // a barcode of the page: no label would do
                throw data::Failure::printerRefusal(barcode.message);
            for (const size_t record : barcode.records) {
                UnreadableLabel label;
                label.record = record;
                label.goods = barcode.goods;
                label.reason = barcode.message;
                run.leftOut.push_back(label);
            }
        }
    }
    return run;
}

PrintProgress PrintJob::progress() const
{
    std::lock_guard lock(m_progressMutex);
    return m_progress;
}

void PrintJob::publish(const PrintProgress &progress)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_progress = progress;
    }
    if (m_progressHandler)
        m_progressHandler(progress);
}

int PrintJob::makeLabels(TLabelReport &report, const PrinterDriver &driver, int dpi,
                         const std::function<void(QByteArray bytes, int labels)> &push,
                         std::vector<UnreadableLabel> *skipped, const std::function<void()> &firstFailure)
{
    PrintProgress progress = this->progress();
    progress.stage = PrintProgress::Stage::Making;
    publish(progress);
    const Template &tpl = report.definition();
    int index = 0;
    // Each page as it is made, as the 1-bit bitmap the printer gets, once its barcodes have
    // read back: a cancel stops the making here.
    const auto made = [&] {
        if (m_cancel)
            throw Cancelled();
        ++index;
        PrintProgress now = this->progress();
        now.made = std::min(now.total, index * labelsPerPage(tpl) * m_copies);
        publish(now);
    };
    CheckedRun run = checkedRun(report, dpi);
    run.firstFailure = firstFailure;

    if (!driver.encode) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const auto take = [&buffer, &bytes] {
            QByteArray piece = bytes;
            buffer.seek(0);
            bytes.clear();
            return piece;
        };
        if (isRollLabel(tpl)) {
            // The label's 1-bit bitmap on a page of its exact size: the driver images it dot
            // for dot as the printers' own languages send it, at whatever offset its grid puts
            // the page, where drawn bar edges would be rounded into wider or narrower bars.
            // The document goes to the local scheduler page by page: its images are
            // compressed fast rather than small.
            BitmapPdfWriter pdf(&buffer, feedPageSizeMm(tpl), dpi, run.shiftDots, 1);
            const int pages = renderCheckedBitmaps(report, run, skipped, [&](const QImage &bitmap) {
                made();
                pdf.addPage(bitmap);
                push(take(), m_copies);
            });
            pdf.finish();
            push(take(), 0);
            return pages;
        }
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setCreator(QStringLiteral("Barcode labels"));
        const int pages = report.render(&writer, DisplayMode::Print);
        progress = this->progress();
        progress.made = progress.total;
        publish(progress);
        buffer.close();
        push(bytes, progress.total);
        return pages;
    }

    // Copies of one goods item paint equal images one after another: each run of them is one
    // label with the printer's own copy count, which is exact on a label printer.
    // A sheet of several labels is one format; its labels are the records on it.
    const LabelReadBack layout(tpl, report.recordset().records(), dpi / 25.4);
    const bool roll = labelsPerPage(tpl) == 1;
    int page = 0;
    QImage previous;
    int copies = 0;
    int labels = 0;
    const auto flush = [&] {
        if (copies == 0)
            return;
        push(driver.encode(previous, copies * m_copies, dpi, m_settings), labels * m_copies);
        copies = 0;
        labels = 0;
    };
    const int pages = renderCheckedBitmaps(report, run, skipped, [&](const QImage &bitmap) {
        made();
        const int onPage = roll ? 1 : int(layout.recordsOfPage(page).second);
        ++page;
        if (copies > 0 && sameBitmap(bitmap, previous)) {
            ++copies;
            labels += onPage;
            return;
        }
        flush();
        previous = bitmap;
        copies = 1;
        labels = onPage;
    });
    flush();
    return pages;
}

QList<std::pair<QString, QString>> PrintJob::queueOptions(const PrinterDriver &driver, const TLabelReport &report) const
{
    const Template &tpl = report.definition();
    QList<std::pair<QString, QString>> options;
    if (!driver.speaksToDevice) {
        const QString media = mediaName(mediaOf(tpl), isRollLabel(tpl));
        options.append({QStringLiteral("media"), media});
        // CUPS turns a custom media into the driver's PageSize in whole points (40 mm becomes
        // 113 pt of 113.386) and centres the page on it, every dot then a column over. Where
        // the driver has custom sizes that take the label, its exact size keeps the dots.
        if (media.startsWith(QLatin1String("Custom.")) && takesCustomSize(m_destination, mediaOf(tpl)))
            options.append({QStringLiteral("PageSize"), exactCustomPageSize(mediaOf(tpl))});
        // The page is the printer's media dot for dot: scaling it to a driver's printable area
        // would resample the bars. Labels leave in the order of the run, even where a driver
        // would stack office pages in reverse (driverless label printers among them).
        options.append({QStringLiteral("print-scaling"), QStringLiteral("none")});
        options.append({QStringLiteral("outputorder"), QStringLiteral("normal")});
        if (m_copies > 1)
            options.append({QStringLiteral("copies"), QString::number(m_copies)});
        // The installation's speed, through the driver's own option where it has one.
        if (m_settings.speed > 0)
            if (const std::optional<DriverOption> speed = speedOption(m_destination.name))
                if (const QString choice = speedChoice(*speed, m_settings.speed); !choice.isEmpty())
                    options.append({speed->keyword, choice});
    }
    return options;
}

PrintedJob PrintJob::print(TLabelReport &report)
{
    const std::vector<Record> &records = report.recordset().records();
    PrintProgress progress;
    progress.total = int(std::min<qint64>(qint64(records.size()) * m_copies, std::numeric_limits<int>::max()));
    publish(progress);

    // However the job ends, a failure included, the last progress says it has ended.
    const auto atEnd = qScopeGuard([this] {
        PrintProgress last = this->progress();
        if (last.stage != PrintProgress::Stage::Ended) {
            last.stage = PrintProgress::Stage::Ended;
            publish(last);
        }
    });
    PrintedJob done;
    const PrinterDriver &driver = driverFor(report);
    done.language = driver.key;
    done.dpi = dpiFor(report);
    done.labels = progress.total;
    const auto ended = [&](JobEnd end) {
        done.end = end;
        PrintProgress last = this->progress();
        last.stage = PrintProgress::Stage::Ended;
        publish(last);
        return done;
    };
    check(report);
    // An empty run would only feed a blank label.
    if (records.empty())
        return ended(JobEnd::Empty);
    done.warnings = gs1Warnings(report.definition(), records, done.dpi);

    // The labels go to the printer as they are made: a sender on a thread of its own takes
    // them from a bounded pipe and writes them to CUPS or to the printer, while this thread
    // makes the next ones. This thread alone publishes the progress; the sender's counts are
    // taken over as it goes.
    LabelPipe pipe;
    std::atomic<int> sent{0};      // labels CUPS or the printer took
    std::atomic<int> printed{-1};  // labels the printer said it printed
    std::atomic<bool> sendEnded{false};
    bool sendCompleted = false;
    std::exception_ptr sendError;
    std::unique_ptr<CupsJob> queueJob;
    std::thread sender;
    const auto refresh = [&] {
        PrintProgress now = this->progress();
        now.sent = sent;
        now.printed = printed;
        // Sending has begun once the printer took something, while later labels are made.
        if (now.sent > 0 && now.stage == PrintProgress::Stage::Making)
            now.stage = PrintProgress::Stage::Sending;
        publish(now);
    };

    DirectJob direct;
    direct.printer = m_printer;
    direct.host = m_host;
    direct.port = m_port;
    direct.driver = &driver;
    direct.nextPiece = [&pipe](QByteArray *piece) { return pipe.pop(piece); };
    direct.waitS = m_settings.jobWaitS;
    direct.labelsWithin = [&pipe](qint64 taken) { return pipe.labelsWithin(taken); };
    direct.labelsOfLastFormats = [&pipe](int formats) { return pipe.labelsOfLast(formats); };
    // The run's labels: as planned while they are made, then those made (less any left out).
    std::atomic<int> total{progress.total};
    direct.labels = [&total] { return total.load(); };
    direct.progress = [&](qint64 taken) {
        sent = pipe.labelsWithin(taken);
        pipe.settle(taken);
    };
    direct.printed = [&printed](int count) { printed = count; };
    direct.cancelled = [this, &pipe] { return m_cancel.load() || pipe.closed(); };

    const auto startSender = [&] {
        if (!m_direct) {
            const QString title = report.templateName().isEmpty() ? QStringLiteral("labels") : report.templateName();
            queueJob = std::make_unique<CupsJob>(m_destination, title, driver.documentFormat, queueOptions(driver, report));
            done.jobId = queueJob->id();
            PrintProgress now = this->progress();
            now.jobId = done.jobId;
            publish(now);
        }
        sender = std::thread([&] {
            try {
                if (m_direct) {
                    // Every label's count is known once the making ends; until then the
                    // printer is not asked for what it printed.
                    sendCompleted = sendDirect(direct);
                } else {
                    qint64 written = 0;
                    QByteArray piece;
                    while (pipe.pop(&piece)) {
                        if (m_cancel)
                            break;
                        queueJob->write(piece);
                        written += piece.size();
                        sent = pipe.labelsWithin(written);
                        pipe.settle(written);
                    }
                    // A document not finished is dropped with its job: nothing of it prints.
                    if (!m_cancel && !pipe.closed()) {
                        queueJob->finish();
                        sendCompleted = true;
                    }
                }
            } catch (...) {
                sendError = std::current_exception();
            }
            pipe.close();
            sendEnded = true;
        });
    };
    const auto push = [&](QByteArray bytes, int labels) {
        if (!sender.joinable())
            startSender();
        if (!pipe.push(std::move(bytes), labels, refresh))
            throw Stopped();
        refresh();
    };
    const auto awaitSender = [&] {
        while (sender.joinable() && !sendEnded) {
            QThread::msleep(20);
            refresh();
        }
        if (sender.joinable())
            sender.join();
        refresh();
    };

    // Declared after everything the sender uses, so that however print() leaves, the sender
    // has ended before any of it goes.
    const auto stopSender = qScopeGuard([&] {
        pipe.close();
        if (sender.joinable())
            sender.join();
    });
    try {
        done.pages = makeLabels(report, driver, done.dpi, push, &done.skipped, [&pipe] { pipe.close(); });
        total = pipe.labels();
        pipe.finish();
    } catch (const Cancelled &) {
        pipe.close();
        awaitSender();
        return ended(JobEnd::Cancelled);
    } catch (const Stopped &) {
        awaitSender();
        if (sendError)
            std::rethrow_exception(sendError);
        return ended(JobEnd::Cancelled);
    } catch (const data::Failure &failure) {
        pipe.close();
        awaitSender();
        // A label refused while the run was made: the ones before it went to a printer
        // reached directly already (a CUPS job not finished is dropped whole).
        if (m_direct && sent > 0)
            throw data::Failure(QCoreApplication::translate("PrintJob", "%1\nThe first %2 labels of the run had already gone to the printer \"%3\" and may print.")
                                    .arg(failure.message())
                                    .arg(int(sent))
                                    .arg(m_printer));
        throw;
    }
    // The labels left out are not part of the job.
    progress = this->progress();
    progress.total = pipe.labels();
    progress.made = std::min(progress.made, progress.total);
    done.labels = progress.total;
    if (progress.sent > 0 || progress.stage == PrintProgress::Stage::Making)
        progress.stage = PrintProgress::Stage::Sending;
    publish(progress);
    awaitSender();
    done.bytes = pipe.bytes();
    done.printed = printed;
    if (sendError)
        std::rethrow_exception(sendError);
    if (!sendCompleted || m_cancel)
        return ended(JobEnd::Cancelled);
    if (m_direct) {
        progress = this->progress();
        progress.sent = progress.total;
        publish(progress);
        return ended(JobEnd::Completed);
    }

    progress = this->progress();
    progress.sent = progress.total;
    progress.stage = PrintProgress::Stage::Printing;
    publish(progress);
    if (!m_waitForEnd)
        return ended(JobEnd::Accepted);
    // CUPS counts the pages its filters make; a raw job's labels are counted by no one.
    const double perImpression = driver.speaksToDevice || done.pages <= 0
        ? 0.0
        : double(progress.total) / m_copies / done.pages;
    return follow(*queueJob, done, perImpression);
}

PrintedJob PrintJob::follow(CupsJob &job, PrintedJob done, double labelsPerImpression)
{
    const QDeadlineTimer deadline(qint64(m_settings.jobWaitS) * 1000);
    PrintProgress progress = this->progress();
    const auto printedOf = [&](const CupsJobState &state) {
        if (state.completed())
            return progress.total;
        // Only a printer's own count says labels printed; the pages CUPS's filters made
        // may all lie in a buffer that never reached the paper.
        if (!m_destination.reportsImpressions || labelsPerImpression <= 0 || state.impressions < 0)
            return -1;
        return std::min(progress.total, int(std::floor(state.impressions * labelsPerImpression + 1e-9)));
    };
    for (;;) {
        const CupsJobState state = job.state();
        progress.printed = printedOf(state);
        progress.state = cupsReasonText(state.printerReasons + state.jobReasons);
        if (progress.state.isEmpty())
            progress.state = state.printerMessage;
        done.printed = progress.printed;
        if (m_cancel) {
            job.cancel();
            done.end = JobEnd::Cancelled;
            progress.stage = PrintProgress::Stage::Ended;
            publish(progress);
            return done;
        }
        if (state.completed()) {
            done.end = JobEnd::Completed;
            progress.stage = PrintProgress::Stage::Ended;
            publish(progress);
            return done;
        }
        if (state.gone)
            throw data::Failure(
                QCoreApplication::translate("PrintJob", "The printing system no longer knows job %2 on the printer \"%1\", so "
                                                        "how it ended is not known (it may be set to keep no job history).")
                    .arg(m_printer)
                    .arg(done.jobId),
                state.askError);
        const bool timedOut = deadline.hasExpired();
        if (state.ended() || state.stalled() || timedOut) {
            progress.stage = PrintProgress::Stage::Ended;
            publish(progress);
            const QString reason = endReason(state);
            QString message;
            if (state.jobState == 8)
                message = QCoreApplication::translate("PrintJob", "The printer \"%1\" did not print job %2: the printing system aborted it (%3).");
            else if (state.jobState == 7)
                message = QCoreApplication::translate("PrintJob", "Job %2 on the printer \"%1\" was cancelled (%3).");
            else if (state.stalled())
                message = QCoreApplication::translate("PrintJob", "The printer \"%1\" stopped before job %2 was printed (%3). The job waits in the queue "
                             "and prints when the printer is started again.");
            else
                message = QCoreApplication::translate("PrintJob", "Job %2 on the printer \"%1\" had not ended after %n second(s) (%3). It stays in the queue.",
                             nullptr, m_settings.jobWaitS);
            message = message.arg(m_printer).arg(done.jobId).arg(reason);
            message += QLatin1Char(' ')
                + (progress.printed >= 0 ? QCoreApplication::translate("PrintJob", "%1 of %2 labels were printed.").arg(progress.printed).arg(progress.total)
                                         : QCoreApplication::translate("PrintJob", "How many of its %1 labels were printed is not known.").arg(progress.total));
            throw data::Failure(message, reason);
        }
        publish(progress);
        for (int slice = 0; slice < 5 && !m_cancel && !deadline.hasExpired(); ++slice)
            QThread::msleep(50);
    }
}

PrintedJob PrintJob::writePdf(TLabelReport &report, const QString &path)
{
    PrintedJob done;
    const int dpi = dpiFor(report);
    done.dpi = dpi;
    done.language = driverFor(report).key;
    // The PDF shows what the printer would image: the same checks as printing, but the
    // printer's state does not matter, since nothing is sent.
    if (!m_forceMedia)
        if (const QString misfit = mediaMisfit(report); !misfit.isEmpty())
            throw data::Failure::printerRefusal(misfit);
    if (!skipsTooFine(report))
        checkBarcodeModules(report.definition(), report.templateName(), report.recordset().records(), dpi / 25.4,
                            m_printer);
    done.warnings = gs1Warnings(report.definition(), report.recordset().records(), dpi);
    // Written through a temporary file: a failed export leaves an existing file as it was.
    QSaveFile file(path);
    const auto failed = [&] {
        return data::Failure(QCoreApplication::translate("Printing", "The PDF file \"%1\" cannot be written: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    try {
        if (isRollLabel(report.definition())) {
            const CheckedRun run = checkedRun(report, dpi);
            BitmapPdfWriter pdf(&file, feedPageSizeMm(report.definition()), dpi, run.shiftDots);
            done.pages = renderCheckedBitmaps(report, run, &done.skipped, [&](const QImage &bitmap) {
                if (m_cancel)
                    throw Cancelled();
                pdf.addPage(bitmap);
            });
            pdf.finish();
        } else {
            QPdfWriter writer(&file);
            writer.setResolution(dpi);
            writer.setCreator(QStringLiteral("Barcode labels"));
            done.pages = report.render(&writer, DisplayMode::Print);
        }
    } catch (const Cancelled &) {
        file.cancelWriting();
        done.end = JobEnd::Cancelled;
        return done;
    }
    if (!file.commit())
        throw failed();
    done.end = JobEnd::Completed;
    done.bytes = QFileInfo(path).size();
    return done;
}

} // namespace labels
