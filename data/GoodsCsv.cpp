#include "data/GoodsCsv.h"

namespace data {

namespace {

QString csvField(const QString &value)
{
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))
                       || value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))
                       || value.startsWith(QLatin1Char('\t')) || value.endsWith(QLatin1Char('\t'));
    if (!quote)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += csvField(fields.at(i));
    }
    return line + QLatin1String("\r\n");
}

} // namespace

QString goodsCsvHeader()
{
    return csvLine(goodsColumnCaptions());
}

QString goodsCsvLine(const GoodsRow &row)
{
    QStringList fields;
    fields.reserve(goodsColumnCount);
    for (const QString &value : row)
        fields << value;
    return csvLine(fields);
}

} // namespace data
