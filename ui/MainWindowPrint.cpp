// The main window's template choice, template manager and print commands.
#include "ui/MainWindow.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "labels/BarcodeCheck.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/TemplateStore.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsModel.h"
#include "ui/TemplateManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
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
    if (!applyCopiesChoice(request))
        return;
    if (!confirmPrintable(request, selectedOnly))
        return;

    // The print dialog starts on the printer last used for this template, kept in system.ini
    // under [printers]. A name that cannot be an INI key is not remembered.
    const QString printersSection = QStringLiteral("printers");
    const bool remembered = !request.templateName.isEmpty() && !request.templateName.contains(u'=')
        && !request.templateName.startsWith(u'[') && !request.templateName.startsWith(u';');
    data::IniFile ini(data::systemIniPath(), m_install.codePage);
    ReportBarCode->setPrinterName(remembered ? ini.readText(printersSection, request.templateName, QString()) : QString());

    watchJobs(request, listOrigin());
    auto unwatch = qScopeGuard([this] { ReportBarCode->setJobObserver({}); });
    const labels::PrintOutcome outcome =
        labels::runPrint(*ReportBarCode, labels::TemplateStore(m_templateStoreText), request);
    if (outcome == labels::PrintOutcome::Done && remembered && !ReportBarCode->printerName().isEmpty()
        && ReportBarCode->printerName() != ini.readText(printersSection, request.templateName, QString())) {
        try {
            ini.writeText(printersSection, request.templateName, ReportBarCode->printerName());
        } catch (const data::Failure &) {
            // The labels are printed; only the dialog's starting printer is not remembered.
        }
    }
    if (outcome != labels::PrintOutcome::Done)
        labels::dialogs().message(this, QStringLiteral("信息"), labels::printRefusalText(outcome),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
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

    // A long list is cut so that the box fits the screen; the count is always whole.
    constexpr int listed = 30;
    QString list = labels::unencodableList(bad.mid(0, listed));
    if (bad.size() > listed)
        list += QStringLiteral("\n…… 另有 %1 个货品").arg(bad.size() - listed);
    const bool allBarcodes =
        std::none_of(bad.cbegin(), bad.cend(), [](const labels::UnencodableRow &row) { return row.unreadable; });
    const QString head = (allBarcodes ? QStringLiteral("以下 %1 个货品的条码无法编码，不能打印：\n%2")
                                      : QStringLiteral("以下 %1 个货品不能打印：\n%2"))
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
