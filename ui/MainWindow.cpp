#include "ui/MainWindow.h"

#include "ui/PrinterPanel.h"

#include "data/ConnectionText.h"
#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "data/SettingsIo.h"
#include "labels/DialogSeam.h"
#include "ui/ColumnViewDialog.h"
#include "ui/DesignWindow.h"
#include "ui/ElidedLabel.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsModel.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

Tfrmmain *g_mainWindow = nullptr;

/// The row count: white text on a dark ground that shows only while there is a count; the
/// ground is red while the dynamic property "notFound" is true.
class CountLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (text().isEmpty())
            return;
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // Green for a count, red for a look-up that found nothing.
            painter.setBrush(property("notFound").toBool() ? QColor(0xc6, 0x28, 0x28) : QColor(0x2e, 0x7d, 0x32));
            painter.drawRoundedRect(QRectF(rect()), 3, 3);
        }
        QLabel::paintEvent(event);
    }
};

/// A group box whose caption is drawn in its own colour, whatever the palette; what it holds
/// keeps the palette's colours.
class CaptionGroup : public QGroupBox
{
public:
    CaptionGroup(const QString &title, const QColor &caption, QWidget *parent)
        : QGroupBox(title, parent), m_caption(caption)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        option.palette.setColor(QPalette::WindowText, m_caption);
        option.textColor = m_caption;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }

private:
    QColor m_caption;
};

/// A caption of the search panel: right-aligned and vertically centred, in the window's text
/// colour (black in a light palette, readable in a dark one).
QLabel *captionLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFont(ui::songti(15));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

/// A box at least as wide as the design gives it; the panel's layout may widen it.
QLineEdit *editBox(QWidget *parent, const QString &name, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFont(ui::songti(13));
    edit->setMinimumWidth(width);
    return edit;
}

QPushButton *lookupButton(QWidget *parent, const QString &name, const QString &caption, int width = 114)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(ui::songti(15));
    button->setMinimumWidth(width);
    button->setAutoDefault(false);
    return button;
}

} // namespace

Tfrmmain::Tfrmmain(QWidget *parent) : QMainWindow(parent)
{
    g_mainWindow = this;
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("KalvexV5条码打印软件-适用于KalvexV5系列软件 "));
    setFont(ui::songti(13));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1235, 427 + 49 + 19 + 24);

    // A damaged install.ini is reported by the show sequence's first step; until then the
    // defaults stand in.
    try {
        m_install = data::InstallSettings::load(data::programDir());
        m_quantityColumn = data::loadOrderQuantityColumn(data::programDir());
        m_lookupSettings = data::LookupSettings::load(data::programDir());
    } catch (const data::Failure &failure) {
        m_installError = failure.message();
    }
    m_cipher = std::make_unique<data::CredentialCipher>(m_install.credentialKey, m_install.codePage);

    buildToolBar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildSearchPanel();
    pnl1->setParent(central);
    layout->addWidget(pnl1);
    lv1 = new ui::GoodsListView(central);
    lv1->setObjectName(QStringLiteral("lv1"));
    layout->addWidget(lv1, 1);
    setCentralWidget(central);
    buildStatusBar();

    buildMenu();

    connDB = new data::Connection(this);
    connDB->setObjectName(QStringLiteral("connDB"));
    connZT = new data::Connection(this);
    connZT->setObjectName(QStringLiteral("connZT"));
    connect(connDB, &data::Connection::disconnected, this, &Tfrmmain::connDBDisconnect);
    qryDB = std::make_unique<data::Query>(connDB);
    qryZT = std::make_unique<data::Query>(connZT);
    qry1 = std::make_unique<data::Query>();
    ReportBarCode = new labels::TLabelReport(this);
    ReportBarCode->setObjectName(QStringLiteral("ReportBarCode"));
    connect(ReportBarCode, &labels::TLabelReport::OnInitialize, this, &Tfrmmain::ReportBarCodeInitialize);
    connect(ReportBarCode, &labels::TLabelReport::OnSectionFormat, this, &Tfrmmain::ReportBarCodeSectionFormat);
    buildPrinting();
    attachPrinterSetup();

    m_filler = new ui::GoodsFiller(this);

    connect(btnConnect, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnConnectClick));
    connect(btnPrint, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnPrintClick));
    connect(btnPrintAll, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnPrintAllClick));
    connect(btnDesign, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnDesignClick));
    connect(ToolButton1, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::ToolButton1Click));
    connect(btnClose, &QToolButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnCloseClick));
    connect(btnFindBarCode, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnFindBarCodeClick));
    connect(btnGoodsCodeFind, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnGoodsCodeFindClick));
    connect(btnFindByName, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnFindByNameClick));
    connect(btnOrderFind, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnOrderFindClick));
    connect(Button1, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::Button1Click));
    connect(btnChanged, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmmain::btnChangedClick));
    connect(edtBarcode, &QLineEdit::returnPressed, this, ui::showingFailure(this, &Tfrmmain::edtBarcodeKeyPress));
    connect(edtCode, &QLineEdit::returnPressed, this, ui::showingFailure(this, &Tfrmmain::edtCodeKeyPress));
    connect(edtname, &QLineEdit::returnPressed, this, ui::showingFailure(this, &Tfrmmain::edtnameKeyPress));
    connect(edtOrder, &QLineEdit::returnPressed, this, ui::showingFailure(this, &Tfrmmain::edtOrderKeyPress));
    connect(edtSorder, &QLineEdit::returnPressed, this, ui::showingFailure(this, &Tfrmmain::edtSorderKeyPress));
    // The change handler runs for the clerk's picks and keystrokes only, never for the
    // connect sequence's own clearing and selecting.
    // Typing alone never connects: each try can block for the connection time-out. A pick
    // from the list or with the arrow keys connects; Enter on a typed name is cbbztEnter.
    // Leaving the box must not connect either, which the combo box would otherwise do for a
    // typed text that matches an entry.
    // A failing open is shown here rather than left to unwind through the combo box's own
    // key and popup handling, which does not clean up after an exception.
    connect(cbbzt, &QComboBox::activated, this, [this](int) {
        try {
            cbbztChange();
        } catch (const data::Failure &failure) {
            ui::showDefaultError(failure.message());
        }
    });
    disconnect(cbbzt->lineEdit(), &QLineEdit::editingFinished, cbbzt, nullptr);
    cbbzt->installEventFilter(this);
    cbbzt->lineEdit()->installEventFilter(this);
    connect(lv1, &ui::GoodsListView::columnClicked, this, &Tfrmmain::lv1ColumnClick);
    connect(m_filler, &ui::GoodsFiller::fillFinished, this, &Tfrmmain::showFillResult);
    buildTabOrder();
}

Tfrmmain::~Tfrmmain()
{
    // The connections close with the window; their handlers must not reach controls that are
    // being destroyed.
    disconnect(connDB, nullptr, this, nullptr);
    // The fill reads qryZT, which goes before the filler (a child) does.
    m_filler->cancel();
    waitForSharedSync();
    if (labels::installedReportPrintPath() == m_reportPath.get())
        labels::setReportPrintPath(m_previousReportPath);
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

Tfrmmain *Tfrmmain::instance()
{
    return g_mainWindow;
}

ui::GoodsModel *Tfrmmain::goodsModel() const
{
    return lv1->goodsModel();
}

void Tfrmmain::buildToolBar()
{
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setMovable(false);
    tlb1->setFloatable(false);
    tlb1->setIconSize(QSize(24, 24));
    tlb1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb1->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    addToolBar(Qt::TopToolBarArea, tlb1);

    auto button = [this](const QString &name, const QString &caption, int image) {
        auto *b = new QToolButton(tlb1);
        b->setObjectName(name);
        b->setText(caption);
        b->setIcon(ui::toolIcon(image));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFont(ui::songti(15));
        b->setMinimumSize(82, 38);
        b->setAutoRaise(true);
        // Reached by Tab; Space presses it.
        b->setFocusPolicy(Qt::TabFocus);
        tlb1->addWidget(b);
        return b;
    };
    btnConnect = button(QStringLiteral("btnConnect"), QStringLiteral("连接服务器"), 0);
    btnConnect->setProperty("tag", 0);
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("打印选中行"), 12);
    btnPrintAll = button(QStringLiteral("btnPrintAll"), QStringLiteral("打印全部"), 14);
    btnDesign = button(QStringLiteral("btnDesign"), QStringLiteral("设计模板"), 8);
    ToolButton1 = button(QStringLiteral("ToolButton1"), QStringLiteral("列视图"), 2);
    auto *btn3 = new QWidget(tlb1);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn3->setFixedWidth(8);
    tlb1->addWidget(btn3);
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("离开"), 6);
}

void Tfrmmain::buildMenu()
{
    // Every command of the window, with its shortcut; the tool buttons run the same handlers
    // and show the shortcut in their tool-tips.
    const auto command = [this](QMenu *menu, const char *name, const QString &caption,
                                const QKeySequence &keys, void (Tfrmmain::*handler)(),
                                QToolButton *button) {
        auto *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, ui::showingFailure(this, handler));
        if (button)
            button->setToolTip(caption + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
        return action;
    };
    QMenu *operations = menuBar()->addMenu(QStringLiteral("操作"));
    operations->setObjectName(QStringLiteral("menuOperations"));
    actConnect = command(operations, "actConnect", QStringLiteral("连接服务器"), QKeySequence(Qt::Key_F5),
                         &Tfrmmain::btnConnectClick, btnConnect);
    operations->addSeparator();
    actPrint = command(operations, "actPrint", QStringLiteral("打印选中行"), QKeySequence::Print,
                       &Tfrmmain::btnPrintClick, btnPrint);
    actPrintAll = command(operations, "actPrintAll", QStringLiteral("打印全部"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &Tfrmmain::btnPrintAllClick,
                          btnPrintAll);
    actDesign = command(operations, "actDesign", QStringLiteral("设计模板"), QKeySequence(Qt::Key_F2),
                        &Tfrmmain::btnDesignClick, btnDesign);
    operations->addSeparator();
    actClose = command(operations, "actClose", QStringLiteral("离开"), QKeySequence(Qt::CTRL | Qt::Key_Q),
                       &Tfrmmain::btnCloseClick, btnClose);

    // The look-ups: each command puts the focus into its box with the text selected, ready
    // for a scan or typing and Enter.
    QMenu *lookups = menuBar()->addMenu(QStringLiteral("查询"));
    lookups->setObjectName(QStringLiteral("menuLookups"));
    const struct {
        const char *name;
        QString caption;
        QLineEdit *box;
        QPushButton *button;
    } boxes[] = {
        {"actFindBarcode", QStringLiteral("条码"), edtBarcode, btnFindBarCode},
        {"actFindCode", QStringLiteral("货品编码"), edtCode, btnGoodsCodeFind},
        {"actFindName", QStringLiteral("货品名称"), edtname, btnFindByName},
        {"actFindSales", QStringLiteral("销售订单"), edtSorder, Button1},
        {"actFindPurchase", QStringLiteral("采购订单"), edtOrder, btnOrderFind},
    };
    int digit = 1;
    for (const auto &b : boxes) {
        auto *action = lookups->addAction(b.caption);
        action->setObjectName(QString::fromLatin1(b.name));
        const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_0 + digit++));
        action->setShortcut(keys);
        QLineEdit *box = b.box;
        connect(action, &QAction::triggered, this, [box] {
            box->setFocus(Qt::ShortcutFocusReason);
            box->selectAll();
        });
        const QString keyText = keys.toString(QKeySequence::NativeText);
        box->setToolTip(b.caption + QStringLiteral(" (") + keyText + QStringLiteral("，回车查询)"));
        b.button->setToolTip(b.button->text() + QStringLiteral(" (回车)"));
    }

    N1 = menuBar()->addMenu(QStringLiteral("视图"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("显示隐藏列"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setShortcut(QKeySequence(Qt::Key_F4));
    connect(N2, &QAction::triggered, this, ui::showingFailure(this, &Tfrmmain::N2Click));
    ToolButton1->setToolTip(QStringLiteral("列视图 (") + N2->shortcut().toString(QKeySequence::NativeText) + u')');
    buildShopMenu();
}

void Tfrmmain::buildTabOrder()
{
    // Search boxes first (where the focus starts), the print options, the list, the tool bar
    // and last the server parameters, which are set once.
    const QList<QWidget *> order = {
        edtBarcode, btnFindBarCode, edtCode, btnGoodsCodeFind, edtname, btnFindByName,
        edtSorder, Button1, edtOrder, btnOrderFind, chkPrintPreview, cbbCopys, m_printerPanel->printerBox(), lv1,
        btnConnect, btnPrint, btnPrintAll, btnDesign, ToolButton1, btnClose,
        edtIP, edtUsername, edtpwd, cbbzt, cbbPrintFile};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Tfrmmain::setConnectCaption(const QString &caption)
{
    btnConnect->setText(caption);
    actConnect->setText(caption);
    btnConnect->setToolTip(caption + QStringLiteral(" (") + actConnect->shortcut().toString(QKeySequence::NativeText) + u')');
}

bool Tfrmmain::eventFilter(QObject *watched, QEvent *event)
{
    // The combo box hands its keys to its line edit directly, so both are watched.
    if ((watched == cbbzt || watched == cbbzt->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            try {
                cbbztEnter();
            } catch (const data::Failure &failure) {
                ui::showDefaultError(failure.message());
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tfrmmain::buildSearchPanel()
{
    // Top to bottom: the parameter group, the two rows of look-ups (the printer of the chosen
    // template at their right), the print options. Qt's layouts give the margins and gaps, so
    // that nothing overlaps or is cut at any font size or scale.
    pnl1 = new QFrame(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    pnl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *panel = new QVBoxLayout(pnl1);

    grp1 = new CaptionGroup(QStringLiteral("数据库参数"), QColor(0x2e, 0x8b, 0x3a), pnl1);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setFont(ui::songti(15));
    // The caption is green; the group's frame is the style's own, drawn once.
    auto *parameters = new QHBoxLayout(grp1);
    const auto addPair = [parameters](QLabel *label, QWidget *input) {
        label->setBuddy(input);
        parameters->addWidget(label);
        parameters->addWidget(input);
        parameters->addSpacing(parameters->spacing() * 2);
    };
    lbl1 = captionLabel(grp1, QStringLiteral("服务器地址"));
    edtIP = editBox(grp1, QStringLiteral("edtIP"), 145);
    edtIP->setText(QStringLiteral("127.0.0.1"));
    addPair(lbl1, edtIP);
    lbl2 = captionLabel(grp1, QStringLiteral("服务器用户"));
    edtUsername = editBox(grp1, QStringLiteral("edtUsername"), 76);
    edtUsername->setText(QStringLiteral("sa"));
    addPair(lbl2, edtUsername);
    lbl3 = captionLabel(grp1, QStringLiteral("密码"));
    edtpwd = editBox(grp1, QStringLiteral("edtpwd"), 108);
    edtpwd->setEchoMode(QLineEdit::Password);
    addPair(lbl3, edtpwd);
    lbl4 = captionLabel(grp1, QStringLiteral("当前帐套"));
    cbbzt = new QComboBox(grp1);
    cbbzt->setObjectName(QStringLiteral("cbbzt"));
    cbbzt->setEditable(true);
    cbbzt->setInsertPolicy(QComboBox::NoInsert);
    cbbzt->setFont(ui::songti(15));
    cbbzt->setMinimumWidth(136);
    cbbzt->addItem(QStringLiteral("Sample"));
    cbbzt->setCurrentIndex(-1);
    cbbzt->setEditText(QString());
    addPair(lbl4, cbbzt);
    lbl9 = captionLabel(grp1, QStringLiteral("条码模板"));
    cbbPrintFile = new QComboBox(grp1);
    cbbPrintFile->setObjectName(QStringLiteral("cbbPrintFile"));
    cbbPrintFile->setEditable(false);
    cbbPrintFile->setFont(ui::songti(15));
    cbbPrintFile->setMinimumWidth(132);
    cbbPrintFile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addPair(lbl9, cbbPrintFile);
    parameters->addStretch(1);
    panel->addWidget(grp1);

    m_searchGrid = new QGridLayout;
    panel->addLayout(m_searchGrid);
    const auto addLookup = [this](int row, int group, QLabel *label, QLineEdit *box, QPushButton *button) {
        label->setBuddy(box);
        m_searchGrid->addWidget(label, row, group * 4);
        m_searchGrid->addWidget(box, row, group * 4 + 1);
        m_searchGrid->addWidget(button, row, group * 4 + 2);
    };
    lbl10 = captionLabel(pnl1, QStringLiteral("条码"));
    edtBarcode = editBox(pnl1, QStringLiteral("edtBarcode"), 121);
    btnFindBarCode = lookupButton(pnl1, QStringLiteral("btnFindBarCode"), QStringLiteral("条码查询"));
    addLookup(0, 0, lbl10, edtBarcode, btnFindBarCode);
    lbl6 = captionLabel(pnl1, QStringLiteral("货品编码"));
    edtCode = editBox(pnl1, QStringLiteral("edtCode"), 119);
    btnGoodsCodeFind = lookupButton(pnl1, QStringLiteral("btnGoodsCodeFind"), QStringLiteral("编码查询"));
    addLookup(0, 1, lbl6, edtCode, btnGoodsCodeFind);
    lbl7 = captionLabel(pnl1, QStringLiteral("货品名称"));
    edtname = editBox(pnl1, QStringLiteral("edtname"), 121);
    btnFindByName = lookupButton(pnl1, QStringLiteral("btnFindByName"), QStringLiteral("按货品名查询"), 111);
    addLookup(0, 2, lbl7, edtname, btnFindByName);
    Label1 = captionLabel(pnl1, QStringLiteral("销售订单"));
    edtSorder = editBox(pnl1, QStringLiteral("edtSorder"), 121);
    Button1 = lookupButton(pnl1, QStringLiteral("Button1"), QStringLiteral("按订单号查询"));
    addLookup(1, 0, Label1, edtSorder, Button1);
    lbl5 = captionLabel(pnl1, QStringLiteral("采购订单"));
    edtOrder = editBox(pnl1, QStringLiteral("edtOrder"), 119);
    btnOrderFind = lookupButton(pnl1, QStringLiteral("btnOrderFind"), QStringLiteral("按订单号查询"));
    addLookup(1, 1, lbl5, edtOrder, btnOrderFind);
    // Beside the order look-ups: the goods whose tags show an old price.
    btnChanged = lookupButton(pnl1, QStringLiteral("btnChanged"), QStringLiteral("变价商品"));
    btnChanged->setToolTip(QStringLiteral("列出售价与上次打印的标签不同的货品，以便更换价签"));
    m_searchGrid->addWidget(btnChanged, 1, 2 * 4 + 2);
    // A gap between the groups of a row; the printer's columns follow (buildPrinting).
    for (int group = 0; group < 3; ++group)
        m_searchGrid->setColumnMinimumWidth(group * 4 + 3, m_searchGrid->spacing() > 0 ? 3 * m_searchGrid->spacing() : 18);
    m_searchGrid->setColumnStretch(printerColumn + 2, 1);

    auto *options = new QHBoxLayout;
    panel->addLayout(options);
    chkPrintPreview = new QCheckBox(QStringLiteral("打印前预览"), pnl1);
    chkPrintPreview->setObjectName(QStringLiteral("chkPrintPreview"));
    chkPrintPreview->setFont(ui::songti(15));
    chkPrintPreview->setChecked(true);
    options->addWidget(chkPrintPreview);
    options->addSpacing(3 * options->spacing());
    lbl8 = captionLabel(pnl1, QStringLiteral("每个商品打印份数"));
    cbbCopys = new QComboBox(pnl1);
    cbbCopys->setObjectName(QStringLiteral("cbbCopys"));
    cbbCopys->setEditable(true);
    cbbCopys->setInsertPolicy(QComboBox::NoInsert);
    cbbCopys->setFont(ui::songti(13));
    cbbCopys->setMinimumWidth(119);
    for (int i = 1; i <= 30; ++i)
        cbbCopys->addItem(QString::number(i));
    cbbCopys->setEditText(QStringLiteral("2"));
    lbl8->setBuddy(cbbCopys);
    options->addWidget(lbl8);
    options->addWidget(cbbCopys);
    options->addSpacing(6 * options->spacing());

    // White text needs a dark ground to be read; the count sits in the print options row.
    lblinfo = new CountLabel(pnl1);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    lblinfo->setFont(ui::songti(15));
    lblinfo->setMinimumWidth(245);
    lblinfo->setMargin(2);
    QPalette countPalette = lblinfo->palette();
    countPalette.setColor(QPalette::WindowText, Qt::white);
    lblinfo->setPalette(countPalette);
    options->addWidget(lblinfo);
    options->addStretch(1);
}

void Tfrmmain::buildStatusBar()
{
    stat1 = statusBar();
    stat1->setObjectName(QStringLiteral("stat1"));
    stat1->setSizeGripEnabled(true);
    // The three panels keep their widths; a text wider than its panel is elided and whole in
    // its tool-tip.
    const int widths[3] = {200, 350, 200};
    const QString texts[3] = {QStringLiteral("状态:"), QStringLiteral("扫描或输入条码后按回车即可查询"), QString()};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new ElidedLabel(stat1);
        panel->setObjectName(QStringLiteral("stat1_panel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFullText(texts[i]);
        statPanels[i] = panel;
        stat1->addWidget(panel);
    }
}

void Tfrmmain::setStatusText(int panel, const QString &text)
{
    statPanels[panel]->setFullText(text);
}

void Tfrmmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The show sequence runs from the event loop, once the window is on screen, so that a
    // failure shows its error box over the visible window.
    QMetaObject::invokeMethod(this, &Tfrmmain::FormShow, Qt::QueuedConnection);
}

void Tfrmmain::FormShow()
{
    if (!m_installError.isEmpty())
        throw data::Failure(m_installError);
    m_iniFile = std::make_unique<data::IniFile>(data::systemIniPath(), m_install.codePage);
    // A temporary file of a write that was killed before its rename is of no use to anyone.
    m_iniFile->removeStrayTemporaries();
    const data::DbSettings settings = data::loadDbSettings(*m_iniFile, *m_cipher);
    m_sysdb = settings.systemDatabase;
    m_dbleft = settings.accountDatabasePrefix;
    m_savedAccountSet = settings.accountSetName;
    m_savedTemplate = settings.templateName;
    chkPrintPreview->setChecked(settings.printPreview);
    cbbCopys->setEditText(settings.printQuantity);

    lv1->setColumnWidths(data::loadColumnWidths(*m_iniFile));

    edtIP->setText(settings.serverIp);
    edtUsername->setText(settings.userName);

    m_templateStoreText = data::templateStoreConnectionText(data::templateStoreDir());
    qry1->setConnectionText(m_templateStoreText);

    edtpwd->setText(settings.password);

    listReportFile();
    pruneHistory();
    btnConnectClick();
    startSharedSync();
    edtBarcode->setFocus();
}

void Tfrmmain::closeEvent(QCloseEvent *event)
{
    // Open designers ask about their unsaved edits first; a cancel keeps everything open.
    if (!closeDesigners()) {
        event->ignore();
        return;
    }
    // The window always closes unless the clerk chooses to stay: a settings file that cannot
    // be written is reported once per try, with the choice to try again or to leave without
    // saving.
    for (;;) {
        try {
            FormClose();
            event->accept();
            return;
        } catch (const data::Failure &failure) {
            const QString text = ui::settingsNotSavedText(failure)
                    + QStringLiteral("\n\n点“重试”再保存一次；点“不保存退出”关闭程序，本次的设置不保存；"
                                     "点“取消”回到窗口。");
            enum { Retry, LeaveUnsaved, Stay };
            const int answer = labels::dialogs().choose(
                this, ui::applicationTitle(), text, labels::MessageIcon::Error,
                {QStringLiteral("重试"), QStringLiteral("不保存退出"), QStringLiteral("取消")}, Retry, Stay);
            if (answer == Retry)
                continue;
            if (answer == LeaveUnsaved) {
                finishClose();
                event->accept();
                return;
            }
            // The close sequence stopped: the window stays open and a later close starts again.
            event->ignore();
            return;
        }
    }
}

void Tfrmmain::FormClose()
{
    if (!m_iniFile)
        m_iniFile = std::make_unique<data::IniFile>(data::systemIniPath(), m_install.codePage);

    data::DbSettings settings;
    settings.serverIp = edtIP->text();
    settings.userName = edtUsername->text();
    settings.password = edtpwd->text();
    const int account = cbbzt->currentIndex();
    settings.accountSetName = account >= 0 && cbbzt->itemText(account) == cbbzt->currentText()
                             ? cbbzt->itemText(account)
                             : QString();
    settings.templateName = cbbPrintFile->currentIndex() >= 0 ? cbbPrintFile->currentText() : QString();
    settings.printPreview = chkPrintPreview->isChecked();
    settings.printQuantity = cbbCopys->currentText();
    // One replacement of the file: a kill or a refused write never leaves half a close saved.
    data::saveSettings(*m_iniFile, *m_cipher, settings, lv1->columnWidths());
    finishClose();
}

void Tfrmmain::finishClose()
{
    m_iniFile.reset();
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

bool Tfrmmain::closeDesigners()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *designer = qobject_cast<TfrmDesign *>(window);
        if (designer && designer->isVisible() && !designer->close())
            return false;
    }
    return true;
}

void Tfrmmain::btnCloseClick()
{
    close();
}

void Tfrmmain::ToolButton1Click()
{
    N2Click();
}

void Tfrmmain::N2Click()
{
    if (m_colView)
        m_colView->exec();
}

} // namespace ui
