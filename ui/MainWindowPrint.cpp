// The main window's template choice, template manager and print commands.
#include "ui/MainWindow.h"

#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "data/Quoted.h"
#include "data/SharedStoreSettings.h"
#include "data/ProgramDir.h"
#include "labels/BarcodeCheck.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/SharedTemplateStore.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "ui/PrintFieldsDialog.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsModel.h"
#include "ui/PrintFlow.h"
#include "ui/PrinterPanel.h"
#include "ui/TemplateManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace ui {

void Tfrmmain::listReportFile()
{
    cbbPrintFile->clear();
    const QStringList names = labels::TemplateStore(m_templateStoreText).listNames();
    cbbPrintFile->addItems(names);
    cbbPrintFile->setCurrentIndex(-1);
    if (!m_savedTemplate.isEmpty())
        cbbPrintFile->setCurrentIndex(cbbPrintFile->findText(m_savedTemplate, Qt::MatchFixedString));
    else if (cbbPrintFile->count() > 0)
        cbbPrintFile->setCurrentIndex(0);
    m_printerPanel->refresh();
}

void Tfrmmain::btnDesignClick()
{
    // Every press opens another manager, owned by the main window.
    auto *manager = new Tfrmselect(cbbPrintFile, m_templateStoreText, this);
    manager->show();
}

void Tfrmmain::btnPrintClick()
{
    printRun(true);
}

void Tfrmmain::btnPrintAllClick()
{
    printRun(false);
}

void Tfrmmain::printRun(bool selectedOnly)
{
    // The running job's labels stay in the report until it has ended (重新打印 reads them).
    if (m_printFlow->running()) {
        labels::dialogs().message(this, QStringLiteral("信息"), QStringLiteral("上一批标签还在打印，请等它打印完或取消后再打印。"),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return;
    }
    // 打印全部 prints the whole result: a running fill reads the rest first. The selected
    // rows are on screen already.
    if (!selectedOnly)
        m_filler->finish();
    const ui::GoodsModel *model = goodsModel();
    labels::PrintRequest request;
    request.rowCount = model->rowCount();
    request.cell = [model](int row, int column) { return model->text(row, column); };
    request.unreadableColumns = [model](int row) { return model->rows().unreadableCaptions(row); };
    if (selectedOnly) {
        request.rowIndexes = lv1->selectedRowIndexes();
    } else {
        for (int i = 0; i < request.rowCount; ++i)
            request.rowIndexes.append(i);
    }
    request.templateName = cbbPrintFile->currentIndex() >= 0 ? cbbPrintFile->currentText() : QString();
    request.copiesText = cbbCopys->currentText();
    request.preview = chkPrintPreview->isChecked();
    request.extraCaptions = model->rows().captions().mid(data::goodsColumnCount);
    if (!setRunFields(request))
        return;
    if (!applyCopiesChoice(request))
        return;
    if (!confirmPrintable(request, selectedOnly))
        return;

    const bool preview = request.preview;
    request.output = [this, preview](labels::TLabelReport &report) { printOrPreview(report, preview); };
    // Every job the flow sends for these rows is recorded in the print history as it ends.
    watchJobs(request, listOrigin());
    auto unwatch = qScopeGuard([this] { m_watched = nullptr; });
    const labels::PrintOutcome outcome =
        labels::runPrint(*ReportBarCode, labels::TemplateStore(m_templateStoreText), request);
    if (!m_printWarnings.isEmpty())
        labels::dialogs().message(this, QStringLiteral("信息"), data::boundedList(m_printWarnings, data::listedLines, data::quotedLength * 6),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
    if (outcome != labels::PrintOutcome::Done) {
        m_printFlow->showStatus(QStringLiteral("没有打印：%1").arg(labels::printRefusalText(outcome)));
        labels::dialogs().message(this, QStringLiteral("信息"), labels::printRefusalText(outcome),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
    }
}

bool Tfrmmain::setRunFields(labels::PrintRequest &request)
{
    const labels::PriceTagSettings priceTag = labels::PriceTagSettings::load(data::programDir());
    request.runFields = priceTag.texts;
    request.unitBasis = priceTag.basis;
    request.warn = [this](const QString &warning) { m_printWarnings << warning; };
    // A chain's counters share the serial numbers of the shared template store.
    const data::SharedStoreSettings shared = data::SharedStoreSettings::load(data::programDir(), *m_cipher);
    if (shared.configured)
        request.reserveSerials = [shared](const QString &name, qint64 count) {
            return labels::SharedTemplateStore(shared).reserveSerials(name, count);
        };
    m_printWarnings.clear();
    // The fields the template asks for at printing, remembered per template for the next run.
    const std::optional<QString> content = labels::TemplateStore(m_templateStoreText).findContent(request.templateName);
    if (!content)
        return true;  // the print run says that the template is missing
    const data::Parsed<labels::Template> tpl = labels::templateFromText(*content);
    if (!tpl.ok() || tpl.value().askedFields.isEmpty())
        return true;
    const std::optional<QHash<QString, QString>> given =
        askPrintFields(this, request.templateName, tpl.value().askedFields);
    if (!given)
        return false;
    for (auto it = given->cbegin(); it != given->cend(); ++it)
        request.runFields.insert(it.key(), it.value());
    return true;
}

/// A report's own Print and PrintPreview go where the window's print commands go.
class Tfrmmain::ReportPath : public labels::ReportPrintPath
{
public:
    explicit ReportPath(Tfrmmain *window) : m_window(window) {}
    bool print(labels::TLabelReport &report, bool) override { return m_window->printOrPreview(report, false); }
    void preview(labels::TLabelReport &report) override { m_window->printOrPreview(report, true); }

private:
    Tfrmmain *m_window;
};

void Tfrmmain::buildPrinting()
{
    // Right of the look-ups: the printer the chosen template's labels go to, its state on the
    // row below.
    m_printerPanel = new PrinterPanel(pnl1, cbbPrintFile, m_install.codePage);
    m_searchGrid->addWidget(m_printerPanel->captionLabel(), 0, printerColumn);
    m_searchGrid->addWidget(m_printerPanel->printerBox(), 0, printerColumn + 1);
    m_searchGrid->addWidget(m_printerPanel->stateLabel(), 1, printerColumn, 1, 3);
    m_printerPanel->captionLabel()->setBuddy(m_printerPanel->printerBox());
    // The template's own printer language decides what a job sends, and so what the panel shows.
    m_printerPanel->setTemplateLanguage([this](const QString &name) {
        try {
            if (const std::optional<QString> content = labels::TemplateStore(m_templateStoreText).findContent(name))
                if (const data::Parsed<labels::Template> tpl = labels::templateFromText(*content))
                    return tpl.value().printer.language;
        } catch (const data::Failure &) {
            // A store that cannot be read is reported where a template is loaded.
        }
        return QString();
    });
    m_printFlow = new PrintFlow(stat1, this, *m_cipher);
    m_reportPath = std::make_unique<ReportPath>(this);
    m_previousReportPath = labels::installedReportPrintPath();
    labels::setReportPrintPath(m_reportPath.get());
    connect(m_printFlow, &PrintFlow::printerChosen, m_printerPanel, &PrinterPanel::choose);
    connect(m_printFlow, &PrintFlow::printerSetupWanted, this, &Tfrmmain::openPrinterSetup);
    // A job's end may have changed the printer's state (stopped, out of paper).
    connect(m_printFlow, &PrintFlow::jobEnded, m_printerPanel, [this] { m_printerPanel->refresh(); });
}

bool Tfrmmain::printOrPreview(labels::TLabelReport &report, bool preview)
{
    // One print path: the preview's print command and the print commands alike go through
    // the print flow, with every check of the printer and the labels.
    const auto print = [this, &report] { return m_printFlow->print(report, m_printerPanel->currentPrinter()); };
    if (!preview)
        return print();
    bool tried = false;
    bool printed = false;
    labels::PreviewSource source = report.previewSource([&print, &tried, &printed] {
        tried = true;
        printed = print();
        return printed;
    });
    // The pages as the chosen printer makes them: barcodes on its grid.
    source.layoutDpi = m_printerPanel->currentDpi();
    labels::dialogs().preview(this, QStringLiteral("打印预览"), source);
    // A print from the preview has told how it ended.
    if (!tried)
        m_printFlow->showStatus(QStringLiteral("预览了 %1 张标签，没有打印。").arg(report.recordset().recordCount()));
    return printed;
}

bool Tfrmmain::confirmPrintable(labels::PrintRequest &request, bool selectedOnly)
{
    // An empty list is the print run's own refusal.
    if (request.rowCount <= 0)
        return true;
    if (selectedOnly && request.rowIndexes.isEmpty()) {
        // Printing nothing would still open the preview, or waste a sheet on the printer.
        labels::dialogs().message(this, QStringLiteral("信息"), QStringLiteral("没有选中要打印的货品！"),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
        return false;
    }
    const QVector<labels::UnencodableRow> bad =
        labels::findUnencodableRows(*ReportBarCode, labels::TemplateStore(m_templateStoreText), request);
    if (bad.isEmpty())
        return true;

    // The list stops after a screenful, with the count of the others.
    const QString list = labels::unencodableList(bad);
    const bool allBarcodes =
        std::none_of(bad.cbegin(), bad.cend(), [](const labels::UnencodableRow &row) { return row.unreadable; });
    const QString head = (allBarcodes ? QStringLiteral("以下 %1 个货品的条码无法编码或没有条码，不能打印：\n%2\n请在帐套中改正这些货品的条码，或换用合适的模板。")
                                      : QStringLiteral("以下 %1 个货品不能打印：\n%2\n请在帐套中改正这些货品的数据，或换用合适的模板。"))
                             .arg(bad.size())
                             .arg(list);
    if (bad.size() >= request.rowIndexes.size()) {
        labels::dialogs().message(this, QStringLiteral("信息"), head, labels::MessageIcon::Information,
                                  labels::MessageButtons::Ok);
        return false;
    }
    const int rest = int(request.rowIndexes.size() - bad.size());
    if (!labels::dialogs().message(this, QStringLiteral("信息"),
                                   head + QStringLiteral("\n\n是否打印其余 %1 个货品的标签？").arg(rest),
                                   labels::MessageIcon::Question, labels::MessageButtons::OkCancel))
        return false;
    request = labels::withoutRows(request, bad);
    return true;
}

void Tfrmmain::ReportBarCodeInitialize()
{
    labels::addInfoBox(*ReportBarCode, *m_cipher);
}

void Tfrmmain::ReportBarCodeSectionFormat(labels::LabelSection *)
{
    labels::hideInfoBoxWhenPrinting(*ReportBarCode);
}

} // namespace ui
