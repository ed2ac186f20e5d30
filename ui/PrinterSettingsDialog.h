#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QThread>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace labels {
struct LabelPrinterSettings;
}

namespace ui {

/// 打印机设置: one printer's calibration in install.ini ([printer NAME] offset_x_mm,
/// offset_y_mm, speed). Under the speed it says how the speed reaches the printer: in the
/// printer's own language, through its driver's speed option, or not at all where the driver
/// has none (asked of CUPS on a thread of its own). 打印测试标签 prints the calibration label with the values as they
/// stand in the dialog, saved or not, so that the clerk can try before saving; 保存 writes them.
/// All member functions are to be called from the UI thread only.
class TfrmPrinterSetup : public QDialog
{
    Q_OBJECT
public:
    /// @p installDir holds install.ini; @p labelMm is the size of the test label (the chosen
    /// template's roll label, or 40 × 30 mm).
    TfrmPrinterSetup(QString installDir, QSizeF labelMm, const QString &printer, QWidget *parent = nullptr);
    ~TfrmPrinterSetup() override;

    /// The settings of the printer chosen, with the dialog's calibration over them.
    labels::LabelPrinterSettings settings() const;
    void btnSaveClick();
    void btnTestLabelClick();

    /// How the speed reaches the chosen printer, once CUPS has answered; empty while it is asked.
    QString speedInfo() const;

private:
    void loadPrinter();
    void askSpeedRoute();
    QString printer() const;
    /// The printer's name when it can name a section of install.ini; otherwise says why and
    /// gives empty text.
    QString checkedPrinter();

    QString m_installDir;
    QSizeF m_labelMm;
    QComboBox *cbbPrinter = nullptr;
    QDoubleSpinBox *edtOffsetX = nullptr;
    QDoubleSpinBox *edtOffsetY = nullptr;
    QSpinBox *spnSpeed = nullptr;
    QLabel *lblSpeedInfo = nullptr;
    QLabel *lblPrinterInfo = nullptr;
    unsigned m_speedQuestion = 0;
    QString m_speedInfo;
    QList<QPointer<QThread>> m_threads;
    QPushButton *btnTestLabel = nullptr;
    QPushButton *btnSave = nullptr;
};

} // namespace ui
