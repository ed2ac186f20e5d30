// bench_limits: one label at the limits a template may reach, rendered to a PDF in memory.
//
//   bench_limits text       eight text boxes of 4,000 characters each (the 32,000 of a template)
//   bench_limits pictures   two distinct pictures of 16 million pixels each (the 32 million)
//   bench_limits name MB KIND  one label of every starter template whose goods name (名称) is
//                          MB megabytes of text: KIND cjk (汉字 without blanks), words (words
//                          with spaces) or word (one long word), as a look-up may bring it
//   bench_limits            all of them, each in a process of its own, so that peak memory is its own
//
// Each case prints one line: the case, the time to load and render one label, peak memory.

#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/Template.h"
#include "labels/TemplateText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

labels::Template limitTemplate(bool pictures)
{
    labels::Template t;
    t.unit = labels::Unit::Millimetre;
    t.paper = {QStringLiteral("Custom"), 100, 80, false, 0, 0, 0, 0};
    t.layout = {100, 80, 1, 1, 0, 0, 0};
    for (int i = 0; i < (pictures ? 2 : 8); ++i) {
        labels::Control c;
        c.kind = pictures ? labels::ControlKind::Image : labels::ControlKind::TextBox;
        c.left = (i % 4) * 25.0;
        c.top = (i / 4) * 40.0;
        c.width = 25;
        c.height = 40;
        if (pictures) {
            QImage image(4000, 4000, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 120, 200));
            QBuffer buffer(&c.image);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        } else {
            QString text;
            while (text.size() < 4000)
                text += QStringLiteral("货品名称 Goods name %1 ").arg(text.size());
            c.text = text.left(4000);
            c.wordWrap = true;
            c.shrinkToFit = true;  // the slowest layout: the font is fitted to the box
            c.font.pointSize = 6;
        }
        t.controls.append(c);
    }
    return t;
}

int runCase(const char *name)
{
    const bool pictures = std::strcmp(name, "pictures") == 0;
    const QString text = labels::templateToText(limitTemplate(pictures));
    QElapsedTimer timer;
    timer.start();
    labels::TLabelReport report;
    if (!report.LoadFromStr(text)) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(report.lastError()));
        return 1;
    }
    report.PrepareRecordset();
    report.DetailGrid().Recordset().Append();
    report.DetailGrid().Recordset().Post();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        report.render(&writer, labels::DisplayMode::Print);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("case=%s template_chars=%lld load_and_render_ms=%.0f peak_rss_kb=%ld pdf_bytes=%lld\n", name,
                static_cast<long long>(text.size()), ms, usage.ru_maxrss, static_cast<long long>(pdf.size()));
    return 0;
}

QString longName(int megabytes, const QString &kind)
{
    const QString piece = kind == QLatin1String("cjk")     ? QStringLiteral("冰红茶柠檬味饮料")
        : kind == QLatin1String("words")                   ? QStringLiteral("Iced lemon tea ")
                                                           : QStringLiteral("Icedlemontea");
    const qsizetype chars = qsizetype(megabytes) * 1024 * 1024 / 2;  // UTF-16: two bytes a character
    QString name;
    name.reserve(chars);
    while (name.size() < chars)
        name += piece;
    name.truncate(chars);
    return name;
}

/// One label of each starter template with a goods name of @p megabytes, printed to a PDF in
/// memory; prints the slowest template's time.
int runName(int megabytes, const QString &kind)
{
    const QString name = longName(megabytes, kind);
    double slowest = 0;
    QString slowestTemplate;
    for (const auto &[title, tpl] : labels::standardTemplates()) {
        QElapsedTimer timer;
        timer.start();
        labels::TLabelReport report;
        if (!report.LoadFromStr(labels::templateToText(tpl))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(report.lastError()));
            return 1;
        }
        report.PrepareRecordset();
        report.DetailGrid().Recordset().Append();
        if (labels::LabelField *field = report.FieldByName(QStringLiteral("名称")))
            field->setText(name);
        report.DetailGrid().Recordset().Post();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setResolution(300);
            report.render(&writer, labels::DisplayMode::Print);
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > slowest) {
            slowest = ms;
            slowestTemplate = title;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("case=name name_mb=%d kind=%s slowest_template=\"%s\" one_label_ms=%.0f peak_rss_kb=%ld\n", megabytes,
                qPrintable(kind), qPrintable(slowestTemplate), slowest, usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "name") == 0)
        return runName(std::atoi(argv[2]), QString::fromLatin1(argv[3]));
    if (argc > 1)
        return runCase(argv[1]);
    QList<QStringList> cases{{QStringLiteral("text")}, {QStringLiteral("pictures")}};
    for (const char *megabytes : {"1", "16"})
        for (const char *kind : {"cjk", "words", "word"})
            cases.append({QStringLiteral("name"), QString::fromLatin1(megabytes), QString::fromLatin1(kind)});
    int status = 0;
    for (const QStringList &arguments : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}
