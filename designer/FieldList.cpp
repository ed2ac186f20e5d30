/*
 * Shows the template's declared fields and lets the clerk add, rename, remove, insert or drag
 * them. Each change is made on a copy of the template and handed to DesignDocument::edit(); the
 * document's changed signal then runs refresh(), which rebuilds the list, so undo and redo update
 * it the same way. Every item keeps its declared name under Qt::UserRole, apart from the editable
 * text, and that is how a rename knows the old name.
 */
#include "designer/FieldList.h"

#include "data/Failure.h"
#include "data/GoodsFields.h"
#include "data/ProgramDir.h"
#include "labels/LabelFields.h"
#include "labels/PrintRun.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace labels {

namespace {

/// A list whose items drag as field names the canvas accepts.
class FieldListWidget : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {DesignCanvas::fieldMimeType()}; }
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        // Only the first item is carried, as the format holds a single name. It is read from
        // Qt::UserRole, the name the template declares, rather than from the text.
        data->setData(DesignCanvas::fieldMimeType(), items.first()->data(Qt::UserRole).toString().toUtf8());
        return data;
    }
};

QString renamedReferences(QString text, const QString &from, const QString &to)
{
    // The delimiters are part of the match, so renaming 名称 leaves "[#名称2#]" and plain text
    // containing the word alone.
    return text.replace(QStringLiteral("[#") + from + QStringLiteral("#]"),
                        QStringLiteral("[#") + to + QStringLiteral("#]"));
}

} // namespace

FieldList::FieldList(DesignDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    auto *layout = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblFieldHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_hint->hide();
    layout->addWidget(m_hint);

    m_list = new FieldListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFields"));
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_list->setToolTip(tr("把字段拖到标签上；按住 Shift 或 Ctrl 拖放则生成条码。双击可改名。"));
    layout->addWidget(m_list, 1);

    auto *grid = new QGridLayout;
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("edtNewField"));
    m_newName->setPlaceholderText(tr("新字段名"));
    m_add = new QPushButton(tr("添加"), this);
    m_remove = new QPushButton(tr("删除"), this);
    m_insert = new QPushButton(tr("插入到标签"), this);
    m_standard = new QPushButton(tr("添加标准字段"), this);
    m_standard->setObjectName(QStringLiteral("btnStandardFields"));
    m_standard->setToolTip(labelFieldNames().join(QStringLiteral("、")));
    grid->addWidget(m_newName, 0, 0);
    grid->addWidget(m_add, 0, 1);
    grid->addWidget(m_insert, 1, 0);
    grid->addWidget(m_remove, 1, 1);
    grid->addWidget(m_standard, 2, 0, 1, 2);
    m_more = new QComboBox(this);
    m_more->setObjectName(QStringLiteral("cbbMoreFields"));
    m_more->setToolTip(tr("install.ini 中设置的货品字段、程序计算的字段和价签的固定文字"));
    m_more->addItem(tr("更多字段……"));
    m_more->addItems(moreFieldNames());
    grid->addWidget(m_more, 3, 0, 1, 2);
    layout->addLayout(grid);
    // activated() fires for the clerk's choice only, so the reset to entry 0 below does not call
    // this again. Entry 0 is the caption, and returning to it lets the same field be picked twice
    // in a row.
    connect(m_more, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            addField(m_more->itemText(index));
        m_more->setCurrentIndex(0);
    });

    connect(m_add, &QPushButton::clicked, this, [this] {
        if (addField(m_newName->text().trimmed()))
            m_newName->clear();
    });
    connect(m_newName, &QLineEdit::returnPressed, m_add, &QPushButton::click);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_list->currentItem())
            removeField(item->data(Qt::UserRole).toString());
    });
    connect(m_insert, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_list->currentItem())
            Q_EMIT insertRequested(item->data(Qt::UserRole).toString());
    });
    // itemChanged is also emitted when code alters an item, which is why refresh() raises
    // m_updating while it fills the list.
    connect(m_list, &QListWidget::itemChanged, this, &FieldList::itemEdited);
    connect(m_standard, &QPushButton::clicked, this, &FieldList::addStandardFields);
    connect(m_document, &DesignDocument::changed, this, &FieldList::refresh);
    refresh();
}

QString FieldList::hint() const
{
    return m_hint->text();
}

void FieldList::setHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

void FieldList::refresh()
{
    const QStringList &fields = m_document->tpl().fields;
    // Copied as a string before clear() deletes the items. The current field is found again by
    // name, so one that was renamed or removed is not selected again.
    const QString current = m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toString()
                                                  : QString();
    m_updating = true;
    m_list->clear();
    for (const QString &field : fields) {
        auto *item = new QListWidgetItem(field, m_list);
        // Stored after the item has joined the list, so this emits itemChanged; without m_updating
        // each rebuild would be taken for an edit by the clerk.
        item->setData(Qt::UserRole, field);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        if (field == current)
            m_list->setCurrentItem(item);
    }
    m_updating = false;
    bool missing = false;
    // Order and extra fields do not matter here: the button stays enabled until every standard
    // field is declared.
    for (const QString &field : labelFieldNames())
        missing = missing || !fields.contains(field);
    m_standard->setEnabled(missing);
    // With no field declared the standard set is the obvious start, so it is offered loudly.
    m_standard->setDefault(fields.isEmpty());
    m_standard->setText(fields.isEmpty() ? tr("添加标准字段（编码、名称、条码……共 12 个）")
                                         : tr("添加缺少的标准字段"));
}

bool FieldList::addField(const QString &name)
{
    // Names are compared exactly as given; the typed name is trimmed by the caller. The return
    // value tells the Add button whether to clear the input, so a refused name stays there for
    // correction.
    if (name.isEmpty()) {
        setHint(tr("请输入字段名。"));
        return false;
    }
    if (m_document->tpl().fields.contains(name)) {
        setHint(tr("字段“%1”已存在。").arg(name));
        return false;
    }
    setHint(QString());
    Template after = m_document->tpl();
    after.fields.append(name);
    m_document->edit(tr("添加字段"), after);
    return true;
}

bool FieldList::renameField(const QString &from, const QString &to)
{
    const Template &tpl = m_document->tpl();
    if (from == to || !tpl.fields.contains(from))
        return false;
    // A refused name is still displayed in the edited item, so the refresh puts the declared name
    // back.
    if (to.isEmpty() || tpl.fields.contains(to)) {
        setHint(to.isEmpty() ? tr("字段名不能为空。") : tr("字段“%1”已存在。").arg(to));
        refresh();
        return false;
    }
    setHint(QString());
    Template after = tpl;
    // Replaced in place, so the field keeps its position in the list.
    after.fields[after.fields.indexOf(from)] = to;
    // Both control lists are rewritten in the same copy as the declaration, so one undo step
    // reverts the name and all its references together. A control can refer to the field through
    // its field member, through its text, or both.
    for (QList<Control> *controls : {&after.controls, &after.floating}) {
        for (Control &control : *controls) {
            if (control.field == from)
                control.field = to;
            control.text = renamedReferences(control.text, from, to);
        }
    }
    m_document->edit(tr("字段改名"), after);
    return true;
}

void FieldList::removeField(const QString &name)
{
    Template after = m_document->tpl();
    // Only the declaration goes; controls that use the field keep their references, and
    // designRecord() then shows the name in brackets on the canvas.
    if (after.fields.removeAll(name) == 0)
        return;
    setHint(QString());
    m_document->edit(tr("删除字段"), after);
}

void FieldList::addStandardFields()
{
    Template after = m_document->tpl();
    for (const QString &field : labelFieldNames()) {
        // Fields already declared keep their places and the missing ones follow in standard order.
        // If none is missing, the copy equals the template and edit() records no undo step.
        if (!after.fields.contains(field))
            after.fields.append(field);
    }
    setHint(QString());
    m_document->edit(tr("添加标准字段"), after);
}

QStringList FieldList::moreFieldNames()
{
    QStringList names;
    // A damaged install.ini is said where it is read for printing; the designer offers what
    // it can.
    try {
        // The two sources are loaded in separate try blocks, so a failure in one still leaves the
        // names from the other and the fixed ones between them.
        for (const data::GoodsField &field : data::GoodsFields::load(data::programDir()).fields)
            names << field.name;
    } catch (const data::Failure &) {
    }
    names << computedFieldNames() << productionDateField() << shelfLifeField() << QStringLiteral("批号");
    try {
        const PriceTagSettings priceTag = PriceTagSettings::load(data::programDir());
        QStringList texts = priceTag.texts.keys();
        texts.sort();
        names << texts;
    } catch (const data::Failure &) {
    }
    // The first occurrence is kept, so a name that is both a goods field and a price tag text
    // stays among the goods fields.
    names.removeDuplicates();
    return names;
}

void FieldList::itemEdited(QListWidgetItem *item)
{
    if (m_updating)
        return;
    // At this point Qt::UserRole still holds the old name and the text the new one. Both are
    // copied into the queued call, because the item may have been deleted by a refresh before it
    // runs.
    const QString from = item->data(Qt::UserRole).toString();
    const QString to = item->text().trimmed();
    // The list is rebuilt from the template either way; do it after the edit has finished,
    // since the item being edited must not be deleted inside its own signal.
    QMetaObject::invokeMethod(this, [this, from, to] {
        // A successful rename refreshes through the changed signal. The explicit refresh covers
        // false, for instance when only blanks were added around the name and the item text must
        // go back.
        if (!renameField(from, to))
            refresh();
    }, Qt::QueuedConnection);
}

} // namespace labels
