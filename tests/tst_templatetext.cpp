/*
 * Checks that a label template survives being written as JSON text and read back, and that text
 * which breaks a rule is refused with an error naming the place. Templates go through
 * templateToText() and templateFromText(), and also through TLabelReport, which has to give the
 * same result. Most bad inputs start as the text of the first standard template: a helper parses
 * it, changes the JSON and writes it out again. Each such row pairs its text with a fragment of
 * the expected error, which malformed() or oversizedInput() then looks for. Several rows thus
 * depend on that template's controls, fields and sheet.
 */
#include "labels/TemplateText.h"

#include "labels/LabelReport.h"
#include "labels/StandardTemplates.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

using labels::Template;

// Lets a Template be held in a test data column and fetched again. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(labels::Template)

namespace {

// A real PNG, made in memory. It has to come out the same on each call, since storedForm()
// compares a stored picture with a new call, and pngClaiming() relies on its header layout.
QByteArray pngBytes()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The checksum that PNG puts after each chunk: reflected polynomial, all bits set at the start and
// inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed. Without the cast, a byte above 0x7F would be widened with ones and
        // spoil the upper bits.
        crc ^= quint8(byte);
        // Subtracting the low bit from 0 gives all ones when it is set and 0 when it is not, so
        // the polynomial is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// A small PNG whose header claims @p width × @p height pixels, with @p tag making it distinct:
/// what a reader sees before it decodes anything.
QByteArray pngClaiming(quint32 width, quint32 height, char tag = 0)
{
    QByteArray bytes = pngBytes();
    // The 8-byte signature and the length and type of the first chunk fill bytes 0 to 15. Width
    // and height follow at 16 and 20, highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk's 4 type bytes and 13 data bytes, hence 17 from offset 12, and
    // is stored right behind them at 29. Left unchanged, it would make the header count as
    // damaged.
    const quint32 crc = crc32(bytes.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char(crc >> (24 - 8 * i));
    // The extra byte comes after the end of the picture. It makes the bytes differ without
    // changing what the header says.
    return bytes + QByteArray(1, tag);
}

/// A template that sets every member away from its default.
Template everyMember()
{
    // A member left at its default would pass the round trip even if it were not written at all.
    Template t;
    t.unit = labels::Unit::Inch;
    t.paper = {QStringLiteral("Custom"), 4.25, 6.5, true, 0.125, 0.25, 0.375, 0.5};
    t.layout = {1.5, 0.75, 2, 3, 0.0625, 0.1, 4};
    t.fields = QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("note")};
    t.printer = {true, QStringLiteral("tspl")};
    // One control for each kind code from 1 to 8, so a control's index is its code less 1.
    // storedForm() finds its controls by this.
    for (int code = 1; code <= 8; ++code) {
        labels::Control c;
        c.kind = labels::ControlKind(code);
        c.name = QStringLiteral("控件%1").arg(code);
        // Negative positions are valid, unlike negative sizes.
        c.left = -0.1 * code;
        // A third needs all the digits of a double, so a writer that rounds would fail the
        // comparison.
        c.top = 0.3333333333333333 * code;
        // Kind code 1 gets the width 0, which the round trip shows to be accepted there; the other
        // kinds get a positive width.
        c.width = code == 1 ? 0 : 0.7;
        c.height = 0.2;
        c.visible = code % 2 == 0;
        c.color = 0x123456;
        c.layer = code % 2;
        c.text = QStringLiteral("价格 [#销售价#] \"quoted\"\n第二行");
        c.field = QStringLiteral("名称");
        c.font = {QStringLiteral("DejaVu Serif"), 7.5, true, true};
        c.textAlign = labels::AlignRight | labels::AlignBottom;
        c.wordWrap = true;
        c.shrinkToFit = true;
        c.lineWidth = 0.45;
        c.filled = true;
        c.fillColor = 0xABCDEF;
        c.symbology = QStringLiteral("qr");
        c.showText = false;
        c.keepAspect = false;
        if (c.kind == labels::ControlKind::Image)
            c.image = pngBytes();
        t.controls.append(c);
        // The floating list is in the reverse order, so mixing up the two lists would show.
        t.floating.prepend(c);
    }
    return t;
}

/// The text of the standard template with one change made to its JSON.
QString editedText(const std::function<void(QJsonObject &)> &edit)
{
    // Starting from a valid text means that the edit alone can cause the error a row expects.
    QJsonObject root =
        QJsonDocument::fromJson(labels::templateToText(labels::standardTemplates().first().second).toUtf8())
            .object();
    edit(root);
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// Replaces all controls with one control per picture, so the index in an error is the picture's
// place in the list. The name is there because picture errors quote it, and the kind is given by
// its code alone.
QString withPictures(const QList<QByteArray> &pictures)
{
    return editedText([&pictures](QJsonObject &r) {
        QJsonArray controls;
        for (const QByteArray &picture : pictures)
            controls.append(QJsonObject{{QStringLiteral("kindCode"), 8},
                                        {QStringLiteral("name"), QStringLiteral("商标")},
                                        {QStringLiteral("image"), QString::fromLatin1(picture.toBase64())}});
        r.insert(QStringLiteral("controls"), controls);
    });
}

// QJsonObject and QJsonArray hand out copies, so the changed control goes back into the array and
// the array back into the root. The index must be that of an existing control, as replace()
// requires.
void setControlMember(QJsonObject &root, int index, const QString &member, const QJsonValue &value)
{
    QJsonArray controls = root.value(QStringLiteral("controls")).toArray();
    QJsonObject control = controls.at(index).toObject();
    control.insert(member, value);
    controls.replace(index, control);
    root.insert(QStringLiteral("controls"), controls);
}

// Works on a copy in the same way. An object that is missing would start out empty, and root may
// itself be a nested object, as in the row on margins.
void setObjectMember(QJsonObject &root, const QString &object, const QString &member,
                     const QJsonValue &value)
{
    QJsonObject o = root.value(object).toObject();
    o.insert(member, value);
    root.insert(object, o);
}

} // namespace

class TestTemplateText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void storedForm();
    void malformed_data();
    void malformed();
    void failedLoadLeavesReportEmpty();
    void oversizedInput_data();
    void oversizedInput();
};

// The standard templates are what is really used, while "every member" covers the members they
// leave at their defaults.
void TestTemplateText::roundTrip_data()
{
    QTest::addColumn<Template>("tpl");
    for (const auto &entry : labels::standardTemplates())
        QTest::newRow(entry.first.toUtf8().constData()) << entry.second;
    QTest::newRow("every member") << everyMember();
}

void TestTemplateText::roundTrip()
{
    QFETCH(Template, tpl);
    const QString text = labels::templateToText(tpl);
    const data::Parsed<Template> loaded = labels::templateFromText(text);
    QVERIFY2(loaded, qPrintable(loaded.error()));
    // Comparing the templates finds members that were lost or changed, and comparing the texts
    // finds writing that is not stable. Each could pass where the other fails.
    QVERIFY(loaded.value() == tpl);
    QCOMPARE(labels::templateToText(loaded.value()), text);

    // The report class has to accept the same text, hold the same definition and write the same
    // text again.
    labels::TLabelReport report;
    QVERIFY(report.LoadFromStr(text));
    QVERIFY(report.definition() == tpl);
    QCOMPARE(report.SaveToStr(), text);
}

void TestTemplateText::storedForm()
{
    // What another program (or a person) reading the stored text finds in it.
    const QJsonObject root = QJsonDocument::fromJson(labels::templateToText(everyMember()).toUtf8()).object();
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), 1);
    QCOMPARE(root.value(QStringLiteral("unit")).toString(), QStringLiteral("in"));
    // Index 7 is kind code 8, the TextBox, and index 3 below is kind code 4, the Image.
    const QJsonObject textBox = root.value(QStringLiteral("controls")).toArray().at(7).toObject();
    QCOMPARE(textBox.value(QStringLiteral("kind")).toString(), QStringLiteral("TextBox"));
    QCOMPARE(textBox.value(QStringLiteral("kindCode")).toInt(), 8);
    // 0x00BBGGRR 0x123456 is red 0x56, green 0x34, blue 0x12.
    QCOMPARE(textBox.value(QStringLiteral("color")).toString(), QStringLiteral("#563412"));
    const QJsonObject image = root.value(QStringLiteral("controls")).toArray().at(3).toObject();
    QCOMPARE(QByteArray::fromBase64(image.value(QStringLiteral("image")).toString().toLatin1()), pngBytes());
}

// The expected text is a fragment of the message: the path of the wrong member with the start of
// the reason, or the line and column where the JSON itself is broken.
void TestTemplateText::malformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unterminated string")
        << QStringLiteral("{\n  \"format\": \"barcode-label-template,\n  \"version\": 1\n}")
        << QStringLiteral("line 3, column");
    // Columns count characters and not UTF-8 bytes. The quotation mark before version is character
    // 12 of its line, and the place reported is 13. Counted in bytes it would be 21, since each of
    // the four Chinese characters before it takes 3 bytes.
    QTest::newRow("missing comma after Chinese")
        << QStringLiteral("{\"unit\": \"cm\",\n\"名称\": \"标准\" \"version\": 1}")
        << QStringLiteral("line 2, column 13:");
    QTest::newRow("trailing garbage") << QStringLiteral("{}\nx") << QStringLiteral("line 2, column 1");
    QTest::newRow("not an object") << QStringLiteral("[1, 2]") << QStringLiteral("must be a JSON object");
    QTest::newRow("other format")
        << editedText([](QJsonObject &r) { r.insert(QStringLiteral("format"), QStringLiteral("report")); })
        << QStringLiteral("format: this is not a label template");
    QTest::newRow("future version")
        << editedText([](QJsonObject &r) { r.insert(QStringLiteral("version"), 2); })
        << QStringLiteral("version: unsupported version 2");
    QTest::newRow("unknown unit")
        << editedText([](QJsonObject &r) { r.insert(QStringLiteral("unit"), QStringLiteral("px")); })
        << QStringLiteral("unit: must be");
    // A number written as a string is refused and not converted.
    QTest::newRow("paper width text")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("paper"), QStringLiteral("width"), QStringLiteral("21")); })
        << QStringLiteral("paper.width: must be a positive number");
    QTest::newRow("printer language unknown")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("printer"), QStringLiteral("language"), QStringLiteral("epl")); })
        << QStringLiteral("printer.language: must be \"zpl\", \"tspl\" or empty");
    QTest::newRow("printer rotation text")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("printer"), QStringLiteral("rotatedOnRoll"), QStringLiteral("yes")); })
        << QStringLiteral("printer.rotatedOnRoll: must be true or false");
    // Two kilometres are 200000 cm, while the limit is given in millimetres and would be 200 cm.
    QTest::newRow("paper two kilometres")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("paper"), QStringLiteral("height"), 200000.0); })
        << QStringLiteral("paper.height: must be at most 2000 mm");
    QTest::newRow("negative margin")
        << editedText([](QJsonObject &r) {
               // The margins lie one level deeper than the helper reaches, so the paper object is
               // passed to it as the root and then put back.
               QJsonObject paper = r.value(QStringLiteral("paper")).toObject();
               setObjectMember(paper, QStringLiteral("margins"), QStringLiteral("left"), -1);
               r.insert(QStringLiteral("paper"), paper);
           })
        << QStringLiteral("paper.margins.left: must be a number of at least 0");
    // JSON values in Qt cannot carry 1e999, as it is beyond a double. The member is first set to 0
    // and the digits are then exchanged in the finished text, which depends on the writer putting
    // one blank after the colon.
    QTest::newRow("number out of range")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("layout"), QStringLiteral("labelWidth"), 0); })
               .replace(QStringLiteral("\"labelWidth\": 0"), QStringLiteral("\"labelWidth\": 1e999"))
        << QStringLiteral("illegal number");
    QTest::newRow("fractional columns")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("layout"), QStringLiteral("columns"), 2.5); })
        << QStringLiteral("layout.columns: must be a whole number");
    QTest::newRow("too many labels per page")
        << editedText([](QJsonObject &r) {
               // The error is about the product, 1000 × 1000 or a million labels, and names
               // neither member by itself.
               setObjectMember(r, QStringLiteral("layout"), QStringLiteral("columns"), 1000);
               setObjectMember(r, QStringLiteral("layout"), QStringLiteral("rows"), 1000);
           })
        << QStringLiteral("layout: columns × rows must be at most 10000");
    // Positions count from 0. The standard sheet has 24 labels, so 23 is the last and 24 the first
    // one beyond it.
    QTest::newRow("start beyond the sheet")
        << editedText([](QJsonObject &r) { setObjectMember(r, QStringLiteral("layout"), QStringLiteral("startPosition"), 24); })
        << QStringLiteral("layout.startPosition: must be between 0 and 23");
    // The standard template has 12 fields, 条码 among them, so the repeated one lands at index 12
    // and is the one reported.
    QTest::newRow("duplicate field")
        << editedText([](QJsonObject &r) {
               QJsonArray fields = r.value(QStringLiteral("fields")).toArray();
               fields.append(QStringLiteral("条码"));
               r.insert(QStringLiteral("fields"), fields);
           })
        << QStringLiteral("fields[12]: field \"条码\" is declared twice");
    QTest::newRow("controls not an array")
        << editedText([](QJsonObject &r) { r.insert(QStringLiteral("controls"), QJsonObject()); })
        << QStringLiteral("controls: must be an array");
    QTest::newRow("negative control width")
        << editedText([](QJsonObject &r) { setControlMember(r, 3, QStringLiteral("width"), -2); })
        << QStringLiteral("controls[3].width: must be a positive number");
    QTest::newRow("zero barcode height")
        << editedText([](QJsonObject &r) { setControlMember(r, 5, QStringLiteral("height"), 0); })
        << QStringLiteral("controls[5].height: must be a positive number");
    QTest::newRow("unknown kind")
        << editedText([](QJsonObject &r) {
               setControlMember(r, 1, QStringLiteral("kind"), QStringLiteral("Star"));
           })
        << QStringLiteral("controls[1].kind: unknown control kind \"Star\"");
    // Control 0 is a FieldText, while code 8 belongs to TextBox. When both members are present
    // they have to agree.
    QTest::newRow("kind and code disagree")
        << editedText([](QJsonObject &r) { setControlMember(r, 0, QStringLiteral("kindCode"), 8); })
        << QStringLiteral("controls[0].kind: \"FieldText\" does not match kind code 8");
    QTest::newRow("colour name")
        << editedText([](QJsonObject &r) { setControlMember(r, 2, QStringLiteral("color"), QStringLiteral("blue")); })
        << QStringLiteral("controls[2].color: must be a colour");
    QTest::newRow("zero font size")
        << editedText([](QJsonObject &r) {
               setControlMember(r, 0, QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), 0}});
           })
        << QStringLiteral("controls[0].font.size: must be a point size");
    QTest::newRow("unknown symbology")
        << editedText([](QJsonObject &r) { setControlMember(r, 5, QStringLiteral("symbology"), QStringLiteral("morse")); })
        << QStringLiteral("controls[5].symbology: unknown symbology \"morse\"");
    // Control 0 is a FieldText and not an Image, so picture data is checked there too.
    QTest::newRow("image not base64")
        << editedText([](QJsonObject &r) { setControlMember(r, 0, QStringLiteral("image"), QStringLiteral("**not base64**")); })
        << QStringLiteral("controls[0].image: must be base64 text");
    // Floating controls go by the same rules but are reported under their own path. The layers are
    // 0 and 1.
    QTest::newRow("floating layer")
        << editedText([](QJsonObject &r) {
               QJsonObject box{{QStringLiteral("kind"), QStringLiteral("TextBox")}, {QStringLiteral("layer"), 7}};
               r.insert(QStringLiteral("floating"), QJsonArray{box});
           })
        << QStringLiteral("floating[0].layer: must be between 0 and 1");
}

void TestTemplateText::malformed()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const data::Parsed<Template> out = labels::templateFromText(text);
    QVERIFY(!out);
    QVERIFY2(out.error().contains(expected), qPrintable(out.error()));
}

// The first load fills the report, so the checks show that a failed one clears it. Keeping the old
// template would let a label be printed from a definition the caller believes to be replaced.
void TestTemplateText::failedLoadLeavesReportEmpty()
{
    labels::TLabelReport report;
    QVERIFY(report.LoadFromStr(labels::templateToText(labels::standardTemplates().first().second)));
    QVERIFY(!report.LoadFromStr(QStringLiteral("{\"format\": 3")));
    QVERIFY(report.definition() == Template());
    QVERIFY2(report.lastError().contains(QStringLiteral("line 1, column")), qPrintable(report.lastError()));
    QVERIFY(report.FieldByName(QStringLiteral("编码")) == nullptr);
}

void TestTemplateText::oversizedInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Blanks alone would be a JSON error as well, so the expected text shows that the size is
    // checked first.
    QTest::newRow("33 MB") << QString(33 * 1024 * 1024, QLatin1Char(' ')) << QStringLiteral("larger than 32 MB");
    // A parser that calls itself for each bracket without a limit would run out of stack here. An
    // ordinary error with its place is expected instead.
    QTest::newRow("deep nesting") << QString(200000, QLatin1Char('[')) << QStringLiteral("line 1, column");
    QTest::newRow("too many controls")
        << editedText([](QJsonObject &r) {
               QJsonArray controls;
               for (int i = 0; i < 5001; ++i)
                   controls.append(QJsonObject{{QStringLiteral("kindCode"), 8}});
               r.insert(QStringLiteral("controls"), controls);
           })
        << QStringLiteral("controls: holds more than 5000 entries");
    // In base64, 11 MB grow to about 14.7 MB. That is below the 32 MB for a whole text, so it is
    // the picture's own limit that applies.
    QTest::newRow("image over 10 MB")
        << editedText([](QJsonObject &r) {
               setControlMember(r, 0, QStringLiteral("image"),
                                QString::fromLatin1(QByteArray(11 * 1024 * 1024, 'x').toBase64()));
           })
        << QStringLiteral("controls[0].image: the picture is larger than 10 MB");
    // The header claims 900 million pixels, while the data is a tiny file. The refusal has to come
    // from the header, before memory is taken for the picture.
    QTest::newRow("picture of 30000 × 30000")
        << withPictures({pngClaiming(30000, 30000)})
        << QStringLiteral("controls[0].image (\"商标\"): the picture has 30000 × 30000 pixels, more than the 32 million");
    // Each picture claims 16.4 million pixels. The first two are identical and count once, and the
    // third brings the sum to 32.8 million, above 32 million. If the repeat were counted, the
    // error would name controls[1].
    QTest::newRow("distinct pictures over the budget")
        << withPictures({pngClaiming(4000, 4100, 1), pngClaiming(4000, 4100, 1), pngClaiming(4000, 4100, 2)})
        << QStringLiteral("controls[2].image (\"商标\"): the template's pictures have more than 32 million pixels");
    QTest::newRow("not a picture") << withPictures({QByteArray("GIF? no, plain text")})
                                   << QStringLiteral("controls[0].image (\"商标\"): the picture is in no format");
    // One character above the limit for a single control.
    QTest::newRow("text box over 4000 characters")
        << editedText([](QJsonObject &r) { setControlMember(r, 0, QStringLiteral("text"), QString(4001, u'字')); })
        << QStringLiteral("the text has 4001 characters, more than the 4000 of a control");
    // At 3600 characters each text is within its own limit of 4000. Eight of them make 28800 and
    // the ninth makes 32400, so the error names index 8.
    QTest::newRow("texts over 32000 characters together")
        << editedText([](QJsonObject &r) {
               QJsonArray controls;
               for (int i = 0; i < 9; ++i)
                   controls.append(QJsonObject{{QStringLiteral("kindCode"), 1}, {QStringLiteral("text"), QString(3600, u'x')}});
               r.insert(QStringLiteral("controls"), controls);
           })
        << QStringLiteral("controls[8].text: the template's texts have more than 32000 characters together");
}

// The same check as in malformed(), on inputs that break a limit on size or amount. They have to
// end in an error like the others, not in a crash or exhausted memory.
void TestTemplateText::oversizedInput()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const data::Parsed<Template> out = labels::templateFromText(text);
    QVERIFY(!out);
    QVERIFY2(out.error().contains(expected), qPrintable(out.error()));
}

// QImage and QBuffer work without a window system, so no QApplication is needed.
QTEST_GUILESS_MAIN(TestTemplateText)
#include "tst_templatetext.moc"
