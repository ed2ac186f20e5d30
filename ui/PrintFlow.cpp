#include "ui/PrintFlow.h"

#include "data/Failure.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "printing/PrintJob.h"
#include "printing/PrinterTarget.h"
#include "ui/ElidedLabel.h"
#include "ui/PrintProgressDialog.h"
#include "ui/PrinterPanel.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <limits>

namespace ui {

SplitMessage splitSystemText(const QString &message)
{
    // A run of plain ASCII outside quotes with two words or more is the system's sentence.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    const auto isAscii = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"'; };
    SplitMessage split;
    QStringList system;
    QString text;
    bool quoted = false;
    for (qsizetype i = 0; i < message.size();) {
        const QChar c = message.at(i);
        if (c == u'“' || c == u'”' || c == u'"') {
            quoted = c == u'“' || (c == u'"' && !quoted);
            text += c;
            ++i;
            continue;
        }
        if (quoted || !isAscii(c)) {
            text += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < message.size() && isAscii(message.at(end)))
            ++end;
        const QString run = message.mid(i, end - i);
        // A run ending in a full stop of the clerk's sentence keeps it there.
        const QString trimmed = run.trimmed();
        qsizetype words = 0;
        for (auto it = word.globalMatch(trimmed); it.hasNext(); it.next())
            ++words;
        if (words >= 2) {
            system << trimmed;
        } else {
            text += run;
        }
        i = end;
    }
    // Tidy what the sentences leave: empty brackets, a list's separator before its end, a
    // colon with nothing after it.
    static const QList<std::pair<QRegularExpression, QString>> tidy = {
        {QRegularExpression(QStringLiteral("[（(]\\s*[，、,;；]?\\s*[）)]")), QString()},
        {QRegularExpression(QStringLiteral("\\s*[，、,;；]\\s*([）)])")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("([（(])\\s*[，、,;；]\\s*")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("[：:]\\s*([。\\n]|$)")), QStringLiteral("。\\1")},
        {QRegularExpression(QStringLiteral("。。+")), QStringLiteral("。")},
        {QRegularExpression(QStringLiteral(" +([。，）])")), QStringLiteral("\\1")},
    };
    if (!system.isEmpty())
        for (const auto &[pattern, replacement] : tidy)
            text.replace(pattern, replacement);
    split.text = text.trimmed();
    split.details = system.join(u'\n');
    return split;
}

PrintFlow::PrintFlow(QStatusBar *bar, QWidget *window, data::CredentialCipher cipher)
    : QObject(window), m_window(window), m_cipher(std::move(cipher)), m_runner(new PrintJobRunner(this))
{
    // The line takes the room the panels leave; a message longer than that is elided, whole
    // in the tool-tip, and a click shows it whole in a box.
    statPrint = new ElidedLabel(bar);
    statPrint->setObjectName(QStringLiteral("statPrint"));
    statPrint->setCursor(Qt::PointingHandCursor);
    bar->addWidget(statPrint, 1);
    connect(statPrint, &ElidedLabel::clicked, this, &PrintFlow::showWholeStatus);
}

QString PrintFlow::statusText() const
{
    QString text = statPrint->toolTip();
    const qsizetype hint = text.indexOf(QStringLiteral("\n（点击查看详细信息）"));
    return hint < 0 ? text : text.left(hint);
}

void PrintFlow::setStatus(const QString &text)
{
    // The line tells in the clerk's words; the system's own words come with a click.
    const SplitMessage split = splitSystemText(text);
    m_statusDetails = split.details;
    QString line = split.text;
    line.replace(u'\n', u' ');
    statPrint->setFullText(line);
    statPrint->setPlainToolTip(split.details.isEmpty() ? split.text
                                                       : split.text + QStringLiteral("\n（点击查看详细信息）"));
}

void PrintFlow::showWholeStatus()
{
    if (statPrint->fullText().isEmpty())
        return;
    if (m_statusDetails.isEmpty()) {
        labels::dialogs().message(m_window, QStringLiteral("信息"), splitSystemText(statusText()).text,
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return;
    }
    labels::dialogs().failure(m_window, QStringLiteral("信息"), splitSystemText(statusText()).text, m_statusDetails,
                              {QStringLiteral("关闭")}, 0);
}

QWidget *PrintFlow::dialogParent() const
{
    // Over the preview when the labels are printed from there.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_window;
}

bool PrintFlow::print(const labels::TLabelReport &report, const QString &printer, bool confirmed)
{
    if (m_runner->running()) {
        labels::dialogs().message(dialogParent(), QStringLiteral("信息"),
                                  QStringLiteral("上一批标签还在打印，请等它打印完或取消后再打印。"),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return false;
    }
    const int records = report.recordset().recordCount();
    if (records > askAbove && !confirmed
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
    // a job of its own; 换一台打印机 sends them to another printer.
    bool forceMedia = false;
    bool checkMedia = true;
    size_t from = 0;
    for (;;) {
        JobRequest request;
        request.cipher = m_cipher;
        request.pdfPath = pdfPath;
        request.report = report.detachedCopy(from);
        JobResult result;
        // A file without a printer to lay it out for (none is installed) needs no job.
        if (pdfPath.isEmpty() || !chosen.isEmpty()) {
            try {
                request.job = std::make_shared<labels::PrintJob>(
                    chosen, labels::LabelPrinterSettings::load(data::programDir(), chosen));
                request.job->setCopies(copies);
                const QString misfit = checkMedia ? request.job->mediaMisfit(report) : QString();
                checkMedia = false;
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
                result.end = JobResult::End::Refused;
                result.message = failure.message();
                result.printer = chosen;
                result.labels = request.report->recordset().recordCount() * std::max(1, copies);
            }
        }
        if (result.message.isEmpty()) {
            const int labels = request.report->recordset().recordCount() * std::max(1, copies);
            result = runWithProgress(std::move(request), labels);
            Q_EMIT jobEnded(result);
        }
        const NextStep next = reportEnd(result);
        if (result.end == JobResult::End::Printed)
            return true;
        if (next.kind == NextStep::Stop)
            return false;
        if (result.end == JobResult::End::Failed)
            from += size_t(result.firstUnprinted);
        if (next.kind == NextStep::OtherPrinter && next.printer != chosen) {
            chosen = next.printer;
            // The media was asked about for the first printer; the new one is checked anew.
            forceMedia = false;
            checkMedia = true;
        }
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

QString PrintFlow::otherPrinter(const QString &failed, int labels)
{
    labels::PrintQuestion question;
    question.caption = QStringLiteral("换一台打印机");
    question.what = QStringLiteral("在另一台打印机上打印“%1”没有打印的标签。").arg(failed);
    question.labels = labels;
    question.printers = offeredPrinters(data::programDir());
    question.printers.removeAll(failed);
    // Asked about once already; the clerk chooses the printer only.
    question.askAbove = std::numeric_limits<int>::max();
    const std::optional<labels::PrintAnswer> answer = labels::dialogs().confirmPrint(dialogParent(), question);
    return answer ? answer->printer : QString();
}

PrintFlow::NextStep PrintFlow::reportEnd(const JobResult &result)
{
    const QString target = result.pdfPath.isEmpty() ? result.printer : result.pdfPath;
    switch (result.end) {
    case JobResult::End::Printed:
        setStatus(result.pdfPath.isEmpty()
                      ? QStringLiteral("已打印 %1 张到 %2").arg(result.labels).arg(result.printer)
                      : QStringLiteral("已将 %1 张标签写入 %2").arg(result.labels).arg(result.pdfPath));
        return {};
    case JobResult::End::Cancelled:
        // What had gone to the printer may still come out; only the printer's own count says
        // what printed.
        if (result.jobId > 0 && result.printed >= 0)
            setStatus(QStringLiteral("已取消打印：%1 上的作业 %2 已取消，打印机报告 %3 张中已打印 %4 张，已交给它的其余标签可能仍会打印出来。")
                          .arg(target)
                          .arg(result.jobId)
                          .arg(result.labels)
                          .arg(result.printed));
        else if (result.jobId > 0)
            setStatus(QStringLiteral("已取消打印：%1 上的作业 %2 已取消。%3 张中已有 %4 张交给打印系统，其中的标签可能已经或仍会打印出来。")
                          .arg(target)
                          .arg(result.jobId)
                          .arg(result.labels)
                          .arg(result.sent));
        else if (result.sent > 0)
            setStatus(QStringLiteral("已取消打印：%1 张中已发送 %2 张到 %3，这些标签可能仍会打印出来。").arg(result.labels).arg(result.sent).arg(target));
        else
            setStatus(QStringLiteral("已取消打印：%1 张中已生成 %2 张，没有标签发送到 %3。")
                          .arg(result.labels)
                          .arg(result.made)
                          .arg(target));
        return {};
    case JobResult::End::Refused:
    case JobResult::End::Failed:
        break;
    }
    const SplitMessage said = splitSystemText(result.message);
    const bool refused = result.end == JobResult::End::Refused;
    const int printed = std::max(0, result.printed);
    const int rest = refused ? result.labels : result.labels - printed;
    setStatus(refused ? QStringLiteral("没有打印：%1").arg(result.message)
                      : QStringLiteral("打印失败：%1").arg(result.message));

    // The next steps where there is one: the same again (a refusal sent nothing; a failure
    // sends what is not known printed), another printer, or the printer's settings.
    enum Step { Again, Other, Setup, Close };
    QList<Step> steps;
    QStringList buttons;
    QString question;
    if (rest > 0) {
        steps << Again;
        buttons << (refused ? QStringLiteral("重试") : QStringLiteral("重新打印"));
        if (!result.pdfPath.isEmpty() || result.printer.isEmpty()) {
            // A file: neither another printer nor printer settings help.
        } else {
            steps << Other;
            buttons << QStringLiteral("换一台打印机");
        }
        // The job's message tells the labels printed where CUPS knows them.
        const QString unknown = !refused && result.printed < 0
            ? QStringLiteral("\n打印机没有告知已打印几张，重新打印会把这 %1 张全部再打印一次。").arg(result.labels)
            : QString();
        question = refused ? QStringLiteral("\n\n请处理好打印机后重试，或换一台打印机。")
                           : QStringLiteral("%1\n\n是否重新打印未打印的 %2 张标签？").arg(unknown).arg(rest);
    }
    if (result.pdfPath.isEmpty() && !result.printer.isEmpty()) {
        steps << Setup;
        buttons << QStringLiteral("打开打印机设置");
    }
    steps << Close;
    buttons << QStringLiteral("关闭");
    // 关闭 is the default where a press would print labels again: only a deliberate press does.
    const int chosen = labels::dialogs().failure(dialogParent(), refused ? QStringLiteral("没有打印") : QStringLiteral("打印失败"),
                                                 said.text + question, said.details, buttons,
                                                 refused ? 0 : int(buttons.size()) - 1);
    switch (steps.value(chosen, Close)) {
    case Again:
        return {NextStep::Again, result.printer};
    case Other: {
        const QString printer = otherPrinter(result.printer, rest);
        if (printer.isEmpty())
            return {};
        return {NextStep::OtherPrinter, printer};
    }
    case Setup:
        Q_EMIT printerSetupWanted(result.printer);
        return {};
    case Close:
        break;
    }
    return {};
}

} // namespace ui
