/*
 * Compares the module size that the control's box allows with the smallest one the symbology needs
 * at this resolution, and works out the size that would do when the box falls short. Each early
 * return, and a refusal by the encoder, leaves the result at its defaults, which mean a fit.
 */
#include "designer/BarcodeFit.h"

#include "data/Failure.h"
#include "labels/Barcode.h"
#include "labels/Renderer.h"
#include "printing/LabelPrinter.h"

#include <QCoreApplication>
#include <cmath>

namespace labels::design {

BarcodeFit barcodeFit(const Template &tpl, const Control &control, const Record &values, double dotsPerMm)
{
    BarcodeFit fit;
    if (control.kind != ControlKind::Barcode || !control.visible || dotsPerMm <= 0)
        return fit;
    const QString data = resolvedText(control, values);
    if (data.isEmpty())
        return fit;
    try {
        const QString symbology = resolveSymbology(control.symbology, data);
        const QRectF rect = controlRectMm(tpl, control).normalized();
        const int needed = minimumModuleDots(symbology, dotsPerMm);
        if (moduleDots(symbology, data, rect.width(), rect.height(), dotsPerMm) >= needed)
            return fit;
        const BarcodeSymbol symbol = encodeBarcode(symbology, data);
        // Set only once encoding has succeeded, since a throw from it must leave the default.
        fit.fits = false;
        // Modules to dots to millimetres: 100 modules at 2 dots on an 8 dots/mm printer need 25
        // mm.
        fit.neededMm = symbol.width * needed / dotsPerMm;
        const double neededHeight = symbol.twoDimensional ? symbol.height * needed / dotsPerMm : 0;
        const QString dpi = QString::number(qRound(dotsPerMm * 25.4));
        // Rounds up, as a size rounded down would still be too small: 25.01 gives 25.1.
        const auto mm = [](double v) { return QString::number(std::ceil(v * 10) / 10, 'f', 1); };
        fit.message = neededHeight > 0
            ? QCoreApplication::translate("labels::DesignCanvas", "Box too small: at %1 dpi this barcode needs %2 × %3 mm")
                  .arg(dpi, mm(fit.neededMm), mm(neededHeight))
            : QCoreApplication::translate("labels::DesignCanvas", "Box too narrow: at %1 dpi this barcode needs %2 mm")
                  .arg(dpi, mm(fit.neededMm));
    } catch (const data::Failure &) {
        // Data the encoder refuses: the renderer paints its message in the box.
    }
    return fit;
}

} // namespace labels::design
