#pragma once

#include <QDialog>
#include <QSizeF>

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
/// offset_y_mm, speed). 打印测试标签 prints the calibration label with the values as they
/// stand in the dialog, saved or not, so that the clerk can try before saving; 保存 writes them.
/// All member functions are to be called from the UI thread only.
class TfrmPrinterSetup : public QDialog
{
    Q_OBJECT
public:
    /// @p installDir holds install.ini; @p labelMm is the size of the test label (the chosen
    /// template's roll label, or 40 × 30 mm).
    TfrmPrinterSetup(QString installDir, QSizeF labelMm, const QString &printer, QWidget *parent = nullptr);

    /// The settings of the printer chosen, with the dialog's calibration over them.
    labels::LabelPrinterSettings settings() const;
    void btnSaveClick();
    void btnTestLabelClick();

private:
    void loadPrinter();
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
    QLabel *lblPrinterInfo = nullptr;
    QPushButton *btnTestLabel = nullptr;
    QPushButton *btnSave = nullptr;
};

} // namespace ui
