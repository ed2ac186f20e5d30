/*
 * Lets the user set the paper, the label grid and the measuring unit of the edited template, by
 * typing lengths, choosing a paper preset or searching a catalogue of label stocks. A change runs
 * through edit, which alters a copy of the document's template and hands it back under an undo
 * text. The document's changed signal then calls refresh, which writes the template into the
 * widgets. Meanwhile m_updating is set, so that signals of the widgets being filled do not come
 * back as edits. Lengths are stored in the template's own unit; presets, stocks and limits are in
 * millimetres and converted on the way.
 */
#include "designer/PageSetupPanel.h"

#include "labels/Renderer.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace labels {

namespace {

// The upper limit for typed lengths. It is compared after conversion to millimetres, so it is the
// same physical length in any unit: 2000 mm or 200 cm.
constexpr double maxLengthMm = 2000.0;

/// A length of the catalogue as the clerk reads it: to a tenth of a millimetre, without a
/// trailing ".0" (69.9999 is "70", 33.3333 is "33.3").
QString tenthsOfMm(double mm)
{
    // Rounding to one decimal always leaves a digit after the point, and QString::number writes a
    // point whatever the locale, so the test for ".0" finds whole numbers: 69.9999 becomes "70.0"
    // and then "70".
    QString text = QString::number(std::round(mm * 10.0) / 10.0, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}
// Lengths rounded in centimetres or inches do not come back to exactly the same millimetres, so
// sizes are compared with this slack when recognising a roll or a preset and when checking that
// the labels fit.
constexpr double fitToleranceMm = 0.05;

} // namespace

// The names are more than captions: they are stored as the template's paper name, serve as item
// data of the paper list and are how refresh finds the preset again. Renaming one makes templates
// that carry the old name show as custom paper. Sizes are in millimetres, sheets upright.
QList<PaperPreset> paperPresets()
{
    return {
        {QStringLiteral("A4"), 210, 297, false},
        {QStringLiteral("A5"), 148, 210, false},
        {QStringLiteral("Letter"), 215.9, 279.4, false},
        {QStringLiteral("40×30"), 40, 30, true},
        {QStringLiteral("50×30"), 50, 30, true},
        {QStringLiteral("60×40"), 60, 40, true},
        {QStringLiteral("100×50"), 100, 50, true},
    };
}

// Computes in millimetres and converts each result once, so that the right and bottom margins do
// not add up the rounding errors of the other lengths. The template's unit stays as it is.
void applyStock(Template &tpl, const LabelStock &stock)
{
    auto unit = [&tpl](double mm) { return design::roundLength(design::fromMm(tpl, mm)); };
    // The width of the whole grid: n columns have n - 1 gaps between them. Three labels of 64 mm
    // with 2 mm gaps take 3 * 64 + 2 * 2 = 196 mm.
    const double usedWidth = stock.columns * stock.labelWidthMm + (stock.columns - 1) * stock.gapXMm;
    const double usedHeight = stock.rows * stock.labelHeightMm + (stock.rows - 1) * stock.gapYMm;
    // A roll is recognised by its shape: a single label on paper of no standard name, with both
    // sides equal to the paper's within the tolerance.
    const bool roll = stock.columns == 1 && stock.rows == 1 && stock.paper == QLatin1String("Other")
                      && std::abs(stock.paperWidthMm - stock.labelWidthMm) < fitToleranceMm
                      && std::abs(stock.paperHeightMm - stock.labelHeightMm) < fitToleranceMm;
    // The paper presets' own names where the stock's paper is one of them.
    tpl.paper.name = stock.paper == QLatin1String("A4")          ? QStringLiteral("A4")
                     : stock.paper == QLatin1String("A5")        ? QStringLiteral("A5")
                     : stock.paper == QLatin1String("US-Letter") ? QStringLiteral("Letter")
                                                                 : QStringLiteral("Custom");
    tpl.paper.width = unit(stock.paperWidthMm);
    tpl.paper.height = unit(stock.paperHeightMm);
    // The stock's width and height are stored as they come, so an orientation left over from the
    // previous paper must not stay in force.
    tpl.paper.landscape = false;
    tpl.paper.marginLeft = unit(stock.marginLeftMm);
    tpl.paper.marginTop = unit(stock.marginTopMm);
    // The right margin is what the paper leaves over: 210 mm paper with a left margin of 7 and a
    // grid of 196 leaves 7. A grid wider than the paper gives 0 instead of a negative margin.
    tpl.paper.marginRight = unit(std::max(0.0, stock.paperWidthMm - stock.marginLeftMm - usedWidth));
    tpl.paper.marginBottom = unit(std::max(0.0, stock.paperHeightMm - stock.marginTopMm - usedHeight));
    // This has to follow the margin calculation, since it overrides it. A paper 0.04 mm wider than
    // its label still counts as a roll and would otherwise keep a right margin of that size.
    if (roll) {
        // A roll is a one-column sheet whose paper is the label.
        tpl.paper.marginLeft = tpl.paper.marginTop = tpl.paper.marginRight = tpl.paper.marginBottom = 0;
    }
    tpl.layout.columns = stock.columns;
    tpl.layout.rows = stock.rows;
    tpl.layout.labelWidth = unit(stock.labelWidthMm);
    tpl.layout.labelHeight = unit(stock.labelHeightMm);
    tpl.layout.gapX = unit(stock.gapXMm);
    tpl.layout.gapY = unit(stock.gapYMm);
    // A corner radius cannot exceed half the shorter side: a 40 × 30 mm label is limited to 15 mm.
    // The label size must already be assigned here, because the limit is read from it.
    tpl.layout.cornerRadius = std::min(unit(stock.cornerRadiusMm),
                                       std::min(tpl.layout.labelWidth, tpl.layout.labelHeight) / 2);
    // The old start position belonged to the old grid and may not exist in the new one, so
    // printing starts at the first label again.
    tpl.layout.startPosition = 0;
}

void convertUnit(Template &tpl, Unit unit)
{
    // The factor needs the old unit, so it is taken before tpl.unit is overwritten at the end.
    // From inches to millimetres it is 25.4 / 1, which turns a length of 2 into 50.8.
    const double k = mmPerUnit(tpl.unit) / mmPerUnit(unit);
    auto c = [k](double &v) { v = design::roundLength(v * k); };
    for (double *v : {&tpl.paper.width, &tpl.paper.height, &tpl.paper.marginLeft, &tpl.paper.marginTop,
                      &tpl.paper.marginRight, &tpl.paper.marginBottom, &tpl.layout.labelWidth,
                      &tpl.layout.labelHeight, &tpl.layout.gapX, &tpl.layout.gapY})
        c(*v);
    // Floating controls are kept in a list of their own and need the same conversion, or they
    // would change place and size against the others.
    for (QList<Control> *controls : {&tpl.controls, &tpl.floating}) {
        for (Control &control : *controls) {
            c(control.left);
            c(control.top);
            c(control.width);
            c(control.height);
        }
    }
    tpl.unit = unit;
}

// Builds the rows from top to bottom and fills them at the end with refresh. The row helpers
// register their widgets in m_lengths and m_unitLabels, so a length row added through addLength is
// refreshed without further code.
PageSetupPanel::PageSetupPanel(DesignDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    auto *layout = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblPageHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_hint->hide();
    layout->addWidget(m_hint);

    auto *general = new QFormLayout;
    layout->addLayout(general);
    m_stockSearch = new QLineEdit(this);
    m_stockSearch->setObjectName(QStringLiteral("edtStockSearch"));
    m_stockSearch->setPlaceholderText(tr("品牌、型号或排列，如 Avery L7160、3x8 A4"));
    m_stockSearch->setClearButtonEnabled(true);
    general->addRow(tr("标签纸"), m_stockSearch);
    m_stockList = new QListWidget(this);
    m_stockList->setObjectName(QStringLiteral("lstStock"));
    // Ten rows at least, so that a search's few results are seen at once.
    m_stockList->setMinimumHeight(10 * (m_stockList->fontMetrics().height() + 4) + 2 * m_stockList->frameWidth());
    m_stockList->setToolTip(tr("回车或双击套用所选标签纸"));
    general->addRow(m_stockList);
    connect(m_stockSearch, &QLineEdit::textChanged, this, &PageSetupPanel::filterStocks);
    // Enter in the search field applies the highlighted stock without leaving the keyboard. With
    // no current row, currentRow is -1 and row 0 is tried; applyStockItem ignores it when the
    // search found nothing.
    connect(m_stockSearch, &QLineEdit::returnPressed, this, [this] {
        applyStockItem(std::max(0, m_stockList->currentRow()));
    });
    connect(m_stockList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        applyStockItem(m_stockList->row(item));
    });
    filterStocks();

    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cbbUnit"));
    m_unit->addItem(tr("毫米 (mm)"), int(Unit::Millimetre));
    m_unit->addItem(tr("厘米 (cm)"), int(Unit::Centimetre));
    m_unit->addItem(tr("英寸 (in)"), int(Unit::Inch));
    general->addRow(tr("单位"), m_unit);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // refresh can set the combo boxes without setting off an edit.
    connect(m_unit, &QComboBox::activated, this, [this](int index) {
        const Unit unit = Unit(m_unit->itemData(index).toInt());
        edit(tr("更改单位"), [&](Template &t) { convertUnit(t, unit); });
    });

    auto *paperBox = new QGroupBox(tr("纸张"), this);
    auto *paperForm = new QFormLayout(paperBox);
    layout->addWidget(paperBox);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cbbPaper"));
    // The visible text of a roll is decorated and translated, so the bare preset name goes into
    // the item data, which applyPaperPreset and refresh search.
    for (const PaperPreset &preset : paperPresets())
        m_paper->addItem(preset.roll ? tr("卷纸 %1 mm").arg(preset.name) : preset.name, preset.name);
    // Custom must stay the last entry: refresh falls back to count() - 1 when no preset matches.
    m_paper->addItem(tr("自定义"), QStringLiteral("Custom"));
    paperForm->addRow(tr("纸张"), m_paper);
    connect(m_paper, &QComboBox::activated, this, &PageSetupPanel::applyPaperPreset);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("cbbOrientation"));
    m_orientation->addItems({tr("纵向"), tr("横向")});
    paperForm->addRow(tr("方向"), m_orientation);
    connect(m_orientation, &QComboBox::activated, this, [this](int index) {
        edit(tr("更改纸张方向"), [&](Template &t) { t.paper.landscape = index == 1; });
    });
    addLength(paperForm, tr("宽"), QStringLiteral("edtPaperWidth"), [](Template &t) -> double & { return t.paper.width; }, true, true);
    addLength(paperForm, tr("高"), QStringLiteral("edtPaperHeight"), [](Template &t) -> double & { return t.paper.height; }, true, true);
    addLength(paperForm, tr("左边距"), QStringLiteral("edtMarginLeft"), [](Template &t) -> double & { return t.paper.marginLeft; }, false, false);
    addLength(paperForm, tr("上边距"), QStringLiteral("edtMarginTop"), [](Template &t) -> double & { return t.paper.marginTop; }, false, false);
    addLength(paperForm, tr("右边距"), QStringLiteral("edtMarginRight"), [](Template &t) -> double & { return t.paper.marginRight; }, false, false);
    addLength(paperForm, tr("下边距"), QStringLiteral("edtMarginBottom"), [](Template &t) -> double & { return t.paper.marginBottom; }, false, false);

    auto *labelBox = new QGroupBox(tr("标签"), this);
    auto *labelForm = new QFormLayout(labelBox);
    layout->addWidget(labelBox);
    addLength(labelForm, tr("标签宽"), QStringLiteral("edtLabelWidth"), [](Template &t) -> double & { return t.layout.labelWidth; }, true, false);
    addLength(labelForm, tr("标签高"), QStringLiteral("edtLabelHeight"), [](Template &t) -> double & { return t.layout.labelHeight; }, true, false);
    // Adds a spin box for a whole number of the layout. The object name also tells the start
    // position from the two counts, so it has to match the name tested inside.
    auto addCount = [this, labelForm](const QString &caption, const QString &objectName, int max,
                                      const std::function<int &(Template &)> &value) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(objectName);
        spin->setRange(objectName == QLatin1String("spnStart") ? 1 : 1, max);
        labelForm->addRow(caption, spin);
        // Connected after the range is set: a new spin box holds 0, and lifting it to the minimum
        // of 1 would otherwise be reported as a change by the user. Unlike activated, valueChanged
        // is also sent for setValue, hence the m_updating test.
        connect(spin, &QSpinBox::valueChanged, this, [this, caption, value, objectName](int v) {
            if (m_updating)
                return;
            // The start position is shown 1-based, as a clerk counts the labels on a sheet.
            const int stored = objectName == QLatin1String("spnStart") ? v - 1 : v;
            edit(tr("修改") + caption, [&](Template &t) {
                value(t) = stored;
                // Fewer columns or rows can leave the start position beyond the last label. With a
                // 3×8 grid and a stored start of 19, going down to 2 columns leaves 16 labels, so
                // the start becomes 15 and is shown as 16.
                t.layout.startPosition = std::clamp(t.layout.startPosition, 0,
                                                    t.layout.columns * t.layout.rows - 1);
            });
        });
        return spin;
    };
    m_columns = addCount(tr("列数"), QStringLiteral("spnColumns"), 100, [](Template &t) -> int & { return t.layout.columns; });
    m_rows = addCount(tr("行数"), QStringLiteral("spnRows"), 100, [](Template &t) -> int & { return t.layout.rows; });
    addLength(labelForm, tr("列间距"), QStringLiteral("edtGapX"), [](Template &t) -> double & { return t.layout.gapX; }, false, false);
    addLength(labelForm, tr("行间距"), QStringLiteral("edtGapY"), [](Template &t) -> double & { return t.layout.gapY; }, false, false);
    // The maximum of 1 is provisional; refresh sets it to the number of labels on the sheet
    // whenever the grid changes.
    m_start = addCount(tr("起始位置"), QStringLiteral("spnStart"), 1, [](Template &t) -> int & { return t.layout.startPosition; });
    m_start->setToolTip(tr("在用过一部分的标签纸上，从第几个标签开始打印"));

    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lblLayoutWarning"));
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #a06000;"));
    layout->addWidget(m_warning);
    layout->addStretch();

    connect(m_document, &DesignDocument::changed, this, &PageSetupPanel::refresh);
    refresh();
}

// Rebuilds m_shownStocks and the list rows together and in the same order. applyStockItem uses a
// row number as an index into m_shownStocks, so sorting or filtering one without the other would
// apply the wrong stock.
void PageSetupPanel::filterStocks()
{
    // Listing all of a large catalogue at every key would cost more than the clerk reads.
    constexpr int maxShown = 300;
    m_shownStocks = searchStocks(stockCatalogue().stocks, m_stockSearch->text());
    if (m_shownStocks.size() > maxShown)
        m_shownStocks.resize(maxShown);
    m_stockList->clear();
    for (const LabelStock &stock : std::as_const(m_shownStocks)) {
        const QString grid = stock.columns * stock.rows > 1
                                 ? tr("%1×%2 张").arg(stock.columns).arg(stock.rows)
                                 : tr("单张");
        const QString paper = stock.paper == QLatin1String("Other")
            ? tr("%1 × %2 mm 纸").arg(tenthsOfMm(stock.paperWidthMm), tenthsOfMm(stock.paperHeightMm))
            : stock.paper;
        const QString text = QStringLiteral("%1  %2 × %3 mm  %4  %5  %6")
                                 .arg(stock.title(), tenthsOfMm(stock.labelWidthMm), tenthsOfMm(stock.labelHeightMm),
                                      grid, paper, stock.description);
        // Passing the list as parent appends the item and gives the list ownership; clear()
        // deletes it at the next search.
        auto *item = new QListWidgetItem(text, m_stockList);
        item->setToolTip(text);
    }
    // The first hit is made current so that Enter in the search field has a row to apply.
    if (!m_shownStocks.isEmpty())
        m_stockList->setCurrentRow(0);
}

void PageSetupPanel::applyStockItem(int row)
{
    // Covers Enter on an empty list, where row 0 does not exist.
    if (row < 0 || row >= m_shownStocks.size())
        return;
    const LabelStock stock = m_shownStocks.at(row);
    edit(tr("套用标签纸 %1").arg(stock.title()), [&](Template &t) { applyStock(t, stock); });
}

QString PageSetupPanel::hint() const
{
    return m_hint->text();
}

QString PageSetupPanel::layoutWarning() const
{
    return m_warning->text();
}

void PageSetupPanel::setHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

// Adds a row for one length and records how to reach it in the template. The value function
// returns a reference, so the same function serves refresh for reading and applyLength for
// writing. A field marked positive refuses zero; the others accept it.
QLineEdit *PageSetupPanel::addLength(QFormLayout *form, const QString &caption,
                                     const QString &objectName,
                                     std::function<double &(Template &)> value, bool positive,
                                     bool paperSize)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    auto *label = new QLabel(caption, this);
    // The bare caption is kept as a property because refresh rewrites the label's text with the
    // current unit, for example "宽 (mm)", and needs the part without it.
    label->setProperty("caption", caption);
    m_unitLabels.append(label);
    form->addRow(label, edit);
    m_lengths.append({edit, std::move(value), positive, paperSize});
    const int index = int(m_lengths.size()) - 1;
    // The index is captured and not a reference to the entry, since m_lengths may move its entries
    // in memory as further rows are appended.
    connect(edit, &QLineEdit::editingFinished, this, [this, index] { applyLength(m_lengths.at(index)); });
    return edit;
}

// The common way into the document: the change is made on a copy, so the document's template is
// altered by nothing but its own edit call. Reaching this point means the input was accepted, so
// an earlier refusal is cleared from the hint line.
void PageSetupPanel::edit(const QString &text, const std::function<void(Template &)> &change)
{
    if (m_updating)
        return;
    Template after = m_document->tpl();
    change(after);
    setHint(QString());
    m_document->edit(text, after);
}

// Checks a typed length and either stores it or restores the field. It runs whenever editing
// finishes, which includes just leaving the field.
void PageSetupPanel::applyLength(const LengthField &field)
{
    if (m_updating)
        return;
    // A copy is needed even for reading, because the value function takes a Template it may
    // modify.
    Template current = m_document->tpl();
    const double shown = field.value(current);
    double value = 0;
    QString refusal;
    if (!design::parseNumber(field.edit->text(), &value))
        refusal = tr("“%1”不是数字。").arg(field.edit->text());
    else if (design::formatNumber(value) == design::formatNumber(shown))
        return;
    else if (field.positive && value <= 0)
        refusal = tr("尺寸必须大于 0。");
    else if (value < 0)
        refusal = tr("边距和间距不能小于 0。");
    else if (design::toMm(current, value) > maxLengthMm)
        refusal = tr("尺寸最大为 %1 mm。").arg(maxLengthMm);
    // A refusal ends here without touching the document, so it leaves no undo step. The field goes
    // back to the stored value and the hint line gives the reason.
    if (!refusal.isEmpty()) {
        field.edit->setText(design::formatNumber(shown));
        setHint(refusal);
        return;
    }
    value = design::roundLength(value);
    edit(tr("修改页面设置"), [&](Template &t) {
        field.value(t) = value;
        // A paper of typed size is no longer the named preset: changing A4's width from 210 to 200
        // makes it custom.
        if (field.paperSize)
            t.paper.name = QStringLiteral("Custom");
    });
}

// A sheet preset replaces just the name and size of the paper and leaves margins, grid and
// orientation alone. A roll preset sets the label layout as well.
void PageSetupPanel::applyPaperPreset(int index)
{
    const QString name = m_paper->itemData(index).toString();
    const QList<PaperPreset> presets = paperPresets();
    for (const PaperPreset &preset : presets) {
        if (preset.name != name)
            continue;
        edit(tr("选择纸张 %1").arg(name), [&](Template &t) {
            t.paper.name = preset.name;
            t.paper.width = design::fromMm(t, preset.widthMm);
            t.paper.height = design::fromMm(t, preset.heightMm);
            if (preset.roll) {
                // A roll is a one-column sheet whose paper is the label.
                t.paper.landscape = false;
                t.paper.marginLeft = t.paper.marginTop = t.paper.marginRight = t.paper.marginBottom = 0;
                // The label is taken from the paper size assigned just above, already in the
                // template's unit. For the 50×30 roll, paper and label are both 50 × 30 mm with no
                // margins or gaps, so the layout fills the paper exactly.
                t.layout.labelWidth = t.paper.width;
                t.layout.labelHeight = t.paper.height;
                t.layout.columns = t.layout.rows = 1;
                t.layout.gapX = t.layout.gapY = 0;
                t.layout.startPosition = 0;
            }
        });
        return;
    }
    // Reached when the chosen entry is no preset, that is for the custom entry. The size stays, so
    // the user can go on from the current paper.
    edit(tr("自定义纸张"), [](Template &t) { t.paper.name = QStringLiteral("Custom"); });
}

// Shows the document's template in all the widgets and works out the layout warning. m_updating
// has to be reset at the end; a return added in between would leave the panel ignoring input.
void PageSetupPanel::refresh()
{
    m_updating = true;
    Template tpl = m_document->tpl();
    const QString unit = design::unitSuffix(tpl.unit);
    for (QLabel *label : std::as_const(m_unitLabels))
        label->setText(QStringLiteral("%1 (%2)").arg(label->property("caption").toString(), unit));
    for (const LengthField &field : std::as_const(m_lengths))
        field.edit->setText(design::formatNumber(field.value(tpl)));
    m_unit->setCurrentIndex(m_unit->findData(int(tpl.unit)));
    // A preset's name only counts while the paper still has that preset's size.
    int paper = m_paper->count() - 1;
    // Both the name and the size must agree. A template named A4 with a width of 200 mm keeps the
    // custom entry chosen beforehand.
    for (const PaperPreset &preset : paperPresets()) {
        if (preset.name == tpl.paper.name
            && std::abs(design::toMm(tpl, tpl.paper.width) - preset.widthMm) < fitToleranceMm
            && std::abs(design::toMm(tpl, tpl.paper.height) - preset.heightMm) < fitToleranceMm)
            paper = m_paper->findData(preset.name);
    }
    m_paper->setCurrentIndex(paper);
    m_orientation->setCurrentIndex(tpl.paper.landscape ? 1 : 0);
    m_columns->setValue(tpl.layout.columns);
    m_rows->setValue(tpl.layout.rows);
    // The maximum goes first, because setValue limits its argument to the current range: start 20
    // of a 3×8 grid would be cut to the old maximum otherwise. The + 1 turns the stored 0-based
    // position into the one shown.
    m_start->setMaximum(std::max(1, tpl.layout.columns * tpl.layout.rows));
    m_start->setValue(tpl.layout.startPosition + 1);

    const QSizeF page = pageSizeMm(tpl);
    // Margins, labels and gaps are added in the template's unit and converted once. On a 210 mm
    // page, margins of 7 + 7, three labels of 64 and two gaps of 2 make 210 and fit; gaps of 3
    // make 212 and raise the warning.
    const double usedWidth = design::toMm(tpl, tpl.paper.marginLeft + tpl.paper.marginRight
                                                   + tpl.layout.columns * tpl.layout.labelWidth
                                                   + (tpl.layout.columns - 1) * tpl.layout.gapX);
    const double usedHeight = design::toMm(tpl, tpl.paper.marginTop + tpl.paper.marginBottom
                                                    + tpl.layout.rows * tpl.layout.labelHeight
                                                    + (tpl.layout.rows - 1) * tpl.layout.gapY);
    QStringList warnings;
    if (usedWidth > page.width() + fitToleranceMm)
        warnings << tr("标签排列宽 %1 mm，超出纸张宽度 %2 mm。")
                        .arg(design::formatNumber(usedWidth), design::formatNumber(page.width()));
    if (usedHeight > page.height() + fitToleranceMm)
        warnings << tr("标签排列高 %1 mm，超出纸张高度 %2 mm。")
                        .arg(design::formatNumber(usedHeight), design::formatNumber(page.height()));
    // The text is also set when there is nothing to warn about, since layoutWarning reports the
    // label's text and must then return an empty string.
    m_warning->setText(warnings.join(QLatin1Char('\n')));
    m_warning->setVisible(!warnings.isEmpty());
    m_updating = false;
}

} // namespace labels
