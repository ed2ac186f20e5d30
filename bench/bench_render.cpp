// bench_render: renders an A4 sheet layout of 40 × 30 mm labels (four text fields and an
// EAN-13) to PDF and prints, per case, labels per second, peak memory and the PDF's size.
//
//   bench_render                 runs every case, each in a process of its own, so that the
//                                peak memory of one case is not inherited by the next
//   bench_render CASE [DIR]      runs one case: distinct-1000, distinct-10000, copies-10000
//
// Each case prints one line of key=value pairs, which bench/glabels_compare.sh reads.

#include "labels/LabelReport.h"
#include "labels/Template.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Run without arguments, the program starts itself once per entry in the table below, passing the
// entry's name, and copies each child's output line to its own. Given a name, it runs that one
// case in the same process: it fills a report with records, reads the peak memory, times the PDF
// export alone, and reads the peak again. The two memory figures are only comparable in that
// order, because a process's peak never falls. The parent returns 1 if a child crashed or returned
// a non-zero code.
struct Case
{
    const char *name;
    int labels;
    bool distinct;
};

// Each name is both the command-line argument that selects the case and the base name of its PDF.
constexpr Case cases[] = {
    {"distinct-1000", 1000, true},
    {"distinct-10000", 10000, true},
    {"copies-10000", 10000, false},
};

// What content means depends on kind: for FieldText it is the name of a field, for the other kinds
// it is literal text, which may carry placeholders such as [#编码#].
labels::Control text(labels::ControlKind kind, double left, double top, double width,
                     double height, const QString &content, double pointSize, bool bold = false)
{
    labels::Control c;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    if (kind == labels::ControlKind::FieldText)
        c.field = content;
    else
        c.text = content;
    c.font.pointSize = pointSize;
    c.font.bold = bold;
    return c;
}

labels::Template benchTemplate()
{
    labels::Template t;
    t.unit = labels::Unit::Millimetre;
    t.paper = {QStringLiteral("A4"), 210, 297, false, 5, 13.5, 5, 13.5};
    // Five columns of 40 mm fill the 210 mm width less two 5 mm margins, and nine rows of 30 mm
    // fill the 297 mm height less two of 13.5 mm, so a sheet holds 45 labels with no gaps.
    t.layout = {40, 30, 5, 9, 0, 0, 0};
    // runCase sets its values by these names and the controls refer to them, so a renamed field
    // has to change in all three places.
    t.fields = QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"),
                           QStringLiteral("销售价"), QStringLiteral("条码")};
    labels::Control barcode;
    barcode.kind = labels::ControlKind::Barcode;
    barcode.left = 1;
    // The lowest text line ends at 8.5 + 3.5 = 12 mm, where the barcode starts; it ends at 29 mm,
    // 1 mm above the label's edge.
    barcode.top = 12;
    barcode.width = 38;
    barcode.height = 17;
    barcode.field = QStringLiteral("条码");
    barcode.symbology = QStringLiteral("ean13");
    barcode.font.pointSize = 6;
    t.controls = {
        text(labels::ControlKind::FieldText, 1, 1, 38, 4, QStringLiteral("名称"), 8, true),
        text(labels::ControlKind::MergeText, 1, 5, 19, 3.5, QStringLiteral("编码 [#编码#]"), 6),
        text(labels::ControlKind::MergeText, 20, 5, 19, 3.5, QStringLiteral("规格 [#规格#]"), 6),
        text(labels::ControlKind::MergeText, 1, 8.5, 38, 3.5, QStringLiteral("￥[#销售价#]"), 8, true),
        barcode,
    };
    return t;
}

/// A valid EAN-13 for goods number @p i.
QString ean13(int i)
{
    const QString digits = QStringLiteral("69%1").arg(i, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int d = 0; d < 12; ++d)
        sum += digits.at(d).digitValue() * (d % 2 ? 3 : 1);
    // For goods 0 the digits are 690000000000, the weighted sum is 6 + 9 × 3 = 33 and the check
    // digit is 7. The outer % 10 turns a result of 10 into 0 when the sum is a multiple of ten.
    return digits + QString::number((10 - sum % 10) % 10);
}

int runCase(const Case &c, const QString &dir)
{
    labels::TLabelReport report;
    report.setDefinition(benchTemplate());
    report.PrepareRecordset();
    labels::LabelRecordset &set = report.DetailGrid().Recordset();
    for (int i = 0; i < c.labels; ++i) {
        // The copies case still appends a full record per label, but each carries the data of
        // goods 0.
        const int n = c.distinct ? i : 0;
        set.Append();
        report.FieldByName(QStringLiteral("编码"))->setText(QStringLiteral("SP%1").arg(n, 6, 10, QLatin1Char('0')));
        report.FieldByName(QStringLiteral("名称"))->setText(QStringLiteral("康师傅冰红茶 %1号").arg(n));
        report.FieldByName(QStringLiteral("规格"))->setText(QStringLiteral("500ml×%1").arg(n % 24 + 1));
        // Prices repeat after 100 goods, from 2.50 to 101.50; goods 123 gets 25.50 and, one line
        // above, the size 500ml×4.
        report.FieldByName(QStringLiteral("销售价"))->setText(QString::number(2.5 + n % 100, 'f', 2));
        report.FieldByName(QStringLiteral("条码"))->setText(ean13(n));
        set.Post();
    }

    // The records are the input; what rendering adds on top of them is the engine's own memory.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const long recordsRssKb = usage.ru_maxrss;

    const QString pdf = dir + QStringLiteral("/%1.pdf").arg(QLatin1String(c.name));
    QElapsedTimer timer;
    timer.start();
    report.exportPdf(pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;

    getrusage(RUSAGE_SELF, &usage);
    std::printf("case=%s labels=%d pages=%d seconds=%.3f labels_per_second=%.0f peak_rss_kb=%ld "
                "records_rss_kb=%ld pdf_bytes=%lld\n",
                c.name, c.labels, report.pageCount(), seconds, c.labels / seconds, usage.ru_maxrss,
                recordsRssKb,
                static_cast<long long>(QFileInfo(pdf).size()));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2) {
        // The platform has to be chosen before QGuiApplication is constructed. Offscreen lets the
        // case run without a display, and a value already set by the caller is kept.
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                        : qgetenv("QT_QPA_PLATFORM"));
        QGuiApplication app(argc, argv);
        QTemporaryDir temporary;
        // Without a DIR argument the PDF goes to the temporary directory and is deleted with it
        // when main returns; with one, the PDF stays there.
        const QString dir = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
        for (const Case &c : cases)
            if (qstrcmp(argv[1], c.name) == 0)
                return runCase(c, dir);
        std::fprintf(stderr, "bench_render: unknown case %s\n", argv[1]);
        return 2;
    }

    QCoreApplication app(argc, argv);
    int status = 0;
    for (const Case &c : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(c.name)});
        // Waiting without a limit also keeps the cases one after another, so they don't compete
        // for the processor.
        child.waitForFinished(-1);
        std::fputs(child.readAllStandardOutput().constData(), stdout);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            status = 1;
    }
    return status;
}
