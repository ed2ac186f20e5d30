// bench_limits: one label at the limits a template may reach, rendered to a PDF in memory.
//
//   bench_limits text       eight text boxes of 4,000 characters each (the 32,000 of a template)
//   bench_limits pictures   two distinct pictures of 16 million pixels each (the 32 million)
//   bench_limits            both, each in a process of its own, so that peak memory is its own
//
// Each case prints one line: the case, the time to load and render one label, peak memory.

#include "labels/LabelReport.h"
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1)
        return runCase(argv[1]);
    int status = 0;
    for (const char *name : {"text", "pictures"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(name)});
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}
