/*
 * Derives label texts from goods data and settings: a price per unit, an expiry date and the fixed
 * texts of price tags. Goods data that cannot be read gives an empty result, while a bad
 * unit_basis or a malformed assignment throws. readGoodsAmount serves both the size of the goods
 * and the unit_basis setting, so the two accept the same spellings and unitPriceText can set one
 * against the other.
 */
#include "labels/LabelFields.h"

#include "data/Failure.h"
#include "data/LayeredIni.h"
#include "data/Quoted.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace labels {

QString unitPriceField() { return QStringLiteral("单价"); }
QString expiryField() { return QStringLiteral("到期日"); }
QString printDateField() { return QStringLiteral("打印日期"); }
QString serialField() { return QStringLiteral("序号"); }
QString productionDateField() { return QStringLiteral("生产日期"); }
QString shelfLifeField() { return QStringLiteral("保质期"); }

QStringList computedFieldNames()
{
    return {unitPriceField(), expiryField(), printDateField(), serialField()};
}

std::optional<GoodsAmount> readGoodsAmount(const QString &sizeText)
{
    // Anchored at the start, with other text allowed after the amount. The lookahead stops a unit
    // from matching the first letter of a longer word, such as the g of "5 gallons".
    static const QRegularExpression amount(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*(kg|千克|公斤|g|克|ml|毫升|l|升)(?![a-z])(?:\\s*[*×xX]\\s*(\\d+))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = amount.match(sizeText);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2).toLower();
    GoodsAmount result;
    if (unit == u"kg" || unit == u"千克" || unit == u"公斤")
        result.amount = value * 1000;
    else if (unit == u"g" || unit == u"克")
        result.amount = value;
    else if (unit == u"ml" || unit == u"毫升") {
        result.amount = value;
        result.volume = true;
    } else {
        result.amount = value * 1000;
        result.volume = true;
    }
    // A pack ("330ml*24") is priced whole: its amount is all of its items.
    if (!match.captured(3).isEmpty())
        result.amount *= match.captured(3).toInt();
    // unitPriceText divides by this amount, so 0g gives nothing. A pack count too large for int
    // reads as 0 and ends here too; 330ml*24 passes as 7920.
    if (!(result.amount > 0) || !std::isfinite(result.amount))
        return std::nullopt;
    return result;
}

QString unitPriceText(const QString &price, const QString &sizeText, const UnitBasis &basis)
{
    const std::optional<GoodsAmount> item = readGoodsAmount(sizeText);
    if (!item)
        return QString();
    QString number = price.trimmed();
    // A decimal comma becomes a point, so 12,80 reads as 12.80; 1,234.50 turns into 1.234.50,
    // which is no number and gives no price.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QString();
    double per = 1000;
    QString unit = item->volume ? QStringLiteral("L") : QStringLiteral("kg");
    if (basis.amount) {
        // A basis of the other kind (ml for goods sold by weight) cannot be compared: the
        // tag shows the standard unit then.
        if (basis.amount->volume == item->volume) {
            per = basis.amount->amount;
            unit = basis.text;
        }
    }
    // 12.80 for 500g is 12.80 × 1000 / 500 = 25.60元/kg; 3.50 for 330ml on a basis of 100ml is 3.50
    // × 100 / 330 = 1.06元/100ml.
    return QString::number(value * per / item->amount, 'f', 2) + QStringLiteral("元/") + unit;
}

QString expiryDate(const QString &production, const QString &shelfLife)
{
    QDate made;
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/MM/dd"),
                                  QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        made = QDate::fromString(production.trimmed(), format);
        if (made.isValid())
            break;
    }
    if (!made.isValid())
        return QString();
    static const QRegularExpression life(QStringLiteral("^\\s*(\\d{1,5})\\s*(天|日|个月|月|年)?\\s*$"));
    const QRegularExpressionMatch match = life.match(shelfLife);
    if (!match.hasMatch())
        return QString();
    // Five digits at most, so this cannot overflow. A bare number counts as days. A month too
    // short for the day ends on its last one: 2026-01-31 plus one month is 2026-02-28.
    const int n = match.captured(1).toInt();
    const QString unit = match.captured(2);
    QDate until;
    if (unit == u"个月" || unit == u"月")
        until = made.addMonths(n);
    else if (unit == u"年")
        until = made.addYears(n);
    else
        until = made.addDays(n);
    return until.toString(QStringLiteral("yyyy-MM-dd"));
}

PriceTagSettings PriceTagSettings::load(const QString &dir)
{
    const data::LayeredIni ini = data::LayeredIni::installIni(dir);
    PriceTagSettings settings;
    // Goes in before the section is read, so that an entry of the same key replaces it.
    settings.texts.insert(QStringLiteral("价格举报电话"), QStringLiteral("12315"));
    for (const data::IniValue &value : ini.sectionValues(QStringLiteral("price_tag"))) {
        if (value.key.compare(QLatin1String("unit_basis"), Qt::CaseInsensitive) != 0) {
            settings.texts.insert(value.key, value.value);
            continue;
        }
        // An empty unit_basis counts as none, which leaves unitPriceText at kg or L.
        if (value.value.isEmpty())
            continue;
        settings.basis.amount = readGoodsAmount(value.value);
        if (!settings.basis.amount)
            throw data::Failure(QCoreApplication::translate("LabelFields", "The unit_basis \"%1\" in %2 [price_tag] cannot be "
                                                                           "read: give an amount such as 500g, 1kg or 100ml.")
                                    .arg(data::quoted(value.value), QDir::toNativeSeparators(ini.path())));
        // Kept as written, because unitPriceText prints it behind the slash.
        settings.basis.text = value.value.trimmed();
    }
    return settings;
}

std::pair<QString, QString> givenField(const QString &assignment)
{
    // Cut at the first "=", so A=1=2 gives A and 1=2. The name is trimmed and must not be empty;
    // the value keeps its blanks and may be.
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(equals).trimmed();
    if (equals < 0 || name.isEmpty())
        throw data::Failure::refusal(QCoreApplication::translate("LabelFields", "--set takes NAME=VALUE, not \"%1\".")
                                         .arg(data::quoted(assignment)));
    return {name, assignment.mid(equals + 1)};
}

} // namespace labels
