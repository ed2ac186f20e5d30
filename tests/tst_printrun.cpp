// The print run on real template stores and the real engine: which records it appends and
// with what, its refusals and failures, and the information box in preview and print output.
#include "labels/PrintRun.h"

#include "StoreFixture.h"
#include "data/CredentialCipher.h"
#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "labels/Barcode.h"
#include "labels/BarcodeCheck.h"
#include "labels/LabelReport.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "printing/ReportPrinting.h"
#include "testsupport/QtPrinting.h"
#include "testsupport/ScriptedDialogs.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using GoodsRow = std::array<QString, 13>;

namespace {

// Tests slice this list by position: the first seven entries end with 条码 and 厂家, and the five
// wholesale prices close it. It has twelve names against the thirteen columns of a GoodsRow;
// column 2, 红茶 in the sample goods, matches none of them.
const QStringList allFields{
    QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
    QStringLiteral("销售价"), QStringLiteral("条码"), QStringLiteral("厂家"),
    QStringLiteral("一级批发价"), QStringLiteral("二级批发价"), QStringLiteral("三级批发价"),
    QStringLiteral("四级批发价"), QStringLiteral("五级批发价")};

/// A label of 6 × 4 cm on a paper of its size: the code and name as text, optionally a
/// barcode of the field 条码.
QString templateText(const QStringList &fields, const QString &barcodeSymbology = QString())
{
    labels::Template t;
    t.unit = labels::Unit::Centimetre;
    t.paper.name = QStringLiteral("Custom");
    t.paper.width = 6;
    t.paper.height = 4;
    t.layout.labelWidth = 6;
    t.layout.labelHeight = 4;
    // The declared fields are independent of the controls: the text control uses just 编码, yet a
    // run fills records for the fields listed here, which is what the record tests compare.
    t.fields = fields;
    labels::Control text;
    text.kind = labels::ControlKind::MergeText;
    text.left = 0.2;
    text.top = 0.2;
    text.width = 5.6;
    text.height = 1;
    // The fixed prefix makes the merged text easy to find in an extracted PDF: the goods A1 must
    // come out as CODEA1.
    text.text = QStringLiteral("CODE[#编码#]");
    t.controls << text;
    if (!barcodeSymbology.isEmpty()) {
        labels::Control barcode;
        barcode.kind = labels::ControlKind::Barcode;
        barcode.field = QStringLiteral("条码");
        barcode.symbology = barcodeSymbology;
        // The barcode starts at 1.3 cm, below the text that ends at 0.2 + 1 = 1.2 cm, and ends at
        // 3.3 cm, so it stays inside the 4 cm label.
        barcode.left = 0.5;
        barcode.top = 1.3;
        barcode.width = 5;
        barcode.height = 2;
        t.controls << barcode;
    }
    return labels::templateToText(t);
}

// Builds one row in goods column order, with the barcode at index 7 and the five wholesale prices
// at 8 to 12. Several values carry blanks on purpose, so trimming shows. The default barcode has a
// correct EAN-13 check digit: 26 + 3 × 34 = 128, which needs 2 to reach 130.
GoodsRow goods(const QString &code, const QString &barcode = QStringLiteral("6901234567892"))
{
    return {code, QStringLiteral(" 冰红茶 "), QStringLiteral("红茶"), QStringLiteral(" 500ml "),
            QStringLiteral(" 瓶 "), QStringLiteral("3.00"), QStringLiteral(" 康师傅 "), barcode,
            QStringLiteral("2.50"), QStringLiteral("2.40"), QStringLiteral("2.30"),
            QStringLiteral("2.20"), QStringLiteral("2.10")};
}

// Extracts the text of a PDF with the external program pdftotext, where "-" sends the result to
// standard output. A missing program, a run over 30 seconds or a nonzero exit gives a marker text
// instead. That marker would satisfy a check that something is absent, so callers first check for
// text that must be present.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test changes the rows or stores a further template, builds a request and passes it to
// runPrint with a fresh store object. Results arrive in two ways: an empty list or an unknown
// template comes back as a PrintOutcome, while bad copies, too many labels, an unreadable template
// or a bad barcode arrive as a thrown data::Failure. Many tests also check the record count and
// m_outputs, to show how far a refused run got.
class TestPrintRun : public QObject
{
    Q_OBJECT

private:
    // Declared before m_file, and members are destroyed in reverse order, so at the end the store
    // file object goes before its directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<storefixture::StoreFile> m_file;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // Registered by address in init(), so it has to be a member that outlives the single test.
    labels::JobPrintPath m_printPath;
    // The cell callback of a request reads these rows through this at the time of the call, not
    // from a copy.
    std::vector<GoodsRow> m_rows;
    // Raised by the default output callback of request(); a test that sets its own output leaves
    // it at 0.
    int m_outputs = 0;

    /// A request over m_rows for the template "价签", which only counts its outputs.
    labels::PrintRequest request(const QVector<int> &rowIndexes, const QString &copies)
    {
        labels::PrintRequest r;
        // Taken once, here, unlike the cells, which are read later. A test that changes the number
        // of rows must do so before it calls request().
        r.rowCount = int(m_rows.size());
        // The column is not range-checked, and a row ends at index 12. Tests that use the quantity
        // column 13 therefore replace this callback.
        r.cell = [this](int row, int column) { return m_rows[size_t(row)][size_t(column)]; };
        r.rowIndexes = rowIndexes;
        r.templateName = QStringLiteral("价签");
        r.copiesText = copies;
        // With an output set, the run hands the finished report to it; a test that wants the
        // preview or print dialog sets it to null.
        r.output = [this](labels::TLabelReport &) { ++m_outputs; };
        return r;
    }

    // Makes a new store from the connection text on each call, so a test can insert templates, or
    // remove the file, right up to the run.
    labels::TemplateStore store() const { return labels::TemplateStore(m_file->connectionText()); }

    // Lists 编码 of each record in record order, one entry per label, so both the number of copies
    // and their order can be compared at once.
    QStringList codes(labels::TLabelReport &report) const
    {
        QStringList result;
        for (const labels::Record &record : report.DetailGrid().Recordset().records())
            result << record.value(QStringLiteral("编码"));
        return result;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so templates,
    // rows, shown dialogs and the counter from one case do not reach the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_file = std::make_unique<storefixture::StoreFile>(m_dir->path());
        m_file->insert(QStringLiteral("价签"), templateText(allFields));
        m_dialogs.reset();  // uninstalls the previous test's seam before the next installs itself
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
        labels::setReportPrintPath(&m_printPath);
        m_rows = {goods(QStringLiteral("A1")), goods(QStringLiteral("B2")), goods(QStringLiteral("C3"))};
        m_outputs = 0;
    }

    // Rows 0 and 2 with three copies must give A1 three times and then C3 three times, not A1, C3
    // in turn. The output is called once for the whole run, not once per row or copy.
    void copiesAreGroupedByRowInListOrder()
    {
        labels::TLabelReport report;
        QCOMPARE(labels::runPrint(report, store(), request({0, 2}, QStringLiteral("3"))), labels::PrintOutcome::Done);
        QCOMPARE(codes(report), QStringList({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("A1"),
                                             QStringLiteral("C3"), QStringLiteral("C3"), QStringLiteral("C3")}));
        QCOMPARE(m_outputs, 1);
    }

    // Qt Test pairs this function with the test of the same name without _data, which then runs
    // once per row.
    void fieldsAreFilledAsTheTemplateDeclares_data()
    {
        QTest::addColumn<QStringList>("declared");
        QTest::newRow("all twelve") << allFields;
        QTest::newRow("barcode, no wholesale prices") << allFields.mid(0, 7);
        // The first five fields stop before 条码, so adding 厂家 gives a list with a gap where the
        // barcode was.
        QTest::newRow("no barcode") << (QStringList(allFields.mid(0, 5)) << QStringLiteral("厂家"));
        // 备注 is declared here but has no value in the goods, and 名称 is left out; neither may
        // appear in the record.
        QTest::newRow("without an always-filled field")
            << QStringList({QStringLiteral("编码"), QStringLiteral("销售价"), QStringLiteral("备注")});
    }

    void fieldsAreFilledAsTheTemplateDeclares()
    {
        QFETCH(QStringList, declared);
        // Stored under a name of its own, because init() has already stored 价签 with all twelve
        // fields.
        m_file->insert(QStringLiteral("字段"), templateText(declared));
        // The blanks differ by column to pin down the trimming: a tab, plain spaces, and an
        // ideographic space (U+3000) at the end of the specification.
        m_rows = {{QStringLiteral("  G-01\t"), QStringLiteral(" 冰红茶 "), QStringLiteral("红茶"),
                   QStringLiteral(" 500ml\u3000"), QStringLiteral(" 瓶 "), QStringLiteral("1,234.50"),
                   QStringLiteral(" 康师傅 "), QStringLiteral(" 6901234567892 "), QStringLiteral("2.50 "),
                   QStringLiteral("2.40"), QStringLiteral("0.00"), QStringLiteral("-1.00"), QStringLiteral("")}};
        // Code, name, barcode and maker lose the blanks at both ends. The specification loses its
        // leading space but keeps the trailing U+3000, so QString::trimmed(), which strips that
        // character too, would not give this result. Unit and prices pass unchanged: " 瓶 " and
        // "2.50 " keep their spaces, and the thousands separator, zero, negative and empty prices
        // stay as text.
        const labels::Record wanted{
            {QStringLiteral("编码"), QStringLiteral("G-01")},
            {QStringLiteral("名称"), QStringLiteral("冰红茶")},
            {QStringLiteral("规格"), QStringLiteral("500ml\u3000")},
            {QStringLiteral("单位"), QStringLiteral(" 瓶 ")},
            {QStringLiteral("销售价"), QStringLiteral("1,234.50")},
            {QStringLiteral("条码"), QStringLiteral("6901234567892")},
            {QStringLiteral("厂家"), QStringLiteral("康师傅")},
            {QStringLiteral("一级批发价"), QStringLiteral("2.50 ")},
            {QStringLiteral("二级批发价"), QStringLiteral("2.40")},
            {QStringLiteral("三级批发价"), QStringLiteral("0.00")},
            {QStringLiteral("四级批发价"), QStringLiteral("-1.00")},
            {QStringLiteral("五级批发价"), QStringLiteral("")}};

        labels::TLabelReport report;
        labels::PrintRequest r = request({0}, QStringLiteral("1"));
        r.templateName = QStringLiteral("字段");
        labels::runPrint(report, store(), r);

        QCOMPARE(report.DetailGrid().Recordset().recordCount(), 1);
        const labels::Record &record = report.DetailGrid().Recordset().record(0);
        // The expected record is the overlap of declared and known fields, compared as a whole. An
        // extra key in the record therefore fails the test just as a missing one does.
        labels::Record expected;
        for (const QString &field : declared)
            if (wanted.contains(field))
                expected.insert(field, wanted.value(field));
        QCOMPARE(record, expected);
    }

    void copiesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("copies");
        QTest::newRow("plain") << QStringLiteral("12") << true << 12;
        QTest::newRow("signs") << QStringLiteral("+2") << true << 2;
        // A negative number is valid text at this stage; the run itself later treats it as no
        // labels.
        QTest::newRow("negative") << QStringLiteral("-3") << true << -3;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7;
        // The bounds are those of a 32-bit int: -2147483648 is still accepted, while 2147483648,
        // one above the maximum, is refused below.
        QTest::newRow("int range") << QStringLiteral("-2147483648") << true << std::numeric_limits<int>::min();
        QTest::newRow("empty") << QString() << false << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << false << 0;
        QTest::newRow("fraction") << QStringLiteral("1.5") << false << 0;
        QTest::newRow("sign only") << QStringLiteral("-") << false << 0;
        QTest::newRow("blank after") << QStringLiteral("3 ") << false << 0;
        QTest::newRow("full-width digit") << QStringLiteral("３") << false << 0;
        QTest::newRow("too large") << QStringLiteral("2147483648") << false << 0;
    }

    void copiesText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, copies);
        try {
            QCOMPARE(labels::copiesFromText(text), copies);
            // Needed because refused rows carry 0 in the copies column: a parser that returned 0
            // for "abc" instead of throwing would pass the comparison above.
            QVERIFY(valid);
        } catch (const data::Failure &failure) {
            QVERIFY2(!valid, qPrintable(failure.message()));
            QCOMPARE(failure.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    /// 按订单数量: each row printed as often as its order line's quantity, in column 13; a
    /// quantity that is no whole number of at least 0 refuses the run, naming every such row.
    void copiesFromOrderQuantities_data()
    {
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("printed");  // empty: refused
        QTest::addColumn<QStringList>("named");
        // "3.0000" counts as the whole number 3 and "0" prints nothing, so the labels are two of
        // A1, none of B2 and three of C3.
        QTest::newRow("whole numbers, as the server writes them")
            << QStringList{"2", "0", "3.0000"} << QStringList{"A1", "A1", "C3", "C3", "C3"} << QStringList{};
        // One bad quantity refuses the whole run, including A1 with its valid 2, and the message
        // has to name both bad rows with their values.
        QTest::newRow("a fraction and a negative quantity")
            << QStringList{"2", "1.5", "-1"} << QStringList{} << QStringList{"B2", "1.5", "C3", "-1"};
        QTest::newRow("no quantity") << QStringList{"1", "", "1"} << QStringList{} << QStringList{"B2"};
        QTest::newRow("not a number") << QStringList{"x", "1", "1"} << QStringList{} << QStringList{"A1", "x"};
    }

    void copiesFromOrderQuantities()
    {
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, named);
        // The copies text is deliberately no number. Had the run parsed it in spite of the
        // quantity column, it would have been refused.
        labels::PrintRequest r = request({0, 1, 2}, QStringLiteral("not read"));
        // The quantity sits in the column just after the goods columns, which the replaced cell
        // callback below answers from the test data.
        r.copiesColumn = data::goodsColumnCount;
        r.cell = [this, quantities](int row, int column) {
            return column == data::goodsColumnCount ? quantities.at(row) : QString(m_rows[size_t(row)][size_t(column)]);
        };
        labels::TLabelReport report;
        try {
            QCOMPARE(labels::runPrint(report, store(), r), labels::PrintOutcome::Done);
            // Reached when the run was not refused, so a data row with an empty printed list,
            // meaning a refusal, fails here.
            QVERIFY(!printed.isEmpty());
            QCOMPARE(codes(report), printed);
        } catch (const data::Failure &failure) {
            QVERIFY2(printed.isEmpty(), qPrintable(failure.message()));
            QVERIFY(failure.isRefusal());
            for (const QString &part : named)
                QVERIFY2(failure.message().contains(part), qPrintable(failure.message()));
            // The quantities of all rows have to be checked before the first record is appended;
            // otherwise the two labels of A1 would already be in the report.
            QCOMPARE(report.DetailGrid().Recordset().recordCount(), 0);
            QCOMPARE(m_outputs, 0);
        }
    }

    /// The barcode check before a run by order quantities names the goods whose barcode fails,
    /// whatever their quantities (none, or several labels of the goods before it).
    void barcodeCheckWithOrderQuantities()
    {
        m_file->insert(QStringLiteral("条码签"), templateText(allFields, QStringLiteral("ean13")));
        m_rows[1] = goods(QStringLiteral("B2"), QStringLiteral("6901234567890"));  // wrong check digit
        // A1 has three labels and B2 none, so a check that counted labels instead of rows would
        // report another position than row 1, or miss B2 altogether.
        const QStringList quantities{"3", "0", "2"};
        labels::PrintRequest r = request({0, 1, 2}, QString());
        r.templateName = QStringLiteral("条码签");
        r.copiesColumn = data::goodsColumnCount;
        r.cell = [this, quantities](int row, int column) {
            return column == data::goodsColumnCount ? quantities.at(row) : QString(m_rows[size_t(row)][size_t(column)]);
        };
        labels::TLabelReport report;
        const QVector<labels::UnencodableRow> bad = labels::findUnencodableRows(report, store(), r);
        QCOMPARE(bad.size(), 1);
        QCOMPARE(bad.first().row, 1);
        // Takes row 1 out of the request and leaves rows 0 and 2 with their own quantities, 3 and
        // 2, which gives the five labels compared below.
        const labels::PrintRequest rest = labels::withoutRows(r, bad);
        QCOMPARE(labels::runPrint(report, store(), rest), labels::PrintOutcome::Done);
        QCOMPARE(codes(report), QStringList({"A1", "A1", "A1", "C3", "C3"}));
    }

    /// A barcode holding a NUL or another control character (binary data read as text, a
    /// damaged record) is refused before any barcode is made, naming the goods and the field,
    /// even where Code 128 could carry it.
    void barcodeWithControlCharactersRefused()
    {
        m_file->insert(QStringLiteral("条码签"), templateText(allFields, QStringLiteral("auto")));
        // The NUL is joined as a QChar in the middle of the text, so digits stand on both sides of
        // it.
        m_rows[1] = goods(QStringLiteral("B2"), QStringLiteral("69") + QChar(u'\0') + QStringLiteral("01"));
        // The literal is split after \x1b because a hex escape takes in all hex digits that
        // follow, and C and D are hex digits.
        m_rows[2] = goods(QStringLiteral("C3"), QStringLiteral("AB\x1b") + QStringLiteral("CD"));
        labels::PrintRequest r = request({0, 1, 2}, QStringLiteral("1"));
        r.templateName = QStringLiteral("条码签");
        labels::TLabelReport report;
        const QVector<labels::UnencodableRow> bad = labels::findUnencodableRows(report, store(), r);
        // A1 keeps its valid barcode and is not reported; the two bad rows come back in list
        // order, each with its own reason.
        QCOMPARE(bad.size(), 2);
        QCOMPARE(bad.at(0).row, 1);
        QVERIFY2(bad.at(0).goods.contains(QStringLiteral("B2")), qPrintable(bad.at(0).goods));
        QVERIFY2(bad.at(0).reason.contains(QStringLiteral("U+0000")), qPrintable(bad.at(0).reason));
        QVERIFY2(bad.at(0).reason.contains(QStringLiteral("条码")), qPrintable(bad.at(0).reason));
        QCOMPARE(bad.at(1).row, 2);
        QVERIFY2(bad.at(1).reason.contains(QStringLiteral("U+001b")), qPrintable(bad.at(1).reason));
        // Printed anyway, the encoder refuses it too: no label carries it as Code 128.
        QVERIFY_THROWS_EXCEPTION(data::Failure, labels::encodeBarcode(QStringLiteral("code128"), m_rows[1][7]));
    }

    // Fixes the order of steps in a run: the template is loaded into the report first, then the
    // copies text is read. After the refusal the report therefore holds the fields of 价签, but no
    // record, and the output was not called.
    void badCopiesStopAfterTheTemplateIsLoaded()
    {
        labels::TLabelReport report;
        try {
            labels::runPrint(report, store(), request({0, 1}, QStringLiteral("1.5")));
            QFAIL("a fraction was taken as copies");
        } catch (const data::Failure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("'1.5' is not a valid integer value"));
        }
        QCOMPARE(report.definition().fields, allFields);
        QCOMPARE(report.DetailGrid().Recordset().recordCount(), 0);
        QCOMPARE(m_outputs, 0);
    }

    void noCopiesStillOpenThePreviewOrPrintDialog_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero, preview") << QStringLiteral("0") << QVector<int>{0, 1} << true << QStringLiteral("preview");
        QTest::newRow("negative, print dialog") << QStringLiteral("-2") << QVector<int>{0, 1} << false << QStringLiteral("print");
        // The list still has three rows here and just the selection is empty, so this is not the
        // NoRows refusal, which depends on rowCount being 0.
        QTest::newRow("no row selected") << QStringLiteral("3") << QVector<int>{} << true << QStringLiteral("preview");
    }

    void noCopiesStillOpenThePreviewOrPrintDialog()
    {
        QFETCH(QString, copies);
        QFETCH(QVector<int>, rows);
        QFETCH(bool, preview);
        QFETCH(QString, shown);
        labels::TLabelReport report;
        labels::PrintRequest r = request(rows, copies);
        // Without an output callback the run opens a dialog, chosen by preview. The scripted
        // dialogs record it, so the test can check that exactly one appeared and of which kind,
        // even though the report has no records.
        r.output = nullptr;
        r.preview = preview;
        QCOMPARE(labels::runPrint(report, store(), r), labels::PrintOutcome::Done);
        QCOMPARE(report.DetailGrid().Recordset().recordCount(), 0);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.first().kind, shown);
    }

    void tooManyLabelsAreRefusedBeforeAnyRecord()
    {
        labels::TLabelReport report;
        // Each of the two rows stays within the limit for ordinary limits, but their sum does not:
        // with a limit of 1000 this gives 501 copies, and 2 × 501 = 1002. The total has to be
        // checked, not the copies per row.
        const QString copies = QString::number(labels::TLabelReport::maxRecords / 2 + 1);
        try {
            labels::runPrint(report, store(), request({0, 1}, copies));
            QFAIL("the run took more labels than one run takes");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QString::number(labels::TLabelReport::maxRecords)),
                     qPrintable(failure.message()));
        }
        QCOMPARE(report.DetailGrid().Recordset().recordCount(), 0);
        QCOMPARE(m_outputs, 0);
    }

    void emptyListIsRefusedWithoutTouchingTheStore()
    {
        // With the store file gone and "abc" as copies, going on to either step would cause a
        // failure. Getting NoRows back shows that the empty list is checked before both.
        QVERIFY(QFile::remove(m_file->path()));
        labels::TLabelReport report;
        labels::PrintRequest r = request({}, QStringLiteral("abc"));
        // request() took the row count from m_rows, which still holds three rows, so it is set to
        // 0 by hand.
        r.rowCount = 0;
        QCOMPARE(labels::runPrint(report, store(), r), labels::PrintOutcome::NoRows);
        QCOMPARE(labels::printRefusalText(labels::PrintOutcome::NoRows), QStringLiteral("没有货品数据！"));
        QCOMPARE(m_outputs, 0);
    }

    void unknownTemplateLeavesTheReportAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("none chosen") << QString();
        QTest::newRow("deleted") << QStringLiteral("旧价签");
        // Template names must match exactly: 价签 exists in the store, but the same name with a
        // blank after it does not find it.
        QTest::newRow("trailing blank") << QStringLiteral("价签 ");
    }

    void unknownTemplateLeavesTheReportAsItWas()
    {
        QFETCH(QString, name);
        labels::TLabelReport report;
        // The report starts with a template of one field, unlike the stored one with twelve, so
        // any replacement during the refused run would show in the comparison.
        QVERIFY(report.LoadFromStr(templateText({QStringLiteral("编码")})));
        const labels::Template before = report.definition();
        labels::PrintRequest r = request({0}, QStringLiteral("1"));
        r.templateName = name;
        QCOMPARE(labels::runPrint(report, store(), r), labels::PrintOutcome::NoTemplate);
        QCOMPARE(labels::printRefusalText(labels::PrintOutcome::NoTemplate), QStringLiteral("报表模板没有定义！"));
        QVERIFY(report.definition() == before);
        QCOMPARE(m_outputs, 0);
    }

    void unreadableTemplateIsRefusedNamingIt()
    {
        // The JSON breaks off after its first member, so the store can return the text but the
        // report cannot parse it.
        m_file->insert(QStringLiteral("坏模板"), QStringLiteral("{\"format\": \"barcode-label-template\", "));
        labels::TLabelReport report;
        labels::PrintRequest r = request({0}, QStringLiteral("1"));
        r.templateName = QStringLiteral("坏模板");
        try {
            labels::runPrint(report, store(), r);
            QFAIL("an unreadable template was printed");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("坏模板")), qPrintable(failure.message()));
            // The message must also carry the parser's own error. The check that this error is not
            // empty matters, since contains() is true for an empty string.
            QVERIFY2(failure.message().contains(report.lastError()) && !report.lastError().isEmpty(),
                     qPrintable(failure.message()));
        }
        QCOMPARE(m_outputs, 0);
    }

    void barcodeThatCannotBeEncodedExportsNothing()
    {
        m_file->insert(QStringLiteral("EAN"), templateText(allFields, QStringLiteral("ean13")));
        // The first goods stay valid and the second fail, so the export must leave no file behind
        // even though one label could have been drawn.
        m_rows[1] = goods(QStringLiteral("B2"), QStringLiteral("6901234567890"));
        const QString pdf = m_dir->filePath(QStringLiteral("labels.pdf"));
        labels::TLabelReport report;
        labels::PrintRequest r = request({0, 1}, QStringLiteral("1"));
        r.templateName = QStringLiteral("EAN");
        // The output writes a real PDF, so the file check at the end tests the export itself and
        // not just a counter.
        r.output = [&pdf](labels::TLabelReport &rep) { rep.exportPdf(pdf); };
        try {
            labels::runPrint(report, store(), r);
            QFAIL("a wrong check digit was printed");
        } catch (const data::Failure &failure) {
            QVERIFY2(failure.message().contains(QStringLiteral("6901234567890")), qPrintable(failure.message()));
        }
        QVERIFY(!QFile::exists(pdf));
    }

    void informationBoxShowsInPreviewOutputOnly()
    {
        const QString notice = QStringLiteral("此行仅在预览中显示，打印时不出现");
        // The lambda connected below holds this by reference; being declared before the report, it
        // is also destroyed after it.
        const data::CredentialCipher cipher;
        QCOMPARE(cipher.decipher(labels::infoBoxCipherText()), notice);

        labels::TLabelReport report;
        // Both handlers are connected before the run: the first adds the box when a generation
        // initialises, the second hides it while sections are formatted for printing.
        connect(&report, &labels::TLabelReport::OnInitialize, &report,
                [&report, &cipher] { labels::addInfoBox(report, cipher); });
        connect(&report, &labels::TLabelReport::OnSectionFormat, &report,
                [&report](labels::LabelSection *) { labels::hideInfoBoxWhenPrinting(report); });

        const QString exported = m_dir->filePath(QStringLiteral("export.pdf"));
        const QString printed = m_dir->filePath(QStringLiteral("printed.pdf"));
        labels::PrintRequest r = request({0}, QStringLiteral("1"));
        // The same report is exported and then printed within one run, so the box must show in the
        // first file and be hidden in the second, without a new template load in between.
        r.output = [&](labels::TLabelReport &rep) {
            rep.exportPdf(exported);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            testsupport::printThroughQt(rep, &printer);
        };
        labels::runPrint(report, store(), r);

        const QString exportText = pdfText(exported);
        QVERIFY2(exportText.contains(QStringLiteral("CODEA1")), qPrintable(exportText));
        QVERIFY2(exportText.contains(notice), qPrintable(exportText));
        const QString printText = pdfText(printed);
        QVERIFY2(printText.contains(QStringLiteral("CODEA1")), qPrintable(printText));
        // Searches for a two-character piece of the notice, so a box that is cut short or wrapped
        // over lines is more likely to be noticed. The check for CODEA1 just above rules out an
        // empty page or a failed text extraction.
        QVERIFY2(!printText.contains(QStringLiteral("预览")), qPrintable(printText));
        // The box belongs to one generation; the template in the report does not keep it.
        QVERIFY(!report.ControlByName(QStringLiteral("InfoBox")));
    }
};

// The Q_OBJECT class is defined in this source file, so the code generated by moc has to be
// included after it.
QTEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
