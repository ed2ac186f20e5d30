#pragma once

#include "labels/DialogSeam.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {

/// Asks before a print whose printer or data the clerk chooses (a reprint from 打印记录, the
/// rest of a failed job on another printer): what is printed and how many labels, the printer
/// (the one given chosen, or none and 打印 waiting for a choice), as printed or with today's
/// data. 取消 is the default above PrintQuestion::askAbove labels, 打印 otherwise.
/// All member functions are to be called from the UI thread only.
class PrintQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintQuestionDialog(const labels::PrintQuestion &question, QWidget *parent = nullptr);

    /// The answer as the dialog stands (meaningful once accepted).
    labels::PrintAnswer answer() const;

private:
    void printerChosen();

    labels::PrintQuestion m_question;
    QLabel *lblPrintWhat = nullptr;
    QComboBox *cbbPrintPrinter = nullptr;
    QRadioButton *rbPrintAsPrinted = nullptr;
    QRadioButton *rbPrintToday = nullptr;
    QPushButton *btnPrintGo = nullptr;
    QPushButton *btnPrintCancel = nullptr;
};

/// A print that failed: the clerk's text, the next steps as buttons, and the printing system's
/// own words only under 详细信息.
class FailureDialog : public QDialog
{
    Q_OBJECT
public:
    FailureDialog(const QString &caption, const QString &text, const QString &details, const QStringList &buttons,
                  int defaultButton, QWidget *parent = nullptr);

    /// The button chosen; the last one when the box was closed otherwise.
    int chosen() const { return m_chosen; }

private:
    int m_chosen = -1;
};

} // namespace ui
