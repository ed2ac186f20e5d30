#include "ui/PrintQuestionDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

PrintQuestionDialog::PrintQuestionDialog(const labels::PrintQuestion &question, QWidget *parent)
    : QDialog(parent), m_question(question)
{
    setObjectName(QStringLiteral("dlgPrintQuestion"));
    setWindowTitle(question.caption);
    auto *layout = new QVBoxLayout(this);
    lblPrintWhat = new QLabel(this);
    lblPrintWhat->setObjectName(QStringLiteral("lblPrintWhat"));
    lblPrintWhat->setWordWrap(true);
    lblPrintWhat->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("重")) * 26);
    lblPrintWhat->setText(QStringLiteral("%1\n共 %2 张标签。").arg(question.what).arg(question.labels));
    layout->addWidget(lblPrintWhat);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    cbbPrintPrinter = new QComboBox(this);
    cbbPrintPrinter->setObjectName(QStringLiteral("cbbPrintPrinter"));
    cbbPrintPrinter->addItems(question.printers);
    cbbPrintPrinter->setMinimumContentsLength(24);
    cbbPrintPrinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const int given = question.printer.isEmpty() ? -1 : int(question.printers.indexOf(question.printer));
    cbbPrintPrinter->setCurrentIndex(given);
    cbbPrintPrinter->setPlaceholderText(question.printers.isEmpty() ? QStringLiteral("没有可用的打印机，打印时选择")
                                                                    : QStringLiteral("请选择打印机"));
    form->addRow(QStringLiteral("打印机"), cbbPrintPrinter);

    if (question.offerToday) {
        auto *data = new QWidget(this);
        auto *row = new QHBoxLayout(data);
        row->setContentsMargins(0, 0, 0, 0);
        rbPrintAsPrinted = new QRadioButton(QStringLiteral("按打印时的数据"), data);
        rbPrintAsPrinted->setObjectName(QStringLiteral("rbPrintAsPrinted"));
        rbPrintToday = new QRadioButton(QStringLiteral("按今天的数据"), data);
        rbPrintToday->setObjectName(QStringLiteral("rbPrintToday"));
        (question.today ? rbPrintToday : rbPrintAsPrinted)->setChecked(true);
        row->addWidget(rbPrintAsPrinted);
        row->addWidget(rbPrintToday);
        row->addStretch(1);
        form->addRow(QStringLiteral("数据"), data);
    }

    auto *buttons = new QDialogButtonBox(this);
    btnPrintGo = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::AcceptRole);
    btnPrintGo->setObjectName(QStringLiteral("btnPrintGo"));
    btnPrintCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    btnPrintCancel->setObjectName(QStringLiteral("btnPrintCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbbPrintPrinter, &QComboBox::currentIndexChanged, this, &PrintQuestionDialog::printerChosen);

    // A large run prints only on a deliberate press of 打印, never on Enter alone.
    const bool large = question.labels > question.askAbove;
    btnPrintGo->setAutoDefault(!large);
    btnPrintGo->setDefault(!large);
    btnPrintCancel->setAutoDefault(large);
    btnPrintCancel->setDefault(large);
    printerChosen();
    (large ? btnPrintCancel : cbbPrintPrinter->currentIndex() < 0 ? static_cast<QWidget *>(cbbPrintPrinter)
                                                                  : btnPrintGo)
        ->setFocus();
}

void PrintQuestionDialog::printerChosen()
{
    // With printers to choose from, one must be chosen; without, the print dialog chooses.
    btnPrintGo->setEnabled(cbbPrintPrinter->count() == 0 || cbbPrintPrinter->currentIndex() >= 0);
}

labels::PrintAnswer PrintQuestionDialog::answer() const
{
    labels::PrintAnswer answer;
    answer.printer = cbbPrintPrinter->currentIndex() >= 0 ? cbbPrintPrinter->currentText() : QString();
    answer.today = rbPrintToday && rbPrintToday->isChecked();
    return answer;
}

FailureDialog::FailureDialog(const QString &caption, const QString &text, const QString &details,
                             const QStringList &buttons, int defaultButton, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFailure"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto *message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("lblFailure"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setMinimumWidth(360);
    top->addWidget(message, 1);

    QPlainTextEdit *shownDetails = nullptr;
    if (!details.isEmpty()) {
        shownDetails = new QPlainTextEdit(details, this);
        shownDetails->setObjectName(QStringLiteral("txtFailureDetails"));
        shownDetails->setReadOnly(true);
        shownDetails->setMaximumHeight(fontMetrics().height() * 6);
        shownDetails->hide();
        layout->addWidget(shownDetails);
    }

    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    if (shownDetails) {
        auto *more = new QPushButton(QStringLiteral("详细信息"), this);
        more->setObjectName(QStringLiteral("btnFailureDetails"));
        more->setCheckable(true);
        more->setAutoDefault(false);
        connect(more, &QPushButton::toggled, shownDetails, &QWidget::setVisible);
        row->addWidget(more);
    }
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons.at(i), this);
        button->setObjectName(QStringLiteral("btnFailureStep%1").arg(i));
        button->setAutoDefault(i == defaultButton);
        button->setDefault(i == defaultButton);
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
        row->addWidget(button);
        if (i == defaultButton)
            button->setFocus();
    }
    m_chosen = int(buttons.size()) - 1;
    // Esc and the close box give the last button's answer.
    connect(this, &QDialog::rejected, this, [this, last = int(buttons.size()) - 1] { m_chosen = last; });
}

} // namespace ui
