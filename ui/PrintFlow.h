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

/// A message split into the clerk's words and the printing system's or driver's own English
/// (CUPS's "Broken pipe", "Rendering completed"), which a failure box shows only under
/// 详细信息. Quoted names (“socket://…”) and single words ("ZPL", "CUPS") stay in the text.
struct SplitMessage
{
    QString text;
    QString details;  ///< the system's sentences, one per line; empty when there were none
};
SplitMessage splitSystemText(const QString &message);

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
    /// has said why). @p confirmed: the clerk has been asked about the run already (a reprint),
    /// so a large run is not asked about again. @p report is not changed.
    /// A job that fails or is refused says why and offers the next steps: 重试 or 重新打印 (the
    /// labels not known printed), 换一台打印机 (those labels on another printer), 打开打印机设置.
    bool print(const labels::TLabelReport &report, const QString &printer, bool confirmed = false);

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
    /// The clerk chose 打开打印机设置 for @p printer after a failure.
    void printerSetupWanted(const QString &printer);

private:
    JobResult runWithProgress(JobRequest request, int labels);
    void setStatus(const QString &text);
    /// The line's whole message in a box (a click on the line).
    void showWholeStatus();
    QWidget *dialogParent() const;
    /// What the clerk chose to do after a job that did not print.
    struct NextStep
    {
        enum Kind { Stop, Again, OtherPrinter } kind = Stop;
        QString printer;  ///< OtherPrinter: the one chosen
    };
    /// Tells how @p result ended and, for a failure or refusal, asks for the next step.
    NextStep reportEnd(const JobResult &result);
    /// Asks for another printer for @p labels labels; empty when the clerk cancelled.
    QString otherPrinter(const QString &failed, int labels);

    QWidget *m_window = nullptr;
    ElidedLabel *statPrint = nullptr;
    /// The printing system's own words of the last message on the line, shown with it on a
    /// click.
    QString m_statusDetails;
    data::CredentialCipher m_cipher;
    PrintJobRunner *m_runner = nullptr;
};

} // namespace ui
