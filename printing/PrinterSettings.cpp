/*
 * Builds one printer's settings from install.ini by looking each key up in the printer's own
 * section first and in the general one second. A key without text leaves the struct's default
 * alone, and the first value that fails its check ends the load with an exception, so a caller
 * gets a complete set or none. Offsets stay in millimetres until a caller brings a resolution to
 * the two conversions, which round to whole dots.
 */
#include "printing/PrinterSettings.h"

#include "data/Failure.h"
#include "data/LayeredIni.h"
#include "printing/PrinterDriver.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace labels {

LabelPrinterSettings LabelPrinterSettings::load(const QString &dir, const QString &printer)
{
    LabelPrinterSettings s;
    const data::LayeredIni ini = data::LayeredIni::installIni(dir);
    const QString general = QStringLiteral("printer");
    const QString own = QStringLiteral("printer ") + printer;
    // The general section's text is handed in as the default of the own section's lookup. Trimming
    // makes a value of blanks count as unset.
    const auto value = [&](const char *key) {
        const QString name = QLatin1String(key);
        return ini.readText(own, name, ini.readText(general, name, QString())).trimmed();
    };
    const auto bad = [&](const char *key, const QString &text) {
        return data::Failure(QCoreApplication::translate("Printing", "The printer setting %1=%2 in %3 is not valid.")
                                 .arg(QLatin1String(key), text, QDir::toNativeSeparators(ini.path())));
    };
    const auto integer = [&](const char *key, int *out, int low, int high) {
        const QString text = value(key);
        if (text.isEmpty())
            return;
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok || number < low || number > high)
            throw bad(key, text);
        *out = number;
    };

    // An unknown name has to be refused here: a null driver already means that no language was
    // named.
    if (const QString text = value("language"); !text.isEmpty()) {
        s.driver = printerDriver(text);
        if (!s.driver)
            throw bad("language", text);
    }
    integer("dpi", &s.dpi, 72, 2400);
    if (const QString text = value("gap_mm"); !text.isEmpty()) {
        bool ok = false;
        s.gapMm = text.toDouble(&ok);
        // Without the finiteness test "nan" would pass, since it parses as a number and both
        // comparisons are false for it.
        if (!ok || !std::isfinite(s.gapMm) || s.gapMm < 0 || s.gapMm > 50)
            throw bad("gap_mm", text);
    }
    // The language's own range is checked when a job is made for the printer: the language
    // may come from the template.
    integer("darkness", &s.darkness, 0, 30);
    integer("job_wait_s", &s.jobWaitS, 1, 24 * 3600);
    const auto length = [&](const char *key, double *out, double limit) {
        const QString text = value(key);
        if (text.isEmpty())
            return;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number) || std::abs(number) > limit)
            throw bad(key, text);
        *out = number;
    };
    length("offset_x_mm", &s.offsetXMm, maxPrinterOffsetMm);
    length("offset_y_mm", &s.offsetYMm, maxPrinterOffsetMm);
    integer("speed", &s.speed, 1, 14);
    return s;
}

int LabelPrinterSettings::offsetXDots(int dpi) const
{
    // At 203 dpi, 1.5 mm is 11.99 and gives 12 dots; -1.5 mm gives -12, as lround treats both
    // signs alike.
    return int(std::lround(offsetXMm * dpi / 25.4));
}

int LabelPrinterSettings::offsetYDots(int dpi) const
{
    return int(std::lround(offsetYMm * dpi / 25.4));
}

} // namespace labels
