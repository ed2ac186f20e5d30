#include "ui/PrintFlow.h"

#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "printing/PrintJob.h"
#include "printing/PrinterTarget.h"
#include "ui/PrintProgressDialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

namespace ui {

namespace {

/// A message on one line of the status bar: line breaks become blanks, and a long one is cut
/// (its whole text is the line's tool-tip).
QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    constexpr int longest = 160;
    if (text.size() > longest)
        text = text.left(longest - 1) + u'…';
    return text;
}

} // namespace

PrintFlow::PrintFlow(QStatusBar *bar, QWidget *window, data::CredentialCipher cipher)
    : QObject(window), m_window(window), m_cipher(std::move(cipher)), m_runner(new PrintJobRunner(this))
{
    statPrint = new QLabel(bar);
    statPrint->setObjectName(QStringLiteral("statPrint"));
    statPrint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(statPrint, 1);
}

QString PrintFlow::statusText() const
{
    return statPrint->toolTip();
}

void PrintFlow::setStatus(const QString &text)
{
    statPrint->setText(oneLine(text));
    statPrint->setToolTip(text);
}

QWidget *PrintFlow::dialogParent() const
{
    // Over the preview when the labels are printed from there.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_window;
}

bool PrintFlow::print(const labels::TLabelReport &report, const QString &printer)
{
    if (m_runner->running()) {
        labels::dialogs().message(dialogParent(), QStringLiteral("信息"),
                                  QStringLiteral("上一批标签还在打印，请等它打印完或取消后再打印。"),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return false;
    }
    const int records = report.recordset().recordCount();
    if (records > askAbove
        && !labels::dialogs().message(dialogParent(), QStringLiteral("信息"), QStringLiteral("打印 %1 张标签？").arg(records),
                                      labels::MessageIcon::Question, labels::MessageButtons::OkCancelDefaultCancel)) {
        setStatus(QStringLiteral("没有打印：%1 张标签未发送。").arg(records));
        return false;
    }

    QString chosen = printer;
    QString pdfPath;
    int copies = 1;
    if (!labels::isDirectPrinter(printer)) {
        // The print dialog starts on the window's printer; the clerk may choose another one,
        // a number of copies or a file.
        QPrinter dialogPrinter(QPrinter::HighResolution);
        if (!printer.isEmpty())
            dialogPrinter.setPrinterName(printer);
        if (!labels::dialogs().printDialog(dialogParent(), &dialogPrinter))
            return false;
        if (dialogPrinter.outputFormat() == QPrinter::PdfFormat) {
            pdfPath = dialogPrinter.outputFileName();
        } else {
            copies = dialogPrinter.copyCount();
            chosen = dialogPrinter.printerName();
            if (chosen != printer && !chosen.isEmpty())
                Q_EMIT printerChosen(chosen);
        }
    }

    // 重新打印 sends the labels a failed job did not print, from the window's own records, as
    // a job of its own.
    bool forceMedia = false;
    size_t from = 0;
    for (bool first = true;; first = false) {
        JobRequest request;
        request.cipher = m_cipher;
        request.pdfPath = pdfPath;
        request.report = report.detachedCopy(from);
        // A file without a printer to lay it out for (none is installed) needs no job.
        if (pdfPath.isEmpty() || !chosen.isEmpty()) {
            try {
                request.job = std::make_shared<labels::PrintJob>(
                    chosen, labels::LabelPrinterSettings::load(data::programDir(), chosen));
                request.job->setCopies(copies);
                const QString misfit = first ? request.job->mediaMisfit(report) : QString();
                if (!misfit.isEmpty()) {
                    if (!labels::dialogs().message(dialogParent(), QStringLiteral("信息"),
                                                   QStringLiteral("%1\n\n仍要打印吗？").arg(misfit),
                                                   labels::MessageIcon::Question,
                                                   labels::MessageButtons::OkCancelDefaultCancel)) {
                        setStatus(QStringLiteral("没有打印：%1").arg(misfit));
                        return false;
                    }
                    forceMedia = true;
                }
                request.job->setForceMedia(forceMedia);
            } catch (const data::Failure &failure) {
                JobResult refused;
                refused.end = JobResult::End::Refused;
                refused.message = failure.message();
                refused.printer = chosen;
                reportEnd(refused);
                return false;
            }
        }
        const int labels = request.report->recordset().recordCount() * std::max(1, copies);
        const JobResult result = runWithProgress(std::move(request), labels);
        Q_EMIT jobEnded(result);
        if (result.end == JobResult::End::Printed) {
            reportEnd(result);
            return true;
        }
        if (!reportEnd(result))
            return false;
        from += size_t(result.firstUnprinted);
    }
}

JobResult PrintFlow::runWithProgress(JobRequest request, int labels)
{
    const QString target = request.pdfPath.isEmpty() && request.job ? request.job->printer() : request.pdfPath;
    if (!m_runner->start(std::move(request)))
        return {};
    JobResult result;
    QEventLoop loop;
    const auto ended = connect(m_runner, &PrintJobRunner::finished, &loop, [&](const JobResult &r) {
        result = r;
        loop.quit();
    });
    // A longer run shows how far it has got, with 取消. A run of a few labels usually ends
    // before a dialog could be read; it shows one only when it takes longer than that (a
    // printer that is slow to take the job), so that it can be cancelled too.
    auto dialog = std::make_unique<PrintProgressDialog>(*m_runner, target, dialogParent());
    connect(dialog.get(), &PrintProgressDialog::cancelRequestedByUser, m_runner, &PrintJobRunner::cancel);
    QTimer later;
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, dialog.get(), &QDialog::open);
    if (labels > fewLabels)
        dialog->open();
    else
        later.start(slowJobMs);
    setStatus(QStringLiteral("正在打印 %1 张标签到 %2…").arg(labels).arg(target));
    if (m_runner->running())
        loop.exec();
    disconnect(ended);
    later.stop();
    dialog->accept();
    return result;
}

bool PrintFlow::reportEnd(const JobResult &result)
{
    const QString target = result.pdfPath.isEmpty() ? result.printer : result.pdfPath;
    switch (result.end) {
    case JobResult::End::Printed:
        setStatus(result.pdfPath.isEmpty()
                      ? QStringLiteral("已打印 %1 张到 %2").arg(result.labels).arg(result.printer)
                      : QStringLiteral("已将 %1 张标签写入 %2").arg(result.labels).arg(result.pdfPath));
        return false;
    case JobResult::End::Cancelled:
        if (result.jobId > 0)
            setStatus(QStringLiteral("已取消打印：%1 上的作业 %2 已取消，%3 张中已打印 %4 张。")
                          .arg(target)
                          .arg(result.jobId)
                          .arg(result.labels)
                          .arg(std::max(0, result.printed)));
        else if (result.sent > 0)
            setStatus(QStringLiteral("已取消打印：%1 张中已发送 %2 张到 %3。").arg(result.labels).arg(result.sent).arg(target));
        else
            setStatus(QStringLiteral("已取消打印：%1 张中已生成 %2 张，没有标签发送到 %3。")
                          .arg(result.labels)
                          .arg(result.made)
                          .arg(target));
        return false;
    case JobResult::End::Refused:
        // Nothing was sent: the clerk mends what the message says and prints again.
        setStatus(QStringLiteral("没有打印：%1").arg(result.message));
        labels::dialogs().message(dialogParent(), QStringLiteral("信息"), result.message, labels::MessageIcon::Information,
                                  labels::MessageButtons::Ok);
        return false;
    case JobResult::End::Failed:
        break;
    }
    const int printed = std::max(0, result.printed);
    const int rest = result.labels - printed;
    setStatus(QStringLiteral("打印失败：%1").arg(result.message));
    if (rest <= 0) {
        // Every label printed, though the job did not end well: nothing to print again.
        labels::dialogs().message(dialogParent(), QStringLiteral("打印失败"), result.message, labels::MessageIcon::Error,
                                  labels::MessageButtons::Ok);
        return false;
    }
    // The job's message tells the labels printed where CUPS knows them.
    const QString unknown = result.printed < 0
        ? QStringLiteral("\n打印机没有告知已打印几张，重新打印会把这 %1 张全部再打印一次。").arg(result.labels)
        : QString();
    return labels::dialogs().message(dialogParent(), QStringLiteral("打印失败"),
                                     QStringLiteral("%1%2\n\n是否重新打印未打印的 %3 张标签？")
                                         .arg(result.message, unknown)
                                         .arg(rest),
                                     labels::MessageIcon::Error, labels::MessageButtons::Reprint);
}

} // namespace ui
