/*
 * Lays out a test label in code instead of loading a template, and prints it through the ordinary
 * report and print job. The template is built with an empty text first, because the text quotes a
 * resolution the job works out from the report. The text box is then found by name and filled, and
 * a single record is added before printing.
 */
#include "printing/CalibrationLabel.h"

#include "labels/LabelReport.h"
#include "printing/PrinterSettings.h"

#include <QCoreApplication>

#include <algorithm>

namespace labels {

namespace {

Control shape(ControlKind kind, double left, double top, double width, double height)
{
    Control c;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.lineWidth = 0.3;
    return c;
}

} // namespace

Template calibrationTemplate(QSizeF labelMm, const QString &text)
{
    Template t;
    t.unit = Unit::Millimetre;
    t.paper.name = QStringLiteral("Custom");
    t.paper.width = t.layout.labelWidth = labelMm.width();
    t.paper.height = t.layout.labelHeight = labelMm.height();
    const double w = labelMm.width();
    const double h = labelMm.height();
    // The cross spans at most half the shorter side: 60 × 40 mm gives arms of 5 mm, 30 × 12 mm
    // gives 12 / 4 = 3 mm.
    const double arm = std::min(5.0, std::min(w, h) / 4);
    t.controls = {
        shape(ControlKind::Box, 1, 1, w - 2, h - 2),
        shape(ControlKind::Line, w / 2 - arm, h / 2, 2 * arm, 0),
        shape(ControlKind::Line, w / 2, h / 2 - arm, 0, 2 * arm),
    };
    Control label;
    label.kind = ControlKind::TextBox;
    label.name = QStringLiteral("CalibrationText");
    label.left = 2;
    label.top = 2;
    label.width = w - 4;
    // Ends the box 0.5 mm above the cross: with h = 40 and arm = 5 it is 12.5 high and reaches
    // 14.5, the cross starting at 15. The floor of 2 keeps the height positive on a low label.
    label.height = std::max(2.0, h / 2 - arm - 2.5);
    label.text = text;
    label.font.pointSize = std::clamp(h / 6, 4.0, 9.0);
    label.textAlign = AlignHCenter | AlignVCenter;
    label.wordWrap = true;
    label.shrinkToFit = true;
    t.controls.append(label);
    return t;
}

QString calibrationText(int dpi, const LabelPrinterSettings &settings)
{
    // Zero is a darkness of its own and only a negative value means the printer's default, while
    // for the speed zero means the default too.
    const QString darkness = settings.darkness >= 0 ? QString::number(settings.darkness) : QStringLiteral("打印机默认");
    const QString speed = settings.speed > 0 ? QString::number(settings.speed) : QStringLiteral("打印机默认");
    return QStringLiteral("%1 dpi  偏移 X %2 mm  Y %3 mm\n浓度 %4  速度 %5")
        .arg(dpi)
        .arg(settings.offsetXMm, 0, 'f', 1)
        .arg(settings.offsetYMm, 0, 'f', 1)
        .arg(darkness, speed);
}

PrintedJob printCalibrationLabel(const QString &printer, const LabelPrinterSettings &settings, QSizeF labelMm)
{
    PrintJob job(printer, settings);
    TLabelReport report;
    report.definition() = calibrationTemplate(labelMm, QString());
    report.setTemplateName(QStringLiteral("校准标签"));
    // The text names the grid the label is laid out on, which the job knows once it has the
    // printer.
    if (Control *text = report.ControlByName(QStringLiteral("CalibrationText")))
        text->text = calibrationText(job.dpiFor(report), settings);
    report.PrepareRecordset();
    report.DetailGrid().Recordset().Append();
    report.DetailGrid().Recordset().Post();
    return job.print(report);
}

} // namespace labels
