// The main window's print history and printer settings: the menu 打印, every job recorded as
// it ends, the 打印记录 window with its reprints, and the 打印机设置 dialog.
#include "ui/MainWindow.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "data/ProgramDir.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/Renderer.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "printing/PrintHistory.h"
#include "printing/SharedHistory.h"
#include "ui/GoodsFill.h"
#include "ui/HistoryWindow.h"
#include "ui/PrintFlow.h"
#include "ui/PrinterPanel.h"
#include "ui/PrinterSettingsDialog.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QScopeGuard>

namespace ui {

namespace {

void say(QWidget *parent, const QString &text)
{
    labels::dialogs().message(parent, QStringLiteral("信息"), text, labels::MessageIcon::Information,
                              labels::MessageButtons::Ok);
}

} // namespace

void Tfrmmain::buildShopMenu()
{
    QMenu *printing = menuBar()->addMenu(QStringLiteral("打印"));
    printing->setObjectName(QStringLiteral("menuPrinting"));
    QAction *history = printing->addAction(QStringLiteral("打印记录"));
    history->setObjectName(QStringLiteral("actHistory"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(history, &QAction::triggered, this, &Tfrmmain::btnHistoryClick);
    QAction *setup = printing->addAction(QStringLiteral("打印机设置"));
    setup->setObjectName(QStringLiteral("actPrinterSetup"));
    connect(setup, &QAction::triggered, this, &Tfrmmain::btnPrinterSetupClick);
}

void Tfrmmain::attachPrinterSetup()
{
    QComboBox *box = m_printerPanel->printerBox();
    auto *setup = new QAction(QStringLiteral("打印机设置…"), box);
    setup->setObjectName(QStringLiteral("actPrinterSetupOfChoice"));
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    box->addAction(setup);
    connect(setup, &QAction::triggered, this, &Tfrmmain::btnPrinterSetupClick);
}

void Tfrmmain::pruneHistory()
{
    // A history that cannot be pruned now is pruned at a later start; the window works on.
    try {
        labels::PrintHistory(m_templateStoreText).prune(labels::historyKeepDays(data::programDir()));
    } catch (const data::Failure &failure) {
        say(this, QStringLiteral("打印记录没有整理：%1").arg(failure.message()));
    }
}

labels::HistoryRun Tfrmmain::listOrigin() const
{
    labels::HistoryRun run;
    run.accountSet = cbbzt->currentText();
    run.lookup = m_listLookup;
    run.lookupText = m_listLookupText;
    return run;
}

void Tfrmmain::watchJobs(const labels::PrintRequest &request, const labels::HistoryRun &base)
{
    m_watched = &request;
    m_watchedOrigin = base;
    connect(m_printFlow, &PrintFlow::jobEnded, this, &Tfrmmain::recordJob, Qt::UniqueConnection);
}

void Tfrmmain::recordJob(const JobResult &result)
{
    // A job refused before anything was sent, or written to a file, never reached a printer.
    if (!m_watched || result.end == JobResult::End::Refused || !result.pdfPath.isEmpty())
        return;
    labels::HistoryRun run = labels::historyDraft(*m_watched, labels::copiesPerRow(*m_watched));
    run.accountSet = m_watchedOrigin.accountSet;
    run.lookup = m_watchedOrigin.lookup;
    run.lookupText = m_watchedOrigin.lookupText;
    run.printer = result.printer;
    run.jobId = result.jobId;
    if (result.labels > 0)
        run.labels = result.labels;
    switch (result.end) {
    case JobResult::End::Printed:
        run.end = QStringLiteral("completed");
        break;
    case JobResult::End::Cancelled:
        run.end = QStringLiteral("cancelled");
        break;
    case JobResult::End::Refused:
    case JobResult::End::Failed:
        run.end = QStringLiteral("failed");
        run.endText = result.message;
        break;
    }
    try {
        // With a shared store the run also waits in the spool for the chain's history; a
        // server that is away is said in the status bar, not in a box at every run.
        const QString offline = labels::recordPrintRun(m_templateStoreText, run);
        if (!offline.isEmpty())
            statusBar()->showMessage(offline);
    } catch (const data::Failure &notRecorded) {
        // The labels went to the printer all the same.
        say(this, QStringLiteral("标签已送到打印机，但打印记录没有写入：%1").arg(notRecorded.message()));
    }
}

void Tfrmmain::btnHistoryClick()
{
    auto *window = new TfrmHistory(
        m_templateStoreText,
        [this](const labels::HistoryRun &run, const QList<int> &positions, bool today) {
            reprintRun(run, positions, today);
        },
        this);
    window->show();
}

void Tfrmmain::btnPrinterSetupClick()
{
    openPrinterSetup(m_printerPanel->currentPrinter());
}

void Tfrmmain::openPrinterSetup(const QString &printer)
{
    // The test label has the size of the chosen template's roll label.
    QSizeF label(40, 30);
    const QString name = cbbPrintFile->currentIndex() >= 0 ? cbbPrintFile->currentText() : QString();
    if (const std::optional<QString> content = labels::TemplateStore(m_templateStoreText).findContent(name)) {
        const data::Parsed<labels::Template> tpl = labels::templateFromText(*content);
        if (tpl && labels::isRollLabel(tpl.value()))
            label = labels::feedPageSizeMm(tpl.value());
    }
    auto *dialog = new TfrmPrinterSetup(data::programDir(), label, printer, this);
    dialog->show();
}

std::optional<labels::PrintAnswer> Tfrmmain::askReprint(const labels::HistoryRun &run, const QList<int> &positions,
                                                         bool today)
{
    int labelCount = 0;
    int goodsCount = 0;
    for (qsizetype i = 0; i < run.goods.size(); ++i) {
        if (!positions.isEmpty() && !positions.contains(int(i)))
            continue;
        labelCount += run.goods.at(i).copies;
        ++goodsCount;
    }
    labels::PrintQuestion question;
    question.caption = positions.isEmpty() ? QStringLiteral("重打整批") : QStringLiteral("重打所选货品");
    question.what = QStringLiteral("重打%1（%2，模板“%3”）的 %4 种货品。")
                        .arg(run.lookupTitle(), run.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                             run.templateName)
                        .arg(goodsCount);
    question.labels = labelCount;
    question.printers = offeredPrinters(data::programDir());
    // The run's printer where it printed the run well; the clerk's choice otherwise, never the
    // one that failed by default.
    question.printer = reprintPrinter(run, question.printers);
    question.offerToday = true;
    question.today = today;
    question.askAbove = PrintFlow::askAbove;
    return labels::dialogs().confirmPrint(this, question);
}

QString Tfrmmain::reprintPrinter(const labels::HistoryRun &run, const QStringList &offered)
{
    return run.end == QLatin1String("completed") && offered.contains(run.printer) ? run.printer : QString();
}

void Tfrmmain::reprintRun(const labels::HistoryRun &run, const QList<int> &positions, bool asked)
{
    const std::optional<labels::PrintAnswer> answer = askReprint(run, positions, asked);
    if (!answer) {
        m_printFlow->showStatus(QStringLiteral("没有重打：%1").arg(run.lookupTitle()));
        return;
    }
    const bool today = answer->today;
    labels::ReprintGoods goods;
    if (today) {
        if (!connZT->isOpen() || cbbzt->currentText() != run.accountSet) {
            say(this, QStringLiteral("这批标签打印自帐套“%1”，请先打开该帐套，再按今天的数据重打。").arg(run.accountSet));
            return;
        }
        // The run's own look-up again; the list's fill reads nothing meanwhile.
        m_filler->finish();
        const data::GoodsRows rows =
            data::fetchGoodsRows(*connZT, data::lookupQuery(*connZT, labels::lookupKindOfKey(run.lookup), run.lookupText,
                                                            m_lookupSettings));
        goods = labels::reprintToday(run, positions, [&rows](const QString &code) -> std::optional<QStringList> {
            for (qsizetype r = 0; r < rows.size(); ++r) {
                if (rows.text(r, 0) != code)
                    continue;
                QStringList cells;
                for (int c = 0; c < data::goodsColumnCount; ++c)
                    cells << rows.text(r, c);
                return cells;
            }
            return std::nullopt;
        });
    } else {
        goods = labels::reprintAsPrinted(run, positions);
    }
    labels::PrintRequest request = labels::reprintRequest(goods, run.templateName);
    if (!setRunFields(request))
        return;
    // Through the window's print flow, on the printer chosen (a queue's print dialog starts on
    // it); the clerk has been asked about the count.
    const QString printer = answer->printer.isEmpty() ? m_printerPanel->currentPrinter() : answer->printer;
    request.output = [this, printer](labels::TLabelReport &report) { m_printFlow->print(report, printer, true); };
    watchJobs(request, run);
    auto unwatch = qScopeGuard([this] { m_watched = nullptr; });
    const labels::PrintOutcome outcome = labels::runPrint(*ReportBarCode, labels::TemplateStore(m_templateStoreText), request);
    if (outcome != labels::PrintOutcome::Done)
        say(this, labels::printRefusalText(outcome));
}

} // namespace ui
