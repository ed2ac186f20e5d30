#include "ui/HistoryWindow.h"

#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"
#include "printing/SharedHistory.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *t = new QTableWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setColumnCount(int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(texts.at(c)));
}

// The most runs the window lists; a search finds older ones.
constexpr int listedRuns = 200;

} // namespace

TfrmHistory::TfrmHistory(QString storeConnectionText, Reprint reprint, QWidget *parent)
    : QDialog(parent), m_history(std::move(storeConnectionText)), m_reprint(std::move(reprint))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("打印记录"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找货品或订单"), this));
    edtHistorySearch = new QLineEdit(this);
    edtHistorySearch->setObjectName(QStringLiteral("edtHistorySearch"));
    edtHistorySearch->setPlaceholderText(QStringLiteral("货品编码、名称、条码或订单号"));
    edtHistorySearch->setClearButtonEnabled(true);
    searchRow->addWidget(edtHistorySearch);
    const data::InstallSettings install = data::InstallSettings::load(data::programDir());
    m_shared = data::SharedStoreSettings::load(data::programDir(),
                                               data::CredentialCipher(install.credentialKey, install.codePage));
    cbbCounter = new QComboBox(this);
    cbbCounter->setObjectName(QStringLiteral("cbbCounter"));
    cbbCounter->addItem(QStringLiteral("全部收银台"));
    cbbCounter->setVisible(m_shared.configured);
    searchRow->addWidget(cbbCounter);
    layout->addLayout(searchRow);
    lblHistorySource = new QLabel(this);
    lblHistorySource->setObjectName(QStringLiteral("lblHistorySource"));
    lblHistorySource->setWordWrap(true);
    lblHistorySource->hide();
    layout->addWidget(lblHistorySource);
    connect(edtHistorySearch, &QLineEdit::textChanged, this, &TfrmHistory::refresh);
    connect(cbbCounter, &QComboBox::currentIndexChanged, this, &TfrmHistory::refresh);

    lvRuns = table(this, "lvRuns", {QStringLiteral("时间"), QStringLiteral("帐套"), QStringLiteral("查询"),
                                    QStringLiteral("模板"), QStringLiteral("打印机"), QStringLiteral("标签数"),
                                    QStringLiteral("结果"), QStringLiteral("作业"), QStringLiteral("收银台")});
    lvRuns->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lvRuns, 3);
    connect(lvRuns, &QTableWidget::itemSelectionChanged, this, &TfrmHistory::showGoods);

    lvRunGoods = table(this, "lvRunGoods", {QStringLiteral("货品编码"), QStringLiteral("货品全称"),
                                            QStringLiteral("条形码"), QStringLiteral("份数")});
    lvRunGoods->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(lvRunGoods, 2);

    auto *buttons = new QHBoxLayout;
    rbAsPrinted = new QRadioButton(QStringLiteral("按打印时的数据"), this);
    rbAsPrinted->setObjectName(QStringLiteral("rbAsPrinted"));
    rbAsPrinted->setChecked(true);
    rbToday = new QRadioButton(QStringLiteral("按今天的数据"), this);
    rbToday->setObjectName(QStringLiteral("rbToday"));
    rbToday->setToolTip(QStringLiteral("重新查询该记录的帐套和查询条件，用今天的价格和名称打印"));
    buttons->addWidget(rbAsPrinted);
    buttons->addWidget(rbToday);
    buttons->addStretch();
    btnReprintRun = new QPushButton(QStringLiteral("重打整批"), this);
    btnReprintRun->setObjectName(QStringLiteral("btnReprintRun"));
    btnReprintGoods = new QPushButton(QStringLiteral("重打所选货品"), this);
    btnReprintGoods->setObjectName(QStringLiteral("btnReprintGoods"));
    auto *btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnReprintRun);
    buttons->addWidget(btnReprintGoods);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnReprintRun, &QPushButton::clicked, this, &TfrmHistory::btnReprintRunClick);
    connect(btnReprintGoods, &QPushButton::clicked, this, &TfrmHistory::btnReprintGoodsClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    refresh();
}

void TfrmHistory::refresh()
{
    const QString search = edtHistorySearch->text().trimmed();
    m_listedFromServer = false;
    if (m_shared.configured) {
        try {
            const QString counter = cbbCounter->currentIndex() > 0 ? cbbCounter->currentText() : QString();
            const QList<labels::HistoryRun> runs = labels::SharedHistory(m_shared, m_history.connectionText())
                                                       .recent(search.isEmpty() ? listedRuns : listedRuns * 5, counter);
            m_runs.clear();
            for (const labels::HistoryRun &run : runs) {
                if (search.isEmpty() || run.lookupText.contains(search, Qt::CaseInsensitive))
                    m_runs << run;
                if (cbbCounter->findText(run.counter) < 0)
                    cbbCounter->addItem(run.counter);
            }
            m_runs = m_runs.mid(0, listedRuns);
            m_listedFromServer = true;
            lblHistorySource->hide();
        } catch (const data::Failure &failure) {
            lblHistorySource->setText(
                QStringLiteral("共享打印记录无法连接，下面是本收银台自己的记录：%1").arg(failure.message()));
            lblHistorySource->show();
        }
    }
    if (!m_listedFromServer) {
        m_runs = m_history.recent(listedRuns, search);
        for (labels::HistoryRun &run : m_runs)
            run.counter = m_shared.counterName;
    }
    lvRuns->clearContents();
    lvRuns->setRowCount(int(m_runs.size()));
    for (int i = 0; i < m_runs.size(); ++i) {
        const labels::HistoryRun &run = m_runs.at(i);
        setRow(lvRuns, i, {run.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), run.accountSet,
                           run.lookupTitle(), run.templateName, run.printer, QString::number(run.labels),
                           run.endTitle(), run.jobId > 0 ? QString::number(run.jobId) : QString(), run.counter});
    }
    lvRuns->resizeColumnsToContents();
    if (!m_runs.isEmpty())
        lvRuns->selectRow(0);
    else
        showGoods();
}

void TfrmHistory::showGoods()
{
    const QModelIndexList rows = lvRuns->selectionModel()->selectedRows();
    m_shown.reset();
    if (!rows.isEmpty() && rows.first().row() < m_runs.size())
        m_shown = m_listedFromServer
            ? labels::SharedHistory(m_shared, m_history.connectionText()).find(m_runs.at(rows.first().row()).id)
            : m_history.find(m_runs.at(rows.first().row()).id);
    lvRunGoods->clearContents();
    lvRunGoods->setRowCount(m_shown ? int(m_shown->goods.size()) : 0);
    for (int i = 0; m_shown && i < m_shown->goods.size(); ++i) {
        const labels::HistoryGoods &goods = m_shown->goods.at(i);
        setRow(lvRunGoods, i, {goods.cells.value(0), goods.cells.value(1), goods.cells.value(7),
                               QString::number(goods.copies)});
    }
    lvRunGoods->resizeColumnsToContents();
}

void TfrmHistory::btnReprintRunClick()
{
    reprint(false);
}

void TfrmHistory::btnReprintGoodsClick()
{
    reprint(true);
}

void TfrmHistory::reprint(bool selectedOnly)
{
    if (!m_shown) {
        labels::dialogs().message(this, QStringLiteral("信息"), QStringLiteral("请先选择一条打印记录。"),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return;
    }
    QList<int> positions;
    if (selectedOnly) {
        for (const QModelIndex &index : lvRunGoods->selectionModel()->selectedRows())
            positions << index.row();
        std::sort(positions.begin(), positions.end());
        if (positions.isEmpty()) {
            labels::dialogs().message(this, QStringLiteral("信息"), QStringLiteral("没有选中要重打的货品！"),
                                      labels::MessageIcon::Information, labels::MessageButtons::Ok);
            return;
        }
    }
    m_reprint(*m_shown, positions, rbToday->isChecked());
    // The reprint is a run of its own, listed first.
    refresh();
}

} // namespace ui
