#include "LookupBench.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsCsv.h"
#include "data/GoodsRows.h"
#include "data/OdbcBaseline.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace bench {

namespace {

double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

/// The peak resident memory from here on, above what is resident now: memory freed earlier is
/// given back first, and the kernel's high-water mark is reset.
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_before = statusMegabytes("VmRSS");
    }
    /// -1 when the kernel does not reset the mark.
    double aboveStart() const { return m_reset ? statusMegabytes("VmHWM") - m_before : -1; }

private:
    double m_before = 0;
    bool m_reset = false;
};

/// The CPU time of this process in ms: what its own work costs, whatever else the machine runs.
double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series
{
    std::vector<double> times;
    std::vector<double> cpu;
    double firstRows = 1e300;  ///< the best time to the first rows
    double peak = 0;           ///< the largest peak of the runs, MB

    double wall() const { return median(times); }
    double cpuTime() const { return median(cpu); }
};

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// A stream that drops what is written and notes when the first row arrives after the header.
struct FirstRowSink
{
    const QElapsedTimer *clock = nullptr;
    qint64 writes = 0;
    double firstRow = -1;
};

ssize_t sinkWrite(void *cookie, const char *, size_t size)
{
    auto *sink = static_cast<FirstRowSink *>(cookie);
    // Unbuffered, the header comes in the first write and each row in one of its own.
    if (++sink->writes == 2)
        sink->firstRow = msSince(*sink->clock);
    return ssize_t(size);
}

void plainRead(const LookupSource &source, const data::GoodsQuery &query, Series &series, qint64 *rows)
{
    {
        const PeakMemory peak;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuMilliseconds();
        *rows = data::plainOdbcScan(source.connectionText, query.sql, query.binds);
        series.times.push_back(msSince(clock));
        series.cpu.push_back(cpuMilliseconds() - cpuStart);
        series.peak = std::max(series.peak, peak.aboveStart());
    }
}

void commandLine(const LookupSource &source, const data::GoodsQuery &query, Series &series)
{
    {
        const PeakMemory peak;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuMilliseconds();
        FirstRowSink sink;
        sink.clock = &clock;
        // Unbuffered: each row reaches the sink as the command line writes it.
        std::FILE *out = fopencookie(&sink, "w", cookie_io_functions_t{nullptr, sinkWrite, nullptr, nullptr});
        setvbuf(out, nullptr, _IONBF, 0);
        {
            data::Connection connection;
            connection.setConnectionText(source.connectionText);
            connection.open();
            data::writeGoodsCsv(connection, query, out);
        }
        std::fclose(out);
        series.times.push_back(msSince(clock));
        series.cpu.push_back(cpuMilliseconds() - cpuStart);
        series.firstRows = std::min(series.firstRows, sink.firstRow);
        series.peak = std::max(series.peak, peak.aboveStart());
    }
}

void window(const LookupSource &source, const data::GoodsQuery &query, Series &series, double *bytesPerRow)
{
    ui::GoodsListView view;
    view.resize(1235, 600);
    view.show();
    QLabel info;
    ui::GoodsFiller filler;
    {
        view.goodsModel()->replaceRows(data::GoodsRows());
        const PeakMemory peak;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuMilliseconds();
        data::Connection connection;
        connection.setConnectionText(source.connectionText);
        connection.open();
        data::Query qryZT(&connection);
        QEventLoop loop;
        QObject::connect(&filler, &ui::GoodsFiller::fillFinished, &loop, &QEventLoop::quit);
        filler.fill(qryZT, connection, query, *view.goodsModel(), &view, &info);
        // The list as it is painted when the look-up's handler has returned.
        view.grab();
        series.firstRows = std::min(series.firstRows, msSince(clock));
        if (filler.isFilling())
            loop.exec();
        series.times.push_back(msSince(clock));
        series.cpu.push_back(cpuMilliseconds() - cpuStart);
        series.peak = std::max(series.peak, peak.aboveStart());
        const data::GoodsRows &rows = view.goodsModel()->rows();
        *bytesPerRow = rows.isEmpty() ? 0 : double(rows.bytesHeld()) / double(rows.size());
    }
    view.goodsModel()->replaceRows(data::GoodsRows());
}

} // namespace

double residentMegabytes()
{
    return statusMegabytes("VmRSS");
}

void measureLookup(const LookupSource &source, const data::GoodsQuery &query, int runs)
{
    const QByteArray titleBytes = source.title.toLocal8Bit();
    const char *title = titleBytes.constData();
    try {
        qint64 rows = 0;
        // Warms the file cache, the server and the driver.
        data::plainOdbcScan(source.connectionText, query.sql, query.binds);
        // The three in turn, so that a load on the machine that comes and goes weighs on each
        // alike.
        Series plain, cli, list;
        double bytesPerRow = 0;
        for (int i = 0; i < runs; ++i) {
            plainRead(source, query, plain, &rows);
            commandLine(source, query, cli);
            window(source, query, list, &bytesPerRow);
        }
        const double base = plain.wall();
        const double baseCpu = plain.cpuTime();
        std::printf("%s: %lld rows, median of %d runs, login included; wall time and, in brackets, this process's CPU time\n",
                    title, rows, runs);
        std::printf("%s:   plain ODBC read   %8.1f ms         (%7.1f ms)                         peak %7.1f MB\n", title,
                    base, baseCpu, plain.peak);
        std::printf("%s:   command line      %8.1f ms x%.2f  (%7.1f ms x%.2f)  first row %6.1f ms  peak %7.1f MB\n",
                    title, cli.wall(), cli.wall() / base, cli.cpuTime(), cli.cpuTime() / baseCpu, cli.firstRows,
                    cli.peak);
        std::printf("%s:   window, last row  %8.1f ms x%.2f  (%7.1f ms x%.2f)  first rows painted %6.1f ms  peak %7.1f MB"
                    "  rows held %.0f bytes/row\n",
                    title, list.wall(), list.wall() / base, list.cpuTime(), list.cpuTime() / baseCpu, list.firstRows,
                    list.peak, bytesPerRow);
        std::printf("%s:   goals: x1.10 or less; rows held 250 bytes/row or less\n", title);
        if (source.streaming)
            std::printf("%s:   streaming driver: first rows goal <= 50 ms\n", title);
        std::fflush(stdout);
    } catch (const data::Failure &failure) {
        std::printf("%s: failed: %s\n", title, failure.what());
    }
}

} // namespace bench
