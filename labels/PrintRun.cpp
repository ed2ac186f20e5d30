#include "labels/PrintRun.h"

#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/OrderQuantity.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "labels/TemplateStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <limits>

namespace labels {

namespace {

enum class Source { Trimmed, AsShown };

struct FieldSource
{
    const char16_t *name;
    int column;
    Source text;
};

// The label fields in the order they are filled. Every field is looked up first and skipped
// when the template does not declare it, the always-present ones included: a template that
// lacks one of them still prints the others.
constexpr std::array<FieldSource, 12> labelFields{{
    {u"编码", 0, Source::Trimmed},
    {u"名称", 1, Source::Trimmed},
    {u"规格", 3, Source::Trimmed},
    {u"单位", 4, Source::AsShown},
    {u"销售价", 5, Source::AsShown},
    {u"条码", 7, Source::Trimmed},
    {u"厂家", 6, Source::Trimmed},
    {u"一级批发价", 8, Source::AsShown},
    {u"二级批发价", 9, Source::AsShown},
    {u"三级批发价", 10, Source::AsShown},
    {u"四级批发价", 11, Source::AsShown},
    {u"五级批发价", 12, Source::AsShown},
}};

// The notice "此行仅在预览中显示，打印时不出现", enciphered under the default credential key in
// GBK. It is kept enciphered so that it is deciphered under the installation's key like the
// stored credentials.
constexpr char16_t infoBoxText[] =
    u"A641069AE5315DBFEEE4640DE5CFC44DD66A2479686C83B21D81F3B94B94EF1E";

} // namespace

QStringList labelFieldNames()
{
    QStringList names;
    for (const FieldSource &field : labelFields)
        names << QString::fromUtf16(field.name);
    return names;
}

QString printRefusalText(PrintOutcome outcome)
{
    switch (outcome) {
    case PrintOutcome::NoRows:
        return QStringLiteral("没有货品数据！");
    case PrintOutcome::NoTemplate:
        return QStringLiteral("报表模板没有定义！");
    case PrintOutcome::Done:
        break;
    }
    return QString();
}

int copiesFromText(const QString &text)
{
    const auto invalid = [&text] {
        return data::Failure(QCoreApplication::translate("labels::PrintRun", "'%1' is not a valid integer value")
                                 .arg(data::quoted(text)));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw invalid();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw invalid();
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throw invalid();
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw invalid();
    return int(value);
}

QVector<int> copiesPerRow(const PrintRequest &request)
{
    if (request.copiesColumn < 0)
        return QVector<int>(request.rowIndexes.size(), copiesFromText(request.copiesText));
    QVector<int> copies;
    copies.reserve(request.rowIndexes.size());
    QStringList bad;
    qsizetype badCount = 0;
    for (const int row : request.rowIndexes) {
        const QString goods = QStringLiteral("“%1 %2”").arg(data::trimmed(request.cell(row, 0)),
                                                          data::trimmed(request.cell(row, 1)));
        try {
            copies.append(data::copiesFromQuantity(request.cell(row, request.copiesColumn), goods));
        } catch (const data::Failure &refusal) {
            // Every such line is named, so that the order can be mended in one go.
            if (++badCount <= 30)
                bad << refusal.message();
        }
    }
    if (badCount > 0) {
        if (badCount > bad.size())
            bad << QStringLiteral("…… 另有 %1 行").arg(badCount - bad.size());
        throw data::Failure::refusal(QStringLiteral("以下订单行的数量不能作为打印份数，没有打印：\n") + bad.join(u'\n'));
    }
    return copies;
}

PrintOutcome runPrint(TLabelReport &report, const TemplateStore &store, const PrintRequest &request)
{
    if (request.rowCount <= 0)
        return PrintOutcome::NoRows;

    const std::optional<QString> content = store.findContent(request.templateName);
    if (!content)
        return PrintOutcome::NoTemplate;

    report.Clear();
    // Printing the labels of a template the engine could not read would give blank labels
    // with no hint why; the run stops with the engine's reason instead.
    if (!report.LoadFromStr(*content))
        throw data::Failure(QStringLiteral("报表模板“%1”无法载入：%2\n请用“设计模板”打开并改正这个模板，或选择另一个模板。")
                                .arg(data::quoted(request.templateName), data::quoted(report.lastError(), data::quotedLength * 4)));
    report.PrepareRecordset();
    report.setTemplateName(request.templateName);

    const QVector<int> copies = copiesPerRow(request);
    qint64 labelCount = 0;
    for (const int n : copies)
        labelCount += qMax(n, 0);
    if (labelCount > TLabelReport::maxRecords) {
        if (request.copiesColumn >= 0)
            throw data::Failure(QStringLiteral("标签太多：按订单数量共 %1 张，一次最多打印 %2 张。")
                                    .arg(labelCount)
                                    .arg(TLabelReport::maxRecords));
        throw data::Failure(QStringLiteral("标签太多：%1 份 × %2 行 = %3 张，一次最多打印 %4 张。")
                                .arg(copies.value(0))
                                .arg(request.rowIndexes.size())
                                .arg(labelCount)
                                .arg(TLabelReport::maxRecords));
    }

    std::array<LabelField *, labelFields.size()> fields{};
    for (size_t f = 0; f < labelFields.size(); ++f)
        fields[f] = report.FieldByName(QString::fromUtf16(labelFields[f].name));

    LabelRecordset &records = report.DetailGrid().Recordset();
    for (qsizetype i = 0; i < request.rowIndexes.size(); ++i) {
        const int row = request.rowIndexes.at(i);
        for (int copy = 0; copy < copies.at(i); ++copy) {
            records.Append();
            for (size_t f = 0; f < labelFields.size(); ++f) {
                if (!fields[f])
                    continue;
                const QString text = request.cell(row, labelFields[f].column);
                fields[f]->setText(labelFields[f].text == Source::Trimmed ? data::trimmed(text) : text);
            }
            records.Post();
        }
    }

    if (request.output)
        request.output(report);
    else if (request.preview)
        report.PrintPreview(true);
    else
        report.Print(true);
    return PrintOutcome::Done;
}

void addInfoBox(TLabelReport &report, const data::CredentialCipher &cipher)
{
    Control *box = report.FloatControls().Add(ControlKind::TextBox);
    // Along the bottom edge of the paper, in the report's unit.
    box->left = 0.2;
    box->top = report.DesignPaperLength() - 0.4;
    box->width = report.DesignPaperWidth() - 0.3;
    box->height = 0.35;
    box->text = cipher.decipher(infoBoxCipherText());
    box->color = 0xFF0000;
    box->font.pointSize = 8;
    box->name = QStringLiteral("InfoBox");
    box->layer = LayerAbove;
    box->textAlign = AlignHCenter | AlignVCenter;
}

void hideInfoBoxWhenPrinting(TLabelReport &report)
{
    if (report.DisplayMode() != int(DisplayMode::Print))
        return;
    if (Control *box = report.ControlByName(QStringLiteral("InfoBox")))
        box->visible = false;
}

QString infoBoxCipherText()
{
    return QString::fromUtf16(infoBoxText);
}

} // namespace labels
