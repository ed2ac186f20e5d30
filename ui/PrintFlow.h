#pragma once

#include "data/CredentialCipher.h"
#include "ui/PrintJobRunner.h"

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace labels {
class TLabelReport;
}

namespace ui {

class ElidedLabel;

/// The window's one way of printing labels, from the print commands and from the preview
/// alike: the question before a large run, the print dialog, the job on a thread of its own
/// with its progress and 取消, how it ended in the status bar, and 重新打印 for the labels a
/// failed job did not print. Every check of the printer and the labels is the job's own.
/// All member functions are to be called from the UI thread only.
class PrintFlow : public QObject
{
    Q_OBJECT
public:
    /// Adds its line to @p bar; message boxes have @p window as their parent.
    PrintFlow(QStatusBar *bar, QWidget *window, data::CredentialCipher cipher);

    /// Prints the records of @p report on @p printer (the window's choice; the print dialog
    /// starts on it and may change it). @return true when the labels went to the printer or
    /// the file; false when the clerk stopped, a check refused or the job failed (the window
    /// has said why). @p report is not changed.
    bool print(const labels::TLabelReport &report, const QString &printer);

    bool running() const { return m_runner->running(); }
    /// The line in the status bar.
    QString statusText() const;
    /// Puts @p text on the status bar's line (a run that ended before it reached the flow).
    void showStatus(const QString &text) { setStatus(text); }
    /// Runs of more labels than this show the progress dialog at once; shorter ones after
    /// slowJobMs.
    static constexpr int fewLabels = 10;
    static constexpr int slowJobMs = 800;
    /// Runs of more labels than this are asked about first.
    static constexpr int askAbove = 1000;

Q_SIGNALS:
    /// The clerk chose @p printer in the print dialog.
    void printerChosen(const QString &printer);
    /// A job has ended, however.
    void jobEnded(const ui::JobResult &result);

private:
    JobResult runWithProgress(JobRequest request, int labels);
    void setStatus(const QString &text);
    /// The line's whole message in a box (a click on the line).
    void showWholeStatus();
    QWidget *dialogParent() const;
    /// Tells how @p result ended; true when the clerk asked to print the rest again.
    bool reportEnd(const JobResult &result);

    QWidget *m_window = nullptr;
    ElidedLabel *statPrint = nullptr;
    data::CredentialCipher m_cipher;
    PrintJobRunner *m_runner = nullptr;
};

} // namespace ui
