/*
 * Shows the properties of the selected controls and writes the user's changes to the document. The
 * values shown are the primary control's, while a change goes to the whole selection; the name is
 * the exception and needs a single control. Most editors go through apply, which changes a copy of
 * the template and passes it on as one edit. Position and size take their own path, because the
 * result is checked first. The document's changed and selectionChanged signals lead to refresh,
 * which fills the editors under m_updating and shows the rows that suit the control's kind.
 */
#include "designer/PropertyPanel.h"

#include "labels/Barcode.h"
#include "labels/Gs1Standing.h"
#include "designer/ColourNames.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

namespace labels {

namespace {

// Tells applyGeometry which of the four numbers was typed, so that one method can serve all four
// fields.
enum Geometry { GeomLeft, GeomTop, GeomWidth, GeomHeight };

// The kinds that lay out text in a box. A barcode is not among them although it has font rows too,
// so refresh names it separately where both apply, and alignment, wrapping and shrinking stay
// hidden for it.
bool isTextKind(ControlKind kind)
{
    return kind == ControlKind::TextBox || kind == ControlKind::MergeText
           || kind == ControlKind::FieldText;
}

// The kinds drawn with a pen, which have a line width. Filling is decided separately in refresh,
// because a line has no inside.
bool isShape(ControlKind kind)
{
    return kind == ControlKind::Line || kind == ControlKind::Box || kind == ControlKind::Ellipse;
}

// The order must match the entries of the alignment combo boxes, since the entry's index picks the
// flag: entry 1, centred, gives AlignHCenter. refresh goes through the same arrays in the other
// direction.
const int horizontalFlags[] = {AlignLeft, AlignHCenter, AlignRight};
const int verticalFlags[] = {AlignTop, AlignVCenter, AlignBottom};

} // namespace

// Creates one row for every property of any kind of control; refresh later hides those that do not
// apply. An editor has to be put into m_editors to be disabled while nothing is selected.
PropertyPanel::PropertyPanel(DesignDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    auto *outer = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_hint->hide();
    outer->addWidget(m_hint);
    m_form = new QFormLayout;
    outer->addLayout(m_form);
    outer->addStretch();

    m_kind = new QLabel(this);
    m_form->addRow(tr("类型"), m_kind);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_form->addRow(tr("名称"), m_name);
    connect(m_name, &QLineEdit::editingFinished, this, &PropertyPanel::applyName);
    m_editors << m_name;

    m_leftLabel = new QLabel(this);
    m_topLabel = new QLabel(this);
    m_widthLabel = new QLabel(this);
    m_heightLabel = new QLabel(this);
    m_left = addNumberEdit(QStringLiteral("edtLeft"));
    m_top = addNumberEdit(QStringLiteral("edtTop"));
    m_width = addNumberEdit(QStringLiteral("edtWidth"));
    m_height = addNumberEdit(QStringLiteral("edtHeight"));
    m_form->addRow(m_leftLabel, m_left);
    m_form->addRow(m_topLabel, m_top);
    m_form->addRow(m_widthLabel, m_width);
    m_form->addRow(m_heightLabel, m_height);
    connect(m_left, &QLineEdit::editingFinished, this, [this] { applyGeometry(m_left, GeomLeft); });
    connect(m_top, &QLineEdit::editingFinished, this, [this] { applyGeometry(m_top, GeomTop); });
    connect(m_width, &QLineEdit::editingFinished, this, [this] { applyGeometry(m_width, GeomWidth); });
    connect(m_height, &QLineEdit::editingFinished, this, [this] { applyGeometry(m_height, GeomHeight); });

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edtText"));
    m_text->setToolTip(tr("合并文本用 [#字段名#] 插入字段的值"));
    m_form->addRow(tr("文本"), m_text);
    // The text is read before the edit starts: the document's change calls refresh, which writes
    // to this same field.
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_text->text();
        apply(tr("修改文本"), [&](Control &c) { c.text = text; });
    });
    m_editors << m_text;

    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_form->addRow(tr("字段"), m_field);
    // The item data holds the field name. A barcode's first entry has an empty name, so choosing
    // it unbinds the barcode and leaves it with its own text.
    connect(m_field, &QComboBox::activated, this, [this](int index) {
        const QString field = m_field->itemData(index).toString();
        apply(tr("修改字段"), [&](Control &c) { c.field = field; });
    });
    m_editors << m_field;

    // Adds a check box whose setter is run on each selected control. The caption doubles as part
    // of the undo text. The caller places the box in the form, because some boxes share a row.
    auto addCheck = [this](const QString &objectName, const QString &caption,
                           const std::function<void(Control &, bool)> &set) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(objectName);
        // toggled is also sent when refresh calls setChecked, so without the m_updating test
        // merely selecting another control would count as an edit.
        connect(box, &QCheckBox::toggled, this, [this, caption, set](bool on) {
            if (!m_updating)
                apply(tr("修改") + caption, [&](Control &c) { set(c, on); });
        });
        m_editors << box;
        return box;
    };
    // A barcode's own rows come before the font's, so that how it will print is in view
    // without scrolling on a screen of 768 pixels.
    m_symbology = new QComboBox(this);
    m_symbology->setObjectName(QStringLiteral("cbbSymbology"));
    QStringList symbologies = supportedSymbologies();
    // Ensures an automatic entry whether or not the list of supported symbologies includes one,
    // and avoids having it twice.
    if (!symbologies.contains(QStringLiteral("auto")))
        symbologies.prepend(QStringLiteral("auto"));
    // The user reads a title, while the item data keeps the identifier that is stored in the
    // control.
    for (const QString &s : symbologies)
        m_symbology->addItem(s == QLatin1String("auto") ? tr("自动") : symbologyTitle(s), s);
    m_form->addRow(tr("条码类型"), m_symbology);
    connect(m_symbology, &QComboBox::activated, this, [this](int index) {
        const QString symbology = m_symbology->itemData(index).toString();
        apply(tr("修改条码类型"), [&](Control &c) { c.symbology = symbology; });
    });
    m_editors << m_symbology;
    m_showText = addCheck(QStringLiteral("chkShowText"), tr("显示条码文字"), [](Control &c, bool on) { c.showText = on; });
    m_form->addRow(QString(), m_showText);
    // The barcode's module on the common label printers and its GS1 standing, as it will print.
    m_barcodeMeasure = new QLabel(this);
    m_barcodeMeasure->setObjectName(QStringLiteral("lblBarcodeMeasure"));
    m_barcodeMeasure->setWordWrap(true);
    m_form->addRow(tr("打印效果"), m_barcodeMeasure);

    m_fontFamily = new QComboBox(this);
    m_fontFamily->setObjectName(QStringLiteral("cbbFontFamily"));
    // An empty family stands for the default font. Being the first entry, it is also what refresh
    // falls back to with index 0.
    m_fontFamily->addItem(tr("默认字体"), QString());
    for (const QString &family : QFontDatabase::families())
        m_fontFamily->addItem(family, family);
    m_form->addRow(tr("字体"), m_fontFamily);
    connect(m_fontFamily, &QComboBox::activated, this, [this](int index) {
        const QString family = m_fontFamily->itemData(index).toString();
        apply(tr("修改字体"), [&](Control &c) { c.font.family = family; });
    });
    m_editors << m_fontFamily;

    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(tr(" 磅"));
    m_form->addRow(tr("字号"), m_fontSize);
    // A spin box reports setValue like typing, so the m_updating test is needed here, unlike for
    // the combo boxes with their activated signal.
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        if (!m_updating)
            apply(tr("修改字号"), [&](Control &c) { c.font.pointSize = size; });
    });
    m_editors << m_fontSize;

    m_bold = addCheck(QStringLiteral("chkBold"), tr("粗体"), [](Control &c, bool on) { c.font.bold = on; });
    m_italic = addCheck(QStringLiteral("chkItalic"), tr("斜体"), [](Control &c, bool on) { c.font.italic = on; });
    // Both boxes share one form row through this container. refresh shows or hides the row by
    // m_bold's parent widget, so the boxes must remain its direct children.
    auto *styleRow = new QWidget(this);
    auto *styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addStretch();
    m_form->addRow(tr("字形"), styleRow);

    m_hAlign = new QComboBox(this);
    m_hAlign->setObjectName(QStringLiteral("cbbHAlign"));
    m_hAlign->addItems({tr("左对齐"), tr("居中"), tr("右对齐")});
    m_vAlign = new QComboBox(this);
    m_vAlign->setObjectName(QStringLiteral("cbbVAlign"));
    m_vAlign->addItems({tr("顶端"), tr("居中"), tr("底端")});
    auto *alignRow = new QWidget(this);
    auto *alignLayout = new QHBoxLayout(alignRow);
    alignLayout->setContentsMargins(0, 0, 0, 0);
    alignLayout->addWidget(m_hAlign);
    alignLayout->addWidget(m_vAlign);
    m_form->addRow(tr("对齐"), alignRow);
    connect(m_hAlign, &QComboBox::activated, this, [this](int index) {
        apply(tr("修改对齐"), [&](Control &c) {
            // The horizontal flags share one number with the vertical ones. The old horizontal
            // flag is cleared before the new one is set, and the rest is kept: right and bottom
            // with entry 1 chosen becomes centred and bottom.
            c.textAlign = (c.textAlign & ~(AlignLeft | AlignHCenter | AlignRight)) | horizontalFlags[index];
        });
    });
    connect(m_vAlign, &QComboBox::activated, this, [this](int index) {
        apply(tr("修改对齐"), [&](Control &c) {
            c.textAlign = (c.textAlign & ~(AlignTop | AlignVCenter | AlignBottom)) | verticalFlags[index];
        });
    });
    m_editors << m_hAlign << m_vAlign;

    m_colour = addColourCombo(QStringLiteral("cbbColour"));
    m_form->addRow(tr("颜色"), m_colour);

    m_wordWrap = addCheck(QStringLiteral("chkWordWrap"), tr("自动换行"), [](Control &c, bool on) { c.wordWrap = on; });
    m_shrink = addCheck(QStringLiteral("chkShrink"), tr("缩小字体填充"), [](Control &c, bool on) { c.shrinkToFit = on; });
    m_form->addRow(QString(), m_wordWrap);
    m_form->addRow(QString(), m_shrink);

    // The line width is in millimetres whatever the template's unit is, so its caption is fixed
    // and refresh leaves it alone.
    m_lineWidth = addNumberEdit(QStringLiteral("edtLineWidth"));
    m_form->addRow(tr("线宽 (mm)"), m_lineWidth);
    connect(m_lineWidth, &QLineEdit::editingFinished, this, &PropertyPanel::applyLineWidth);
    m_filled = addCheck(QStringLiteral("chkFilled"), tr("填充"), [](Control &c, bool on) { c.filled = on; });
    m_form->addRow(QString(), m_filled);
    m_fillColour = addColourCombo(QStringLiteral("cbbFillColour"));
    m_form->addRow(tr("填充颜色"), m_fillColour);
    m_keepAspect = addCheck(QStringLiteral("chkKeepAspect"), tr("保持图片比例"), [](Control &c, bool on) { c.keepAspect = on; });
    m_form->addRow(QString(), m_keepAspect);
    m_visible = addCheck(QStringLiteral("chkVisible"), tr("可见"), [](Control &c, bool on) { c.visible = on; });
    m_form->addRow(QString(), m_visible);

    connect(m_document, &DesignDocument::changed, this, &PropertyPanel::refresh);
    // A refusal concerns the control that was being edited, so its hint goes when the selection
    // changes. A changed document alone refreshes the values and leaves the hint.
    connect(m_document, &DesignDocument::selectionChanged, this, [this] {
        setHint(QString());
        refresh();
    });
    refresh();
}

QString PropertyPanel::hint() const
{
    return m_hint->text();
}

// Puts the cursor where the control's content is edited. The text field is tried first, so a
// barcode, which shows both editors, gets its text; a field text gets the field list. For shapes
// and images neither row is visible and the focus stays where it was.
void PropertyPanel::focusContentEditor()
{
    for (QWidget *editor : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_field)}) {
        // isVisibleTo asks whether the row is hidden within this panel. isVisible would also be
        // false while the panel itself is not on screen, for instance on a tab in the background.
        if (editor->isVisibleTo(this) && editor->isEnabled()) {
            editor->setFocus(Qt::OtherFocusReason);
            // With the old text selected, typing replaces it at once.
            if (editor == m_text)
                m_text->selectAll();
            return;
        }
    }
}

void PropertyPanel::setHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

// Creates and registers the field but connects nothing, since the callers check their numbers by
// different rules.
QLineEdit *PropertyPanel::addNumberEdit(const QString &objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    m_editors << edit;
    return edit;
}

// Creates a colour list that also accepts typed colours. The presets carry their QColor as item
// data, by which showColour finds the entry again.
QComboBox *PropertyPanel::addColourCombo(const QString &objectName)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    // By default an editable combo box adds typed text to its list on Enter, which would fill the
    // presets with entries lacking a colour.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Swatches with their names; a colour of no preset shows as "#rrggbb".
    for (const auto &preset : design::colourPresets()) {
        QPixmap swatch(12, 12);
        swatch.fill(preset.second);
        combo->addItem(QIcon(swatch), preset.first, preset.second);
        combo->setItemData(combo->count() - 1, preset.second.name(), Qt::ToolTipRole);
    }
    // The object name decides between fill and foreground colour, so it must stay in step with the
    // name the constructor passes.
    const bool fill = objectName == QLatin1String("cbbFillColour");
    connect(combo, &QComboBox::activated, this, [this, combo, fill] { applyColour(combo, fill); });
    // Picking an entry and finishing the typing may both report the same choice. The second call
    // finds the colour already stored and ends in applyColour without an edit.
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
            [this, combo, fill] { applyColour(combo, fill); });
    m_editors << combo;
    return combo;
}

void PropertyPanel::showColour(QComboBox *combo, quint32 bgr)
{
    // A preset is shown as its entry, with its swatch; another colour as its "#rrggbb".
    const QColor colour = design::toQColor(bgr);
    // findData gives -1 for a colour that is no preset, and setting that index empties the edit
    // line. The text therefore has to be written after the index.
    const int preset = combo->findData(colour);
    combo->setCurrentIndex(preset);
    combo->setEditText(design::colourText(colour));
}

// Returns the control whose values are shown, or null when nothing is selected. The pointer leads
// into the document's own template, so it is meant for use before an edit and not to be kept
// across one.
const Control *PropertyPanel::primaryControl() const
{
    const int index = m_document->primary();
    return index < 0 ? nullptr : &m_document->tpl().controls.at(index);
}

// Fills every editor from the primary control and chooses the visible rows. Both ways out reset
// m_updating; a further return must do the same, or the panel would stop taking input.
void PropertyPanel::refresh()
{
    m_updating = true;
    const Template &tpl = m_document->tpl();
    const Control *control = primaryControl();
    const QString unit = design::unitSuffix(tpl.unit);
    m_leftLabel->setText(tr("左 (%1)").arg(unit));
    m_topLabel->setText(tr("上 (%1)").arg(unit));
    m_widthLabel->setText(tr("宽 (%1)").arg(unit));
    m_heightLabel->setText(tr("高 (%1)").arg(unit));
    for (QWidget *editor : std::as_const(m_editors))
        editor->setEnabled(control != nullptr);

    // With no control the editors are disabled and the text fields emptied, so that no values of
    // the former control stay readable there. The rows remain as they were last shown.
    if (!control) {
        m_kind->setText(tr("未选中控件"));
        for (QLineEdit *edit : {m_name, m_left, m_top, m_width, m_height, m_text, m_lineWidth})
            edit->clear();
        m_updating = false;
        return;
    }
    const int count = int(m_document->selection().size());
    m_kind->setText(count > 1 ? tr("%1（共选中 %2 个）").arg(design::kindTitle(control->kind)).arg(count)
                              : design::kindTitle(control->kind));
    m_name->setText(control->name);
    // Names must be unique, so one name cannot be given to several controls at once.
    m_name->setEnabled(count == 1);
    m_left->setText(design::formatNumber(control->left));
    m_top->setText(design::formatNumber(control->top));
    m_width->setText(design::formatNumber(control->width));
    m_height->setText(design::formatNumber(control->height));
    m_text->setText(control->text);

    // The list is rebuilt each time, because the template's fields may have changed and the entry
    // without a field is offered to barcodes alone.
    m_field->clear();
    if (control->kind == ControlKind::Barcode)
        m_field->addItem(tr("（无，使用文本）"), QString());
    QStringList fields = tpl.fields;
    // A control may be bound to a field that the template does not list. Adding the name shows the
    // real binding, where index 0 would suggest a different one.
    if (!control->field.isEmpty() && !fields.contains(control->field))
        fields.append(control->field);
    for (const QString &field : fields)
        m_field->addItem(field, field);
    m_field->setCurrentIndex(std::max(0, m_field->findData(control->field)));

    const int family = m_fontFamily->findData(control->font.family);
    // A template can name a font that is not installed here. The family is added to the list, so
    // it is displayed by name and not passed off as the default font.
    if (family < 0 && !control->font.family.isEmpty())
        m_fontFamily->addItem(control->font.family, control->font.family);
    m_fontFamily->setCurrentIndex(std::max(0, m_fontFamily->findData(control->font.family)));
    m_fontSize->setValue(control->font.pointSize);
    m_bold->setChecked(control->font.bold);
    m_italic->setChecked(control->font.italic);
    for (int i = 0; i < 3; ++i) {
        if (control->textAlign & horizontalFlags[i])
            m_hAlign->setCurrentIndex(i);
        if (control->textAlign & verticalFlags[i])
            m_vAlign->setCurrentIndex(i);
    }
    showColour(m_colour, control->color);
    m_wordWrap->setChecked(control->wordWrap);
    m_shrink->setChecked(control->shrinkToFit);
    int symbology = m_symbology->findData(control->symbology);
    // An unknown symbology is added under its raw identifier, for the same reason as a missing
    // font: the control's actual setting stays visible until the user picks another.
    if (symbology < 0) {
        m_symbology->addItem(control->symbology, control->symbology);
        symbology = m_symbology->count() - 1;
    }
    m_symbology->setCurrentIndex(symbology);
    m_showText->setChecked(control->showText);
    // Calculated from the template as well as the control, so it is renewed with every change of
    // the document. Other kinds need no text here, as their row is hidden below.
    if (control->kind == ControlKind::Barcode)
        m_barcodeMeasure->setText(barcodeMeasureLines(tpl, *control, {203, 300}));
    m_lineWidth->setText(design::formatNumber(control->lineWidth));
    m_filled->setChecked(control->filled);
    showColour(m_fillColour, control->fillColor);
    m_keepAspect->setChecked(control->keepAspect);
    m_visible->setChecked(control->visible);

    const ControlKind kind = control->kind;
    const bool text = isTextKind(kind);
    const bool barcode = kind == ControlKind::Barcode;
    // A field text has no row for text, since its content comes from the field. A barcode shows
    // both rows, as it can use either.
    m_form->setRowVisible(m_text, kind == ControlKind::TextBox || kind == ControlKind::MergeText || barcode);
    m_form->setRowVisible(m_field, kind == ControlKind::FieldText || barcode);
    m_form->setRowVisible(m_fontFamily, text || barcode);
    m_form->setRowVisible(m_fontSize, text || barcode);
    // setRowVisible needs the widget that was added to the form, which for these boxes is the
    // container and not the box.
    m_form->setRowVisible(m_bold->parentWidget(), text || barcode);
    m_form->setRowVisible(m_hAlign->parentWidget(), text);
    m_form->setRowVisible(m_colour, kind != ControlKind::Image);
    m_form->setRowVisible(m_wordWrap, text);
    m_form->setRowVisible(m_shrink, text);
    m_form->setRowVisible(m_symbology, barcode);
    m_form->setRowVisible(m_showText, barcode);
    m_form->setRowVisible(m_barcodeMeasure, barcode);
    m_form->setRowVisible(m_lineWidth, isShape(kind));
    m_form->setRowVisible(m_filled, kind == ControlKind::Box || kind == ControlKind::Ellipse);
    m_form->setRowVisible(m_fillColour, kind == ControlKind::Box || kind == ControlKind::Ellipse);
    m_form->setRowVisible(m_keepAspect, kind == ControlKind::Image);
    m_updating = false;
}

// Runs the change on each selected control within one copy and hands the copy over once, so
// setting ten controls to bold is one step to undo. Controls of other kinds in the selection are
// changed too, even where they make no use of the property.
void PropertyPanel::apply(const QString &text, const std::function<void(Control &)> &change)
{
    if (m_updating || m_document->selection().isEmpty())
        return;
    Template after = m_document->tpl();
    for (int index : m_document->selection())
        change(after.controls[index]);
    setHint(QString());
    m_document->edit(text, after);
}

// Refuses an empty name and one that another control has. Outer spaces are removed first, so "
// Price " and "Price" count as the same name.
void PropertyPanel::applyName()
{
    const Control *control = primaryControl();
    if (m_updating || !control || m_document->selection().size() != 1)
        return;
    const QString name = m_name->text().trimmed();
    // This has to come before the search for duplicates: the control is itself in the list and
    // would collide with its own unchanged name.
    if (name == control->name)
        return;
    const Template &tpl = m_document->tpl();
    QString refusal;
    if (name.isEmpty())
        refusal = tr("名称不能为空。");
    // Floating controls are searched too, because names are unique across both lists. The
    // comparison is case-sensitive.
    for (const Control &other : tpl.controls + tpl.floating) {
        if (other.name == name)
            refusal = tr("名称“%1”已被其他控件使用。").arg(name);
    }
    if (!refusal.isEmpty()) {
        m_name->setText(control->name);
        setHint(refusal);
        return;
    }
    apply(tr("修改名称"), [&](Control &c) { c.name = name; });
}

// Sets one coordinate or extent to the typed value for the whole selection, but only if every
// selected control stays valid. Hence it checks a modified copy and does not use apply, which
// would commit without a check.
void PropertyPanel::applyGeometry(QLineEdit *editor, int which)
{
    const Control *control = primaryControl();
    if (m_updating || !control)
        return;
    const Template &tpl = m_document->tpl();
    const double shown = which == GeomLeft    ? control->left
                         : which == GeomTop   ? control->top
                         : which == GeomWidth ? control->width
                                              : control->height;
    double value = 0;
    QString refusal;
    if (!design::parseNumber(editor->text(), &value))
        refusal = tr("“%1”不是数字。").arg(editor->text());
    else if (design::formatNumber(value) == design::formatNumber(shown))
        return;
    value = design::roundLength(value);

    Template after = tpl;
    const QRectF allowed = design::allowedAreaMm(tpl);
    for (int index : m_document->selection()) {
        // Also ends the loop at the start when the text was not a number, so the 0 left in value
        // is never checked or stored.
        if (!refusal.isEmpty())
            break;
        Control &c = after.controls[index];
        switch (which) {
        case GeomLeft: c.left = value; break;
        case GeomTop: c.top = value; break;
        case GeomWidth: c.width = value; break;
        case GeomHeight: c.height = value; break;
        }
        // A line is drawn from corner to corner, so one of its extents may be zero.
        const bool line = c.kind == ControlKind::Line;
        // A line of 40 by 0 is accepted as horizontal and one of 0 by 0 is refused, while a box
        // needs both extents above zero. A negative extent is refused for any kind.
        if (c.width < 0 || c.height < 0 || (!line && (c.width == 0 || c.height == 0))
            || (line && c.width == 0 && c.height == 0)) {
            refusal = tr("宽度和高度必须大于 0。");
            break;
        }
        // The whole rectangle is tested although one number changed, because a new width moves the
        // right edge: left 30 with width 25 ends at 55. The slack of 1e-6 keeps rounding in the
        // unit conversion from refusing a control that lies exactly on the limit.
        const QRectF r = design::rectMm(after, c);
        if (r.left() < allowed.left() - 1e-6 || r.top() < allowed.top() - 1e-6
            || r.right() > allowed.right() + 1e-6 || r.bottom() > allowed.bottom() + 1e-6)
            refusal = tr("超出标签范围：控件最多可伸出标签边缘半个标签的大小。");
    }
    // One failing control rejects the change for all of them. The copy is dropped, so the document
    // and the undo history stay untouched.
    if (!refusal.isEmpty()) {
        editor->setText(design::formatNumber(shown));
        setHint(refusal);
        return;
    }
    setHint(QString());
    m_document->edit(tr("修改位置和大小"), after);
}

// Works from the text and not from the chosen index, so a picked preset and a typed colour take
// the same path.
void PropertyPanel::applyColour(QComboBox *combo, bool fill)
{
    const Control *control = primaryControl();
    if (m_updating || !control)
        return;
    const QColor colour = design::colourFromText(combo->currentText());
    const quint32 current = fill ? control->fillColor : control->color;
    if (!colour.isValid()) {
        showColour(combo, current);
        setHint(tr("“%1”不是颜色，请输入如 #FF0000 的颜色值。").arg(combo->currentText()));
        return;
    }
    const quint32 bgr = design::fromQColor(colour);
    // Compares stored values, so a different spelling of the present colour makes no edit.
    if (bgr == current)
        return;
    apply(fill ? tr("修改填充颜色") : tr("修改颜色"), [&](Control &c) {
        (fill ? c.fillColor : c.color) = bgr;
    });
}

// Accepts 0 to 20 mm, both ends included. A refused entry is replaced by the stored width before
// the hint appears.
void PropertyPanel::applyLineWidth()
{
    const Control *control = primaryControl();
    if (m_updating || !control)
        return;
    double value = 0;
    if (!design::parseNumber(m_lineWidth->text(), &value) || value < 0 || value > 20) {
        m_lineWidth->setText(design::formatNumber(control->lineWidth));
        setHint(tr("线宽必须是 0 到 20 mm 之间的数字。"));
        return;
    }
    // Rounded before the comparison, so an entry that rounds to the stored width does not add an
    // undo step.
    value = design::roundLength(value);
    if (value == control->lineWidth)
        return;
    apply(tr("修改线宽"), [&](Control &c) { c.lineWidth = value; });
}

} // namespace labels
