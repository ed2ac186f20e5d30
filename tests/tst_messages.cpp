// What the clerk reads with the translations the program loads at start-up: Qt's own dialogs,
// every English message of the program's catalogue, and the failures of each layer as they
// reach the clerk, in Chinese and naming what they are about.
#include "data/ConnectionText.h"
#include "data/Database.h"
#include "data/Failure.h"
#include "data/Text.h"
#include "data/InstallSettings.h"
#include "labels/Barcode.h"
#include "data/AccountSets.h"
#include "data/IniFile.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/TemplateText.h"
#include "testsupport/SqliteFile.h"
#include "labels/TemplateStore.h"
#include "testsupport/Files.h"
#include "testsupport/Messages.h"
#include "testsupport/TestMain.h"
#include "ui/PrintFlow.h"
#include "ui/PrintQuestionDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>

// Tests the clerk's texts by three routes: dialogs driven with key and mouse events, text
// functions fed from data rows, and closures that provoke a failure whose message is then read.
// The closures travel in a test data column, which is why their type is registered with Qt here.
// Their data function prepares files, databases and a template in one temporary folder, and
// failureOf() later runs each closure and turns its exception into text. The catalogue test reads
// its rows from the translation source file itself, so new messages are covered without a change
// here.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Only ideographs count: a text whose sole Chinese character is a full stop such as "。" gives
// false.
bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// Sorted and without duplicates, so a translation may reorder or repeat its arguments: "%2 of %1"
// and "%1 %2 %1" both give %1, %2. Only one digit is read, so "%10" is seen as "%1".
QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d|n)"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    found.removeDuplicates();
    return found;
}

/// The message of the failure that @p work throws; empty when it throws none.
QString failureOf(const std::function<void()> &work)
{
    // Only exceptions derived from std::exception become text; others pass through to the test
    // framework.
    try {
        work();
    } catch (const std::exception &e) {
        return data::Failure::messageOf(e);
    }
    return QString();
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtDialogsSpeakChinese()
    {
        // The box need not be shown, since its standard buttons have their text once it is
        // constructed.
        QMessageBox box(QMessageBox::Question, QStringLiteral("条码打印"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save | QMessageBox::Discard);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("保存"));
    }

    /// A printing system's own English leaves the clerk's text for 详细信息; names in quotes
    /// and single words stay.
    void systemTextStandsApart_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        // The colon goes together with the system's words, and a Chinese full stop closes what is
        // left.
        QTest::newRow("after a colon") << QStringLiteral("打印机“Label”拒绝了打印作业：Broken pipe")
                                       << QStringLiteral("打印机“Label”拒绝了打印作业。") << QStringLiteral("Broken pipe");
        // One Chinese reason remains, so the brackets stay and only the English reason and the
        // comma before it go.
        QTest::newRow("in a list of reasons")
            << QStringLiteral("打印机“Zebra”没有打印作业 7：打印系统中止了该作业（缺纸，Rendering completed）。")
            << QStringLiteral("打印机“Zebra”没有打印作业 7：打印系统中止了该作业（缺纸）。") << QStringLiteral("Rendering completed");
        // Nothing remains inside the brackets, so they go too. The printer's address stays because
        // it is in quotes.
        QTest::newRow("alone in brackets") << QStringLiteral("打印机“socket://127.0.0.1:9100”已停止（out of labels）。")
                                           << QStringLiteral("打印机“socket://127.0.0.1:9100”已停止。")
                                           << QStringLiteral("out of labels");
        QTest::newRow("a name of words in quotes") << QStringLiteral("打印机“Front Desk Printer”缺纸。")
                                                   << QStringLiteral("打印机“Front Desk Printer”缺纸。") << QString();
        QTest::newRow("single words") << QStringLiteral("已打印 3 张到 RawZpl，203 dpi，ZPL")
                                      << QStringLiteral("已打印 3 张到 RawZpl，203 dpi，ZPL") << QString();
        QTest::newRow("CUPS named") << QStringLiteral("CUPS 没有给出原因") << QStringLiteral("CUPS 没有给出原因") << QString();
    }

    void systemTextStandsApart()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, details);
        const ui::SplitMessage split = ui::splitSystemText(message);
        // One call must yield both halves; for the rows without system words the text comes back
        // unchanged and the details are empty.
        QCOMPARE(split.text, text);
        QCOMPARE(split.details, details);
    }

    /// The question before a reprint shows the count and the printer and waits for 打印:
    /// Enter prints on the printer given, except above 1,000 labels, where it cancels; with
    /// no printer given, 打印 waits until one is chosen.
    void aReprintWaitsForPrint_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("printsOnEnter");
        QTest::newRow("48 labels on the run's printer") << 48 << QStringLiteral("Counter2") << true;
        // The smallest count above the limit. The printer is given, so only the count can keep
        // Enter from printing.
        QTest::newRow("1,001 labels") << 1001 << QStringLiteral("Counter2") << false;
        QTest::newRow("no printer given") << 48 << QString() << false;
    }

    void aReprintWaitsForPrint()
    {
        QFETCH(int, labels);
        QFETCH(QString, given);
        QFETCH(bool, printsOnEnter);
        labels::PrintQuestion question;
        question.caption = QStringLiteral("重打整批");
        question.what = QStringLiteral("重打采购订单 CG-1 的 2 种货品。");
        question.labels = labels;
        question.printers = {QStringLiteral("Counter1"), QStringLiteral("Counter2")};
        // For the row without a printer this is empty, and the combo box must then show no choice
        // instead of falling back to the first printer.
        question.printer = given;
        question.offerToday = true;
        ui::PrintQuestionDialog dialog(question);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *what = dialog.findChild<QLabel *>(QStringLiteral("lblPrintWhat"));
        QVERIFY2(what->text().contains(QStringLiteral("共 %1 张标签").arg(labels)), qPrintable(what->text()));
        auto *printer = dialog.findChild<QComboBox *>(QStringLiteral("cbbPrintPrinter"));
        QCOMPARE(printer->currentText(), given);
        auto *print = dialog.findChild<QPushButton *>(QStringLiteral("btnPrintGo"));
        QCOMPARE(print->isEnabled(), !given.isEmpty());
        // The key goes to the widget that holds the focus, as from a keyboard, so this also tests
        // where the dialog puts the focus when it opens.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Not accepted covers two outcomes, a cancelled dialog and one that is still open; the
        // branch for an empty printer below tells them apart.
        QCOMPARE(dialog.result() == QDialog::Accepted, printsOnEnter);
        if (printsOnEnter) {
            QCOMPARE(dialog.answer().printer, given);
            // Today's data is offered but must not be chosen unless the clerk asks for it.
            QCOMPARE(dialog.answer().today, false);
            return;
        }
        // The row with 1,001 labels has a printer and ends here, with nothing more to check.
        if (given.isEmpty()) {
            // The clerk chooses the first printer and today's data, then presses 打印.
            QVERIFY(dialog.isVisible());
            printer->setFocus();
            // From no selection, one step down lands on the first entry, Counter1, and that choice
            // must enable the print button.
            QTest::keyClick(printer, Qt::Key_Down);
            QCOMPARE(printer->currentText(), QStringLiteral("Counter1"));
            QVERIFY(print->isEnabled());
            dialog.findChild<QRadioButton *>(QStringLiteral("rbPrintToday"))->click();
            QTest::mouseClick(print, Qt::LeftButton);
            // The cast gives both sides the type int, which QCOMPARE needs to compare them.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.answer().printer, QStringLiteral("Counter1"));
            QCOMPARE(dialog.answer().today, true);
        }
    }

    /// A failure box shows the clerk's text and its next steps; the system's words only after
    /// a press of 详细信息; Esc answers with the last step.
    void aFailureShowsTheSystemOnlyUnderDetails()
    {
        // The steps are numbered from 0, so the 3 expected from chosen() below is 关闭.
        ui::FailureDialog box(QStringLiteral("打印失败"), QStringLiteral("打印机“Zebra”没有打印作业 7。"),
                              QStringLiteral("Rendering completed"),
                              {QStringLiteral("重新打印"), QStringLiteral("换一台打印机"), QStringLiteral("打开打印机设置"),
                               QStringLiteral("关闭")},
                              3);
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *details = box.findChild<QPlainTextEdit *>(QStringLiteral("txtFailureDetails"));
        // The field exists from the start and is merely hidden, so it can be found before the
        // details are opened.
        QVERIFY(details && !details->isVisible());
        // findChildren() also returns hidden labels, so the system's words may not sit in any
        // label of the box.
        for (QLabel *label : box.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QStringLiteral("Rendering")), qPrintable(label->text()));
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("btnFailureDetails")), Qt::LeftButton);
        QVERIFY(details->isVisible());
        QCOMPARE(details->toPlainText(), QStringLiteral("Rendering completed"));
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(box.chosen(), 3);

        // With no system text there is no details button at all, and Enter answers with step 0,
        // 重试.
        ui::FailureDialog again(QStringLiteral("没有打印"), QStringLiteral("打印机“Stopped”已停止。"), QString(),
                                {QStringLiteral("重试"), QStringLiteral("关闭")}, 0);
        again.open();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(!again.findChild<QPushButton *>(QStringLiteral("btnFailureDetails")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(again.chosen(), 0);
    }

    void theErrorBoxEndsEachMessageOnce_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The stop follows the language at the end of the message: "." after English, "。" after
        // Chinese, and nothing where a stop, an exclamation mark or a blank already ends it.
        QTest::newRow("English") << QStringLiteral("Error: not a Hex String") << QStringLiteral("Error: not a Hex String.");
        QTest::newRow("English with its stop") << QStringLiteral("Unable to write.") << QStringLiteral("Unable to write.");
        QTest::newRow("ends in a blank") << QStringLiteral("x ") << QStringLiteral("x ");
        QTest::newRow("Chinese stop") << QStringLiteral("模板库“a”不存在。") << QStringLiteral("模板库“a”不存在。");
        QTest::newRow("Chinese exclamation") << QStringLiteral("没有连接到数据库！") << QStringLiteral("没有连接到数据库！");
        // The closing bracket is full-width, yet the words around it are English, so the bracket
        // alone must not bring a Chinese stop.
        QTest::newRow("closing bracket") << QStringLiteral("Error: not a Hex String（serverip）")
                                         << QStringLiteral("Error: not a Hex String（serverip）.");
        QTest::newRow("Chinese word") << QStringLiteral("内存不足") << QStringLiteral("内存不足。");
        // Most of this message is Chinese, but it ends in the driver's English, and the ending
        // decides.
        QTest::newRow("driver text last") << QStringLiteral("连接数据库失败。驱动程序报告：[x]file not found")
                                          << QStringLiteral("连接数据库失败。驱动程序报告：[x]file not found.");
    }

    void theErrorBoxEndsEachMessageOnce()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(data::withFullStop(message), shown);
    }

    /// Every English source text of the catalogue, as the clerk sees it with the translation
    /// loaded: Chinese, with every placeholder of the source kept.
    void everyMessageOfTheCatalogueIsChinese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("numerus");
        QFile ts(QStringLiteral(BARCODE_TS));
        QVERIFY2(ts.open(QIODevice::ReadOnly), BARCODE_TS);
        QXmlStreamReader xml(&ts);
        QString context;
        bool numerus = false;
        int english = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"name") {
                // In a translation file the name comes before the messages of its context, so the
                // value holds for every message up to the next name.
                context = xml.readElementText();
            } else if (xml.name() == u"message") {
                // The attribute sits on the message element, which opens before its source, so it
                // is already known when the row is added.
                numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
            } else if (xml.name() == u"source") {
                const QString source = xml.readElementText();
                // English, wholly or in part (an English sentence naming the table 模板).
                static const QRegularExpression words(QStringLiteral("[A-Za-z]+ [A-Za-z]+"));
                // Skips sources that contain Chinese unless two Latin words stand side by side in
                // them. A source with no Chinese is kept even when it is a single word.
                if (hasChinese(source) && !source.contains(words))
                    continue;
                ++english;
                QTest::addRow("%s: %s", qPrintable(context), qPrintable(source.left(60))) << context << source << numerus;
            }
        }
        // The loop also ends on malformed XML, so without this check a damaged catalogue would
        // just yield fewer rows.
        QVERIFY(!xml.hasError());
        // Guards against a catalogue that parses but gives hardly any rows, which would make the
        // test pass on nearly nothing.
        QVERIFY(english > 20);
    }

    void everyMessageOfTheCatalogueIsChinese()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(bool, numerus);
        // translate() takes raw pointers, so the encoded bytes are held in variables that live
        // through the call.
        const QByteArray c = context.toUtf8(), s = source.toUtf8();
        // A count of 2 selects a plural form and replaces %n; -1 means no count. Without a
        // translation the source itself comes back, so English left untranslated fails the check
        // for Chinese.
        const QString shown = QCoreApplication::translate(c.constData(), s.constData(), nullptr, numerus ? 2 : -1);
        // Names and numbers read the same in Chinese ("PDF", "100%").
        static const QRegularExpression neutral(QStringLiteral("^[A-Z0-9 %.-]*$"));
        // Only capitals, digits, blanks, percent signs, dots and hyphens are exempt; one
        // lower-case letter, as in "203 dpi", makes Chinese required.
        if (!neutral.match(source).hasMatch())
            QVERIFY2(hasChinese(shown), qPrintable(shown));
        QStringList expected = placeholders(source);
        QStringList kept = placeholders(shown);
        if (numerus) {
            // The count is filled in: "%n" is gone from both.
            expected.removeAll(QStringLiteral("%n"));
            kept.removeAll(QStringLiteral("%n"));
            // The count passed above must appear in the text, which shows that the translation did
            // not drop it.
            QVERIFY2(shown.contains(u'2'), qPrintable(shown));
        }
        QCOMPARE(kept, expected);
    }

    /// Failures of each layer as they reach the clerk: Chinese, naming the file, code page or
    /// barcode. (A driver's own text comes whole; the main window says before it, in Chinese,
    /// which server or account set failed.)
    void failuresSpeakChinese_data()
    {
        QTest::addColumn<std::function<void()>>("work");
        QTest::addColumn<QString>("named");
        // Static because the closures run after this function has returned; a local folder would
        // be deleted before they use it. They capture their paths by value for the same reason.
        static QTemporaryDir dir;

        const QString folder = dir.filePath(QStringLiteral("codepage")) + u'/';
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(testsupport::putFile(folder + QStringLiteral("install.ini"), "[install]\ncodepage=XYZ-1\n"));
        QTest::newRow("unknown code page") << std::function<void()>([folder] { data::InstallSettings::load(folder); })
                                           << QStringLiteral("XYZ-1");

        // This folder is never created, so the store has no file to open.
        const QString missing = dir.filePath(QStringLiteral("nowhere")) + u'/';
        QTest::newRow("template store missing")
            << std::function<void()>([missing] { labels::TemplateStore(data::templateStoreConnectionText(missing)).listNames(); })
            << QStringLiteral("barcode.mdb");

        // The first twelve digits sum to 26 + 3 × 34 = 128 with the EAN weights, which calls for
        // check digit 2, but the code ends in 0.
        QTest::newRow("wrong check digit")
            << std::function<void()>([] { labels::encodeBarcode(QStringLiteral("ean13"), QStringLiteral("6901234567890")); })
            << QStringLiteral("6901234567890");

        // No name is expected here: every message contains an empty string, so only the language
        // of this one is tested.
        QTest::newRow("query without connection") << std::function<void()>([] {
            data::Query query;
            query.setSql(QStringLiteral("select 1"));
            query.open();
        }) << QString();

        // The folder "gone" does not exist, so the file cannot be created in it.
        const QString ini = dir.filePath(QStringLiteral("gone/system.ini"));
        QTest::newRow("settings cannot be written") << std::function<void()>([ini] {
            data::IniFile(ini).writeText(QStringLiteral("db"), QStringLiteral("name"), QStringLiteral("x"));
        }) << ini;

        // A system database without the suite's account-set table.
        const QString system = dir.filePath(QStringLiteral("other.db"));
        // The database is created first with an unrelated table, so that the connection opens and
        // the failure comes from reading the account sets. An empty result means that the
        // statement ran without an error.
        QCOMPARE(testsupport::sqliteExec(system, QStringLiteral("create table other(x text);")), QString());
        QTest::newRow("no account-set table") << std::function<void()>([system] {
            data::Connection connection;
            connection.setConnectionText(QStringLiteral("Driver=SQLite3;Database=%1;NoCreat=1;").arg(system));
            connection.open();
            data::Query query(&connection);
            data::readAccountSets(query);
        }) << QStringLiteral("accset");

        // A stored template whose label has no width.
        const QString store = dir.filePath(QStringLiteral("store/"));
        QVERIFY(QDir().mkpath(store));
        // Works on a copy, so the broken template never reaches the store beside the test program.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"),
                            store + QStringLiteral("barcode.mdb")));
        const QString storeText = data::templateStoreConnectionText(store);
        labels::Template broken;
        // Gives the width a known value, so that its exact text can be found and replaced in the
        // next step.
        broken.layout.labelWidth = 40;
        QString text = labels::templateToText(broken);
        text.replace(QStringLiteral("\"labelWidth\": 40"), QStringLiteral("\"labelWidth\": -1"));
        // If the written form of the width changed, the replacement would match nothing and a
        // sound template would be stored; this check is meant to notice that.
        QVERIFY(text.contains(QStringLiteral("-1")));
        labels::TemplateStore(storeText).addTemplate(QStringLiteral("坏模板"), text);
        // The request is otherwise complete: one row, selected by index 0, whose cells all read
        // A001, and one copy. The output step does nothing, so the test needs no printer.
        QTest::newRow("template cannot be loaded") << std::function<void()>([storeText] {
            labels::TLabelReport report;
            labels::PrintRequest request;
            request.rowCount = 1;
            request.rowIndexes = {0};
            request.cell = [](int, int) { return QStringLiteral("A001"); };
            request.templateName = QStringLiteral("坏模板");
            request.copiesText = QStringLiteral("1");
            request.output = [](labels::TLabelReport &) {};
            labels::runPrint(report, labels::TemplateStore(storeText), request);
        }) << QStringLiteral("坏模板");

        // None of the folders on this path exist, so the export cannot create its file.
        const QString pdf = dir.filePath(QStringLiteral("no/such/folder/labels.pdf"));
        QTest::newRow("PDF cannot be written") << std::function<void()>([pdf] {
            labels::TLabelReport report;
            report.exportPdf(pdf);
        }) << pdf;
    }

    void failuresSpeakChinese()
    {
        QFETCH(std::function<void()>, work);
        QFETCH(QString, named);
        const QString message = failureOf(work);
        // An empty message means that the closure threw nothing, which would otherwise show up as
        // a confusing language failure below.
        QVERIFY2(!message.isEmpty(), "nothing failed");
        QVERIFY_CHINESE_FIRST(message);
        QVERIFY2(message.contains(named), qPrintable(message));
    }
};

BARCODE_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
