#include "ui/PrintProgressDialog.h"

#include "ui/PrintJobRunner.h"

#include "printing/PrintJob.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

PrintProgressDialog::PrintProgressDialog(const PrintJobRunner &runner, const QString &printer, QWidget *parent)
    : QDialog(parent), m_runner(runner)
{
    setObjectName(QStringLiteral("printProgress"));
    setWindowTitle(QStringLiteral("正在打印"));
    setModal(true);
    m_title = new QLabel(QStringLiteral("正在打印到 %1").arg(printer), this);
    m_title->setObjectName(QStringLiteral("lblPrintTitle"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("barPrint"));
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblPrintCounts"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblPrintState"));
    m_state->setWordWrap(true);
    btnCancelPrint = new QPushButton(QStringLiteral("取消"), this);
    btnCancelPrint->setObjectName(QStringLiteral("btnCancelPrint"));
    btnCancelPrint->setDefault(true);
    connect(btnCancelPrint, &QPushButton::clicked, this, &PrintProgressDialog::requestCancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancelPrint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addWidget(m_counts);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &PrintProgressDialog::refresh);
    m_timer.start();
    refresh();
}

void PrintProgressDialog::refresh()
{
    const labels::PrintProgress progress = m_runner.progress();
    const int total = progress.total;
    // Laying out is the first half of the bar, sending the second; a printer that reports
    // what it printed fills it to the end.
    m_bar->setRange(0, std::max(1, total) * 2);
    m_bar->setValue(std::max(progress.made, progress.printed) + std::max(progress.sent, progress.printed));
    QString counts = QStringLiteral("已生成 %1 张，已发送 %2 张").arg(progress.made).arg(progress.sent);
    if (progress.printed >= 0)
        counts += QStringLiteral("，已打印 %1 张").arg(progress.printed);
    counts += QStringLiteral("，共 %1 张").arg(total);
    if (m_cancelled)
        counts += QStringLiteral("（正在取消…）");
    m_counts->setText(counts);
    QString state;
    switch (progress.stage) {
    case labels::PrintProgress::Stage::Checking: state = QStringLiteral("正在检查打印机和条码"); break;
    case labels::PrintProgress::Stage::Making: state = QStringLiteral("正在生成标签"); break;
    case labels::PrintProgress::Stage::Sending: state = QStringLiteral("正在发送到打印机"); break;
    case labels::PrintProgress::Stage::Printing:
        state = progress.jobId > 0 ? QStringLiteral("打印机正在打印（作业 %1）").arg(progress.jobId)
                                   : QStringLiteral("打印机正在打印");
        break;
    case labels::PrintProgress::Stage::Ended: state = QStringLiteral("打印已结束"); break;
    }
    if (!progress.state.isEmpty())
        state += QStringLiteral("：") + progress.state;
    m_state->setText(state);
}

void PrintProgressDialog::requestCancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    btnCancelPrint->setEnabled(false);
    refresh();
    Q_EMIT cancelRequestedByUser();
}

void PrintProgressDialog::reject()
{
    // Esc cancels the job; the dialog closes when the job has ended.
    requestCancel();
}

void PrintProgressDialog::closeEvent(QCloseEvent *event)
{
    requestCancel();
    event->ignore();
}

} // namespace ui
