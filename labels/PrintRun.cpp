#include "labels/PrintRun.h"

#include "data/CredentialCipher.h"
#include "data/GoodsRow.h"
#include "data/Failure.h"
#include "data/OrderQuantity.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "labels/TemplateStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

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

QStringList missingAskedFields(const Template &tpl, const QHash<QString, QString> &given)
{
    QStringList missing;
    for (const QString &name : tpl.askedFields)
        if (data::trimmed(given.value(name)).isEmpty())
            missing << name;
    return missing;
}

namespace {

/// Where each declared field beyond the twelve takes its text from.
struct OtherField
{
    LabelField *field = nullptr;
    QString name;
    int column = -1;  ///< a list column, or -1
};

/// The text of a field beyond the twelve for one label.
class OtherFields
{
public:
    OtherFields(TLabelReport &report, const PrintRequest &request) : m_request(request)
    {
        const QStringList twelve = labelFieldNames();
        for (const QString &name : report.definition().fields) {
            if (twelve.contains(name))
                continue;
            OtherField other{report.FieldByName(name), name, -1};
            const qsizetype at = request.extraCaptions.indexOf(name);
            if (at >= 0)
                other.column = data::goodsColumnCount + int(at);
            m_fields.append(other);
        }
        m_today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    }

    bool hasSerial() const
    {
        return std::any_of(m_fields.cbegin(), m_fields.cend(), [](const OtherField &f) { return f.name == serialField(); });
    }

    /// Fills the fields of the record being appended for list row @p row, label @p serial.
    void fill(int row, qint64 serial)
    {
        // A field nothing fills (not a column, given or computed) stays unset, as it was.
        for (const OtherField &f : std::as_const(m_fields))
            if (f.field)
                if (const std::optional<QString> value = text(f, row, serial))
                    f.field->setText(*value);
    }

    /// Hides the texts of @p tpl that show nothing but fields this run has no source for (a
    /// goods field that install.ini does not map, such as 会员价 on a starter price tag), so
    /// that no bare caption is printed.
    void hideUnfilled(Template &tpl) const
    {
        const auto unfilled = [this](const QString &name) {
            for (const OtherField &f : m_fields)
                if (f.name == name)
                    return f.column < 0 && !m_request.runFields.contains(name) && !computedFieldNames().contains(name);
            return false;
        };
        static const QRegularExpression reference(QStringLiteral("\\[#(.*?)#\\]"));
        for (Control &control : tpl.controls) {
            if (control.kind == ControlKind::FieldText && unfilled(control.field)) {
                control.visible = false;
            } else if (control.kind == ControlKind::MergeText) {
                bool any = false, all = true;
                for (auto it = reference.globalMatch(control.text); it.hasNext();) {
                    any = true;
                    const QString name = it.next().captured(1);
                    all = all && unfilled(name);
                }
                if (any && all)
                    control.visible = false;
            }
        }
    }

    /// The goods item the unit price of @p row cannot be worked out for, once per row.
    void warnUnitPrice(int row)
    {
        if (!m_request.warn || m_warned.contains(row))
            return;
        m_warned.insert(row);
        m_request.warn(QCoreApplication::translate("labels::PrintRun", "Goods item \"%1 %2\": its 规格 \"%3\" "
                                                                       "gives no unit price; 单价 is left empty.")
                           .arg(data::quoted(data::trimmed(m_request.cell(row, 0))),
                                data::quoted(data::trimmed(m_request.cell(row, 1))),
                                data::quoted(data::trimmed(m_request.cell(row, 3)))));
    }

private:
    QString value(const QString &name, int row) const
    {
        const qsizetype at = m_request.extraCaptions.indexOf(name);
        if (at >= 0)
            return data::trimmed(m_request.cell(row, data::goodsColumnCount + int(at)));
        return m_request.runFields.value(name);
    }

    std::optional<QString> text(const OtherField &f, int row, qint64 serial)
    {
        if (f.column >= 0)
            return data::trimmed(m_request.cell(row, f.column));
        if (const auto given = m_request.runFields.constFind(f.name); given != m_request.runFields.constEnd())
            return *given;
        if (f.name == unitPriceField()) {
            const QString price = unitPriceText(m_request.cell(row, 5), m_request.cell(row, 3), m_request.unitBasis);
            if (price.isEmpty())
                warnUnitPrice(row);
            return price;
        }
        if (f.name == expiryField())
            return expiryDate(value(productionDateField(), row), value(shelfLifeField(), row));
        if (f.name == printDateField())
            return m_today;
        if (f.name == serialField())
            return QString::number(serial);
        return std::nullopt;
    }

    const PrintRequest &m_request;
    QList<OtherField> m_fields;
    QSet<int> m_warned;
    QString m_today;
};

} // namespace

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

    const QStringList missing = missingAskedFields(report.definition(), request.runFields);
    if (!missing.isEmpty())
        throw data::Failure::refusal(
            QCoreApplication::translate("labels::PrintRun", "The template \"%1\" asks for %2 at printing: give them in the "
                                                            "print dialog, or on the command line as --set NAME=VALUE. "
                                                            "Nothing was printed.")
                .arg(data::quoted(request.templateName), missing.join(QStringLiteral("、"))));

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

    OtherFields others(report, request);
    others.hideUnfilled(report.definition());
    // The numbers are taken before the first label is made: whatever happens to the run,
    // none of them is handed out again.
    qint64 serial = 1;
    if (others.hasSerial() && !request.check && labelCount > 0)
        serial = request.reserveSerials ? request.reserveSerials(request.templateName, labelCount)
                                        : store.reserveSerials(request.templateName, labelCount);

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
            others.fill(row, serial++);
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
