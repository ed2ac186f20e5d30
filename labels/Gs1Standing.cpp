/*
 * Works out how large a barcode's modules, bars and quiet zones come out on a printer's dot grid
 * and grades retail symbols by GS1's limits. measureBarcode encodes the data, lets placeBarcode
 * lay the symbol out and fills a BarcodeMeasure; measureText turns that into one line, and the
 * functions for warnings, summary and designer collect such lines. An encoding failure leaves
 * measureBarcode as data::Failure: the two that walk records pass over it, while
 * barcodeMeasureLines returns its message. measureText only prints the dpi it is given, so it must
 * be the one the measure was taken at.
 */
#include "labels/Gs1Standing.h"

#include "data/Failure.h"
#include "labels/Barcode.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

/// GS1's retail figures of one symbology: quiet zones in modules, bar height of the 80 % and
/// of the nominal (100 %) symbol.
struct RetailRule
{
    const char16_t *symbology;
    int quietLeft;
    int quietRight;
    double minimumHeightMm;
    double nominalHeightMm;
};

// The minimum height is 80 % of the nominal one: 0.8 × 22.85 = 18.28. ruleOf compares the names
// exactly, so they must be spelt as the encoder puts them in the symbol.
constexpr RetailRule retailRules[] = {
    {u"ean13", 11, 7, 18.28, 22.85},
    {u"upca", 9, 9, 18.28, 22.85},
    {u"ean8", 7, 7, 14.58, 18.23},
};

// The first three are 80 %, 200 % and 100 % of the nominal module. The thermal one is two dots at
// 203 dpi: 2 × 25.4 / 203 = 0.2502.
constexpr double kMinimumModuleMm = 0.264;
constexpr double kMaximumModuleMm = 0.660;
constexpr double kNominalModuleMm = 0.330;
constexpr double kThermalModuleMm = 0.25;

const RetailRule *ruleOf(const QString &symbology)
{
    for (const RetailRule &rule : retailRules)
        if (symbology == QStringView(rule.symbology))
            return &rule;
    return nullptr;
}

QString mm(double value)
{
    return QString::number(value, 'f', value < 1 ? 3 : 2);
}

} // namespace

BarcodePlacement placeBarcode(const BarcodeSymbol &symbol, const QRectF &rectMm, double dotsPerMm)
{
    BarcodePlacement placement;
    // Returns the default placement, 0 dots and an empty rect, before any of these is divided by.
    if (symbol.width <= 0 || symbol.height <= 0 || dotsPerMm <= 0)
        return placement;
    // As paintBarcode lays it out: the largest whole number of dots a module whose symbol fits
    // the rect (2-D symbols in both directions), at least 1, centred.
    double fit = rectMm.width() * dotsPerMm / symbol.width;
    if (symbol.twoDimensional)
        fit = std::min(fit, rectMm.height() * dotsPerMm / symbol.height);
    // A symbol 113 modules wide in 40 mm at 203 dpi has room for 40 × 7.992 / 113 = 2.83 dots a
    // module and gets 2; rounding up would overflow the rect. The 1e-9 keeps a fit computed a hair
    // below a whole number from losing a dot. With room for less than one dot the module stays at
    // 1 and the symbol overhangs.
    placement.moduleDots = std::max(1, int(std::floor(fit + 1e-9)));
    placement.moduleMm = placement.moduleDots / dotsPerMm;
    const double width = symbol.width * placement.moduleMm;
    if (symbol.twoDimensional) {
        const double height = symbol.height * placement.moduleMm;
        placement.symbolMm = QRectF(rectMm.center().x() - width / 2, rectMm.center().y() - height / 2, width, height);
    } else {
        placement.symbolMm = QRectF(rectMm.center().x() - width / 2, rectMm.top(), width, rectMm.height());
    }
    return placement;
}

BarcodeMeasure measureBarcode(const Template &tpl, const Control &control, const QString &data,
                              double dotsPerMm)
{
    const BarcodeSymbol symbol = encodeBarcode(control.symbology, data);
    const QRectF rect = controlRectMm(tpl, control).normalized();
    const BarcodePlacement placement = placeBarcode(symbol, rect, dotsPerMm);

    BarcodeMeasure measure;
    measure.symbology = symbol.symbology;
    measure.moduleDots = placement.moduleDots;
    measure.moduleMm = placement.moduleMm;
    // Looked up by the symbology the encoder reports, not by the control's setting, which may be
    // "auto".
    const RetailRule *rule = ruleOf(symbol.symbology);
    // Other symbologies leave with the module alone: bar height and quiet zones stay 0, the
    // standing NotRetail.
    if (!rule || symbol.bars.isEmpty())
        return measure;

    measure.barHeightMm = rect.height() - barcodeTextBandMm(symbol, rect.height(), control.showText, control.font);
    // Finds the outermost bar edges, in modules, because the symbol's own quiet zones lie outside
    // them and have to count as white.
    double first = symbol.width, last = 0;
    for (const QRectF &bar : symbol.bars) {
        first = std::min(first, bar.left());
        last = std::max(last, bar.right());
    }
    // The control paints nothing but the symbol, so its white counts; the label's edge ends it.
    const double labelWidth = tpl.layout.labelWidth * mmPerUnit(tpl.unit);
    const double whiteFrom = std::max(0.0, std::min(rect.left(), placement.symbolMm.left()));
    const double whiteTo = std::min(labelWidth, std::max(rect.right(), placement.symbolMm.right()));
    // With the control at 5 mm, the symbol at 10.86 mm and its first bar at module 11 of 0.2502
    // mm, the white is 10.86 + 2.75 - 5 = 8.61 mm. If the symbol overhangs the control, the white
    // starts at the symbol's own edge instead.
    measure.quietLeftMm = placement.symbolMm.left() + first * placement.moduleMm - whiteFrom;
    measure.quietRightMm = whiteTo - (placement.symbolMm.left() + last * placement.moduleMm);

    // Half a dot of slack: the printer's grid places every edge to within that.
    const double slack = 0.5 / dotsPerMm;
    // Takes the module and height to judge by as arguments, because the thermal branch asks for
    // nominal figures and not the measured module's. The height gets no share of the slack, only
    // room for rounding error.
    const auto shortOf = [&](double moduleMm, double heightMm) {
        QStringList reasons;
        if (measure.barHeightMm + 1e-6 < heightMm)
            reasons << QCoreApplication::translate("Gs1Standing", "the bars are %1 mm high, GS1 asks for %2 mm").arg(mm(measure.barHeightMm), mm(heightMm));
        if (measure.quietLeftMm + slack < rule->quietLeft * moduleMm)
            reasons << QCoreApplication::translate("Gs1Standing", "the quiet zone on the left is %1 mm, GS1 asks for %2 mm")
                           .arg(mm(measure.quietLeftMm), mm(rule->quietLeft * moduleMm));
        if (measure.quietRightMm + slack < rule->quietRight * moduleMm)
            reasons << QCoreApplication::translate("Gs1Standing", "the quiet zone on the right is %1 mm, GS1 asks for %2 mm")
                           .arg(mm(measure.quietRightMm), mm(rule->quietRight * moduleMm));
        return reasons;
    };

    const double x = measure.moduleMm;
    QStringList reasons;
    // The branches run from wide to narrow. A module that is too wide fails on that alone, with no
    // look at height or quiet zones.
    if (x > kMaximumModuleMm + 1e-6) {
        reasons << QCoreApplication::translate("Gs1Standing", "the module of %1 mm is wider than GS1's 0.660 mm").arg(mm(x));
    } else if (x + 1e-6 >= kMinimumModuleMm) {
        // Quiet zones grow with the real module: 3 dots at 203 dpi are 0.375 mm, so an EAN-13
        // needs 11 × 0.375 = 4.13 mm on the left. Any reason found here leads on to Fail below.
        reasons = shortOf(x, rule->minimumHeightMm);
        if (reasons.isEmpty()) {
            measure.standing = Gs1Standing::Pass;
            return measure;
        }
    } else if (x + slack / 4 >= kThermalModuleMm) {
        // The thermal allowance: 0.25 mm modules with the nominal symbol's height and quiet zones.
        reasons = shortOf(kNominalModuleMm, rule->nominalHeightMm);
        if (reasons.isEmpty()) {
            measure.standing = Gs1Standing::ThermalOnly;
            measure.reason = QCoreApplication::translate("Gs1Standing", "the module of %1 mm is below GS1's 0.264 mm, allowed for thermal printers only").arg(mm(x));
            return measure;
        }
        reasons.prepend(QCoreApplication::translate("Gs1Standing", "the module of %1 mm is below GS1's 0.264 mm").arg(mm(x)));
    } else {
        reasons << QCoreApplication::translate("Gs1Standing", "the module of %1 mm is below GS1's 0.264 mm").arg(mm(x));
    }
    measure.standing = Gs1Standing::Fail;
    measure.reason = reasons.join(QStringLiteral("；"));
    return measure;
}

QString gs1StandingText(Gs1Standing standing)
{
    switch (standing) {
    case Gs1Standing::NotRetail:
        break;
    case Gs1Standing::Pass:
        return QStringLiteral("合格");
    case Gs1Standing::ThermalOnly:
        return QStringLiteral("仅限热敏例外");
    case Gs1Standing::Fail:
        return QStringLiteral("不合格");
    }
    return QString();
}

QString measureText(const BarcodeMeasure &measure, int dpi)
{
    const QString symbology = symbologyTitle(measure.symbology);
    const QString module = mm(measure.moduleMm);
    if (measure.standing == Gs1Standing::NotRetail)
        return QCoreApplication::translate("Gs1Standing", "%1: %2 dot(s) a module (%3 mm at %4 dpi)")
            .arg(symbology).arg(measure.moduleDots).arg(module).arg(dpi);
    if (measure.reason.isEmpty())
        return QCoreApplication::translate("Gs1Standing", "%1: %2 dot(s) a module (%3 mm at %4 dpi), GS1 %5")
            .arg(symbology).arg(measure.moduleDots).arg(module).arg(dpi).arg(gs1StandingText(measure.standing));
    // Standing and reason go into one arg call, which fills %5 and %6 in a single pass, so a "%"
    // followed by a digit inside either text is not taken for a place marker.
    return QCoreApplication::translate("Gs1Standing", "%1: %2 dot(s) a module (%3 mm at %4 dpi), GS1 %5 (%6)")
        .arg(symbology).arg(measure.moduleDots).arg(module).arg(dpi).arg(gs1StandingText(measure.standing), measure.reason);
}

QStringList gs1Warnings(const Template &tpl, const std::vector<Record> &records, int dpi)
{
    // Each line once as it comes: a long run of goods that measure alike holds one line.
    QStringList warnings;
    // Answers quickly whether a line is known, while the list keeps the order of arrival.
    QSet<QString> seen;
    const auto visit = [&](const Control &control, const QString &data, const Record &, size_t) {
        try {
            const BarcodeMeasure measure = measureBarcode(tpl, control, data, dpi / 25.4);
            if (measure.standing != Gs1Standing::ThermalOnly && measure.standing != Gs1Standing::Fail)
                return;
            const QString line = measureText(measure, dpi);
            if (!seen.contains(line)) {
                seen.insert(line);
                warnings << line;
            }
        } catch (const data::Failure &) {
            // Refused by the encoding check, with its own message.
        }
    };
    forEachBarcodeData(tpl.controls, records, true, visit);
    forEachBarcodeData(tpl.floating, records, false, visit);
    return warnings;
}

QString barcodeSummary(const Template &tpl, const std::vector<Record> &records, int dpi)
{
    QStringList lines;
    const auto visit = [&](const Control &control, const QString &data, const Record &, size_t) {
        // A fourth line is collected only as the sign that there are more than three; after it the
        // visitor returns before encoding anything. The fourth then gives way to "…" below.
        if (lines.size() > 3)
            return;
        try {
            const QString line = measureText(measureBarcode(tpl, control, data, dpi / 25.4), dpi);
            if (!lines.contains(line))
                lines << line;
        } catch (const data::Failure &) {
            // Refused by the encoding check, with its own message.
        }
    };
    forEachBarcodeData(tpl.controls, records, true, visit);
    forEachBarcodeData(tpl.floating, records, false, visit);
    if (lines.size() > 3) {
        lines = lines.mid(0, 3);
        lines << QStringLiteral("…");
    }
    return lines.join(QStringLiteral("；"));
}

QString barcodeMeasureLines(const Template &tpl, const Control &control, const QList<int> &dpis)
{
    const bool ownText = control.field.isEmpty() && !control.text.isEmpty() && !control.text.contains(QLatin1String("[#"));
    const QString data = ownText ? control.text : sampleBarcodeData(control.symbology);
    QStringList lines;
    try {
        for (const int dpi : dpis)
            lines << measureText(measureBarcode(tpl, control, data, dpi / 25.4), dpi);
    } catch (const data::Failure &failure) {
        // Drops any lines already made: the same data is encoded for each dpi, so one message
        // stands for them all.
        return failure.message();
    }
    return lines.join(u'\n');
}

QString sampleBarcodeData(const QString &symbology)
{
    // The all-digit samples end in their GS1 check digit, so changing one means working out its
    // last digit anew: for 690102807586 the weighted sum is 98, and 2 brings it to 100.
    const QString name = symbology.trimmed().toLower();
    if (name.isEmpty() || name == u"auto" || name == u"ean13")
        return QStringLiteral("6901028075862");
    if (name == u"ean8")
        return QStringLiteral("96385074");
    if (name == u"upca")
        return QStringLiteral("036000291452");
    if (name == u"itf14")
        return QStringLiteral("16901028075869");
    return QStringLiteral("A001-2026");
}

} // namespace labels
