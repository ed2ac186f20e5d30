/*
 * Builds the editing window for a label template and carries out its commands. The canvas, rulers,
 * preview and side panels all work on one DesignDocument, which holds the template, the selection
 * and the undo stack. A command that changes controls copies the template, alters the copy and
 * hands it to the document's edit(); the document's signals then refresh the preview, the rulers
 * and the enabled state of the actions. setReport() loads a copy of the report's definition, and
 * the report sees the edits only when Post() writes them back.
 */
#include "designer/LabelDesigner.h"

#include "data/BoundedFile.h"
#include "data/Failure.h"
#include "data/Quoted.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"
#include "designer/FieldList.h"
#include "designer/PageSetupPanel.h"
#include "designer/PropertyPanel.h"
#include "designer/Ruler.h"
#include "labels/LabelLimits.h"

#include <QAction>
#include <QActionGroup>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

namespace labels {

namespace {

/// Copied controls, shared by all designers of the program so that controls can be copied
/// from one template into another.
QList<Control> &copiedControls()
{
    // The list holds values, so editing or deleting the originals later leaves the copies as they
    // were.
    static QList<Control> controls;
    return controls;
}

// Size in millimetres for a control that was clicked into place, dropped or inserted rather than
// drawn; insertControl() may still shrink it. A line has height 0 and so starts out horizontal.
QSizeF defaultSizeMm(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::FieldText:
        return QSizeF(20, 5);
    case ControlKind::MergeText:
        return QSizeF(30, 5);
    case ControlKind::Barcode:
        return QSizeF(35, 15);
    case ControlKind::Line:
        return QSizeF(20, 0);
    case ControlKind::Box:
        return QSizeF(20, 10);
    case ControlKind::Ellipse:
        return QSizeF(15, 10);
    case ControlKind::Image:
        return QSizeF(15, 15);
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new kind is missing above.
    return QSizeF(10, 5);
}

QString chooseImageFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QObject::tr("选择图片"), QString(),
                                        QObject::tr("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
}

} // namespace

// The order matters: the panels need the document, buildActions() reads the grid settings from the
// canvas, and buildLayout() places the toolbars that buildActions() made. The connections come
// last because their handlers use the labels, tabs and actions created by then.
TLabelDesigner::TLabelDesigner(QWidget *parent)
    : QWidget(parent), m_imageChooser(&chooseImageFile), m_document(new DesignDocument(this))
{
    m_canvas = new DesignCanvas(m_document, this);
    m_properties = new PropertyPanel(m_document, this);
    m_fields = new FieldList(m_document, this);
    m_pageSetup = new PageSetupPanel(m_document, this);
    // The preview is given the address of the document's template, which is why the handler for
    // changed() below only has to ask it to repaint.
    m_preview = new PreviewPanel(&m_document->tpl(), this);
    m_hRuler = new Ruler(Qt::Horizontal, this);
    m_vRuler = new Ruler(Qt::Vertical, this);
    buildActions();
    buildLayout();

    // The rulers follow document changes as well as view changes, since an edit can switch the
    // template's unit.
    connect(m_document, &DesignDocument::changed, this, [this] {
        m_preview->update();
        updateRulers();
    });
    connect(m_document, &DesignDocument::selectionChanged, this, &TLabelDesigner::updateActions);
    connect(m_document, &DesignDocument::changed, this, &TLabelDesigner::updateActions);
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
    connect(m_canvas, &DesignCanvas::viewChanged, this, &TLabelDesigner::updateRulers);
    // The zoom is a factor, shown as a whole percentage: 1.256 appears as 126%.
    connect(m_canvas, &DesignCanvas::zoomChanged, this, [this](double zoom) {
        m_zoomLabel->setText(QStringLiteral(" %1% ").arg(qRound(zoom * 100)));
    });
    // The canvas reports millimetres whatever unit the template uses, so both coordinates are
    // converted before they are shown with the unit's suffix.
    connect(m_canvas, &DesignCanvas::pointerMoved, this, [this](const QPointF &mm) {
        const Template &tpl = m_document->tpl();
        m_positionLabel->setText(QStringLiteral(" X %1  Y %2 %3 ")
                                     .arg(design::formatNumber(design::fromMm(tpl, mm.x())),
                                          design::formatNumber(design::fromMm(tpl, mm.y())),
                                          design::unitSuffix(tpl.unit)));
    });
    // Index 0 is the property tab, the first one added in buildLayout(). It has to be in front
    // before its editor can take the focus.
    connect(m_canvas, &DesignCanvas::controlActivated, this, [this] {
        m_tabs->setCurrentIndex(0);
        m_properties->focusContentEditor();
    });
    connect(m_canvas, &DesignCanvas::placeRequested, this, &TLabelDesigner::placeRequested);
    connect(m_canvas, &DesignCanvas::fieldDropped, this,
            [this](const QString &field, const QPointF &mm, bool asBarcode) {
                addFieldControl(field, mm, asBarcode);
                // Cut, copy, paste, delete and select-all listen on the canvas, so it takes the
                // focus after a drop to let those keys act on the new control at once.
                m_canvas->setFocus();
            });
    // The list has no drop position to offer, so the field goes 1 mm from the label's left and top
    // edges. The empty size of the rectangle that follows makes it a default-sized control.
    connect(m_fields, &FieldList::insertRequested, this,
            [this](const QString &field) { addFieldControl(field, QPointF(1, 1), false); });
    // The signals come only with a later change, so the initial state of the selection actions is
    // set here.
    updateActions();
}

TLabelDesigner::~TLabelDesigner()
{
    // The children outlive this part of the object: their signals (the undo stack's clean
    // state as it is cleared, the canvas's view as it is torn down) must no longer reach it.
    m_document->undoStack()->disconnect();
    // Without arguments, disconnect() drops every receiver of the document's signals, the panels
    // included. The canvas below loses only its links to this object.
    m_document->disconnect();
    m_canvas->disconnect(this);
}

// Replaces the edited template with a copy of the report's definition, or with an empty template
// when the report is null. Edits not yet posted are not written back to the previous report.
void TLabelDesigner::setReport(TLabelReport *report)
{
    m_report = report;
    m_document->reset(report ? report->definition() : Template());
    m_pasteCount = 0;
    // A widget that has not been shown has no final size yet, so fitting the zoom to it would give
    // a meaningless factor.
    if (m_canvas->isVisible())
        m_canvas->zoomToFit();
    // The undo stack signals only a change of its clean state. Emitting here tells listeners about
    // the new report even when the stack was clean already.
    Q_EMIT modifiedChanged(false);
}

TLabelReport *TLabelDesigner::Report() const
{
    return m_report;
}

// Writes the edited template back to the report and marks this point in the undo history as saved.
// Marking it clean leads to modifiedChanged(false) through the connection made in the constructor;
// undoing past it makes the designer modified again. Without a report nothing happens and the
// state stays modified.
void TLabelDesigner::Post()
{
    if (!m_report)
        return;
    m_report->setDefinition(m_document->tpl());
    m_document->undoStack()->setClean();
}

// Meant to be called from a handler of OnSaveReport: passing false there stops requestSave() from
// calling Post(). The flag is set back to true before each request, so a refusal holds for one
// request only.
void TLabelDesigner::setDefaultAction(bool value)
{
    m_defaultAction = value;
}

bool TLabelDesigner::isModified() const
{
    return !m_document->undoStack()->isClean();
}

QUndoStack *TLabelDesigner::undoStack() const
{
    return m_document->undoStack();
}

const Template &TLabelDesigner::definition() const
{
    return m_document->tpl();
}

void TLabelDesigner::requestOpen()
{
    m_defaultAction = true;
    Q_EMIT OnOpenReport();
    // The default open does nothing: templates live in the owner's store, not in the designer.
}

void TLabelDesigner::requestSave()
{
    // The flag must be reset before the signal and read after it. This relies on handlers running
    // directly within the emit; a queued one would answer too late.
    m_defaultAction = true;
    Q_EMIT OnSaveReport();
    if (m_defaultAction)
        Post();
}

void TLabelDesigner::buildActions()
{
    // Makes an action that belongs to the designer and is registered on it, so that its shortcut
    // works while the focus is in the designer or in one of its children. The slot may be a member
    // function or a lambda. It hangs on triggered(), so a setChecked() from code does not run it,
    // while a lambda taking a bool receives the new checked state.
    auto action = [this](const QString &text, const QKeySequence &keys, auto slot) {
        auto *a = new QAction(text, this);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };

    m_mainBar = new QToolBar(this);
    m_mainBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mainBar->addAction(action(tr("打开"), QKeySequence(Qt::CTRL | Qt::Key_O), &TLabelDesigner::requestOpen));
    m_mainBar->addAction(action(tr("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &TLabelDesigner::requestSave));
    m_mainBar->addSeparator();
    // The stack creates these two actions and keeps their text and enabled state up to date. They
    // bypass the helper above, so the shortcut context and the registration on the designer are
    // repeated for them.
    QAction *undo = m_document->undoStack()->createUndoAction(this, tr("撤销"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction *redo = m_document->undoStack()->createRedoAction(this, tr("重做"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(undo);
    addAction(redo);
    m_mainBar->addAction(undo);
    m_mainBar->addAction(redo);
    m_mainBar->addSeparator();
    QAction *cut = action(tr("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X), &TLabelDesigner::cutSelection);
    QAction *copy = action(tr("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), &TLabelDesigner::copySelection);
    QAction *paste = action(tr("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), &TLabelDesigner::paste);
    QAction *remove = action(tr("删除"), QKeySequence(Qt::Key_Delete), &TLabelDesigner::deleteSelection);
    QAction *all = action(tr("全选"), QKeySequence(Qt::CTRL | Qt::Key_A), &TLabelDesigner::selectAll);
    m_mainBar->addActions({cut, copy, paste, remove, all});
    // These keys mean something else in the panels' editors and lists, so they act on the
    // controls only while the canvas has the focus.
    for (QAction *a : {cut, copy, paste, remove, all}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        m_canvas->addAction(a);
    }
    // Paste and select-all are left out because they work without a selection.
    m_selectionActions << cut << copy << remove;
    m_mainBar->addSeparator();

    QAction *zoomIn = action(tr("放大"), QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { m_canvas->zoomIn(); });
    // This replaces the list of shortcuts, so Ctrl+= has to be named again beside the platform's
    // own zoom-in keys.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)});
    m_mainBar->addAction(action(tr("适合窗口"), QKeySequence(), [this] { m_canvas->zoomToFit(); }));
    m_mainBar->addAction(action(tr("100%"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_canvas->setZoom(1.0); }));
    m_mainBar->addAction(zoomIn);
    m_mainBar->addAction(action(tr("缩小"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_canvas->zoomOut(); }));
    m_zoomLabel = new QLabel(QStringLiteral(" 100% "), this);
    m_mainBar->addWidget(m_zoomLabel);
    m_mainBar->addSeparator();
    QAction *grid = action(tr("网格"), QKeySequence(), [this](bool on) { m_canvas->setGridVisible(on); });
    grid->setCheckable(true);
    grid->setChecked(m_canvas->gridVisible());
    QAction *snap = action(tr("对齐网格"), QKeySequence(), [this](bool on) { m_canvas->setSnapToGrid(on); });
    snap->setCheckable(true);
    snap->setChecked(m_canvas->snapToGrid());
    m_mainBar->addActions({grid, snap});
    auto *gridSize = new QDoubleSpinBox(this);
    gridSize->setObjectName(QStringLiteral("spnGrid"));
    gridSize->setRange(0.1, 20);
    gridSize->setDecimals(1);
    gridSize->setSingleStep(0.5);
    gridSize->setSuffix(QStringLiteral(" mm"));
    gridSize->setValue(m_canvas->gridMm());
    gridSize->setToolTip(tr("网格间距，也是方向键移动的步长（按住 Ctrl 或 Alt 时每次 0.1 mm）"));
    // Connected after the value is set, so that filling the box does not write a value rounded to
    // one decimal back to the canvas.
    connect(gridSize, &QDoubleSpinBox::valueChanged, m_canvas, &DesignCanvas::setGridMm);
    m_mainBar->addWidget(gridSize);
    QAction *sheet = action(tr("整张纸"), QKeySequence(), [this](bool on) { m_canvas->setShowSheet(on); });
    sheet->setCheckable(true);
    sheet->setToolTip(tr("显示整张标签纸，其余标签位置淡色显示"));
    m_mainBar->addAction(sheet);
    m_mainBar->addSeparator();
    m_positionLabel = new QLabel(this);
    m_positionLabel->setMinimumWidth(150);
    m_mainBar->addWidget(m_positionLabel);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolGroup = new QActionGroup(this);
    m_pointer = action(tr("选择"), QKeySequence(), [this] { setTool(std::nullopt); });
    m_pointer->setCheckable(true);
    m_pointer->setChecked(true);
    m_toolGroup->addAction(m_pointer);
    m_toolBar->addAction(m_pointer);
    for (ControlKind kind : {ControlKind::TextBox, ControlKind::FieldText, ControlKind::MergeText,
                             ControlKind::Barcode, ControlKind::Line, ControlKind::Box,
                             ControlKind::Ellipse, ControlKind::Image}) {
        QAction *tool = action(design::kindTitle(kind), QKeySequence(), [this, kind] { setTool(kind); });
        tool->setCheckable(true);
        // setTool() finds the button for a kind by this number.
        tool->setData(int(kind));
        tool->setToolTip(tr("单击标签放置默认大小的%1，或拖动画出大小").arg(design::kindTitle(kind)));
        m_toolGroup->addAction(tool);
        m_toolBar->addAction(tool);
    }
    m_toolBar->addSeparator();
    const QList<QPair<QString, Alignment>> alignments = {
        {tr("左对齐"), Alignment::Left},          {tr("右对齐"), Alignment::Right},
        {tr("顶端对齐"), Alignment::Top},         {tr("底端对齐"), Alignment::Bottom},
        {tr("水平居中"), Alignment::HorizontalCentre}, {tr("垂直居中"), Alignment::VerticalCentre},
    };
    for (const auto &a : alignments) {
        QAction *alignAction = action(a.first, QKeySequence(), [this, which = a.second] { align(which); });
        m_toolBar->addAction(alignAction);
        m_selectionActions << alignAction;
    }
    m_toolBar->addSeparator();
    QAction *front = action(tr("置于顶层"), QKeySequence(), &TLabelDesigner::bringToFront);
    QAction *back = action(tr("置于底层"), QKeySequence(), &TLabelDesigner::sendToBack);
    m_toolBar->addActions({front, back});
    m_canvas->addActions({front, back});
    // The context menu consists of the actions added to the canvas: the five editing commands
    // above and these two. Any action added to the canvas later shows up there too.
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_selectionActions << front << back;
}

void TLabelDesigner::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainBar);
    layout->addWidget(m_toolBar);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    auto *canvasArea = new QWidget(splitter);
    auto *grid = new QGridLayout(canvasArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_scroll = new QScrollArea(canvasArea);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_canvas);
    // An empty widget fills the corner where the two rulers meet, which leaves the top ruler above
    // the canvas column and the left one beside its row.
    grid->addWidget(new QWidget(canvasArea), 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    splitter->addWidget(canvasArea);

    auto *side = new QSplitter(Qt::Vertical, splitter);
    auto *previewBox = new QGroupBox(tr("预览"), side);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    previewLayout->addWidget(m_preview);
    side->addWidget(previewBox);
    auto *tabs = m_tabs = new QTabWidget(side);
    auto *propertyScroll = new QScrollArea(tabs);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setWidget(m_properties);
    // This tab must stay first, because activating a control on the canvas switches to index 0.
    tabs->addTab(propertyScroll, tr("属性"));
    tabs->addTab(m_fields, tr("字段"));
    auto *pageScroll = new QScrollArea(tabs);
    pageScroll->setWidgetResizable(true);
    pageScroll->setWidget(m_pageSetup);
    tabs->addTab(pageScroll, tr("纸张与标签"));
    side->addWidget(tabs);
    side->setStretchFactor(1, 1);
    splitter->addWidget(side);
    // Extra width goes to the canvas, just as extra height in the side column goes to the tabs
    // rather than to the preview.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({600, 280});
}

// Gives each ruler the pixel at which the label's zero point lies in its own coordinates. The
// canvas moves inside the scroll area while the rulers stand still, so the point travels through
// global coordinates, which take in the scroll offset. With zero at pixel 40 of the canvas and the
// view scrolled by 100, the top ruler gets about -60.
void TLabelDesigner::updateRulers()
{
    const QPointF origin = m_canvas->mmToPixel(QPointF(0, 0));
    const QPointF global = m_canvas->mapToGlobal(origin);
    const QPointF inH = m_hRuler->mapFromGlobal(global);
    const QPointF inV = m_vRuler->mapFromGlobal(global);
    const Unit unit = m_document->tpl().unit;
    m_hRuler->setMapping(inH.x(), m_canvas->pixelsPerMm(), unit);
    m_vRuler->setMapping(inV.y(), m_canvas->pixelsPerMm(), unit);
}

void TLabelDesigner::updateActions()
{
    const bool selected = !m_document->selection().isEmpty();
    for (QAction *a : std::as_const(m_selectionActions))
        a->setEnabled(selected);
}

// Sets the canvas tool and checks the matching button; no kind means the pointer. Checking one
// button releases the others through the action group and does not call back here, since the
// actions react to triggered() only.
void TLabelDesigner::setTool(std::optional<ControlKind> kind)
{
    m_canvas->setTool(kind);
    const QList<QAction *> tools = m_toolGroup->actions();
    for (QAction *a : tools) {
        // The pointer action carries no data and toInt() gives 0 for it, so it is excluded by
        // name; otherwise it would match a kind whose number is 0.
        if (kind ? (a != m_pointer && a->data().toInt() == int(*kind)) : a == m_pointer)
            a->setChecked(true);
    }
}

void TLabelDesigner::placeRequested(ControlKind kind, const QRectF &rectMm)
{
    // The tool goes back to the pointer before anything is placed, so each pick of a tool places
    // one control, and cancelling the picture dialog also leaves the pointer active.
    setTool(std::nullopt);
    if (kind == ControlKind::Image) {
        // An unset chooser and a cancelled dialog both give an empty path, and then nothing is
        // added.
        const QString path = m_imageChooser ? m_imageChooser(this) : QString();
        if (!path.isEmpty())
            addImageFromFile(path, rectMm);
        return;
    }
    addControl(kind, rectMm);
}

// Prepares a control with a unique name and some starting content, but without a position and
// without touching the document; insertControl() does the rest.
Control TLabelDesigner::newControl(ControlKind kind) const
{
    const Template &tpl = m_document->tpl();
    Control control;
    control.kind = kind;
    control.name = design::uniqueControlName(tpl, kind);
    auto declared = [&tpl](const QString &field, const QString &fallback) {
        return tpl.fields.contains(field) ? field : fallback;
    };
    // value(0) gives an empty string when the template declares no fields, so the cases below need
    // no check of their own.
    const QString firstField = tpl.fields.value(0);
    switch (kind) {
    case ControlKind::TextBox:
        control.text = tr("文本");
        break;
    case ControlKind::FieldText:
        control.field = declared(QStringLiteral("名称"), firstField);
        break;
    case ControlKind::MergeText:
        // Takes the price text if 销售价 is declared, otherwise the first field, so a first field 品名
        // gives [#品名#]. With no fields at all it is plain text.
        control.text = tpl.fields.contains(QStringLiteral("销售价"))
                           ? QStringLiteral("售价：[#销售价#]")
                           : firstField.isEmpty() ? tr("文本") : QStringLiteral("[#%1#]").arg(firstField);
        break;
    case ControlKind::Barcode:
        // Unlike a field text, a barcode does not fall back on the first field, whose content may
        // not suit a barcode. It shows a fixed sample value instead.
        control.field = declared(QStringLiteral("条码"), QString());
        if (control.field.isEmpty())
            control.text = design::sampleValue(QStringLiteral("条码"));
        control.font.pointSize = 8;
        control.textAlign = AlignHCenter | AlignBottom;
        break;
    case ControlKind::Box:
    case ControlKind::Ellipse:
    case ControlKind::Line:
    case ControlKind::Image:
        break;
    }
    return control;
}

// Adds the control at the end of the list, selects it and returns its index. The given size counts
// only when the rectangle was not drawn, in which case the rectangle supplies just the top left
// corner.
int TLabelDesigner::insertControl(Control control, const QRectF &rectMm, QSizeF size)
{
    const Template &tpl = m_document->tpl();
    const QSizeF label = design::labelSizeMm(tpl);
    QRectF rect = rectMm;
    // A line needs extent in one direction only, other kinds need both. A drag of 12 by 0 mm is
    // therefore a drawn line, but for a box it counts as a click and gives the default 20 by 10
    // mm.
    const bool drawn = control.kind == ControlKind::Line ? rect.width() > 0 || rect.height() > 0
                                                         : rect.width() > 0 && rect.height() > 0;
    if (!drawn) {
        // A default size never exceeds the label, so that a small label still shows it whole.
        const double k = std::min({1.0, size.width() > 0 ? label.width() / size.width() : 1.0,
                                   size.height() > 0 ? label.height() / size.height() : 1.0});
        // One factor for both sides keeps the proportions. A barcode of 35 by 15 mm on a label of
        // 25 by 10 mm gets the smaller of 0.71 and 0.67 and becomes about 23.3 by 10 mm.
        rect = QRectF(rectMm.topLeft(), size * k);
    } else if (control.kind == ControlKind::Line) {
        // A drawn line keeps its longer direction: horizontal or vertical.
        if (rect.width() >= rect.height())
            rect.setHeight(0);
        else
            rect.setWidth(0);
    }
    // A click beside the label places the control at the nearest spot on the label; a drawn
    // rectangle may reach as far beyond the label as a drag may move it.
    const QRectF bounds = drawn ? design::allowedAreaMm(tpl) : QRectF(QPointF(0, 0), label);
    // The size is limited before the position, because std::clamp needs a lower bound that is not
    // above the upper one. On a label 50 mm wide, a text 20 mm wide clicked at 45 mm then moves to
    // 30 mm.
    rect.setWidth(std::min(rect.width(), bounds.width()));
    rect.setHeight(std::min(rect.height(), bounds.height()));
    rect.moveLeft(std::clamp(rect.left(), bounds.left(), bounds.right() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), bounds.top(), bounds.bottom() - rect.height()));

    Template after = tpl;
    // The rectangle has to be set before the append, which stores a copy of the control.
    design::setRectMm(after, control, rect);
    after.controls.append(control);
    const int index = int(after.controls.size()) - 1;
    m_document->edit(tr("添加%1").arg(design::kindTitle(control.kind)), after, {index});
    return index;
}

int TLabelDesigner::addControl(ControlKind kind, const QRectF &rectMm)
{
    return insertControl(newControl(kind), rectMm, defaultSizeMm(kind));
}

// Throws data::Failure when the file cannot be read or its picture cannot be used. Both checks
// come before the template is edited, so a failure leaves it unchanged.
int TLabelDesigner::addImageFromFile(const QString &path, const QRectF &rectMm)
{
    // Only a regular file, of at most the size a template takes: a FIFO or a device never blocks
    // or fills the memory.
    const std::optional<QByteArray> read = data::readBoundedFile(path, maxPictureBytes);
    if (!read)
        throw data::Failure(tr("无法打开图片文件 %1").arg(data::quotedMiddle(path)));
    const QByteArray &bytes = *read;
    const QString problem = pictureProblem(bytes, true);
    if (!problem.isEmpty())
        throw data::Failure(tr("The picture file %1 cannot be used: %2").arg(data::quotedMiddle(path), problem));
    const QImage image = decodePicture(bytes);
    Control control = newControl(ControlKind::Image);
    control.image = bytes;
    // The default width is 15 mm and the height follows the picture: 600 by 300 pixels give 15 by
    // 7.5 mm. A drawn rectangle overrides this.
    const QSizeF size(15, 15.0 * image.height() / image.width());
    return insertControl(control, rectMm, size);
}

int TLabelDesigner::addFieldControl(const QString &field, const QPointF &atMm, bool asBarcode)
{
    // The field 条码 becomes a barcode even when the caller did not ask for one.
    const bool barcode = asBarcode || field == QStringLiteral("条码");
    Control control = newControl(barcode ? ControlKind::Barcode : ControlKind::FieldText);
    control.field = field;
    // newControl() may have put a sample value here for a barcode; the control is to show its
    // field instead.
    control.text.clear();
    const ControlKind kind = control.kind;
    return insertControl(control, QRectF(atMm, QSizeF(0, 0)), defaultSizeMm(kind));
}

void TLabelDesigner::setImageFileChooser(std::function<QString(QWidget *)> chooser)
{
    m_imageChooser = std::move(chooser);
}

void TLabelDesigner::deleteSelection()
{
    QList<int> selection = m_document->selection();
    if (selection.isEmpty())
        return;
    // Removing from the highest index down keeps the remaining indices valid. With 1 and 3
    // selected, removing 1 first would shift the other control to 2.
    std::sort(selection.begin(), selection.end(), std::greater<int>());
    Template after = m_document->tpl();
    for (int index : selection)
        after.controls.removeAt(index);
    m_document->edit(tr("删除"), after, {});
}

void TLabelDesigner::copySelection()
{
    QList<int> selection = m_document->selection();
    if (selection.isEmpty())
        return;
    // The selection can be in any order; sorting it makes the copies keep their stacking order
    // when pasted.
    std::sort(selection.begin(), selection.end());
    QList<Control> &copied = copiedControls();
    copied.clear();
    for (int index : selection)
        copied.append(m_document->tpl().controls.at(index));
    // The next paste in this designer starts again one step away from the originals.
    m_pasteCount = 0;
}

void TLabelDesigner::cutSelection()
{
    // Copying has to come first, since deleting empties the selection. With nothing selected both
    // calls return and the earlier copies stay.
    copySelection();
    deleteSelection();
}

void TLabelDesigner::paste()
{
    const QList<Control> &copied = copiedControls();
    if (copied.isEmpty())
        return;
    ++m_pasteCount;
    Template after = m_document->tpl();
    // Each further paste lands one step further on, so the copies do not cover each other. A 1 mm
    // grid gives 2 mm, then 4 mm; a 0.1 mm grid would give 0.2 mm and is raised to 1 mm.
    const double offsetMm = std::max(1.0, m_canvas->gridMm() * 2) * m_pasteCount;
    QList<int> selection;
    for (Control control : copied) {
        // The name is checked against the growing copy, so two pasted controls of the same kind
        // also get different names.
        control.name = design::uniqueControlName(after, control.kind);
        QRectF r = design::rectMm(after, control).translated(offsetMm, offsetMm);
        const QRectF allowed = design::allowedAreaMm(after);
        // A copy that would pass the right or bottom limit goes back to the position of its
        // original instead of being pushed out of reach.
        if (r.right() > allowed.right() || r.bottom() > allowed.bottom())
            r.moveTopLeft(design::rectMm(after, control).topLeft());
        design::setRectMm(after, control, r);
        after.controls.append(control);
        selection.append(int(after.controls.size()) - 1);
    }
    m_document->edit(tr("粘贴"), after, selection);
}

void TLabelDesigner::selectAll()
{
    QList<int> all;
    for (int i = 0; i < m_document->tpl().controls.size(); ++i)
        all.append(i);
    m_document->setSelection(all);
}

// Moves the selected controls without changing their size. A single control is aligned to the
// label, several to the rectangle that encloses them all: with left edges at 3 and 8 mm, aligning
// left puts both at 3 mm.
void TLabelDesigner::align(Alignment alignment)
{
    const QList<int> &selection = m_document->selection();
    if (selection.isEmpty())
        return;
    const Template &tpl = m_document->tpl();
    QRectF reference;
    if (selection.size() == 1)
        reference = QRectF(QPointF(0, 0), design::labelSizeMm(tpl));
    else {
        for (int index : selection)
            reference |= design::rectMm(tpl, tpl.controls.at(index));
    }
    Template after = tpl;
    for (int index : selection) {
        Control &control = after.controls[index];
        QRectF r = design::rectMm(tpl, control);
        switch (alignment) {
        case Alignment::Left: r.moveLeft(reference.left()); break;
        case Alignment::Right: r.moveRight(reference.right()); break;
        case Alignment::Top: r.moveTop(reference.top()); break;
        case Alignment::Bottom: r.moveBottom(reference.bottom()); break;
        case Alignment::HorizontalCentre: r.moveCenter(QPointF(reference.center().x(), r.center().y())); break;
        case Alignment::VerticalCentre: r.moveCenter(QPointF(r.center().x(), reference.center().y())); break;
        }
        design::setRectMm(after, control, r);
    }
    m_document->edit(tr("对齐"), after);
}

// Splits the controls into selected and others and joins the two lists again, keeping the order
// within each. Controls later in the list lie nearer the front. With A, B, C, D and A and C
// selected, bringing to front gives B, D, A, C.
void TLabelDesigner::reorder(bool toFront)
{
    QList<int> selection = m_document->selection();
    if (selection.isEmpty())
        return;
    std::sort(selection.begin(), selection.end());
    const Template &tpl = m_document->tpl();
    QList<Control> moved, rest;
    for (int i = 0; i < tpl.controls.size(); ++i)
        (selection.contains(i) ? moved : rest).append(tpl.controls.at(i));
    Template after = tpl;
    after.controls = toFront ? rest + moved : moved + rest;
    QList<int> newSelection;
    // The moved controls now form one unbroken run, so the selection is rebuilt from its start: in
    // that example indices 2 and 3, as two others precede them.
    const int first = toFront ? int(rest.size()) : 0;
    for (int i = 0; i < moved.size(); ++i)
        newSelection.append(first + i);
    m_document->edit(toFront ? tr("置于顶层") : tr("置于底层"), after, newSelection);
}

void TLabelDesigner::bringToFront()
{
    reorder(true);
}

void TLabelDesigner::sendToBack()
{
    reorder(false);
}

} // namespace labels
