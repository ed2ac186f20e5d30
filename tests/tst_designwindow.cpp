// The designer window offscreen on a real template store: what its save command writes, and
// what its open command and closing do not.
#include "ui/DesignWindow.h"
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

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using storefixture::Row;

namespace {

// The width acts as a marker that tells templates apart. The result serves both as the inserted
// row and as the expected value later, so the exact text comparisons rely on equal templates
// giving equal text. It has no controls, so a control count after a save equals the number of
// boxes the test added.
QString templateWithWidth(double labelWidth)
{
    labels::Template t;
    t.fields = QStringList{QStringLiteral("编码"), QStringLiteral("名称")};
    t.layout.labelWidth = labelWidth;
    return labels::templateToText(t);
}

/// The number of label controls of a stored template text; -1 when it does not load.
int controlCount(const QString &text)
{
    const data::Parsed<labels::Template> parsed = labels::templateFromText(text);
    // Keeping -1 apart from 0 lets a count check fail on text that does not load, where 0 would
    // pass for a valid template without controls.
    return parsed ? int(parsed.value().controls.size()) : -1;
}

// Makes one unsaved edit through the window's own designer. Each call adds exactly one control,
// and the tests count on that when they check what was stored.
void addTextBox(ui::TfrmDesign *window)
{
    testsupport::control<labels::TLabelDesigner>(window, "Designer1")->addControl(labels::ControlKind::TextBox, QRectF(2, 2, 10, 5));
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row,
// so no test sees the rows, dialogs or windows of another. The tests drive a window through its
// designer, then check three places: the scripted dialogs, the window title and the stored rows.
class TestDesignWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<storefixture::StoreFile> m_file;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // QPointer turns null when a window is destroyed, whether by closing or by a test's own
    // delete, so cleanup() cannot delete it twice.
    QList<QPointer<ui::TfrmDesign>> m_windows;

    /// A shown designer window on the stored template @p name.
    ui::TfrmDesign *open(const QString &name)
    {
        // A name can have several rows; the window gets the text of the first one. With no row,
        // value(0) gives an empty string instead of failing.
        const QStringList contents = m_file->contents(name);
        auto *window = new ui::TfrmDesign(name, contents.value(0), m_file->connectionText());
        window->showMaximized();
        m_windows << window;
        return window;
    }

private Q_SLOTS:
    // Stores two templates with different widths, 4 and 3, so a window that loads or writes the
    // wrong row is noticed.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = std::make_unique<storefixture::StoreFile>(m_dir->path());
        m_file->insert(QStringLiteral("标准模板"), templateWithWidth(4));
        m_file->insert(QStringLiteral("小标签"), templateWithWidth(3));
        // The old object has to go before its successor is built. With the assignment alone, the
        // new one would be constructed while the old still existed, and the old destructor would
        // run last.
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
    }

    // Also runs after a failed check has returned early from a test, so windows left open are
    // removed here. Entries already destroyed are null, and deleting null does nothing.
    void cleanup()
    {
        for (const QPointer<ui::TfrmDesign> &window : std::as_const(m_windows))
            delete window.data();
        m_windows.clear();
    }

    void opensOnTheTemplateItWasGiven()
    {
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板"));
        // Tests the single flag, because windowState() is a combination that can hold others as
        // well.
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->Report(), testsupport::control<labels::TLabelReport>(window, "Report1"));
        // Width 3 is that of this row; 4 would mean the other template was loaded.
        QCOMPARE(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition().layout.labelWidth, 3.0);
        QCOMPARE(window->centralWidget(), testsupport::control<labels::TLabelDesigner>(window, "Designer1"));
    }

    // The two windows get different numbers of boxes, one and two, so a save that reached the
    // other window's row would show in the counts.
    void eachWindowSavesItsOwnTemplate()
    {
        ui::TfrmDesign *standard = open(QStringLiteral("标准模板"));
        ui::TfrmDesign *small = open(QStringLiteral("小标签"));
        addTextBox(standard);
        addTextBox(small);
        addTextBox(small);
        QCOMPARE(standard->windowTitle(), QStringLiteral("设计条码模板 *"));

        testsupport::control<labels::TLabelDesigner>(standard, "Designer1")->requestSave();
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().caption, QStringLiteral("信息"));
        QCOMPARE(m_dialogs->shown.first().text, QStringLiteral("保存成功！"));
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::None);
        QCOMPARE(controlCount(m_file->contents(QStringLiteral("标准模板")).value(0)), 1);
        // Comparing the whole list shows both that the text is still the inserted one and that the
        // name still has a single row.
        QCOMPARE(m_file->contents(QStringLiteral("小标签")), QStringList{templateWithWidth(3)});
        QCOMPARE(standard->windowTitle(), QStringLiteral("设计条码模板"));
        QCOMPARE(small->windowTitle(), QStringLiteral("设计条码模板 *"));

        testsupport::control<labels::TLabelDesigner>(small, "Designer1")->requestSave();
        QCOMPARE(controlCount(m_file->contents(QStringLiteral("小标签")).value(0)), 2);
        QCOMPARE(controlCount(m_file->contents(QStringLiteral("标准模板")).value(0)), 1);
        // Still two rows after two saves: a save updates the existing row and inserts none.
        QCOMPARE(m_file->rows().size(), 2);
    }

    // One box before the first save and two before the second give 3 stored controls. A second
    // save that wrote the first state again would give 1.
    void savingTwiceStoresTheSecondState()
    {
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        addTextBox(window);
        addTextBox(window);
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        QCOMPARE(m_dialogs->messages(), QStringList({QStringLiteral("保存成功！"), QStringLiteral("保存成功！")}));
        const QString stored = m_file->contents(QStringLiteral("小标签")).value(0);
        QCOMPARE(controlCount(stored), 3);
        // What is stored is the designer's template as a whole, loadable again.
        const data::Parsed<labels::Template> reloaded = labels::templateFromText(stored);
        QVERIFY(reloaded);
        // The count alone would miss a changed position, width or field list, so the complete
        // templates are compared.
        QVERIFY(reloaded.value() == testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition());
    }

    // "closed" is the expected result of close(), and "stored" tells whether the row's text
    // changes. The answer travels as an int and is cast back to SaveChoice in the test.
    void closingWithUnsavedEditsAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("保存") << int(labels::SaveChoice::Save) << true << true;
        QTest::newRow("不保存") << int(labels::SaveChoice::Discard) << true << false;
        QTest::newRow("取消") << int(labels::SaveChoice::Cancel) << false << false;
    }

    void closingWithUnsavedEditsAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, stored);
        QPointer<ui::TfrmDesign> window = open(QStringLiteral("小标签"));
        addTextBox(window);
        const QString before = m_file->contents(QStringLiteral("小标签")).value(0);
        // Has to be queued before close(), since the question is asked and answered inside that
        // call.
        m_dialogs->saveAnswers << labels::SaveChoice(answer);
        QCOMPARE(window->close(), closed);
        QCOMPARE(m_dialogs->saveQuestions(), QStringList{QStringLiteral("模板“小标签”已修改，是否保存？")});
        QCOMPARE(m_file->contents(QStringLiteral("小标签")).value(0) != before, stored);
        if (closed) {
            // The object may outlive the close() call, so this keeps processing events until the
            // pointer turns null or the wait times out.
            QTRY_VERIFY(window.isNull());
        } else {
            QVERIFY(window->isVisible());
            QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板 *"));
            // Deleted directly, because another close() would ask about the edits again with no
            // answer queued.
            delete window;
        }
    }

    // Covers both ways of having nothing to lose: a window never edited, and one whose edits were
    // saved. The list of questions is checked once at the end for both closings.
    void closingWithoutEditsOrAfterASaveAsksNothing()
    {
        QPointer<ui::TfrmDesign> window = open(QStringLiteral("小标签"));
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        window = open(QStringLiteral("小标签"));
        addTextBox(window);
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        QCOMPARE(m_dialogs->saveQuestions(), QStringList());
    }

    void aSaveThatFindsNoRowKeepsTheWindowOpen()
    {
        QPointer<ui::TfrmDesign> window = open(QStringLiteral("小标签"));
        addTextBox(window);
        // Removes the row behind the open window, so the save chosen in the closing question has
        // nothing to update. The close must then be refused, or the edits would be lost.
        m_file->exec(QStringLiteral("DELETE FROM 模板 WHERE 名称 = '小标签'"));
        m_dialogs->saveAnswers << labels::SaveChoice::Save;
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("模板“小标签”已不存在，未保存。")});
        delete window;
    }

    void openCommandDoesNothing()
    {
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        // Copied after the edit, so the later comparison would also notice an open command that
        // reloaded the stored template and dropped the box.
        const labels::Template edited = testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition();
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestOpen();
        QCOMPARE(m_dialogs->shown.size(), 0);
        QVERIFY(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition() == edited);
        QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板 *"));
        QCOMPARE(m_file->contents(QStringLiteral("小标签")), QStringList{templateWithWidth(3)});
    }

    void onlyTheFirstRowOfANameIsWritten()
    {
        // A second row under the same name, with width 5 to tell it from the first at width 3. The
        // window is opened on the first, and the save must leave the second's text exactly as
        // inserted.
        m_file->insert(QStringLiteral("小标签"), templateWithWidth(5));
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        const QStringList contents = m_file->contents(QStringLiteral("小标签"));
        QCOMPARE(contents.size(), 2);
        QCOMPARE(controlCount(contents[0]), 1);
        QCOMPARE(contents[1], templateWithWidth(5));
    }

    void saveAfterTheRowWasDeletedAddsNoRow()
    {
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        m_file->exec(QStringLiteral("DELETE FROM 模板 WHERE 名称 = '小标签'"));
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().contains(QStringLiteral("小标签")), qPrintable(m_dialogs->messages().first()));
        QVERIFY(!m_dialogs->messages().contains(QStringLiteral("保存成功！")));
        // Comparing all rows shows that the save did not put the deleted one back and did not
        // touch the other template.
        QCOMPARE(m_file->rows(), QList<Row>({{QStringLiteral("标准模板"), templateWithWidth(4)}}));
        QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板 *"));
    }

    void failedSaveKeepsTheEditsUnsaved()
    {
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        // Makes SQLite abort each update of the table with a known text. Unlike a deleted row, the
        // write itself fails here, and the text can be looked for in the resulting Failure.
        m_file->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON 模板 BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
        try {
            // Called directly on the window, so the exception reaches the catch below without
            // passing through the designer. QFAIL is reached if nothing was thrown.
            window->Designer1SaveReport();
            QFAIL("the refused write was reported as saved");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("disk refused")), qPrintable(failure.message()));
        }
        QCOMPARE(m_dialogs->shown.size(), 0);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板 *"));
        QCOMPARE(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition().controls.size(), 1);
        QCOMPARE(m_file->contents(QStringLiteral("小标签")), QStringList{templateWithWidth(3)});
    }

    void unreadableContentOpensAnEmptyDesignAndSaysWhy()
    {
        // Text that is no template must not keep the window from opening. The reason appears in
        // the status bar, with the template's name, and no dialog is shown.
        m_file->insert(QStringLiteral("坏"), QStringLiteral("not a template"));
        ui::TfrmDesign *window = open(QStringLiteral("坏"));
        QVERIFY(window->isVisible());
        QCOMPARE(m_dialogs->shown.size(), 0);
        QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("坏")),
                 qPrintable(window->statusBar()->currentMessage()));
        QVERIFY(testsupport::control<labels::TLabelDesigner>(window, "Designer1")->definition().controls.isEmpty());
    }

    void savesOnTheSharedStoreAndResolvesConflicts()
    {
        // A chain's store on the scripted SQL Server; this program folder is counter A.
        testsupport::OdbcRegistry registry;
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("tds;Secret"));
        server.addReadOnlyLogin(QStringLiteral("reader"), QStringLiteral("r"));
        server.addDatabase(QStringLiteral("labelstore"), QString());
        // The program folder setting outlives this function. The guard resets it even when a
        // failed check returns early, so later tests do not run with this shared store.
        const auto back = qScopeGuard([] { data::setProgramDir(QString()); });
        // Writes a counter's settings, makes its folder the current program folder and returns the
        // loaded settings. The second effect matters for the order of calls: the latest call
        // decides which counter a window opened afterwards works for.
        const auto folder = [&](const QString &counter, const QString &user, const QString &password) {
            const QString dir = m_dir->filePath(counter);
            QDir().mkpath(dir);
            testsupport::putFile(dir + QStringLiteral("/install.ini"),
                                 QStringLiteral("[install]\ncounter_name=%1\n[shared_store]\nodbc_driver=%2\n"
                                                "server=127.0.0.1,%3\ndatabase=labelstore\nuser=%4\npassword=%5\n"
                                                "encryption=off\n")
                                     .arg(counter, testsupport::OdbcRegistry::freetdsDriver())
                                     .arg(server.port())
                                     .arg(user, data::CredentialCipher().encipher(password))
                                     .toUtf8());
            data::setProgramDir(dir);
            return data::SharedStoreSettings::load(dir, data::CredentialCipher());
        };
        labels::SharedTemplateStore atB(folder(QStringLiteral("B柜"), QStringLiteral("sa"), QStringLiteral("tds;Secret")));
        atB.initialize({});
        // The last argument is the revision the save is based on, and the result is the new
        // revision. Without a base, no conflict is raised, as the later save on top of revision 3
        // shows.
        QCOMPARE(atB.save(QStringLiteral("小标签"), templateWithWidth(3), std::nullopt), 1);
        // Made after B's, which leaves A's folder current for the window opened below. The object
        // itself is used just to read back what the window wrote.
        labels::SharedTemplateStore atA(folder(QStringLiteral("A柜"), QStringLiteral("sa"), QStringLiteral("tds;Secret")));

        // A saves on what it opened: revision 2, a draft.
        ui::TfrmDesign *window = open(QStringLiteral("小标签"));
        addTextBox(window);
        testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
        QCOMPARE(atA.find(QStringLiteral("小标签"))->revision, 2);
        QCOMPARE(atA.find(QStringLiteral("小标签"))->counter, QStringLiteral("A柜"));
        QCOMPARE(controlCount(atA.content(QStringLiteral("小标签"))), 1);
        QVERIFY2(m_dialogs->shown.last().text.contains(QStringLiteral("第 2 版")), qPrintable(m_dialogs->shown.last().text));

        // B saves meanwhile; A's next save is refused naming B, and the clerk chooses.
        const QString fromB = templateWithWidth(5);
        // Based on 2, the latest, so it is accepted as 3. The window still builds on 2, which
        // makes its next save a conflict.
        QCOMPARE(atB.save(QStringLiteral("小标签"), fromB, 2), 3);
        // The order matters. Giving up leaves the conflict standing, overwriting settles it until
        // B saves again, and saving under a new name comes last because it moves the window to
        // another template. Revisions run 3, B's 4, A's 5, B's 6; the window holds 2, 3 and then 4
        // boxes, one more each pass.
        for (int choice : {2, 1, 0}) {
            // Emptied so that first() below is this pass's question and not a message from an
            // earlier save.
            m_dialogs->shown.clear();
            m_dialogs->choiceAnswers = {choice};
            // Answers the prompt for the new name. Assigning a fresh list drops an answer left
            // over from a pass that did not ask for one.
            m_dialogs->inputAnswers = {QStringLiteral("小标签（A柜）")};
            addTextBox(window);
            testsupport::control<labels::TLabelDesigner>(window, "Designer1")->requestSave();
            QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("choice"));
            QCOMPARE(m_dialogs->shown.first().choices,
                     (QStringList{QStringLiteral("另存为新模板"), QStringLiteral("覆盖"), QStringLiteral("放弃")}));
            QVERIFY2(m_dialogs->shown.first().text.contains(QStringLiteral("B柜")), qPrintable(m_dialogs->shown.first().text));
            // The number is the position in the list of choices checked above: 0 saves as new, 1
            // overwrites, 2 gives up.
            if (choice == 2) {
                // 放弃: B's revision stays the latest, the edits stay in the window.
                QCOMPARE(atA.find(QStringLiteral("小标签"))->revision, 3);
                QCOMPARE(atA.content(QStringLiteral("小标签")), fromB);
                QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板 *"));
                QCOMPARE(atB.save(QStringLiteral("小标签"), fromB, std::nullopt), 4);  // and B again
            } else if (choice == 1) {
                // 覆盖: A's text as a new revision on top of B's, which stays among the revisions.
                QCOMPARE(atA.find(QStringLiteral("小标签"))->revision, 5);
                QCOMPARE(controlCount(atA.content(QStringLiteral("小标签"))), 3);
                // Asks for revision 4 explicitly, since without a number content() returns the
                // latest, here A's revision 5.
                QCOMPARE(atA.content(QStringLiteral("小标签"), 4), fromB);
                QCOMPARE(window->windowTitle(), QStringLiteral("设计条码模板"));
                QCOMPARE(atB.save(QStringLiteral("小标签"), fromB, 5), 6);
            } else {
                // 另存为新模板: a template of its own; B's stays as B saved it.
                QCOMPARE(atA.find(QStringLiteral("小标签（A柜）"))->revision, 1);
                QCOMPARE(controlCount(atA.content(QStringLiteral("小标签（A柜）"))), 4);
                QCOMPARE(atA.content(QStringLiteral("小标签")), fromB);
                // The window now belongs to the new template, whose revisions start at 1, apart
                // from B's.
                QCOMPARE(window->templateName(), QStringLiteral("小标签（A柜）"));
            }
        }

        // A login that may only read: 保存 is disabled, with the reason.
        folder(QStringLiteral("只读柜"), QStringLiteral("reader"), QStringLiteral("r"));
        ui::TfrmDesign *reading = open(QStringLiteral("标准模板"));
        // Starts as false, so the test also fails when the window has no action with that label.
        bool disabled = false;
        for (QAction *action : reading->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("保存")) {
                disabled = !action->isEnabled() && action->toolTip().contains(QStringLiteral("只有读取权限"));
            }
        }
        QVERIFY(disabled);
        QVERIFY2(reading->statusBar()->currentMessage().contains(QStringLiteral("reader")),
                 qPrintable(reading->statusBar()->currentMessage()));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDesignWindow)
#include "tst_designwindow.moc"
