#pragma once

#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"
#include "labels/Template.h"
#include "labels/TemplateText.h"

#include <QList>
#include <QString>
#include <QTest>

/// The standard template called @p name; the test ends when there is none.
inline labels::Template standardTemplate(const QString &name)
{
    for (const auto &entry : labels::standardTemplates())
        if (entry.first == name)
            return entry.second;
    qFatal("no standard template");
}

/// Loads @p tpl into @p report as the print run does and appends one record per goods of
/// @p list (anything with code, name and barcode); @p price, when given, fills 销售价.
template <typename Goods>
void loadGoods(labels::TLabelReport &report, const labels::Template &tpl, const QString &name,
               const QList<Goods> &list, const QString &price = QString())
{
    QVERIFY(report.LoadFromStr(labels::templateToText(tpl)));
    report.PrepareRecordset();
    report.setTemplateName(name);
    labels::LabelRecordset &records = report.DetailGrid().Recordset();
    for (const Goods &g : list) {
        records.Append();
        report.FieldByName(QStringLiteral("编码"))->setText(g.code);
        report.FieldByName(QStringLiteral("名称"))->setText(g.name);
        report.FieldByName(QStringLiteral("条码"))->setText(g.barcode);
        if (!price.isNull())
            report.FieldByName(QStringLiteral("销售价"))->setText(price);
        records.Post();
    }
}
