// bench_print: printing roll labels (40 × 30 mm, name, price and an EAN-13) on a private CUPS
// scheduler whose printers are socket sinks on 127.0.0.1, and prints per case the time from
// the call to the last byte at the printer's port and to the print job's end (completed in
// CUPS, as the job follows it; the job runs on a worker thread as in the window), the
// bytes per label the queue receives from the program and the printer from the queue, and
// the time to the first byte of a one-label job. Then the cost of reading every barcode back
// from the printed bitmap, per label, beside the time to render the label.
//
//   bench_print        runs every case once
//
// Cases:
//   driver   the 203-dpi queue of CUPS's Zebra ZPL driver, laid out on the printer's grid
//   raw      a raw queue, the labels sent as ZPL by the program itself
//   qt       the same 203-dpi queue through Qt's own printing on its 1,200-dpi grid, as
//            every job was printed before the printer's grid was known

#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/LabelBitmap.h"
#include "printing/LabelPrinter.h"
#include "printing/ReadBack.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/QtPrinting.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

QString ean13(int n)
{
    QString digits = QStringLiteral("690%1").arg(n, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

void load(labels::TLabelReport &report, int count)
{
    labels::Template tpl;
    for (const auto &entry : labels::standardTemplates())
        if (entry.first == QStringLiteral("热敏标签40x30"))
            tpl = entry.second;
    report.LoadFromStr(labels::templateToText(tpl));
    report.PrepareRecordset();
    report.setTemplateName(QStringLiteral("热敏标签40x30"));
    labels::LabelRecordset &records = report.DetailGrid().Recordset();
    for (int i = 0; i < count; ++i) {
        records.Append();
        report.FieldByName(QStringLiteral("名称"))->setText(QStringLiteral("货品 %1").arg(i));
        report.FieldByName(QStringLiteral("销售价"))->setText(QStringLiteral("%1.50").arg(i % 100));
        report.FieldByName(QStringLiteral("条码"))->setText(ean13(i));
        records.Post();
    }
}

struct Figures
{
    double firstByteMs = 0;  ///< a job's end at the sink, for the one-label job
    double lastByteMs = 0;
    double completedMs = -1;  ///< the job's end as the print job tells it (completed); -1 for Qt's
    qint64 bytes = 0;         ///< what the printer's port received
    qint64 queueBytes = 0;    ///< what the program sent to the queue
};

/// Waits until @p sink has received a stream; returns the milliseconds since @p timer started.
double waitForStream(const testsupport::SocketSink &sink, const QElapsedTimer &timer)
{
    while (sink.streams().isEmpty()) {
        if (timer.elapsed() > 300000)
            return -1;
        QThread::msleep(2);
    }
    return timer.nsecsElapsed() / 1e6;
}

Figures runCase(const QString &queue, testsupport::SocketSink &sink, bool viaQt, int count)
{
    labels::TLabelReport report;
    load(report, count);
    sink.clear();
    QElapsedTimer timer;
    timer.start();
    Figures f;
    if (viaQt) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue);
        testsupport::printThroughQt(report, &printer);
        f.lastByteMs = waitForStream(sink, timer);
    } else {
        // The job runs on a worker, as the window runs it, and is followed to its end there
        // while this thread watches the printer's port.
        std::atomic<double> completed{-1};
        labels::PrintedJob job;
        QString failure;
        std::thread worker([&] {
            try {
                job = labels::printOnPrinter(report, queue, labels::LabelPrinterSettings());
                if (job.end == labels::JobEnd::Completed)
                    completed = timer.nsecsElapsed() / 1e6;
            } catch (const data::Failure &e) {
                failure = e.message();
            }
        });
        f.lastByteMs = waitForStream(sink, timer);
        worker.join();
        if (!failure.isEmpty())
            std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        f.completedMs = completed;
        f.queueBytes = job.bytes;
    }
    for (const QByteArray &stream : sink.streams())
        f.bytes += stream.size();
    return f;
}

/// Renders @p count labels as the printer's bitmaps and reads their barcodes back: the
/// milliseconds per label of each.
void readBackCost(int count)
{
    labels::TLabelReport report;
    load(report, count);
    std::vector<QImage> bitmaps;
    QElapsedTimer timer;
    timer.start();
    report.renderImages(203, 203, [&](const QImage &image) { bitmaps.push_back(labels::labelBitmap(image)); });
    const double renderMs = timer.nsecsElapsed() / 1e6 / count;
    labels::LabelReadBack readBack(report.definition(), report.recordset().records(), 203 / 25.4);
    timer.restart();
    int unread = 0;
    for (size_t page = 0; page < bitmaps.size(); ++page)
        unread += int(readBack.checkPage(bitmaps[page], int(page)).size());
    const double readMs = timer.nsecsElapsed() / 1e6 / count;
    std::printf("case=readback labels=%d render_ms_per_label=%.3f readback_ms_per_label=%.3f readback_share=%.2f unread=%d\n",
                count, renderMs, readMs, readMs / renderMs, unread);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testsupport::CupsServer cups;
    qputenv("CUPS_SERVER", cups.server().toUtf8());
    testsupport::SocketSink zebra, raw;
    cups.addQueue(QStringLiteral("Zebra203"), zebra.uri(), QStringLiteral("drv:///sample.drv/zebra.ppd"));
    cups.addQueue(QStringLiteral("RawZpl"), raw.uri());

    struct Row
    {
        const char *name;
        const char *queue;
        testsupport::SocketSink *sink;
        bool viaQt;
    };
    const Row rows[] = {{"driver", "Zebra203", &zebra, false},
                        {"raw", "RawZpl", &raw, false},
                        {"qt", "Zebra203", &zebra, true}};
    constexpr int labelCount = 100;
    for (const Row &row : rows) {
        const Figures many = runCase(QString::fromLatin1(row.queue), *row.sink, row.viaQt, labelCount);
        const Figures one = runCase(QString::fromLatin1(row.queue), *row.sink, row.viaQt, 1);
        std::printf("case=%s labels=%d last_byte_ms=%.0f job_completed_ms=%.0f queue_bytes_per_label=%lld "
                    "bytes_per_label=%lld one_label_ms=%.0f\n",
                    row.name, labelCount, many.lastByteMs, many.completedMs,
                    static_cast<long long>(many.queueBytes / labelCount), static_cast<long long>(many.bytes / labelCount),
                    one.lastByteMs);
        std::fflush(stdout);
    }
    readBackCost(labelCount);
    return 0;
}
