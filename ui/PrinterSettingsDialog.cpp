/*
 * Edits the offsets and speed kept for one printer in install.ini and prints a test label with
 * them. A change of the printer text runs through loadPrinter(), which fills the boxes from the
 * file and starts a question about the speed on a worker thread; the answer comes back to the UI
 * thread as a queued call. The number of the question decides whether an answer still belongs to
 * the name on show. Saving and testing first pass the name through checkedPrinter(); saving then
 * writes the boxes' values, while the test label takes them through settings().
 */
#include "ui/PrinterSettingsDialog.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "labels/DialogSeam.h"
#include "printing/CalibrationLabel.h"
#include "printing/PrinterDestination.h"
#include "printing/PrinterDriver.h"
#include "printing/PrinterSettings.h"
#include "printing/PrinterTarget.h"
#include "ui/PrintFlow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace ui {

namespace {

// Both offsets share one range, symmetric around 0, and steps of 0.1 mm. The single decimal
// matches the one that btnSaveClick() writes, so the file gets the number the clerk sees.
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
    // Closing deletes the dialog, so it has to be created with new and not touched after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbbPrinter = new QComboBox(this);
    cbbPrinter->setObjectName(QStringLiteral("cbbPrinter"));
    // Editable, because a direct network printer need not be in the list and is then typed in.
    cbbPrinter->setEditable(true);
    // Room for a whole socket://address:port.
    cbbPrinter->setMinimumContentsLength(30);
    cbbPrinter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbPrinter->addItems(labels::printerNames());
    // Without a given printer the first of the list is taken. A given name is shown even when the
    // list lacks it; with no name and an empty list the text stays empty.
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
    // Shown in place of the lowest value, 0, which stands for "no speed set": settings() turns it
    // into -1 and btnSaveClick() into an empty text.
    spnSpeed->setSpecialValueText(QStringLiteral("打印机默认"));
    form->addRow(QStringLiteral("打印速度"), spnSpeed);
    lblSpeedInfo = new QLabel(this);
    lblSpeedInfo->setObjectName(QStringLiteral("lblSpeedInfo"));
    lblSpeedInfo->setWordWrap(true);
    form->addRow(QString(), lblSpeedInfo);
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
    // Connected only after the box is filled, so that filling it does not load anything; the one
    // call below does the first load, when all the controls it writes to exist.
    connect(cbbPrinter, &QComboBox::currentTextChanged, this, &TfrmPrinterSetup::loadPrinter);
    loadPrinter();
}

// Trimmed, so that blanks typed around a name do not lead to another section of install.ini.
QString TfrmPrinterSetup::printer() const
{
    return cbbPrinter->currentText().trimmed();
}

// Runs on every change of the text, so also for each half-typed name. It must therefore cope with
// names that no section or printer has, and raises no message box.
void TfrmPrinterSetup::loadPrinter()
{
    const QString name = printer();
    labels::LabelPrinterSettings saved;
    QString info = QStringLiteral("设置保存在 %1 的 [printer %2] 中。")
                       .arg(QDir::toNativeSeparators(QDir(m_installDir).filePath(QStringLiteral("install.ini"))), name);
    try {
        // When this throws, nothing is assigned and the boxes below all get the defaults, not only
        // the one whose value is damaged.
        saved = labels::LabelPrinterSettings::load(m_installDir, name);
    } catch (const std::exception &error) {
        // A damaged value shows as the default here, with what is wrong; saving writes a
        // good one over it.
        info = QString::fromUtf8(error.what());
    }
    edtOffsetX->setValue(saved.offsetXMm);
    edtOffsetY->setValue(saved.offsetYMm);
    // A negative speed means none is set; -1 becomes 0 and shows as 打印机默认.
    spnSpeed->setValue(std::max(saved.speed, 0));
    lblPrinterInfo->setText(info);
    askSpeedRoute();
}

namespace {

/// How the speed setting reaches @p printer, in the clerk's words. Blocks on CUPS.
QString speedRoute(const QString &installDir, const QString &printer)
{
    if (printer.isEmpty())
        return QString();
    std::optional<labels::PrinterTarget> target;
    try {
        target = labels::PrinterTarget::find(installDir, printer);
    } catch (const data::Failure &failure) {
        // The failure becomes the text of the answer: this runs on the worker thread, and an
        // exception leaving the thread's function would end the program.
        return failure.message();
    }
    if (!target)
        return QStringLiteral("打印系统中没有打印机“%1”。").arg(printer);
    // A raw destination gets the printer's own language, so the speed travels inside the job.
    // Otherwise it depends on whether the driver has a speed option, which is looked up below.
    if (target->destination().raw) {
        const labels::PrinterDriver &driver = target->driver(QString());
        return QStringLiteral("速度以打印机自己的语言（%1）发送给它。").arg(driver.title);
    }
    const std::optional<labels::DriverOption> option = labels::speedOption(printer);
    if (!option)
        return QStringLiteral("这台打印机的驱动没有速度选项：这里设的速度不会发送给它，按驱动和打印机自己的设置打印。");
    QStringList numbers;
    for (const QString &choice : option->choices) {
        bool number = false;
        // Only choices that are whole numbers above 0 are listed. "6" stays; a word makes toInt()
        // give 0 and is left out, as is "0" itself.
        if (choice.toInt(&number) > 0 && number)
            numbers << choice;
    }
    return QStringLiteral("速度经驱动的选项 %1 发送，驱动可选 %2；其他速度取不超过它的最快一档。")
        .arg(option->keyword, numbers.join(QStringLiteral("、")));
}

} // namespace

void TfrmPrinterSetup::askSpeedRoute()
{
    // CUPS may be slow or far: it is asked on a thread of its own, and only the answer to the
    // latest question is shown.
    const unsigned question = ++m_speedQuestion;
    m_speedInfo.clear();
    lblSpeedInfo->setText(QStringLiteral("正在查询打印机…"));
    // Copied here on the UI thread, because the worker must not read the widgets.
    const QString dir = m_installDir;
    const QString name = printer();
    QPointer<TfrmPrinterSetup> self(this);
    QThread *thread = QThread::create([self, dir, name, question] {
        const QString info = speedRoute(dir, name);
        // Sent to the application object, not to the dialog, so the call runs on the UI thread
        // whether or not the dialog still exists; self is tested only there. It has to be queued
        // and not blocking: the destructor waits for the worker on the UI thread, and each would
        // wait for the other.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, info, question] {
            if (self && question == self->m_speedQuestion) {
                self->m_speedInfo = info;
                self->lblSpeedInfo->setText(info);
            }
        }, Qt::QueuedConnection);
    });
    // The thread object belongs to the UI thread and is deleted by its event loop; the pointers in
    // m_threads then turn null by themselves.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.append(thread);
    // Drops the entries of threads already deleted, so the list does not grow with every
    // keystroke.
    m_threads.removeAll(nullptr);
    thread->start();
}

QString TfrmPrinterSetup::speedInfo() const
{
    return m_speedInfo;
}

// Holds the UI thread until every running question has returned, which takes as long as the
// printing system does.
TfrmPrinterSetup::~TfrmPrinterSetup()
{
    // A question under way ends before the dialog goes; its answer is dropped.
    for (const QPointer<QThread> &thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

// Starts from what install.ini holds, so settings that the dialog does not show are kept, then
// puts the three values on top. A speed of 6 stays 6, while 0 becomes -1. The file is read on each
// call, so reading may fail here too.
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
    // Must be the same section name that loadPrinter() shows to the clerk, with one blank after
    // "printer".
    const QString section = QStringLiteral("printer ") + name;
    // Always one decimal and a point, whatever the system's locale: 2 becomes "2.0".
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
            // settings() is called inside the try, so a data::Failure from reading install.ini
            // leads to the same question as one from printing.
            job = labels::printCalibrationLabel(name, settings(), m_labelMm);
            break;
        } catch (const data::Failure &failure) {
            // The printing system's own words only under 详细信息; the next step is to try again
            // once the printer or the settings above are mended.
            const SplitMessage said = splitSystemText(failure.message());
            const int step = labels::dialogs().failure(
                this, QStringLiteral("没有打印"), said.text + QStringLiteral("\n\n请检查打印机和上面的设置后重试。"), said.details,
                {QStringLiteral("重试"), QStringLiteral("关闭")}, 0);
            // 0 is 重试 and goes round the loop again; any other answer leaves with the text in
            // lblPrinterInfo unchanged.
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
