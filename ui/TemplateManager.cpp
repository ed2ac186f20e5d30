#include "ui/TemplateManager.h"

#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/DialogSeam.h"
#include "labels/SharedTemplateStore.h"
#include "ui/DesignWindow.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"

#include <QCloseEvent>
#include <QListWidgetItem>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui {

namespace {

const QString &protectedTemplate()
{
    static const QString name = QStringLiteral("标准模板");
    return name;
}

void infoBox(QWidget *parent, const QString &text)
{
    labels::dialogs().message(parent, QStringLiteral("信息"), text, labels::MessageIcon::None,
                              labels::MessageButtons::Ok);
}

} // namespace

Tfrmselect::Tfrmselect(QComboBox *cbbPrintFile, const QString &connectionText, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_cbbPrintFile(cbbPrintFile),
      qry1(connectionText)
{
    setObjectName(QStringLiteral("frmselect"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("选择打印模板"));

    lst1 = new QListWidget(this);
    lst1->setObjectName(QStringLiteral("lst1"));
    lst1->setFont(ui::songti(15));
    lst1->setSelectionMode(QAbstractItemView::SingleSelection);

    // The list at the left, the commands at its right and 离开 at the bottom, laid out by Qt
    // so that nothing is cut or left over at any font size or scale.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lst1, 1);
    auto *commands = new QVBoxLayout;
    layout->addLayout(commands);
    const auto button = [this, commands](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumSize(88, 28);
        commands->addWidget(b);
        return b;
    };
    btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("新建模板"));
    btnDesign = button(QStringLiteral("btnDesign"), QStringLiteral("设计模板"));
    btnDel = button(QStringLiteral("btnDel"), QStringLiteral("删除模板"));
    btnPublish = button(QStringLiteral("btnPublish"), QStringLiteral("发布"));
    btnPublish->hide();
    btnRevisions = button(QStringLiteral("btnRevisions"), QStringLiteral("修订记录"));
    btnRevisions->hide();
    commands->addStretch(1);
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("离开"));
    // The design size, or more where the contents need it; not resizable.
    setFixedSize(sizeHint().expandedTo(QSize(340, 309)));

    connect(btnAdd, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnAddClick));
    connect(btnDesign, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnDesignClick));
    connect(btnDel, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnDelClick));
    connect(btnPublish, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnPublishClick));
    connect(btnRevisions, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnRevisionsClick));
    connect(btnClose, &QPushButton::clicked, this, ui::showingFailure(this, &Tfrmselect::btnCloseClick));
    connect(lst1, &QListWidget::itemDoubleClicked, this, ui::showingFailure(this, &Tfrmselect::lst1DblClick));
    // Enter on a template designs it, as a double-click does.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), lst1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, ui::showingFailure(this, &Tfrmselect::btnDesignClick));
    }
}

Tfrmselect::~Tfrmselect() = default;

void Tfrmselect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrmselect::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void Tfrmselect::FormShow()
{
    const data::InstallSettings install = data::InstallSettings::load(data::programDir());
    m_shared = data::SharedStoreSettings::load(data::programDir(),
                                               data::CredentialCipher(install.credentialKey, install.codePage));
    lst1->clear();
    if (!m_shared.configured) {
        lst1->addItems(qry1.listNames());
        return;
    }
    btnPublish->show();
    btnRevisions->show();
    try {
        const labels::SharedTemplateStore store(m_shared);
        for (const labels::TemplateEntry &entry : store.list()) {
            auto *item = new QListWidgetItem(entry.name, lst1);
            item->setToolTip(QStringLiteral("第 %1 版，%2；%3（%4）保存于 %5")
                                 .arg(entry.revision)
                                 .arg(entry.published() ? QStringLiteral("已发布")
                                      : entry.publishedRevision > 0
                                          ? QStringLiteral("草稿，发布的是第 %1 版").arg(entry.publishedRevision)
                                          : QStringLiteral("草稿，尚未发布"),
                                      entry.changedBy, entry.counter,
                                      entry.changedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        }
        if (!store.mayWrite())
            disableWrites(QStringLiteral("登录名“%1”在共享模板库中只有读取权限，不能新建、发布或删除模板。")
                              .arg(data::quoted(m_shared.user)));
    } catch (const data::Failure &failure) {
        lst1->clear();
        lst1->addItems(qry1.listNames());
        disableWrites(QStringLiteral("共享模板库无法连接，列出的是本机保存的副本：%1").arg(failure.message()));
    }
}

void Tfrmselect::btnRevisionsClick()
{
    const QString name = selectedNameOrThrow();
    labels::SharedTemplateStore store(m_shared);
    const QList<labels::TemplateRevision> revisions = store.revisions(name);
    QString text = QStringLiteral("模板“%1”的修订记录：").arg(name);
    QStringList buttons;
    QList<int> restorable;
    for (const labels::TemplateRevision &revision : revisions) {
        text += QStringLiteral("\n第 %1 版%2，%3（%4），%5")
                    .arg(revision.revision)
                    .arg(revision.published ? QStringLiteral("（已发布）") : QString(), revision.savedBy, revision.counter,
                         revision.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        // The latest needs no restoring; the box offers the few before it.
        if (revision.revision != revisions.first().revision && restorable.size() < 5 && btnDel->isEnabled()) {
            buttons << QStringLiteral("恢复第 %1 版").arg(revision.revision);
            restorable << revision.revision;
        }
    }
    buttons << QStringLiteral("关闭");
    const int chosen = labels::dialogs().choose(this, QStringLiteral("修订记录"), text, labels::MessageIcon::Information,
                                                buttons, int(buttons.size()) - 1, int(buttons.size()) - 1);
    if (chosen < 0 || chosen >= restorable.size())
        return;
    store.requireWrite();
    const int revision = store.restore(name, restorable.at(chosen));
    infoBox(this, QStringLiteral("已把第 %1 版恢复为模板“%2”的第 %3 版（草稿）；发布后各收银台才按此打印。")
                      .arg(restorable.at(chosen))
                      .arg(name)
                      .arg(revision));
    FormShow();
}

void Tfrmselect::disableWrites(const QString &reason)
{
    for (QPushButton *button : {btnAdd, btnDel, btnPublish}) {
        button->setEnabled(false);
        button->setToolTip(reason);
    }
}

void Tfrmselect::btnPublishClick()
{
    const QString name = selectedNameOrThrow();
    labels::SharedTemplateStore store(m_shared);
    store.requireWrite();
    store.publish(name);
    // This counter prints the published revision from its copy, brought up to date at once.
    labels::refreshTemplateCache(store, qry1);
    if (m_cbbPrintFile && m_cbbPrintFile->findText(name, Qt::MatchFixedString) < 0) {
        const int current = m_cbbPrintFile->currentIndex();
        m_cbbPrintFile->addItem(name);
        if (m_cbbPrintFile->currentIndex() != current)
            m_cbbPrintFile->setCurrentIndex(current);
    }
    const std::optional<labels::TemplateEntry> entry = store.find(name);
    infoBox(this, QStringLiteral("模板“%1”的第 %2 版已发布，各收银台从现在起按此打印。")
                      .arg(name)
                      .arg(entry ? entry->publishedRevision : 0));
    FormShow();
}

void Tfrmselect::FormClose()
{
    // WA_DeleteOnClose frees the window once the close has been processed.
}

int Tfrmselect::selectedIndex() const
{
    const QList<QListWidgetItem *> items = lst1->selectedItems();
    return items.isEmpty() ? -1 : lst1->row(items.first());
}

QString Tfrmselect::selectedNameOrThrow() const
{
    const int index = selectedIndex();
    if (index < 0)
        // The list's own index error stays, after what the clerk can do about it.
        throw data::Failure(QStringLiteral("没有选中模板，请先在列表中选择一个模板。（List index out of bounds (%1)）").arg(index));
    return lst1->item(index)->text();
}

void Tfrmselect::btnAddClick()
{
    // The copy's source is asked for before its name, so that no typed name is lost to a
    // missing selection.
    if (selectedIndex() < 0) {
        infoBox(this, QStringLiteral("没有选中模板！"));
        return;
    }
    const QString answer = labels::dialogs()
                               .inputText(this, QStringLiteral("创建新模板"),
                                          QStringLiteral("请输入新模板名称"), QString(), 255)
                               .value_or(QString());
    if (data::trimmed(answer).isEmpty())
        return;
    if (m_shared.configured) {
        // A draft on the server, printed nowhere until it is published.
        labels::SharedTemplateStore store(m_shared);
        store.requireWrite();
        if (store.find(answer)) {
            infoBox(this, QStringLiteral("共享模板库中已有模板“%1”。").arg(answer));
            return;
        }
        store.save(answer, store.content(selectedNameOrThrow()), 0);
        lst1->addItem(answer);
        lst1->setCurrentRow(lst1->count() - 1);
        lst1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString content = qry1.readContent(selectedNameOrThrow());
    // The name is stored and listed exactly as typed; only the emptiness check trims.
    qry1.addTemplate(answer, content);

    lst1->addItem(answer);
    // The new copy is the one to design next: selected and with the focus, so that Enter
    // opens it.
    lst1->setCurrentRow(lst1->count() - 1);
    lst1->setFocus(Qt::OtherFocusReason);
    if (m_cbbPrintFile) {
        // Adding to an empty combo box would select the new entry; the choice must not change.
        const int current = m_cbbPrintFile->currentIndex();
        m_cbbPrintFile->addItem(answer);
        if (m_cbbPrintFile->currentIndex() != current)
            m_cbbPrintFile->setCurrentIndex(current);
        m_cbbPrintFile->update();
    }
}

void Tfrmselect::btnDesignClick()
{
    const QString name = selectedNameOrThrow();
    const QString content = qry1.readContent(name);
    // No owner: the designer window outlives this manager and frees itself when it closes.
    auto *window = new TfrmDesign(name, content, qry1.connectionText());
    window->showMaximized();
}

void Tfrmselect::lst1DblClick()
{
    btnDesignClick();
}

void Tfrmselect::btnDelClick()
{
    const int index = selectedIndex();
    if (index < 0) {
        infoBox(this, QStringLiteral("没有选中模板！"));
        return;
    }
    const QString name = lst1->item(index)->text();
    if (name == protectedTemplate()) {
        infoBox(this, QStringLiteral("系统模板不能删除！"));
        return;
    }
    // Deleting cannot be undone: the question names the template, and Enter keeps it.
    if (!labels::dialogs().message(this, QStringLiteral("信息"),
                                   QStringLiteral("你确定删除模板“%1”吗？删除后不能恢复。").arg(data::quoted(name)),
                                   labels::MessageIcon::Question, labels::MessageButtons::OkCancelDefaultCancel))
        return;

    if (m_shared.configured) {
        // Retired on the server, kept there with its revisions; gone from this counter's copy.
        labels::SharedTemplateStore store(m_shared);
        store.requireWrite();
        store.retire(name);
        qry1.deleteTemplate(name);
    } else if (qry1.deleteTemplate(name) <= 0) {
        infoBox(this, QStringLiteral("删除失败！"));
        return;
    }
    if (m_cbbPrintFile) {
        const int match = m_cbbPrintFile->findText(name, Qt::MatchFixedString);
        if (match >= 0) {
            // Removing the chosen entry leaves no template chosen rather than silently
            // choosing a neighbour for the next print.
            const bool wasChosen = match == m_cbbPrintFile->currentIndex();
            m_cbbPrintFile->removeItem(match);
            if (wasChosen)
                m_cbbPrintFile->setCurrentIndex(-1);
        }
        m_cbbPrintFile->update();
    }
    delete lst1->takeItem(index);
}

void Tfrmselect::btnCloseClick()
{
    close();
}

} // namespace ui
