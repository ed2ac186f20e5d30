// The template manager offscreen on a real template store, driven through its handlers with
// scripted input and message boxes.
#include "ui/TemplateManager.h"
#include "testsupport/Controls.h"

#include "StoreFixture.h"
#include "data/Failure.h"
#include "labels/LabelReport.h"
#include "labels/TemplateText.h"
#include "designer/LabelDesigner.h"
#include "testsupport/ScriptedDialogs.h"
#include "data/CredentialCipher.h"
#include "data/ProgramDir.h"
#include "labels/SharedTemplateStore.h"
#include "testsupport/Files.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/TdsServer.h"
#include "ui/DesignWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using storefixture::Row;
using Shown = testsupport::ScriptedDialogs::Shown;

namespace {

// The texts come in row order with repeats kept, so a comparison also checks the order and a name
// that is listed twice.
QStringList entries(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QStringList entries(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

// Designer windows have no parent, so they are looked for among the application's top-level
// widgets. The result is a snapshot, which lets cleanup() delete the windows while it goes through
// the list. Qt promises no order, so where two windows are open the tests do not tell them apart.
QList<ui::TfrmDesign *> designWindows()
{
    QList<ui::TfrmDesign *> result;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *design = qobject_cast<ui::TfrmDesign *>(w))
            result << design;
    return result;
}

// A template text the designer can load. Its label width of 3.5 is what
// designOpensAWindowOnTheSelectedTemplate() looks for to see that the stored content arrived in
// the window.
QString smallLabel()
{
    labels::Template t;
    t.fields = QStringList{QStringLiteral("编码")};
    t.layout.labelWidth = 3.5;
    return labels::templateToText(t);
}

} // namespace

class TestTemplateManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<storefixture::StoreFile> m_file;
    // Records each box in shown and answers it from the queues inputAnswers, messageAnswers and
    // choiceAnswers, which a test fills beforehand.
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // Plays the main window's template choice. The form gets it as a raw pointer, so cleanup()
    // deletes the form while the box still exists.
    std::unique_ptr<QComboBox> m_cbbPrintFile;
    // Turns null by itself when a closed form is freed. The closing tests wait for that, and the
    // delete in cleanup() then does nothing.
    QPointer<ui::Tfrmselect> m_form;

    // Makes the first entry with exactly this text current. A failed QVERIFY in here returns from
    // this helper alone: the calling test goes on, with the failure recorded.
    void select(const QString &name)
    {
        const QList<QListWidgetItem *> items = testsupport::control<QListWidget>(m_form, "lst1")->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        testsupport::control<QListWidget>(m_form, "lst1")->setCurrentItem(items.first());
    }

    // Reads the file directly and not through the manager, so a test sees what was really stored,
    // in row order.
    QStringList storedNames() const
    {
        QStringList names;
        for (const Row &row : m_file->rows())
            names << row.first;
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = std::make_unique<storefixture::StoreFile>(m_dir->path());
        m_file->insert(QStringLiteral("标准模板"), QStringLiteral("standard content"));
        m_file->insert(QStringLiteral("小标签"), smallLabel());
        // The old script goes before the new one is built. Assigning alone would construct the new
        // object first and destroy the old one afterwards, so for a moment both would exist.
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
        m_cbbPrintFile = std::make_unique<QComboBox>();
        m_cbbPrintFile->addItems({QStringLiteral("标准模板"), QStringLiteral("小标签")});
        // Entry 1, 小标签, is the chosen one, so a handler that moves the choice to the first entry
        // or to none is noticed.
        m_cbbPrintFile->setCurrentIndex(1);
        m_form = new ui::Tfrmselect(m_cbbPrintFile.get(), m_file->connectionText());
        m_form->show();
    }

    // Designer windows outlive the form that opened them, so they are deleted separately; left
    // open, they would be counted by the next test.
    void cleanup()
    {
        delete m_form;
        qDeleteAll(designWindows());
    }

    // A fresh form has nothing selected. The tests about a missing selection rely on this and
    // simply do not call select().
    void showListsTheStoredNames()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("选择打印模板"));
        QVERIFY(!m_form->isModal());
        QCOMPARE(entries(testsupport::control<QListWidget>(m_form, "lst1")), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->selectedItems().size(), 0);
    }

    // The typed name is stored as it stands: blanks at its ends stay, and a name that exists
    // already is accepted too.
    void newTemplateCopiesTheSelectedOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("new name") << QStringLiteral("小标签二");
        QTest::newRow("blanks around kept") << QStringLiteral("  大标签 ");
        QTest::newRow("existing name") << QStringLiteral("小标签");
    }

    void newTemplateCopiesTheSelectedOne()
    {
        QFETCH(QString, typed);
        select(QStringLiteral("小标签"));
        m_dialogs->inputAnswers << typed;
        testsupport::control<QPushButton>(m_form, "btnAdd")->click();

        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("input"));
        QCOMPARE(m_dialogs->shown.first().caption, QStringLiteral("创建新模板"));
        QCOMPARE(m_dialogs->shown.first().text, QStringLiteral("请输入新模板名称"));
        // With "existing name" the store now holds 小标签 twice. The last row and the count of 3 show
        // that a row was added and the old one was not overwritten.
        QCOMPARE(m_file->rows().last(), Row(typed, smallLabel()));
        QCOMPARE(m_file->rows().size(), 3);
        QCOMPARE(entries(testsupport::control<QListWidget>(m_form, "lst1")).last(), typed);
        QCOMPARE(entries(m_cbbPrintFile.get()).last(), typed);
        // The new copy is selected, so that 设计模板 opens it; the main window's choice stays.
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->selectedItems().size(), 1);
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->selectedItems().first()->text(), typed);
        // The row number tells the copy from its source when both have the same text: the source
        // is row 1, the copy row 2.
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->currentRow(), 2);
        QCOMPARE(m_cbbPrintFile->currentIndex(), 1);
        m_form->btnDesignClick();
        QCOMPARE(designWindows().size(), 1);
        QCOMPARE(designWindows().first()->templateName(), typed);
    }

    void enterAfterNewTemplateDesignsTheCopy()
    {
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // form has to become active before the focus can be checked.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        select(QStringLiteral("小标签"));
        // The button takes the focus first. Otherwise the list might have it already, and the
        // check below would not show that the handler moved it.
        testsupport::control<QPushButton>(m_form, "btnAdd")->setFocus();
        m_dialogs->inputAnswers << QStringLiteral("新副本");
        testsupport::control<QPushButton>(m_form, "btnAdd")->click();
        // The copy has the focus: Enter, as the clerk presses it, opens it in the designer.
        QCOMPARE(QApplication::focusWidget(), testsupport::control<QListWidget>(m_form, "lst1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(designWindows().size(), 1);
        QCOMPARE(designWindows().first()->templateName(), QStringLiteral("新副本"));
    }

    void newTemplateIntoAnEmptyChoiceSelectsNothing()
    {
        // Qt makes the first item added to an empty combo box current by itself. The index has to
        // end at -1 all the same, or making a copy would also choose it.
        m_cbbPrintFile->clear();
        select(QStringLiteral("标准模板"));
        m_dialogs->inputAnswers << QStringLiteral("副本");
        m_form->btnAddClick();
        QCOMPARE(entries(m_cbbPrintFile.get()), QStringList{QStringLiteral("副本")});
        QCOMPARE(m_cbbPrintFile->currentIndex(), -1);
    }

    // A cancelled box answers nullopt and an accepted empty one an empty string. Both are told
    // apart here, and both have to end without a new row.
    void refusedNamesCreateNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("blanks only") << std::optional<QString>(QStringLiteral("   "));
        QTest::newRow("control characters") << std::optional<QString>(QStringLiteral("\t\r\n"));
    }

    void refusedNamesCreateNothing()
    {
        QFETCH(std::optional<QString>, answer);
        select(QStringLiteral("小标签"));
        m_dialogs->inputAnswers << answer;
        m_form->btnAddClick();
        // The refusal is silent: no message box follows the input box.
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(storedNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->count(), 2);
        QCOMPARE(m_cbbPrintFile->count(), 2);
    }

    // Qt counts U+3000 as a space, so a blank check made with QString::trimmed() would refuse this
    // name. The test holds the check to a narrower set of characters.
    void ideographicSpaceIsAName()
    {
        select(QStringLiteral("小标签"));
        m_dialogs->inputAnswers << QStringLiteral("\u3000");
        m_form->btnAddClick();
        QCOMPARE(storedNames().last(), QStringLiteral("\u3000"));
    }

    void newWithoutSelectionSaysSoBeforeAskingForAName()
    {
        m_dialogs->inputAnswers << QStringLiteral("新模板");
        testsupport::control<QPushButton>(m_form, "btnAdd")->click();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("message"));
        QCOMPARE(m_dialogs->shown.first().text, QStringLiteral("没有选中模板！"));
        // The queued name is still there, so no input box has taken it: the selection is checked
        // first.
        QCOMPARE(m_dialogs->inputAnswers.size(), 1);
        QCOMPARE(storedNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->count(), 2);
    }

    // The handler is called directly and not through a click, because the exception has to reach
    // the catch below and Qt does not support exceptions thrown through signal delivery. The -1 in
    // the text is the list's current row when nothing is selected.
    void designWithoutSelectionRaisesTheIndexError()
    {
        try {
            m_form->btnDesignClick();
            QFAIL("nothing was raised");
        } catch (const data::Failure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("没有选中模板，请先在列表中选择一个模板。（List index out of bounds (-1)）"));
        }
        QVERIFY(designWindows().isEmpty());
    }

    void enterOnATemplateDesignsIt()
    {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        auto *list = testsupport::control<QListWidget>(m_form, "lst1");
        list->setFocus();
        // Home goes to row 0 and Down to row 1, so 小标签 becomes current by the keyboard alone.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("小标签"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(designWindows().size(), 1);
        QCOMPARE(designWindows().first()->templateName(), QStringLiteral("小标签"));
        // The keypad's Enter is a key code of its own in Qt, apart from Return. It opens a second
        // window on the same template instead of raising the first.
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(designWindows().size(), 2);
    }

    // The list still shows the source after its row has gone, so the handler starts as usual and
    // finds no content to copy. The new template is then stored empty rather than refused.
    void newFromASourceDeletedMeanwhileHasEmptyContent()
    {
        select(QStringLiteral("小标签"));
        m_file->exec(QStringLiteral("DELETE FROM 模板 WHERE 名称 = '小标签'"));
        m_dialogs->inputAnswers << QStringLiteral("孤儿");
        m_form->btnAddClick();
        QCOMPARE(m_file->rows().last(), Row(QStringLiteral("孤儿"), QString()));
    }

    // The double click and the button do the same thing, and each opens its own window even though
    // the template is already open.
    void designOpensAWindowOnTheSelectedTemplate()
    {
        select(QStringLiteral("小标签"));
        m_form->lst1DblClick();
        m_form->btnDesignClick();
        const QList<ui::TfrmDesign *> windows = designWindows();
        QCOMPARE(windows.size(), 2);
        for (ui::TfrmDesign *window : windows) {
            QCOMPARE(window->templateName(), QStringLiteral("小标签"));
            // Qt deletes child widgets together with their parent, so having no parent is what
            // lets the window outlive the manager.
            QVERIFY(!window->parent());
            QVERIFY(window->isVisible());
            QCOMPARE(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition().layout.labelWidth, 3.5);
        }
        // The manager closes; its designer windows stay.
        m_form->btnCloseClick();
        // QTRY_VERIFY runs the event loop while it waits, so a deletion that was put off until
        // then gets done.
        QTRY_VERIFY(m_form.isNull());
        QCOMPARE(designWindows().size(), 2);
    }

    // One box in all: the refusal takes the place of the question, so no answer is queued.
    void protectedTemplateIsRefusedBeforeTheQuestion()
    {
        select(QStringLiteral("标准模板"));
        m_form->btnDelClick();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().caption, QStringLiteral("信息"));
        QCOMPARE(m_dialogs->shown.first().text, QStringLiteral("系统模板不能删除！"));
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::None);
        QCOMPARE(storedNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
    }

    // A missing selection gives a message box here, as in btnAddClick(), whereas btnDesignClick()
    // raises a data::Failure.
    void deleteWithoutSelectionIsRefused()
    {
        m_form->btnDelClick();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("没有选中模板！")});
        QCOMPARE(m_file->rows().size(), 2);
    }

    void deleteCancelledKeepsEverything()
    {
        // Nothing answered is the default button: 取消.
        select(QStringLiteral("小标签"));
        m_form->btnDelClick();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().text, QStringLiteral("你确定删除模板“小标签”吗？删除后不能恢复。"));
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::Question);
        // With Cancel as the default, pressing Enter at the question deletes nothing.
        QCOMPARE(m_dialogs->shown.first().buttons, labels::MessageButtons::OkCancelDefaultCancel);
        QCOMPARE(storedNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->count(), 2);
        QCOMPARE(m_cbbPrintFile->count(), 2);
    }

    // The store holds two rows named Tag, at list rows 2 and 3. The deletion goes by name and
    // removes both, while the list and the combo box each lose a single entry, so one Tag remains
    // in the list although the store has none.
    void deleteRemovesEveryRowButOneEntryOfEachList()
    {
        m_file->insert(QStringLiteral("Tag"), QString());
        m_file->insert(QStringLiteral("Tag"), QString());
        m_cbbPrintFile->clear();
        m_cbbPrintFile->addItems({QStringLiteral("标准模板"), QStringLiteral("小标签"), QStringLiteral("TAG"),
                                  QStringLiteral("Tag"), QStringLiteral("Tag")});
        m_cbbPrintFile->setCurrentIndex(2);
        // The form was shown in init(), before these rows existed, so its list has to be filled
        // again.
        m_form->FormShow();
        // Row 3 is the second Tag. select() would take the first one, at row 2.
        testsupport::control<QListWidget>(m_form, "lst1")->setCurrentRow(3);

        m_dialogs->messageAnswers << true;
        m_form->btnDelClick();
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("你确定删除模板“Tag”吗？删除后不能恢复。")});
        QCOMPARE(storedNames(), QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签")}));
        QCOMPARE(entries(testsupport::control<QListWidget>(m_form, "lst1")),
                 QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签"), QStringLiteral("Tag")}));
        // The first entry that matches regardless of letter case goes; it was the chosen one,
        // so no template is chosen now.
        QCOMPARE(entries(m_cbbPrintFile.get()),
                 QStringList({QStringLiteral("标准模板"), QStringLiteral("小标签"), QStringLiteral("Tag"),
                              QStringLiteral("Tag")}));
        // When the current entry is removed, Qt on its own moves the choice to a neighbouring one.
        // The index has to be cleared instead, or another template would be chosen unnoticed.
        QCOMPARE(m_cbbPrintFile->currentIndex(), -1);
    }

    // The question is asked before the store finds no row to delete. After the failure both lists
    // keep the entry and the choice stays, so they change only once a deletion has succeeded.
    void deleteOfANameDeletedMeanwhileFails()
    {
        select(QStringLiteral("小标签"));
        m_file->exec(QStringLiteral("DELETE FROM 模板 WHERE 名称 = '小标签'"));
        m_dialogs->messageAnswers << true;
        m_form->btnDelClick();
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("你确定删除模板“小标签”吗？删除后不能恢复。"), QStringLiteral("删除失败！")}));
        QCOMPARE(testsupport::control<QListWidget>(m_form, "lst1")->count(), 2);
        QCOMPARE(m_cbbPrintFile->count(), 2);
        QCOMPARE(m_cbbPrintFile->currentIndex(), 1);
    }

    // Escape frees the form, as the close button does, and does not merely hide it.
    void closingFreesTheWindow()
    {
        QTest::keyClick(m_form, Qt::Key_Escape);
        QTRY_VERIFY(m_form.isNull());
    }

    // Takes the manager through a shared store on a local test server. The steps depend on their
    // order: each one works with the revisions, the counter's copy and the template choice that
    // the steps before it left behind.
    void onTheSharedStore()
    {
        // The password contains a semicolon, which separates the entries of an ODBC connection
        // string, so a login succeeds only if the password gets through in one piece.
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("tds;Secret"));
        server.addReadOnlyLogin(QStringLiteral("reader"), QStringLiteral("r"));
        server.addDatabase(QStringLiteral("labelstore"), QString());
        // Runs on every way out, also when a failed QCOMPARE returns early, so the directory set
        // by useLogin does not stay in force for later tests.
        const auto back = qScopeGuard([] { data::setProgramDir(QString()); });
        // Writes the settings for one login, then replaces the form so that it starts with them.
        // The settings are also returned, for a store object of the test's own.
        const auto useLogin = [&](const QString &user, const QString &password) {
            // User and enciphered password go into one arg() call, which fills both places in a
            // single pass. With two calls, a percent sign and digit in the first value could be
            // taken for a place to fill.
            testsupport::putFile(m_dir->filePath(QStringLiteral("install.ini")),
                                 QStringLiteral("[install]\ncounter_name=A柜\n[shared_store]\nodbc_driver=%1\n"
                                                "server=127.0.0.1,%2\ndatabase=labelstore\nuser=%3\npassword=%4\n"
                                                "encryption=off\n")
                                     .arg(testsupport::OdbcRegistry::freetdsDriver())
                                     .arg(server.port())
                                     .arg(user, data::CredentialCipher().encipher(password))
                                     .toUtf8());
            data::setProgramDir(m_dir->path());
            delete m_form;
            m_form = new ui::Tfrmselect(m_cbbPrintFile.get(), m_file->connectionText());
            m_form->show();
            return data::SharedStoreSettings::load(m_dir->path(), data::CredentialCipher());
        };
        // A store object beside the form's own, so the checks below read the server and not what
        // the form displays.
        labels::SharedTemplateStore store(useLogin(QStringLiteral("sa"), QStringLiteral("tds;Secret")));
        store.initialize({{QStringLiteral("标准模板"), QStringLiteral("standard content")}});
        // save() returns the number of the revision it wrote. nullopt goes with a name that has no
        // revision yet; further down, 1 goes with a name whose latest revision is 1.
        QCOMPARE(store.save(QStringLiteral("价签"), smallLabel(), std::nullopt), 1);
        // The first form was built before the store had any templates, so a new one is made to
        // list them.
        useLogin(QStringLiteral("sa"), QStringLiteral("tds;Secret"));

        // The server's templates, a draft among them, with what each one is.
        auto *list = testsupport::control<QListWidget>(m_form, "lst1");
        // 价签 comes first although it was saved last, so the order is not that of saving. The list
        // belongs to the present form and is gone once useLogin runs again.
        QCOMPARE(entries(list), (QStringList{QStringLiteral("价签"), QStringLiteral("标准模板")}));
        QVERIFY2(list->item(0)->toolTip().contains(QStringLiteral("草稿")), qPrintable(list->item(0)->toolTip()));
        QVERIFY(list->item(1)->toolTip().contains(QStringLiteral("已发布")));

        // 发布: published on the server, in this counter's copy and its template choice.
        select(QStringLiteral("价签"));
        testsupport::control<QPushButton>(m_form, "btnPublish")->click();
        QVERIFY(store.find(QStringLiteral("价签"))->published());
        QCOMPARE(m_file->contents(QStringLiteral("价签")), QStringList{smallLabel()});
        QVERIFY(m_cbbPrintFile->findText(QStringLiteral("价签")) >= 0);
        // Publishing adds 价签 to the choice but leaves the chosen entry alone.
        QCOMPARE(m_cbbPrintFile->currentIndex(), 1);

        // 新建模板: a draft on the server, not printed anywhere yet.
        select(QStringLiteral("价签"));
        m_dialogs->inputAnswers << QStringLiteral("价签二");
        testsupport::control<QPushButton>(m_form, "btnAdd")->click();
        QCOMPARE(store.find(QStringLiteral("价签二"))->revision, 1);
        QVERIFY(!store.find(QStringLiteral("价签二"))->published());
        QVERIFY(m_file->contents(QStringLiteral("价签二")).isEmpty());

        // 修订记录: the revisions, and an older one restored as a new revision.
        QCOMPARE(store.save(QStringLiteral("价签"), QStringLiteral("second text"), 1), 2);
        select(QStringLiteral("价签"));
        // Cleared so that first() below is the choice box and not the input box of the step
        // before.
        m_dialogs->shown.clear();
        // Answer 0 is the first button, 恢复第 1 版; 1 would be 关闭.
        m_dialogs->choiceAnswers = {0};
        testsupport::control<QPushButton>(m_form, "btnRevisions")->click();
        QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("choice"));
        QVERIFY2(m_dialogs->shown.first().text.contains(QStringLiteral("第 2 版"))
                     && m_dialogs->shown.first().text.contains(QStringLiteral("第 1 版（已发布）")),
                 qPrintable(m_dialogs->shown.first().text));
        QCOMPARE(m_dialogs->shown.first().choices, (QStringList{QStringLiteral("恢复第 1 版"), QStringLiteral("关闭")}));
        // Restoring adds revision 3 with the text of revision 1. Revision 2 keeps its own text, so
        // the history is extended and not rewritten.
        QCOMPARE(store.find(QStringLiteral("价签"))->revision, 3);
        QCOMPARE(store.content(QStringLiteral("价签")), smallLabel());
        QCOMPARE(store.content(QStringLiteral("价签"), 2), QStringLiteral("second text"));

        // 删除模板: retired, kept on the server, gone from the lists and this counter's copy.
        select(QStringLiteral("价签"));
        m_dialogs->messageAnswers << true;
        testsupport::control<QPushButton>(m_form, "btnDel")->click();
        QVERIFY(store.find(QStringLiteral("价签")).has_value());
        QVERIFY(!entries(list).contains(QStringLiteral("价签")));
        QVERIFY(m_file->contents(QStringLiteral("价签")).isEmpty());
        QCOMPARE(m_cbbPrintFile->findText(QStringLiteral("价签")), -1);
        QCOMPARE(store.content(QStringLiteral("价签")), smallLabel());

        // A login that may only read: the buttons that change the store are disabled, saying why.
        useLogin(QStringLiteral("reader"), QStringLiteral("r"));
        for (const char *name : {"btnAdd", "btnDel", "btnPublish"}) {
            auto *button = testsupport::control<QPushButton>(m_form, name);
            QVERIFY(!button->isEnabled());
            QVERIFY2(button->toolTip().contains(QStringLiteral("只有读取权限")), qPrintable(button->toolTip()));
        }
        // Opening a template needs no more than reading, so this button stays enabled.
        QVERIFY(testsupport::control<QPushButton>(m_form, "btnDesign")->isEnabled());
    }
};

QTEST_MAIN(TestTemplateManager)
#include "tst_templatemanager.moc"
