// The main window's template choice, template manager and print commands.
#include "ui/MainWindow.h"

#include "labels/DialogSeam.h"
#include "labels/PrintRun.h"
#include "labels/TemplateStore.h"
#include "ui/GoodsModel.h"
#include "ui/TemplateManager.h"

#include <QCheckBox>
#include <QComboBox>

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
    const ui::GoodsModel *model = goodsModel();
    labels::PrintRequest request;
    request.rowCount = model->rowCount();
    request.cell = [model](int row, int column) { return model->row(row)[size_t(column)]; };
    if (selectedOnly) {
        request.rowIndexes = lv1->selectedRowIndexes();
    } else {
        for (int i = 0; i < request.rowCount; ++i)
            request.rowIndexes.append(i);
    }
    request.templateName = cbbPrintFile->currentIndex() >= 0 ? cbbPrintFile->currentText() : QString();
    request.copiesText = cbbCopys->currentText();
    request.preview = chkPrintPreview->isChecked();

    const labels::PrintOutcome outcome =
        labels::runPrint(*ReportBarCode, labels::TemplateStore(m_templateStoreText), request);
    if (outcome != labels::PrintOutcome::Done)
        labels::dialogs().message(this, QStringLiteral("信息"), labels::printRefusalText(outcome),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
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
