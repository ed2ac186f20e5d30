#include "ui/PrinterSettingsDialog.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "labels/DialogSeam.h"
#include "printing/CalibrationLabel.h"
#include "printing/PrinterDestination.h"
#include "printing/PrinterSettings.h"
#include "ui/PrintFlow.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui {

namespace {

QDoubleSpinBox *offsetBox(QWidget *parent, const char *name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(-labels::maxPrinterOffsetMm, labels::maxPrinterOffsetMm);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

TfrmPrinterSetup::TfrmPrinterSetup(QString installDir, QSizeF labelMm, const QString &printer, QWidget *parent)
    : QDialog(parent), m_installDir(std::move(installDir)), m_labelMm(labelMm)
{
    setObjectName(QStringLiteral("frmPrinterSetup"));
    setWindowTitle(QStringLiteral("打印机设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbbPrinter = new QComboBox(this);
    cbbPrinter->setObjectName(QStringLiteral("cbbPrinter"));
    cbbPrinter->setEditable(true);
    // Room for a whole socket://address:port.
    cbbPrinter->setMinimumContentsLength(30);
    cbbPrinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbPrinter->addItems(labels::printerNames());
    cbbPrinter->setEditText(printer.isEmpty() && cbbPrinter->count() > 0 ? cbbPrinter->itemText(0) : printer);
    cbbPrinter->setToolTip(QStringLiteral("打印系统中的打印机，或网络标签打印机 socket://地址:9100"));
    form->addRow(QStringLiteral("打印机"), cbbPrinter);
    edtOffsetX = offsetBox(this, "edtOffsetX");
    edtOffsetX->setToolTip(QStringLiteral("整张标签横向移动：正数向右，负数向左"));
    form->addRow(QStringLiteral("横向偏移"), edtOffsetX);
    edtOffsetY = offsetBox(this, "edtOffsetY");
    edtOffsetY->setToolTip(QStringLiteral("整张标签纵向移动：正数向下（出纸方向），负数向上"));
    form->addRow(QStringLiteral("纵向偏移"), edtOffsetY);
    spnSpeed = new QSpinBox(this);
    spnSpeed->setObjectName(QStringLiteral("spnSpeed"));
    spnSpeed->setRange(0, 14);
    spnSpeed->setSpecialValueText(QStringLiteral("打印机默认"));
    form->addRow(QStringLiteral("打印速度"), spnSpeed);
    lblPrinterInfo = new QLabel(this);
    lblPrinterInfo->setObjectName(QStringLiteral("lblPrinterInfo"));
    lblPrinterInfo->setWordWrap(true);
    layout->addWidget(lblPrinterInfo);

    auto *buttons = new QHBoxLayout;
    btnTestLabel = new QPushButton(QStringLiteral("打印测试标签"), this);
    btnTestLabel->setObjectName(QStringLiteral("btnTestLabel"));
    btnTestLabel->setToolTip(QStringLiteral("按上面的设置打印一张校准标签：离边 1 mm 的边框、中心十字和打印机参数"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnTestLabel);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnTestLabel, &QPushButton::clicked, this, &TfrmPrinterSetup::btnTestLabelClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPrinterSetup::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cbbPrinter, &QComboBox::currentTextChanged, this, &TfrmPrinterSetup::loadPrinter);
    loadPrinter();
}

QString TfrmPrinterSetup::printer() const
{
    return cbbPrinter->currentText().trimmed();
}

void TfrmPrinterSetup::loadPrinter()
{
    const QString name = printer();
    labels::LabelPrinterSettings saved;
    QString info = QStringLiteral("设置保存在 %1 的 [printer %2] 中。")
                       .arg(QDir::toNativeSeparators(QDir(m_installDir).filePath(QStringLiteral("install.ini"))), name);
    try {
        saved = labels::LabelPrinterSettings::load(m_installDir, name);
    } catch (const std::exception &error) {
        // A damaged value shows as the default here, with what is wrong; saving writes a
        // good one over it.
        info = QString::fromUtf8(error.what());
    }
    edtOffsetX->setValue(saved.offsetXMm);
    edtOffsetY->setValue(saved.offsetYMm);
    spnSpeed->setValue(std::max(saved.speed, 0));
    lblPrinterInfo->setText(info);
}

labels::LabelPrinterSettings TfrmPrinterSetup::settings() const
{
    labels::LabelPrinterSettings s = labels::LabelPrinterSettings::load(m_installDir, printer());
    s.offsetXMm = edtOffsetX->value();
    s.offsetYMm = edtOffsetY->value();
    s.speed = spnSpeed->value() > 0 ? spnSpeed->value() : -1;
    return s;
}

QString TfrmPrinterSetup::checkedPrinter()
{
    const QString name = printer();
    // The name becomes the header of an install.ini section.
    if (name.isEmpty() || name.contains(u']') || name.contains(u'\n') || name.contains(u'\r')) {
        labels::dialogs().message(this, QStringLiteral("信息"),
                                  name.isEmpty() ? QStringLiteral("请选择或填写打印机。")
                                                 : QStringLiteral("打印机名称“%1”不能用作设置的名称。").arg(name),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return QString();
    }
    return name;
}

void TfrmPrinterSetup::btnSaveClick()
{
    const QString name = checkedPrinter();
    if (name.isEmpty())
        return;
    data::IniFile ini(QDir(m_installDir).filePath(QStringLiteral("install.ini")), QStringLiteral("UTF-8"));
    const QString section = QStringLiteral("printer ") + name;
    const auto mm = [](double v) { return QString::number(v, 'f', 1); };
    ini.writeText(section, QStringLiteral("offset_x_mm"), mm(edtOffsetX->value()));
    ini.writeText(section, QStringLiteral("offset_y_mm"), mm(edtOffsetY->value()));
    ini.writeText(section, QStringLiteral("speed"), spnSpeed->value() > 0 ? QString::number(spnSpeed->value()) : QString());
    lblPrinterInfo->setText(QStringLiteral("已保存打印机“%1”的设置。").arg(name));
}

void TfrmPrinterSetup::btnTestLabelClick()
{
    const QString name = checkedPrinter();
    if (name.isEmpty())
        return;
    labels::PrintedJob job;
    for (;;) {
        try {
            job = labels::printCalibrationLabel(name, settings(), m_labelMm);
            break;
        } catch (const data::Failure &failure) {
            // The printing system's own words only under 详细信息; the next step is to try again
            // once the printer or the settings above are mended.
            const SplitMessage said = splitSystemText(failure.message());
            const int step = labels::dialogs().failure(
                this, QStringLiteral("没有打印"), said.text + QStringLiteral("\n\n请检查打印机和上面的设置后重试。"), said.details,
                {QStringLiteral("重试"), QStringLiteral("关闭")}, 0);
            if (step != 0)
                return;
        }
    }
    lblPrinterInfo->setText(QStringLiteral("测试标签已送到“%1”（%2 dpi）。量一量边框离标签边的距离，"
                                           "多出的就是要填的偏移。")
                                .arg(name)
                                .arg(job.dpi));
}

} // namespace ui
