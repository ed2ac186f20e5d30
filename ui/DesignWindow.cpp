#include "ui/DesignWindow.h"

#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/Quoted.h"
#include "designer/DesignCanvas.h"
#include "designer/LabelDesigner.h"
#include "designer/Ruler.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterTarget.h"
#include "ui/ErrorBox.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QStatusBar>

namespace ui {

namespace {

void infoBox(QWidget *parent, const QString &text)
{
    labels::dialogs().message(parent, QStringLiteral("信息"), text, labels::MessageIcon::None,
                              labels::MessageButtons::Ok);
}

/// Dots per millimetre of the printer @p templateName's labels go to: the printer its last
/// print used (as the print command remembers it in system.ini), resolved as a print job to it
/// resolves it, for a template that names @p language; 203 dpi when nothing is known.
double printerDotsPerMm(const QString &templateName, const QString &language)
{
    int dpi = 0;
    try {
        const QString dir = data::programDir();
        const data::IniFile ini(data::systemIniPath(), data::InstallSettings::load(dir).codePage);
        const QString printer = templateName.isEmpty()
            ? QString()
            : ini.readText(QStringLiteral("printers"), templateName, QString());
        if (!printer.isEmpty()) {
            if (const std::optional<labels::PrinterTarget> target = labels::PrinterTarget::find(dir, printer))
                dpi = target->dpi(language);
        } else {
            dpi = labels::LabelPrinterSettings::load(dir, printer).dpi;
        }
    } catch (const data::Failure &) {
        // A damaged install.ini is reported where it is used for printing; the canvas draws
        // at the common label printers' resolution meanwhile.
    }
    return (dpi > 0 ? dpi : 203) / 25.4;
}

} // namespace

TfrmDesign::TfrmDesign(const QString &templateName, const QString &content,
                       const QString &connectionText, QWidget *parent)
    : QMainWindow(parent),
      m_templateName(templateName),
      m_content(content),
      m_connectionText(connectionText),
      qry1(QString())
{
    setObjectName(QStringLiteral("frmDesign"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(624, 350);
    setWindowState(Qt::WindowMaximized);

    Report1 = new labels::TLabelReport(this);
    Report1->setObjectName(QStringLiteral("Report1"));
    Designer1 = new labels::TLabelDesigner(this);
    Designer1->setObjectName(QStringLiteral("Designer1"));
    setCentralWidget(Designer1);

    connect(Designer1, &labels::TLabelDesigner::OnSaveReport, this, &TfrmDesign::Designer1SaveReport);
    connect(Designer1, &labels::TLabelDesigner::OnOpenReport, this, &TfrmDesign::Designer1OpenReport);
    connect(Designer1, &labels::TLabelDesigner::modifiedChanged, this, &TfrmDesign::updateTitle);
    updateTitle();
}

TfrmDesign::~TfrmDesign()
{
    // The designer is destroyed after this window's members; what it signals then must not
    // reach a window that is already gone.
    disconnect(Designer1, nullptr, this, nullptr);
}

void TfrmDesign::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Loading again on a later show would throw away the edits in progress.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmDesign::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

bool TfrmDesign::hasUnsavedEdits() const
{
    return m_unstoredPost || Designer1->isModified();
}

bool TfrmDesign::mayClose()
{
    if (!m_shown || !hasUnsavedEdits())
        return true;
    switch (labels::dialogs().askToSave(this, QStringLiteral("设计条码模板"),
                                        QStringLiteral("模板“%1”已修改，是否保存？").arg(m_templateName))) {
    case labels::SaveChoice::Discard:
        return true;
    case labels::SaveChoice::Cancel:
        return false;
    case labels::SaveChoice::Save:
        break;
    }
    // A save that fails (the error box has said why) or finds no row keeps the window open
    // with its edits.
    try {
        Designer1SaveReport();
    } catch (const std::exception &e) {
        ui::showDefaultError(data::Failure::messageOf(e));
        return false;
    }
    return !hasUnsavedEdits();
}

void TfrmDesign::FormShow()
{
    qry1 = labels::TemplateStore(m_connectionText);
    // Content the engine cannot read opens as an empty design; the reason is shown without
    // holding up the window, and saving stores the new design over the unreadable text.
    if (!Report1->LoadFromStr(m_content))
        statusBar()->showMessage(QStringLiteral("模板“%1”无法载入，已打开空白模板：%2")
                                     .arg(data::quoted(m_templateName), data::quoted(Report1->lastError(), data::quotedLength * 3)));
    Designer1->setReport(Report1);
    const double dotsPerMm = printerDotsPerMm(m_templateName, Report1->definition().printer.language);
    Designer1->canvas()->setPrinterDotsPerMm(dotsPerMm);
    Designer1->preview()->setPrinterDotsPerMm(dotsPerMm);
    updateTitle();
}

void TfrmDesign::FormClose()
{
    m_content.clear();
}

void TfrmDesign::Designer1SaveReport()
{
    Designer1->setDefaultAction(false);
    m_unstoredPost = true;
    Designer1->Post();
    if (!qry1.saveContent(m_templateName, Report1->SaveToStr())) {
        // The row was deleted meanwhile; storing a new row would bring back a template the
        // clerk deleted, so the edits stay in the window only.
        updateTitle();
        infoBox(this, QStringLiteral("模板“%1”已不存在，未保存。").arg(m_templateName));
        return;
    }
    m_unstoredPost = false;
    updateTitle();
    infoBox(this, QStringLiteral("保存成功！"));
}

void TfrmDesign::Designer1OpenReport()
{
    Designer1->setDefaultAction(false);
}

void TfrmDesign::updateTitle()
{
    const bool unsaved = hasUnsavedEdits();
    setWindowTitle(unsaved ? QStringLiteral("设计条码模板 *") : QStringLiteral("设计条码模板"));
}

} // namespace ui
