#include "ui/PrintProgressDialog.h"

#include "ui/PrintJobRunner.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

PrintProgressDialog::PrintProgressDialog(const JobProgress &progress, const QString &printer, QWidget *parent)
    : QDialog(parent), m_progress(progress)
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
    layout->addLayout(buttons);
    setMinimumWidth(420);

    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &PrintProgressDialog::refresh);
    m_timer.start();
    refresh();
}

void PrintProgressDialog::refresh()
{
    const int total = m_progress.total;
    const int made = m_progress.made;
    const int sent = m_progress.sent;
    const int printed = m_progress.printed;
    // Laying out is the first half of the bar, sending the second; a printer that reports
    // what it printed fills it to the end.
    m_bar->setRange(0, std::max(1, total) * 2);
    m_bar->setValue(printed >= 0 ? std::max(made, printed) + std::max(sent, printed) : made + sent);
    QString counts = QStringLiteral("已生成 %1 张，已发送 %2 张").arg(made).arg(sent);
    if (printed >= 0)
        counts += QStringLiteral("，已打印 %1 张").arg(printed);
    counts += QStringLiteral("，共 %1 张").arg(total);
    if (m_cancelled)
        counts += QStringLiteral("（正在取消…）");
    m_counts->setText(counts);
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
