#include "ui/DesignWindow.h"

#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "designer/DesignCanvas.h"
#include "designer/LabelDesigner.h"
#include "designer/Ruler.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "labels/SharedTemplateStore.h"
#include "printing/LabelPrinter.h"
#include "printing/PrinterTarget.h"
#include "ui/ErrorBox.h"

#include <QAction>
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
    const data::InstallSettings install = data::InstallSettings::load(data::programDir());
    m_shared = data::SharedStoreSettings::load(data::programDir(),
                                               data::CredentialCipher(install.credentialKey, install.codePage));
    if (m_shared.configured) {
        // The latest revision, drafts included, is what a designer works on.
        try {
            const labels::SharedTemplateStore store(m_shared);
            const std::optional<labels::TemplateEntry> entry = store.find(m_templateName);
            m_baseRevision = entry ? entry->revision : 0;
            if (entry)
                m_content = store.content(m_templateName);
            if (!store.mayWrite()) {
                const QString reason = QStringLiteral("登录名“%1”在共享模板库中只有读取权限，不能保存模板。")
                                           .arg(data::quoted(m_shared.user));
                for (QAction *save : Designer1->findChildren<QAction *>()) {
                    if (save->text() == QStringLiteral("保存")) {
                        save->setEnabled(false);
                        save->setToolTip(reason);
                    }
                }
                statusBar()->showMessage(reason);
            }
        } catch (const data::Failure &failure) {
            m_baseRevision = -1;
            statusBar()->showMessage(QStringLiteral("共享模板库无法连接，显示的是本机保存的副本，暂时不能保存：%1")
                                         .arg(failure.message()));
        }
    }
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
    if (m_shared.configured) {
        if (saveShared(Report1->SaveToStr()))
            m_unstoredPost = false;
        updateTitle();
        return;
    }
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

bool TfrmDesign::saveShared(const QString &text)
{
    labels::SharedTemplateStore store(m_shared);
    if (m_baseRevision < 0) {
        // Without the revision the edits were based on, a save could not tell a conflict.
        const std::optional<labels::TemplateEntry> entry = store.find(m_templateName);
        m_baseRevision = entry ? entry->revision : 0;
        if (entry && store.content(m_templateName) != m_content) {
            m_baseRevision = -1;
            infoBox(this, QStringLiteral("模板“%1”在共享模板库中已是第 %2 版，与打开时的副本不同，本次没有保存。"
                                         "请关闭后重新打开再修改。")
                              .arg(m_templateName)
                              .arg(entry->revision));
            return false;
        }
    }
    store.requireWrite();
    try {
        m_baseRevision = store.save(m_templateName, text, m_baseRevision > 0 ? std::optional<int>(m_baseRevision)
                                                                             : std::optional<int>(0));
    } catch (const labels::SaveConflict &conflict) {
        const int choice = labels::dialogs().choose(
            this, QStringLiteral("保存冲突"), conflict.message(), labels::MessageIcon::Question,
            {QStringLiteral("另存为新模板"), QStringLiteral("覆盖"), QStringLiteral("放弃")}, 2, 2);
        if (choice == 1) {
            m_baseRevision = store.save(m_templateName, text, std::nullopt);
        } else if (choice == 0) {
            const QString name = labels::dialogs()
                                     .inputText(this, QStringLiteral("另存为新模板"), QStringLiteral("请输入新模板名称"),
                                                QString(), 255)
                                     .value_or(QString());
            if (data::trimmed(name).isEmpty())
                return false;
            if (store.find(name)) {
                infoBox(this, QStringLiteral("共享模板库中已有模板“%1”，没有保存。").arg(name));
                return false;
            }
            m_baseRevision = store.save(name, text, 0);
            m_templateName = name;
        } else {
            return false;
        }
    }
    m_content = text;
    infoBox(this, QStringLiteral("已保存为模板“%1”的第 %2 版（草稿）；发布后各收银台才按此打印。")
                      .arg(m_templateName)
                      .arg(m_baseRevision));
    return true;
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
