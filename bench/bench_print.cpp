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
//
// Then the streaming figures, for 2,000 and 10,000 labels sent as ZPL to a printer reached at
// socket:// (a port of this program's own that reads as fast as the network takes it and
// answers ~HS as a ready printer that has printed everything): the time from the call to the
// first byte of the first label at the printer's port as a share of the whole run, and the
// cost per label of that printer path against a plain PDF of the same labels
// (TLabelReport::exportPdf). Last, the peak memory of a run of 1,000, 10,000 and 100,000
// labels, each in a process of its own (bench_print --memory N): the process's peak resident
// size, and the share of it the records of the run take before printing starts. The driver
// queue's streaming figures (case=stream-driver) are taken in the full run only, beside the
// scheduler it needs.
//
//   bench_print --stream   the streaming figures only
//   BENCH_TRACE=1 bench_print --memory N   one memory run, with the memory at each stage and
//                                          every tenth of the labels

#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/TemplateText.h"
#include "printing/LabelBitmap.h"
#include "printing/LabelPrinter.h"
#include "printing/ReadBack.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDriver.h"
#include "testsupport/PrintServers.h"
#include "testsupport/PrinterStreams.h"
#include "testsupport/QtPrinting.h"
#include "testsupport/TcpPort.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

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

/// A label printer's port for the streaming figures: reads everything, notes when the first
/// label's first byte ("^XA") came, and answers each ~HS as a ready printer holding nothing.
class FastPrinter
{
public:
    FastPrinter()
    {
        m_socket = testsupport::listenOnLoopback(m_port, "bench printer");
        m_thread = std::thread([this] { serve(); });
    }
    ~FastPrinter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_port); }
    /// Starts timing a run: the first byte's time is taken against @p timer.
    void arm(const QElapsedTimer *timer)
    {
        m_timer = timer;
        m_firstLabelMs = -1;
        m_bytes = 0;
    }
    double firstLabelMs() const { return m_firstLabelMs; }
    qint64 bytes() const { return m_bytes; }

private:
    void serve()
    {
        static const QByteArray ready = "\x02" "030,0,0,0240,000,0,0,0,000,0,0,0\x03\r\n"
                                        "\x02" "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"
                                        "\x02" "1234,0\x03\r\n";
        while (!m_stop) {
            pollfd listening{m_socket, POLLIN, 0};
            if (::poll(&listening, 1, 100) <= 0)
                continue;
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray tail;  // the last bytes read, for a ~HS split between reads
            std::vector<char> buffer(256 * 1024);
            for (;;) {
                const ssize_t n = ::read(connection, buffer.data(), buffer.size());
                if (n <= 0)
                    break;
                const QByteArray chunk(buffer.data(), qsizetype(n));
                if (m_firstLabelMs < 0 && chunk.contains("^XA"))
                    m_firstLabelMs = m_timer->nsecsElapsed() / 1e6;
                m_bytes += n;
                const QByteArray seen = tail + chunk;
                for (qsizetype at = seen.indexOf("~HS"); at >= 0; at = seen.indexOf("~HS", at + 3))
                    if (at + 3 > tail.size())
                        ::send(connection, ready.constData(), size_t(ready.size()), MSG_NOSIGNAL);
                tail = seen.right(2);
            }
            ::close(connection);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    const QElapsedTimer *m_timer = nullptr;
    std::atomic<double> m_firstLabelMs{-1};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};

labels::LabelPrinterSettings zplSettings()
{
    labels::LabelPrinterSettings settings;
    settings.driver = labels::printerDriver(QStringLiteral("zpl"));
    settings.jobWaitS = 60;
    return settings;
}

/// The streaming figures for @p count labels.
void streamFigures(FastPrinter &printer, int count)
{
    labels::TLabelReport report;
    load(report, count);
    QElapsedTimer timer;
    timer.start();
    printer.arm(&timer);
    labels::PrintJob job(printer.uri(), zplSettings());
    job.print(report);
    const double runMs = timer.nsecsElapsed() / 1e6;
    const double firstMs = printer.firstLabelMs();

    labels::TLabelReport plain;
    load(plain, count);
    QTemporaryDir dir;
    timer.restart();
    plain.exportPdf(dir.filePath(QStringLiteral("plain.pdf")), labels::DisplayMode::Print);
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    std::printf("case=stream labels=%d run_ms=%.0f first_label_byte_ms=%.1f first_byte_share=%.3f "
                "printer_ms_per_label=%.3f plain_pdf_ms_per_label=%.3f ratio_to_plain_pdf=%.2f bytes_per_label=%lld\n",
                count, runMs, firstMs, firstMs / runMs, runMs / count, pdfMs / count, runMs / pdfMs,
                static_cast<long long>(printer.bytes() / count));
    std::fflush(stdout);
}

/// The same for a CUPS driver queue: the labels as a PDF of 1-bit pages streamed to the
/// scheduler, timed until CUPS has accepted the whole document (the program's own part; the
/// driver's filters then image it). The first byte is the first page written to CUPS.
void streamDriverFigures(const QString &queue, int count)
{
    labels::TLabelReport report;
    load(report, count);
    QElapsedTimer timer;
    timer.start();
    double firstMs = -1;
    labels::PrintJob job(queue, labels::LabelPrinterSettings());
    job.setWaitForEnd(false);
    job.setProgressHandler([&](const labels::PrintProgress &p) {
        if (firstMs < 0 && p.sent > 0)
            firstMs = timer.nsecsElapsed() / 1e6;
    });
    const labels::PrintedJob done = job.print(report);
    const double runMs = timer.nsecsElapsed() / 1e6;
    labels::TLabelReport plain;
    load(plain, count);
    QTemporaryDir dir;
    timer.restart();
    plain.exportPdf(dir.filePath(QStringLiteral("plain.pdf")), labels::DisplayMode::Print);
    const double pdfMs = timer.nsecsElapsed() / 1e6;
    std::printf("case=stream-driver labels=%d run_ms=%.0f first_page_to_cups_ms=%.1f first_byte_share=%.3f "
                "printer_ms_per_label=%.3f plain_pdf_ms_per_label=%.3f ratio_to_plain_pdf=%.2f queue_bytes_per_label=%lld\n",
                count, runMs, firstMs, firstMs / runMs, runMs / count, pdfMs / count, runMs / pdfMs,
                static_cast<long long>(done.bytes / count));
    std::fflush(stdout);
}

/// A kilobyte figure of /proc/self/status ("VmHWM", "VmRSS").
long statusKb(const char *name)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
            kb = std::atol(line + length + 1);
    std::fclose(status);
    return kb;
}

/// bench_print --memory N: one run of N labels in this process, then its peak memory.
int memoryRun(int count)
{
    FastPrinter printer;
    labels::TLabelReport report;
    load(report, count);
    const long loadedKb = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    printer.arm(&timer);
    labels::PrintJob job(printer.uri(), zplSettings());
    int lastTold = 0;
    job.setProgressHandler([&](const labels::PrintProgress &p) {
        static int stage = -1;
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && (p.made >= lastTold + count / 10 || int(p.stage) != stage)) {
            stage = int(p.stage);
            lastTold = p.made;
            std::printf("trace stage=%d made=%d sent=%d rss_mb=%.1f hwm_mb=%.1f\n", int(p.stage), p.made, p.sent, statusKb("VmRSS") / 1024.0, statusKb("VmHWM") / 1024.0);
        }
    });
    job.print(report);
    std::printf("case=memory labels=%d peak_rss_mb=%.1f records_loaded_rss_mb=%.1f run_ms=%.0f\n", count,
                statusKb("VmHWM") / 1024.0, loadedKb / 1024.0, timer.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    return 0;
}

void memoryFigures(const char *program)
{
    for (const int count : {1000, 10000, 100000}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("--memory"), QString::number(count)});
        child.waitForFinished(-1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--memory")
        return memoryRun(arguments.at(2).toInt());
    if (arguments.size() == 2 && arguments.at(1) == u"--stream") {
        FastPrinter printer;
        for (const int count : {2000, 10000})
            streamFigures(printer, count);
        memoryFigures(argv[0]);
        return 0;
    }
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
    FastPrinter printer;
    for (const int count : {2000, 10000}) {
        streamFigures(printer, count);
        streamDriverFigures(QStringLiteral("Zebra203"), count);
    }
    memoryFigures(argv[0]);
    return 0;
}
