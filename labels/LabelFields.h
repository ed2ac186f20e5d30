#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The label fields the program works out itself, beside the goods columns:
//   单价      the price per kilogram or litre (or per [price_tag] unit_basis) from 规格
//   到期日    from 生产日期 and 保质期
//   打印日期  the day of printing
//   序号      the label's serial number, counted per template in the template store

namespace labels {

/// The names of the computed fields.
QString unitPriceField();
QString expiryField();
QString printDateField();
QString serialField();
QString productionDateField();
QString shelfLifeField();
/// Every computed field, for the designer's field list.
QStringList computedFieldNames();

/// An amount of goods read from a 规格 text: grams or millilitres.
struct GoodsAmount
{
    double amount = 0;  ///< in g or ml
    bool volume = false;
};

/// The amount the price is for in @p sizeText: "500g", "1.5kg", "330ml*24" (a pack, priced whole:
/// 24 × 330 ml), "2L", "500克", "1.5公斤", "250毫升", "1升", "1千克". Nothing for a text it
/// cannot read.
std::optional<GoodsAmount> readGoodsAmount(const QString &sizeText);

/// What the unit price is per: 1 kg or 1 L by default, or the amount of [price_tag]
/// unit_basis ("500g": 元/500g).
struct UnitBasis
{
    std::optional<GoodsAmount> amount;  ///< empty: 1 kg or 1 L
    QString text;                      ///< "500g" as written; empty for the default
};

/// The unit price text "7.00元/kg" of @p price (the list's price text) for @p sizeText; empty
/// when the 规格 cannot be read, the amount is 0 or the price is no number. The decimal
/// point of the result is ".".
QString unitPriceText(const QString &price, const QString &sizeText, const UnitBasis &basis = {});

/// The expiry date "2027-07-03" of @p production (2027-01-04, 20270104, 2027/01/04) and
/// @p shelfLife (days: "180", "180天"; months: "12个月"; years: "2年"); empty when either
/// cannot be read.
QString expiryDate(const QString &production, const QString &shelfLife);

/// The install.ini section [price_tag]: unit_basis, and the fixed texts every label of a run
/// shows (价格举报电话=12315, 物价员=…), as fields of their own.
struct PriceTagSettings
{
    UnitBasis basis;
    QHash<QString, QString> texts;

    /// Reads the section from the install.ini files of @p dir; 价格举报电话 is 12315 unless
    /// set. Throws data::Failure naming the file for a unit_basis it cannot read.
    static PriceTagSettings load(const QString &dir);
};

/// The fields a clerk gives for the run: "NAME=VALUE" of --set. Throws a refusal for a text
/// without "=" or with an empty name.
std::pair<QString, QString> givenField(const QString &assignment);

} // namespace labels
