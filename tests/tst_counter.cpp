// The main window at the counter, driven by real key events offscreen: scan after scan, every
// command from the keyboard, the list's keys, the print checks, the save question on every
// way of closing, and the account-set box; on real SQLite ODBC account sets.
#include "data/CredentialCipher.h"
#include "data/ProgramDir.h"
#include "designer/LabelDesigner.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/Renderer.h"
#include "labels/StandardTemplates.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/OdbcRegistry.h"
#include "testsupport/SqliteFile.h"
#include "testsupport/TdsServer.h"
#include "labels/SharedTemplateStore.h"
#include "labels/TemplateText.h"
#include "testsupport/TestMain.h"
#include "ui/ColumnViewDialog.h"
#include "ui/DesignWindow.h"
#include "ui/GoodsListView.h"
#include "ui/HistoryWindow.h"
#include "printing/SharedHistory.h"
#include "ui/GoodsModel.h"
#include "ui/MainWindow.h"
#include "ui/LabelPreview.h"
#include "ui/QtDialogs.h"
#include "ui/TemplateManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QPushButton>
#include <QTableWidget>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QScopeGuard>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// A test table stores its values in QVariant, so labels::Template has to be a known metatype
// before addColumn and QFETCH can carry a whole template per row. The macro specialises a Qt
// template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(labels::Template)

namespace {

/// The system database lists "Shop" and "Store2", each with four goods; C001 carries a
/// mistyped EAN-13 (check digit 0 where 2 is due).
void makeAccountSets(const QString &dir)
{
    // sqliteExec hands back the error text, and an empty string means that the script ran.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/sys.db"),
                                     QStringLiteral("create table accset(name text);"
                                                    "insert into accset values ('Shop'), ('Store2');")),
             QString());
    // The file name is the dbleft prefix "acc_" of system.ini followed by the set's name in
    // accset. The check digit rule, for 690123456789: the digits in odd places add up to 26, those
    // in even places to 34, and 26 + 3 * 34 = 128 needs 2 to reach 130. That makes 6901234567892
    // right for A001 and the same digits ending in 0 wrong for C001.
    QCOMPARE(testsupport::sqliteExec(dir + QStringLiteral("/acc_Shop"), testsupport::accountSetSchema() + QStringLiteral(
        "insert into l_brand values (1, '康师傅');"
        "insert into l_goodsunit values (1, '瓶', 3, 2.5, 2.4, 2.3, 2.2, 2.1);"
        "insert into l_goods values (1, 'A001', '冰红茶', '红茶', '500ml', '6901234567892', 1, 1);"
        "insert into l_goods values (2, 'A002', '绿茶', '绿茶', '500ml', '6901234567908', 1, 1);"
        "insert into l_goods values (3, 'B001', '矿泉水', '水', '550ml', '6901234567915', 1, 1);"
        "insert into l_goods values (4, 'C001', '坏条码', '坏', '1个', '6901234567890', 1, 1);")),
             QString());
    // Store2 holds the same goods as Shop, so a test that switches sets has to look at the
    // connection text or the status panel; the goods list would look alike in both.
    QVERIFY(QFile::copy(dir + QStringLiteral("/acc_Shop"), dir + QStringLiteral("/acc_Store2")));
}

// Finds the designers among the application's top-level widgets. Hidden ones are left out, so a
// designer that was closed but not yet deleted no longer counts. The caller gets plain pointers,
// valid only as long as the windows live.
QList<ui::TfrmDesign *> designWindows()
{
    QList<ui::TfrmDesign *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ui::TfrmDesign *>(w); d && d->isVisible())
            windows << d;
    return windows;
}

// The same search for template managers, again only those on screen. Tests use the count to see
// that a command opened one, and take the first to work with it.
QList<ui::Tfrmselect *> managers()
{
    QList<ui::Tfrmselect *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<ui::Tfrmselect *>(w); m && m->isVisible())
            found << m;
    return found;
}

/// Calls @p work once the next modal widget other than @p except is showing, and active; gives
/// up after 20 s, closing every modal widget, so that a command that never came cannot leave
/// the test waiting in a modal loop.
void whenModal(QWidget *except, const std::function<void(QWidget *)> &work)
{
    // On the heap because this function returns at once, while the polling goes on inside the
    // modal loop that the caller enters afterwards. Call it before the command that opens the
    // dialog; afterwards is too late, since that command blocks. Both exits of the handler dispose
    // of the timer.
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto *clock = new QElapsedTimer;
    clock->start();
    // The clock is no QObject and has no parent, so it is tied to the timer's end here.
    QObject::connect(timer, &QTimer::destroyed, [clock] { delete clock; });
    // The timer is also the context object, so the connection and the copies held by the lambda,
    // @p work among them, last exactly as long as the timer does.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, except, work] {
        QWidget *modal = QApplication::activeModalWidget();
        // Checked before the dialog is looked at, so that the time limit also holds when a modal
        // widget is showing but never becomes the active window.
        if (clock->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            // Closes from the top of the modal stack downwards. The limit of ten keeps a dialog
            // that refuses to close from turning this into an endless loop.
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
            return;
        }
        // Not there yet: no dialog, still the excepted one, or one that is showing but not active.
        // Shortcuts need an active window, so the next tick 20 ms later tries again.
        if (!modal || modal == except || QApplication::activeWindow() != modal)
            return;
        // Stopped before the work is called, because the work may open another modal loop in which
        // this timer would fire again and run it twice. deleteLater rather than delete, since the
        // lambda now running belongs to the timer.
        timer->stop();
        timer->deleteLater();
        work(modal);
    });
    timer->start();
}

} // namespace

// Every test function starts from its own directory, databases and dialog script, built in init().
// The window is not created there: a test first changes the ini files or the databases as it needs
// and then calls start(), which opens the window on them.
class TestCounter : public QObject
{
    Q_OBJECT

private:
    // The program directory of the running test: ini files, barcode.mdb and the SQLite databases.
    // It goes from the disk when the next init() replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Takes the place of the real message, save, print and preview boxes. It records in shown what
    // was asked and draws its replies from the answer lists, which must be filled before the key
    // press that raises the question.
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // A QPointer because the window deletes itself when it is closed by a command. It then turns
    // null, which tests wait for, and the delete in cleanup() does nothing.
    QPointer<ui::Tfrmmain> m_window;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Looks a child of the main window up by its object name, so it can be used only between
    // start() and the end of the window.
    template <typename T>
    T *control(const char *name) const { return testsupport::control<T>(m_window, name); }
    ui::GoodsModel *model() const { return m_window->goodsModel(); }
    ui::GoodsListView *list() const { return control<ui::GoodsListView>("lv1"); }

    /// Types @p text into @p target key by key; characters outside ASCII as a text key, as an
    /// input method hands them over.
    static void type(QWidget *target, const QString &text)
    {
        // For example "A茶" becomes an ordinary click of the A key, then one event with Key_unknown
        // whose text is 茶. The key code says nothing in the second case; the box takes the
        // character from the text.
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(target, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // Acts like a barcode reader that types a code and ends it with Enter. It neither moves the
    // focus nor clears the box: a second code replaces the first only because the window leaves
    // the first one selected. For boxes other than 条码 the callers set the focus themselves.
    void scan(const char *box, const QString &code)
    {
        type(control<QLineEdit>(box), code);
        QTest::keyClick(control<QLineEdit>(box), Qt::Key_Return);
    }

    /// Key @p key with @p modifiers at the focused control, as a clerk's keyboard sends it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up anew on each call, so a series of presses follows the focus as it moves. It is
        // null when no window of the application is active, which is why tests activate the main
        // window again after closing another one.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }

    /// A connected main window on "Shop", active, focus in 条码, with the preview on.
    void start(const QByteArray &extra = QByteArray())
    {
        // Written before the window is created, which opens on these settings. @p extra comes last
        // and so still belongs to the [db] section: "PrintQuantity=2\n" becomes one more key
        // there. selztname picks the set to connect to.
        QVERIFY(testsupport::putFile(path(QStringLiteral("system.ini")),
                "[db]\nsysdb=" + path(QStringLiteral("sys.db")).toUtf8() + "\ndbleft="
                    + path(QStringLiteral("acc_")).toUtf8() + "\nselztname=Shop\nIsPrintPreview=1\n" + extra));
        // The assignment does not delete an earlier window, so a test that starts twice has to
        // delete the first one itself.
        m_window = new ui::Tfrmmain;
        m_window->showMaximized();
        // Lets work that was queued while the window opened run before its state is checked; the
        // second pass picks up what the first one left in the queue.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        // A window that had anything to complain about fails here. A test that expects a message
        // on opening therefore creates the window itself.
        QCOMPARE(m_dialogs->messages(), QStringList());
        QVERIFY(control<QLineEdit>("edtBarcode")->hasFocus());
    }

    /// Every goods of the set in the list: each goods code contains a 0.
    void listAll()
    {
        // The focus is moved as a clerk would move it, and it stays in this box: a test that wants
        // to press keys in the list has to focus the list afterwards.
        control<QLineEdit>("edtCode")->setFocus();
        scan("edtCode", QStringLiteral("0"));
        QCOMPARE(model()->rowCount(), 4);
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every row of a data table, and
    // cleanup() after each.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to be set before any window is created. The slash is added because QTemporaryDir
        // gives its path without one and the program directory is used as a prefix for file names.
        data::setProgramDir(m_dir->path() + u'/');
        // Each test gets a copy of its own, so templates or print runs that one test stores do not
        // show up in the next.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                            path(QStringLiteral("barcode.mdb"))));
        // NoCreat tells the SQLite driver not to create a missing database file. Without it a
        // wrong path would open as an empty database, and the tests for failing connections would
        // see a different error.
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"));
        makeAccountSets(m_dir->path());
        // Without the reset the new object would be constructed while the old one still exists,
        // and the old one's destructor would run last. The dialogs are installed for the whole
        // process, so the old one has to be gone first.
        m_dialogs.reset();
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
    }

    void cleanup()
    {
        // Deleted rather than closed, so that a designer with unsaved edits asks no question here.
        // The loop runs over a list of its own, which the deletions do not change.
        for (ui::TfrmDesign *d : designWindows())
            delete d;
        delete m_window;
    }

    void scanAfterScanShowsEachGoods()
    {
        start();
        scan("edtBarcode", QStringLiteral("6901234567892"));
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->row(0)[1], QStringLiteral("冰红茶"));
        // The code stays in view, selected: the next scan replaces it.
        QCOMPARE(control<QLineEdit>("edtBarcode")->text(), QStringLiteral("6901234567892"));
        // If the code were left unselected, the next scan would append to it, and the 26 digits
        // would match no goods.
        QCOMPARE(control<QLineEdit>("edtBarcode")->selectedText(), QStringLiteral("6901234567892"));
        scan("edtBarcode", QStringLiteral("6901234567908"));
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(model()->row(0)[1], QStringLiteral("绿茶"));
        QCOMPARE(control<QLabel>("lblinfo")->text(), QStringLiteral(" 当前数据条数：1"));
        // The property is read as a bool, and a label on which it was never set also reads as
        // false.
        QVERIFY(!control<QLabel>("lblinfo")->property("notFound").toBool());
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void anUnknownCodeSaysSoInItsOwnColour()
    {
        start();
        // The check digit of this code is correct, so the miss can only mean that the set has no
        // such goods.
        scan("edtBarcode", QStringLiteral("6901028075862"));
        QCOMPARE(model()->rowCount(), 0);
        QCOMPARE(control<QLabel>("lblinfo")->text(), QStringLiteral(" 未找到条码 6901028075862"));
        QVERIFY(control<QLabel>("lblinfo")->property("notFound").toBool());
        // A hit afterwards is a count again, on the count's colour.
        scan("edtBarcode", QStringLiteral("6901234567892"));
        QCOMPARE(control<QLabel>("lblinfo")->text(), QStringLiteral(" 当前数据条数：1"));
        QVERIFY(!control<QLabel>("lblinfo")->property("notFound").toBool());
        control<QLineEdit>("edtname")->setFocus();
        scan("edtname", QStringLiteral("咖啡"));
        // The text names the field that was searched: 条码 for the barcode box above, 货品名称 for the
        // name box here.
        QCOMPARE(control<QLabel>("lblinfo")->text(), QStringLiteral(" 未找到货品名称 咖啡"));
    }

    void everyCommandIsInTheMenuBarWithItsShortcutInTheToolTip()
    {
        start();
        // Each row ties a tool button to the action with the same command. The first tip says
        // 断开服务器 because start() leaves the window connected.
        const struct {
            const char *button;
            const char *action;
            QString tip;
        } commands[] = {
            {"btnConnect", "actConnect", QStringLiteral("断开服务器 (F5)")},
            {"btnPrint", "actPrint", QStringLiteral("打印选中行 (Ctrl+P)")},
            {"btnPrintAll", "actPrintAll", QStringLiteral("打印全部 (Ctrl+Shift+P)")},
            {"btnDesign", "actDesign", QStringLiteral("设计模板 (F2)")},
            {"ToolButton1", "N2", QStringLiteral("列视图 (F4)")},
            {"btnClose", "actClose", QStringLiteral("离开 (Ctrl+Q)")},
        };
        for (const auto &c : commands) {
            QCOMPARE(control<QToolButton>(c.button)->toolTip(), c.tip);
            QAction *action = control<QAction>(c.action);
            // An action that was created but never put into a menu or tool bar has no associated
            // objects.
            QVERIFY(!action->associatedObjects().isEmpty());
            // The shortcut is read from the action itself, so changing it without changing the tip
            // fails here and names the action.
            QVERIFY2(c.tip.contains(action->shortcut().toString(QKeySequence::NativeText)), c.action);
        }
        // The tool buttons are in the Tab chain: from the list on to the tool bar.
        list()->setFocus();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QToolButton>("btnConnect"));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QToolButton>("btnPrint"));
    }

    void shortcutsReachTheirCommands()
    {
        start();
        // F5 disconnects and connects again.
        press(Qt::Key_F5);
        // The button shows what the next press will do, so 连接服务器 means that the window is now
        // disconnected.
        QCOMPARE(control<QToolButton>("btnConnect")->text(), QStringLiteral("连接服务器"));
        press(Qt::Key_F5);
        QCOMPARE(control<QToolButton>("btnConnect")->text(), QStringLiteral("断开服务器"));

        // Ctrl+1 to Ctrl+5 go to the search boxes with their text selected.
        const char *boxes[] = {"edtBarcode", "edtCode", "edtname", "edtSorder", "edtOrder"};
        // setText leaves nothing selected, so a selection found further down is the work of the
        // shortcut.
        control<QLineEdit>("edtname")->setText(QStringLiteral("茶"));
        for (int i = 0; i < 5; ++i) {
            // The key codes of the digits are consecutive: with i = 2 this is Ctrl+3, which
            // belongs to boxes[2], the name box.
            press(Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
            QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(boxes[i]));
        }
        press(Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(control<QLineEdit>("edtname")->selectedText(), QStringLiteral("茶"));
        press(Qt::Key_Return);
        // 茶 is in 冰红茶 and in 绿茶. The two print commands that follow work on these two rows.
        QCOMPARE(model()->rowCount(), 2);

        // Ctrl+Shift+P prints all rows; Ctrl+P the selected ones.
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(m_dialogs->shown.last().kind == QLatin1String("preview"), qPrintable(m_dialogs->messages().join(u'|')));
        auto *report = control<labels::TLabelReport>("ReportBarCode");
        // Two rows with one label each, since this ini sets no PrintQuantity.
        QCOMPARE(report->DetailGrid().Recordset().recordCount(), 2 * 1);
        // ClearAndSelect drops whatever was selected before. With only row 1 left, a first record
        // of 绿茶 proves that Ctrl+P printed the selection, as printing all would begin with 冰红茶.
        list()->selectionModel()->select(model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(list()->selectedRowIndexes(), QVector<int>{1});
        press(Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(m_dialogs->shown.last().kind == QLatin1String("preview"), qPrintable(m_dialogs->messages().join(u'|')));
        QCOMPARE(report->DetailGrid().Recordset().records().front().value(QStringLiteral("名称")), QStringLiteral("绿茶"));

        // F2 opens a template manager.
        QCOMPARE(managers().size(), 0);
        press(Qt::Key_F2);
        QCOMPARE(managers().size(), 1);
        managers().first()->close();
        // Closing the manager leaves it to the window system which window is active next, and
        // press() needs a focused control in the main window.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));

        // F4 shows the column view dialog.
        ui::TfrmColView colView(list(), nullptr);
        // The window is lent a dialog that lives on the stack, so it must be given null again
        // before the dialog goes out of scope.
        m_window->setColumnViewDialog(&colView);
        bool shown = false;
        // Armed before F4 is pressed: the press returns only when the dialog has been closed
        // again, and this handler does the closing. If another modal widget came up, shown would
        // stay false.
        whenModal(nullptr, [&](QWidget *modal) {
            shown = modal == &colView;
            modal->close();
        });
        control<QLineEdit>("edtBarcode")->setFocus();
        press(Qt::Key_F4);
        QVERIFY(shown);
        m_window->setColumnViewDialog(nullptr);

        // Ctrl+Q leaves.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        press(Qt::Key_Q, Qt::ControlModifier);
        // The deletion goes through the event loop, so the pointer turns null some time after the
        // key press; the macro keeps the loop running until then.
        QTRY_VERIFY(m_window.isNull());
    }

    void theListKeepsItsSelectionAndKnowsItsKeys()
    {
        start();
        listAll();
        list()->setFocus();
        // Makes row 0 the current one. From there Space selects row 0, two steps down reach row 2,
        // and the next Space adds it, which gives {0, 2}. Another Space takes row 2 out again and
        // leaves {0}.
        QTest::keyClick(list(), Qt::Key_Home, Qt::ControlModifier);
        // Space toggles the current row; Ctrl+Down moves on without touching the selection.
        press(Qt::Key_Space);
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Space);
        QCOMPARE(list()->selectedRowIndexes(), (QVector<int>{0, 2}));
        press(Qt::Key_Space);
        QCOMPARE(list()->selectedRowIndexes(), (QVector<int>{0}));
        press(Qt::Key_Space);
        // Tab leaves the list; the two rows stay selected, and Shift+Tab comes back.
        press(Qt::Key_Tab);
        QVERIFY(!list()->hasFocus());
        QCOMPARE(list()->selectedRowIndexes(), (QVector<int>{0, 2}));
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, not as Tab.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(list()->hasFocus());
        QCOMPARE(list()->selectedRowIndexes(), (QVector<int>{0, 2}));
        press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list()->selectedRowIndexes(), (QVector<int>{0, 1, 2, 3}));
    }

    void printSelectedWithNothingSelectedPrintsNothing()
    {
        start();
        listAll();
        list()->clearSelection();
        // Forgets what was shown so far, so that the checks below see only what this key press
        // brings up.
        m_dialogs->clear();
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("没有选中要打印的货品！")});
        QCOMPARE(m_dialogs->shown.first().icon, labels::MessageIcon::Information);
        // Looks through everything that was shown, so a preview following the message would be
        // found as well.
        for (const auto &s : m_dialogs->shown)
            QVERIFY(s.kind != QLatin1String("preview") && s.kind != QLatin1String("print"));
        // With the preview off nothing goes to the printer either.
        control<QCheckBox>("chkPrintPreview")->setChecked(false);
        m_dialogs->clear();
        press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().kind, QStringLiteral("message"));
    }

    // Qt Test finds the table by the suffix _data. The test runs once per row, each time with a
    // fresh init().
    void wrongBarcodesAreListedAndTheOthersCanBePrinted_data()
    {
        QTest::addColumn<bool>("printOthers");
        QTest::newRow("print the others") << true;
        QTest::newRow("print nothing") << false;
    }

    void wrongBarcodesAreListedAndTheOthersCanBePrinted()
    {
        QFETCH(bool, printOthers);
        // Two labels per goods, so that the record count below shows the quantity being applied to
        // the goods that remain.
        start("PrintQuantity=2\n");
        listAll();
        m_dialogs->clear();
        // Queued before the key press, because the question is asked and answered while the press
        // is still being handled. True stands for OK, false for 取消.
        m_dialogs->messageAnswers << printOthers;
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("以下 1 个货品的条码无法编码或没有条码，不能打印：\nC001 坏条码：")), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral("6901234567890")), qPrintable(messages.first()));
        QVERIFY(messages.first().endsWith(QStringLiteral("是否打印其余 3 个货品的标签？")));
        QCOMPARE(m_dialogs->shown.first().buttons, labels::MessageButtons::OkCancel);
        // After a refusal nothing follows the question, so the last thing shown is the message and
        // not a preview.
        const bool previewed = m_dialogs->shown.last().kind == QLatin1String("preview");
        QCOMPARE(previewed, printOthers);
        if (printOthers) {
            const auto &records = control<labels::TLabelReport>("ReportBarCode")->DetailGrid().Recordset().records();
            // Four goods less C001 leaves three, at two labels each: six records.
            QCOMPARE(int(records.size()), 3 * 2);
            for (const labels::Record &r : records)
                QVERIFY(r.value(QStringLiteral("编码")) != QLatin1String("C001"));
        }
    }

    void aRunOfOnlyWrongBarcodesPrintsNothing()
    {
        start();
        // The search compares the code as stored, so goods with a wrong check digit are still
        // found; only printing turns them down.
        scan("edtBarcode", QStringLiteral("6901234567890"));
        QCOMPARE(model()->rowCount(), 1);
        m_dialogs->clear();
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_dialogs->shown.size(), 1);
        // With no other goods left to print there is nothing to choose, so the box has only an OK
        // button. The mixed run in the test before this one offers OK and Cancel.
        QCOMPARE(m_dialogs->shown.first().buttons, labels::MessageButtons::Ok);
        QVERIFY(m_dialogs->messages().first().startsWith(QStringLiteral("以下 1 个货品的条码无法编码或没有条码，不能打印：\nC001 坏条码：")));
    }

    void aBadPriceIsNamedAndItsGoodsNotPrinted()
    {
        // B001's sales price is text that is no number; the other goods are sound.
        QCOMPARE(testsupport::sqliteExec(path(QStringLiteral("acc_Shop")),
                                         QStringLiteral("insert into l_goodsunit values (2, '瓶', 'abc', 2.5, 2.4, 2.3, 2.2, 2.1);"
                                                        "update l_goods set unitid = 2 where code = 'B001';")),
                 QString());
        // The database was changed before this call, so the window never sees the sound price.
        // With one label per goods, the record count further down equals the number of goods
        // printed.
        start("PrintQuantity=1\n");
        listAll();
        // Every goods item is listed; the bad cell shows empty, and the clerk is told which.
        int bad = -1;
        // B001 is looked up by its code, so the test does not depend on the order of the rows. The
        // other goods must show 3.00 in the same column, meaning that one bad cell spoils no
        // neighbour.
        for (int i = 0; i < model()->rowCount(); ++i) {
            if (model()->text(i, 0) == QLatin1String("B001"))
                bad = i;
            else
                QCOMPARE(model()->text(i, 5), QStringLiteral("3.00"));
        }
        QVERIFY(bad >= 0);
        // The cell stays empty rather than showing zero, which would look like a real price.
        // Column 8 comes from the same unit row and is still read.
        QCOMPARE(model()->text(bad, 5), QString());
        QCOMPARE(model()->text(bad, 8), QStringLiteral("2.50"));
        QCOMPARE(model()->index(bad, 5).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("此值无法从数据库读取，该货品不能打印。"));
        // The tip belongs to the cell that could not be read, not to the whole row.
        QVERIFY(!model()->index(bad, 8).data(Qt::ToolTipRole).isValid());
        // One message covers the whole search. The checks below want it to name the goods, the
        // column and the raw text, and to leave sound goods out.
        QCOMPARE(m_dialogs->messages().size(), 1);
        const QString told = m_dialogs->messages().first();
        QVERIFY2(told.contains(QStringLiteral("B001 矿泉水")) && told.contains(QStringLiteral("销售价格"))
                     && told.contains(QStringLiteral("abc")) && !told.contains(QStringLiteral("A001")),
                 qPrintable(told));
        QVERIFY2(told.startsWith(QStringLiteral("有 1 个值无法读取")), qPrintable(told));

        // Printing all names it beside the wrong barcode, and prints the two others.
        m_dialogs->clear();
        m_dialogs->messageAnswers << true;
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        // value(0) gives an empty string when no message came, so the checks below fail cleanly
        // where first() would read past the end.
        const QString refused = m_dialogs->messages().value(0);
        QVERIFY2(refused.startsWith(QStringLiteral("以下 2 个货品不能打印：")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("B001 矿泉水：“销售价格”")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("C001 坏条码：")), qPrintable(refused));
        QVERIFY(refused.endsWith(QStringLiteral("是否打印其余 2 个货品的标签？")));
        QCOMPARE(m_dialogs->shown.last().kind, QStringLiteral("preview"));
        const auto &records = control<labels::TLabelReport>("ReportBarCode")->DetailGrid().Recordset().records();
        // Four goods less B001 and C001, at one label each.
        QCOMPARE(int(records.size()), 2);
        for (const labels::Record &r : records) {
            QVERIFY(r.value(QStringLiteral("编码")) != QLatin1String("B001"));
            QVERIFY(r.value(QStringLiteral("编码")) != QLatin1String("C001"));
        }
    }

    void closingTheMainWindowAsksEachDesigner_data()
    {
        QTest::addColumn<int>("how");  // 0 the close box, 1 离开, 2 Ctrl+Q
        QTest::newRow("close box") << 0;
        QTest::newRow("离开") << 1;
        QTest::newRow("Ctrl+Q") << 2;
    }

    void closingTheMainWindowAsksEachDesigner()
    {
        QFETCH(int, how);
        start();
        // Two designers with edits and one without, opened from a manager by the keyboard.
        press(Qt::Key_F2);
        // value(0) is null for an empty list, which the next line turns into a plain failure.
        ui::Tfrmselect *manager = managers().value(0);
        QVERIFY(manager);
        auto *lst1 = testsupport::control<QListWidget>(manager, "lst1");
        // The row is chosen first because the design button works on the current template.
        lst1->setCurrentRow(0);
        // Each call opens a designer of its own, even for the same template, so there are three
        // windows.
        manager->btnDesignClick();
        manager->btnDesignClick();
        manager->btnDesignClick();
        const QList<ui::TfrmDesign *> designers = designWindows();
        QCOMPARE(designers.size(), 3);
        // Only the first two get a new control. The third has nothing to save, and the question
        // counts below depend on that.
        for (int i = 0; i < 2; ++i) {
            testsupport::control<labels::TLabelDesigner>(designers[i], "Designer1")
                ->addControl(labels::ControlKind::TextBox, QRectF(2, 2, 10, 5));
            QVERIFY(designers[i]->hasUnsavedEdits());
        }
        // The three ways of leaving have to behave alike, so the checks after each call do not ask
        // which one was used.
        const auto closeMain = [&] {
            if (how == 0) {
                m_window->close();
            } else if (how == 1) {
                control<QToolButton>("btnClose")->click();
            } else {
                m_window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(m_window));
                // Sent to the main window itself, after it has been made active, since one of the
                // designers may have been in front until now.
                QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
            }
        };

        // 取消 on the first designer keeps everything open.
        m_dialogs->saveAnswers << labels::SaveChoice::Cancel;
        closeMain();
        // One question, not two: after 取消 the second designer is not asked at all.
        QCOMPARE(m_dialogs->saveQuestions().size(), 1);
        QVERIFY(!m_window.isNull());
        QVERIFY(m_window->isVisible());
        QCOMPARE(designWindows().size(), 3);

        // 不保存 and 保存: both designers close, the second stored; then the main window.
        m_dialogs->clear();
        // Answers are used in the order in which they were queued, so the first designer asked is
        // discarded and the next one saved.
        m_dialogs->saveAnswers << labels::SaveChoice::Discard << labels::SaveChoice::Save;
        closeMain();
        // Two questions for three designers, because the one without edits closes silently. The
        // count starts from zero again after the clear above.
        QCOMPARE(m_dialogs->saveQuestions().size(), 2);
        QTRY_VERIFY(m_window.isNull());
        QTRY_COMPARE(designWindows().size(), 0);
        QVERIFY(m_dialogs->messages().contains(QStringLiteral("保存成功！")));
    }

    void aFailingConnectionSaysWhichServerAndSet()
    {
        // The system database is missing: the error box names the server and the database
        // in Chinese, then gives the driver's text.
        QVERIFY(testsupport::putFile(path(QStringLiteral("system.ini")),
                "[db]\nsysdb=" + path(QStringLiteral("nosuch.db")).toUtf8() + "\n"));
        // Created here rather than by start(), which would fail on the very message this test is
        // about.
        m_window = new ui::Tfrmmain;
        m_window->show();
        // The connection is tried only after the window is shown and the event loop runs, so the
        // message has to be waited for.
        QTRY_COMPARE(m_dialogs->messages().size(), 1);
        const QString message = m_dialogs->messages().first();
        QVERIFY2(message.startsWith(QStringLiteral("无法连接服务器“127.0.0.1”的系统数据库“%1”：").arg(path(QStringLiteral("nosuch.db")))),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("[SQLite]")), qPrintable(message));

        // A listed set without a database: the set is named.
        delete m_window;
        // start() insists on an empty message list, so the first error has to be forgotten. It
        // also writes a system.ini with the proper system database.
        m_dialogs->clear();
        start();
        auto *cbbzt = control<QComboBox>("cbbzt");
        // Removed only now, after the window has filled its list from accset, so Store2 is still
        // offered although its file is gone.
        QFile::remove(path(QStringLiteral("acc_Store2")));
        cbbzt->setFocus();
        // Puts the box on Shop, so that one press of the down key lands on Store2.
        cbbzt->setCurrentIndex(0);
        press(Qt::Key_Down);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().startsWith(QStringLiteral("无法打开帐套“Store2”：")),
                 qPrintable(m_dialogs->messages().first()));
    }

    void theAccountSetBoxConnectsOnPicksAndOnEnter()
    {
        start();
        auto *cbbzt = control<QComboBox>("cbbzt");
        auto *connZT = control<data::Connection>("connZT");
        auto *panel2 = control<QLabel>("stat1_panel2");
        QCOMPARE(panel2->text(), QStringLiteral("帐套数据：Shop 已正确连接！"));
        cbbzt->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_window));

        // Typing alone never connects: no error box per keystroke, the connection stays.
        cbbzt->lineEdit()->selectAll();
        type(QApplication::focusWidget(), QStringLiteral("stor"));
        QCOMPARE(m_dialogs->messages(), QStringList());
        // The semicolon ends the database name in the connection text, so a longer name beginning
        // with acc_Shop would not match.
        QVERIFY(connZT->connectionText().contains(QStringLiteral("acc_Shop;")));
        QVERIFY(connZT->isOpen());
        // Leaving the box does not connect either.
        type(QApplication::focusWidget(), QStringLiteral("e2"));
        // By now the box spells store2, the name of a listed set apart from its letter case. Even
        // so, leaving the box must not connect.
        press(Qt::Key_Tab);
        QVERIFY(connZT->connectionText().contains(QStringLiteral("acc_Shop;")));
        QCOMPARE(m_dialogs->messages(), QStringList());

        // Enter on a listed name in another letter case connects to the listed entry.
        cbbzt->setFocus();
        cbbzt->lineEdit()->selectAll();
        type(QApplication::focusWidget(), QStringLiteral("STORE2"));
        press(Qt::Key_Return);
        // The typed STORE2 is replaced by the spelling in the list, and that spelling is used to
        // build the database name.
        QCOMPARE(cbbzt->currentText(), QStringLiteral("Store2"));
        QVERIFY(connZT->connectionText().contains(QStringLiteral("acc_Store2;")));
        QCOMPARE(panel2->text(), QStringLiteral("帐套数据：Store2 已正确连接！"));

        // A name that is not listed is said once, on Enter; the connection stays.
        cbbzt->lineEdit()->selectAll();
        type(QApplication::focusWidget(), QStringLiteral("Nowhere"));
        QCOMPARE(m_dialogs->messages(), QStringList());
        press(Qt::Key_Return);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("帐套“Nowhere”不在帐套列表中。请从列表中选择一个帐套，或检查帐套名称是否输错。")});
        // The unknown name stays in the box, while the connection remains on the set chosen
        // before.
        QVERIFY(connZT->connectionText().contains(QStringLiteral("acc_Store2;")));
        QVERIFY(connZT->isOpen());

        // A pick with the arrow keys connects to the entry picked.
        m_dialogs->clear();
        // The box still holds a name that is not listed. Setting entry 1, Store2, gives the arrow
        // key a known place to start from: one step up is Shop.
        cbbzt->setCurrentIndex(1);
        press(Qt::Key_Up);
        QCOMPARE(cbbzt->currentText(), QStringLiteral("Shop"));
        QVERIFY(connZT->connectionText().contains(QStringLiteral("acc_Shop;")));
        QCOMPARE(panel2->text(), QStringLiteral("帐套数据：Shop 已正确连接！"));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void thePreviewPrintsOnCtrlP()
    {
        // This test needs the real Qt boxes, so they replace the scripted ones until it ends.
        ui::QtDialogs dialogs;
        labels::DialogSeam *scripted = labels::installedDialogs();
        labels::setDialogs(&dialogs);
        // Declared after dialogs and so run before dialogs is destroyed: the installed pointer
        // never refers to a dead object, whichever check ends the test early.
        auto restore = qScopeGuard([scripted] { labels::setDialogs(scripted); });
        bool wasPreview = false;
        QString printCommand;
        int pages = 0;
        // Set up before the preview opens, because the call that opens it returns only after it
        // has been closed. The captured locals outlive the handler for the same reason.
        whenModal(nullptr, [&](QWidget *preview) {
            wasPreview = qobject_cast<ui::LabelPreviewDialog *>(preview) != nullptr;
            // The pages in view are painted before the clerk does anything.
            QTRY_VERIFY(pages > 0);
            // Ctrl+P in the preview runs the preview's print command: here the print dialog.
            whenModal(preview, [&printCommand](QWidget *next) {
                // The preview is still modal underneath, which is why the inner call is told to
                // pass over it. The class name is kept as a string, since the box is gone by the
                // time it is checked.
                printCommand = QString::fromLatin1(next->metaObject()->className());
                next->close();
            });
            QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
            // The key press returns once the print box is closed. If the preview is still open it
            // has to be closed here, or the call that showed it would not return.
            if (preview->isVisible())
                preview->close();
        });
        labels::PreviewSource source;
        source.pageCount = 3;
        source.pageSizeMm = QSizeF(40, 30);
        // Paints nothing and only counts, which is enough to tell that the preview asked for its
        // pages.
        source.paintPage = [&](int, QPainter &, int) { ++pages; };
        QPrinter printer;
        source.print = [&] { return labels::dialogs().printDialog(nullptr, &printer); };
        labels::dialogs().preview(nullptr, QStringLiteral("预览"), source);
        QVERIFY(wasPreview);
        // Either class is accepted, so the test does not depend on which of the two boxes the
        // print command opens on this machine.
        QVERIFY2(printCommand == QLatin1String("QPrintDialog") || printCommand == QLatin1String("QFileDialog"),
                 qPrintable(printCommand));
    }

    void thePreviewNoticeStandsWholeAtThePaperFoot_data()
    {
        QTest::addColumn<labels::Template>("tpl");
        // One row per standard template, named after it, so a template added later is tested
        // without a change here.
        for (const auto &named : labels::standardTemplates())
            QTest::newRow(qPrintable(named.first)) << named.second;
        // A sheet whose labels reach the bottom edge of the paper, with text at their feet.
        labels::Template full = labels::standardTemplates().first().second;
        // With no top margin and no gaps, three rows of height H / 3 end exactly at the paper's
        // foot H. The text control fills the last 0.5 units of its label, so in the bottom row it
        // lies under the notice, which begins at H - 0.4.
        full.paper.marginTop = 0;
        full.layout.gapY = 0;
        full.layout.rows = 3;
        full.layout.labelHeight = full.paper.height / 3;
        labels::Control foot;
        foot.kind = labels::ControlKind::MergeText;
        foot.text = QStringLiteral("[#名称#]");
        foot.left = 0.1;
        foot.top = full.layout.labelHeight - 0.5;
        foot.width = 3;
        foot.height = 0.5;
        full.controls.append(foot);
        QTest::newRow("labels down to the edge") << full;
    }

    /// The notice is a line of 8-point type 0.4 units above the paper's foot, whole on the
    /// page: painted, its ink stands inside its band and is as tall as its type.
    void thePreviewNoticeStandsWholeAtThePaperFoot()
    {
        QFETCH(labels::Template, tpl);
        labels::TLabelReport report;
        report.setDefinition(tpl);
        // The record set is prepared before a record goes in. A single empty record is enough to
        // put one label on the page.
        report.PrepareRecordset();
        report.DetailGrid().Recordset().Append();
        report.DetailGrid().Recordset().Post();
        // Paints page 0 at 150 dots per inch; a width of 40 mm gives 40 * 150 / 25.4, rounded to
        // 236 dots. The white fill is needed because a new QImage holds undefined pixels, and the
        // two pages are compared dot by dot.
        const auto page = [&report] {
            const int dpi = 150;
            const QSizeF mm = labels::feedPageSizeMm(report.definition());
            QImage image(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            report.renderPage(0, painter, dpi, dpi, labels::DisplayMode::Preview);
            return image;
        };
        // Painted before the notice is hooked in, from the same report and record, so whatever
        // differs between the two pages is the notice.
        const QImage without = page();
        // The notice is added while the report initialises for painting, by way of a signal, and
        // is not part of the definition set above.
        const QMetaObject::Connection added = connect(&report, &labels::TLabelReport::OnInitialize, &report,
                                                      [&report] { labels::addInfoBox(report, data::CredentialCipher()); });
        const QImage with = page();
        // Unhooked before the notice is added by hand on the next line, where the test wants the
        // control itself to read its measurements.
        disconnect(added);

        labels::addInfoBox(report, data::CredentialCipher());
        const labels::Control *box = report.ControlByName(QStringLiteral("InfoBox"));
        QVERIFY(box);
        QCOMPARE(box->text, QStringLiteral("此行仅在预览中显示，打印时不出现"));
        // The box begins 0.4 units above the foot and is 0.35 high, which leaves 0.05 units of
        // paper below it.
        QCOMPARE(box->top, report.DesignPaperLength() - 0.4);
        QCOMPARE(box->height, 0.35);
        QCOMPARE(box->font.pointSize, 8.0);

        // The rows where the notice changed the page.
        int first = -1, last = -1;
        // A row counts as soon as one dot differs, and the rest of it is skipped. The first such
        // row is kept and the last one is moved along: differences in rows 10 to 12 give first =
        // 10 and last = 12, a height of 3.
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        QVERIFY2(first >= 0, "the notice is not painted");
        // Turns the template's unit into dots. With a unit of 10 mm this is about 59 dots, so the
        // band of 0.35 units is about 21 rows high. The height check at the end works in
        // millimetres instead: 2 mm are 11.8 dots, so it takes 12 rows.
        const double dotsPerUnit = 150 / 25.4 * labels::mmPerUnit(tpl.unit);
        const double bandTop = box->top * dotsPerUnit, bandBottom = (box->top + box->height) * dotsPerUnit;
        // Ink in the very first or last row of the image might continue beyond the page, so
        // touching either edge counts as cut.
        QVERIFY2(first > 0 && last < with.height() - 1,
                 qPrintable(QStringLiteral("the notice is cut by the page: rows %1..%2 of %3").arg(first).arg(last).arg(with.height())));
        // Two rows of slack on each side allow for rounding and for soft edges of the type.
        QVERIFY2(first >= bandTop - 2 && last <= bandBottom + 2,
                 qPrintable(QStringLiteral("the notice's rows %1..%2 leave its band %3..%4").arg(first).arg(last).arg(bandTop).arg(bandBottom)));
        // 8-point CJK type is some 2.5 mm tall.
        QVERIFY2((last - first + 1) / (150 / 25.4) >= 2.0,
                 qPrintable(QStringLiteral("the notice is %1 rows tall").arg(last - first + 1)));
    }

    void pdfExportAddsTheSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << QStringLiteral("/x/标签") << QStringLiteral("/x/标签.pdf");
        QTest::newRow("pdf") << QStringLiteral("/x/a.pdf") << QStringLiteral("/x/a.pdf");
        QTest::newRow("other suffix kept") << QStringLiteral("/x/a.PDF") << QStringLiteral("/x/a.PDF");
        // The dot belongs to the folder. Looking for it anywhere in the path would take "y/a" for
        // a suffix and add nothing.
        QTest::newRow("dot in the folder") << QStringLiteral("/x.y/a") << QStringLiteral("/x.y/a.pdf");
    }

    void pdfExportAddsTheSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(ui::pdfFileName(typed), written);
    }

    void sharedStoreAtStartUp()
    {
        // The chain's store on the scripted SQL Server, with a template published elsewhere.
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("tds;Secret"));
        // Created before install.ini is written, since the server's port goes into that file.
        server.addDatabase(QStringLiteral("labelstore"), QString());
        QVERIFY(testsupport::putFile(
            path(QStringLiteral("install.ini")),
            QStringLiteral("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\ncounter_name=A柜\n"
                           "[shared_store]\nodbc_driver=%1\nserver=127.0.0.1,%2\ndatabase=labelstore\nuser=sa\n"
                           "password=%3\nencryption=off\n")
                .arg(testsupport::OdbcRegistry::freetdsDriver())
                .arg(server.port())
                .arg(data::CredentialCipher().encipher(QStringLiteral("tds;Secret")))
                .toUtf8()));
        // Plays the part of another counter: it writes to the server directly, using the settings
        // just written, before any window exists.
        labels::SharedTemplateStore store(data::SharedStoreSettings::load(m_dir->path(), data::CredentialCipher()));
        store.initialize({});
        const QString text = labels::templateToText(labels::standardTemplates().first().second);
        // Saving comes first and publishing second. Only the published template is expected to
        // reach the window.
        store.save(QStringLiteral("促销价签"), text, std::nullopt);
        store.publish(QStringLiteral("促销价签"));

        // The window comes up at once; the template arrives from the worker and is listed.
        QElapsedTimer shown;
        shown.start();
        start();
        // Opening must not wait for the server; the limit is wide enough for a slow machine.
        QVERIFY2(shown.elapsed() < 5000, qPrintable(QString::number(shown.elapsed())));
        auto *templates = control<QComboBox>("cbbPrintFile");
        // The template comes from a background worker, so the box is polled for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(templates->findText(QStringLiteral("促销价签")) >= 0, 10000);
        // An empty status bar means that there was no complaint about the shared store.
        QCOMPARE(m_window->statusBar()->currentMessage(), QString());
        delete m_window;

        // With the server stopped the window works from its copy and says so once.
        server.stop();
        // The same directory is used again, so what the first window fetched is still on the disk.
        start();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->statusBar()->currentMessage().contains(QStringLiteral("共享模板库无法连接")),
                                 10000);
        QVERIFY(control<QComboBox>("cbbPrintFile")->findText(QStringLiteral("促销价签")) >= 0);
        // An unreachable store is told in the status bar only; no box stops the clerk.
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void chainHistoryInTheWindow()
    {
        testsupport::TdsServer server(QStringLiteral("sa"), QStringLiteral("tds;Secret"));
        server.addDatabase(QStringLiteral("labelstore"), QString());
        // Both counters get the same store and differ only in their name. The enciphered password
        // is filled in last, so a percent sign with a digit inside it could not be mistaken for a
        // place marker by a later arg().
        const auto install = [&](const QString &counter) {
            return QStringLiteral("[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\ncounter_name=%1\n"
                                  "[shared_store]\nodbc_driver=%2\nserver=127.0.0.1,%3\ndatabase=labelstore\n"
                                  "user=sa\npassword=%4\nencryption=off\n")
                .arg(counter, testsupport::OdbcRegistry::freetdsDriver())
                .arg(server.port())
                .arg(data::CredentialCipher().encipher(QStringLiteral("tds;Secret")))
                .toUtf8();
        };
        // Counter B printed a run on a printer of its own, and its run went up.
        QTemporaryDir b;
        // A second program directory beside the one of this test, standing for another counter
        // with its own copy of barcode.mdb.
        QVERIFY(testsupport::putFile(b.filePath(QStringLiteral("install.ini")), install(QStringLiteral("B柜"))));
        QVERIFY(QFile::copy(path(QStringLiteral("barcode.mdb")), b.filePath(QStringLiteral("barcode.mdb"))));
        const data::SharedStoreSettings atB = data::SharedStoreSettings::load(b.path(), data::CredentialCipher());
        // Prepares the store on the server, which has to happen before a run can be uploaded to
        // it.
        labels::SharedTemplateStore(atB).initialize({});
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("Shop");
        run.lookup = QStringLiteral("purchase");
        run.lookupText = QStringLiteral("CG-B1");
        run.templateName = QStringLiteral("标准模板");
        run.printer = QStringLiteral("socket://192.0.2.7:9100");
        run.end = QStringLiteral("completed");
        run.uid = QStringLiteral("b-run-1");
        // A goods row has 13 cells, and those left unset stay empty. Here 0 is the code, 1 the
        // name and 7 the barcode.
        QStringList cells(13);
        cells[0] = QStringLiteral("A001");
        cells[1] = QStringLiteral("冰红茶");
        cells[7] = QStringLiteral("6901234567892");
        // Two labels of this goods; the reprint question further down has to show the same number.
        run.goods.append({cells, 2});
        const QString storeB = data::templateStoreConnectionText(b.path() + u'/');
        labels::PrintHistory(storeB).record(run);
        // The run is first recorded in B's own database and then sent up from there. The result is
        // the number of runs sent.
        QCOMPARE(labels::SharedHistory(atB, storeB).upload(), 1);

        // At A, 打印记录 lists it with B's name and its goods.
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")), install(QStringLiteral("A柜"))));
        start();
        m_window->findChild<QAction *>(QStringLiteral("actHistory"))->trigger();
        auto *history = m_window->findChild<ui::TfrmHistory *>();
        QVERIFY(history);
        auto *runs = testsupport::control<QTableWidget>(history, "lvRuns");
        // This counter has printed nothing itself, so the only row can be the one from B.
        QCOMPARE(runs->rowCount(), 1);
        QCOMPARE(runs->item(0, 8)->text(), QStringLiteral("B柜"));
        QCOMPARE(testsupport::control<QTableWidget>(history, "lvRunGoods")->item(0, 1)->text(), QStringLiteral("冰红茶"));
        auto *counters = testsupport::control<QComboBox>(history, "cbbCounter");
        // Greater than zero, not merely found: findText gives -1 for a miss, and place 0 must
        // belong to another entry.
        QVERIFY(counters->findText(QStringLiteral("B柜")) > 0);
        counters->setCurrentIndex(counters->findText(QStringLiteral("B柜")));
        // Filtering by B keeps the row, because the run is B's.
        QCOMPARE(runs->rowCount(), 1);

        // A reprint here: B's printer is not one of this counter's, so the clerk is asked which.
        m_dialogs->printAnswers = {std::nullopt};
        // The queued answer is empty, so the question is left without a choice of printer.
        testsupport::control<QPushButton>(history, "btnReprintRun")->click();
        // Searched by kind, since other boxes may have been shown before it. The iterator is
        // compared with the end before it is used.
        const auto question = std::find_if(m_dialogs->shown.cbegin(), m_dialogs->shown.cend(),
                                           [](const auto &shown) { return shown.kind == QLatin1String("question"); });
        QVERIFY(question != m_dialogs->shown.cend());
        QCOMPARE(question->question.labels, 2);
        // The printer field comes up empty: B's printer is unknown here and must not be offered as
        // if it could be used.
        QCOMPARE(question->question.printer, QString());
        history->close();
    }
};

// The moc file is included after this line because the class with Q_OBJECT is declared in a source
// file; without the include its meta-object code would be missing at link time.
BARCODE_TEST_MAIN(TestCounter)
#include "tst_counter.moc"
