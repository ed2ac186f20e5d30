/*
 * Drives the label designer window mostly as a user would, with mouse and key events, and checks
 * the template it edits, its undo stack and its panels. Before each test a new report and designer
 * are set up on a 60 × 40 mm label without controls. Tests turn millimetres into canvas pixels,
 * act on the canvas or a panel, and read the outcome from the designer's definition. Edits stay in
 * the designer until they are posted, so the report keeps its first template until then, which the
 * save and open tests rely on.
 */
#include "data/Failure.h"
#include "labels/Barcode.h"
#include "labels/LabelReport.h"
#include "labels/PrintRun.h"
#include "labels/Renderer.h"
#include "labels/TemplateText.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignDocument.h"
#include "designer/DesignSupport.h"
#include "designer/LabelDesigner.h"
#include "designer/PropertyPanel.h"
#include "testsupport/ScriptedDialogs.h"

#include "designer/FieldList.h"
#include "data/ProgramDir.h"
#include "testsupport/Files.h"
#include "designer/PageSetupPanel.h"
#include "designer/Ruler.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QUndoStack>
#include <memory>
#include <sys/stat.h>

using labels::Control;
using labels::ControlKind;
using labels::TLabelDesigner;

// Lets a ControlKind be a column of test data, since addColumn() and QFETCH go through Qt's
// meta-type system. The macro belongs outside any namespace and before the first use.
Q_DECLARE_METATYPE(labels::ControlKind)

class TestDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so
    // control indexes and undo steps start afresh.
    void init();
    void cleanup();

    void placeEachKindByClick_data();
    void placeEachKindByClick();
    void placeByDragTakesDrawnSize();
    void mouseDragMovesBySnappedDistanceAsOneStep();
    void escapeCancelsDragWithoutStep();
    void arrowKeyRunIsOneStep_data();
    void arrowKeyRunIsOneStep();
    void typedGeometry_data();
    void typedGeometry();
    void checkBoxEditsProperty();
    void coloursShowAsNamedSwatches_data();
    void coloursShowAsNamedSwatches();
    void resizeByHandleSnaps();
    void rubberBandSelectsAndAlignLeft();
    void clipboardKeysOnCanvas();
    void zOrder();
    void unitChangeKeepsGeometry();
    void sheetPresetAndOversizedLayout();
    void stockSizesFoundEitherWayAndShownToTenths();
    void renamedFieldFollowsControls();
    void standardFieldsWhenNoneDeclared();
    void moreFieldsOfferTheGoodsFieldsOfInstallIni();
    void unencodableBarcodeShowsMessage();
    void barcodeShowsItsPrintedModuleAndStanding();
    void barcodeDrawnOnPrinterDotsAndMarkedWhenTooSmall();
    void saveShortcut_data();
    void saveShortcut();
    void openCommandChangesNothing();
    void postedTemplateSurvivesTemplateText();
    void badPictureFilesAreRefusedNamingTheFile();

private:
    /// Adds a text box at (x, y) mm through the canvas and returns its index.
    int placeTextBox(double x, double y);
    QPoint pixelAt(const QPointF &mm) const;
    // Gives a reference into the live definition, so a later edit can change or invalidate it.
    // Tests that need the state before an edit copy it into a Control value. The index must be in
    // range.
    const Control &control(int index) const { return m_designer->definition().controls.at(index); }

    testsupport::ScriptedDialogs m_dialogs;
    // Made once for the whole run, not per test, so the picture files of different tests need
    // different names.
    QTemporaryDir m_dir;
    std::unique_ptr<labels::TLabelReport> m_report;
    std::unique_ptr<TLabelDesigner> m_designer;
    // The template as the report first received it, kept to show whether the report has changed.
    labels::Template m_original;
};

// The order matters: the report has its template before the designer is given the report, and the
// window is shown and active before the canvas takes the focus that key events and shortcuts
// depend on.
void TestDesigner::init()
{
    labels::Template tpl;
    tpl.unit = labels::Unit::Millimetre;
    tpl.paper.name = QStringLiteral("60×40");
    tpl.paper.width = 60;
    tpl.paper.height = 40;
    tpl.layout.labelWidth = 60;
    tpl.layout.labelHeight = 40;
    // The standard fields are declared here so that the field tests have names to work with;
    // standardFieldsWhenNoneDeclared() takes them away again.
    tpl.fields = labels::labelFieldNames();
    m_original = tpl;
    m_report = std::make_unique<labels::TLabelReport>();
    m_report->setDefinition(tpl);
    m_designer = std::make_unique<TLabelDesigner>();
    m_designer->resize(1000, 700);
    m_designer->setReport(m_report.get());
    m_designer->show();
    QApplication::setActiveWindow(m_designer.get());
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
    // A fixed zoom makes the step from millimetres to pixels the same in each test, whatever zoom
    // the window would start with.
    m_designer->canvas()->setZoom(2.0);
    m_designer->canvas()->setFocus();
}

void TestDesigner::cleanup()
{
    // The designer works on the report through the plain pointer it was given, so it has to go
    // before the report does.
    m_designer.reset();
    m_report.reset();
}

// Rounds to a whole pixel, so a point may be off by up to half a pixel. Snapping to the 1 mm grid
// takes up that difference, and whole-millimetre positions still come out exact.
QPoint TestDesigner::pixelAt(const QPointF &mm) const
{
    return m_designer->canvas()->mmToPixel(mm).toPoint();
}

// A new control goes to the end of the list, so the last index is the one just placed. The
// position passes through the grid, so whole millimetres give exactly the values asked for.
int TestDesigner::placeTextBox(double x, double y)
{
    m_designer->setTool(ControlKind::TextBox);
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, pixelAt(QPointF(x, y)));
    return int(m_designer->definition().controls.size()) - 1;
}

void TestDesigner::placeEachKindByClick_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::newRow("text box") << ControlKind::TextBox;
    QTest::newRow("field text") << ControlKind::FieldText;
    QTest::newRow("merge text") << ControlKind::MergeText;
    QTest::newRow("barcode") << ControlKind::Barcode;
    QTest::newRow("line") << ControlKind::Line;
    QTest::newRow("box") << ControlKind::Box;
    QTest::newRow("ellipse") << ControlKind::Ellipse;
    QTest::newRow("image") << ControlKind::Image;
}

void TestDesigner::placeEachKindByClick()
{
    QFETCH(ControlKind, kind);
    const QString imagePath = m_dir.filePath(QStringLiteral("logo.png"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(imagePath));
    // Stands in for the file dialog, so placing an image gets its path without a user.
    m_designer->setImageFileChooser([&](QWidget *) { return imagePath; });

    m_designer->setTool(kind);
    // Off the grid on purpose: the click snaps to the 1 mm grid.
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, pixelAt(QPointF(5.3, 3.8)));

    QCOMPARE(m_designer->definition().controls.size(), 1);
    const Control &placed = control(0);
    QCOMPARE(placed.kind, kind);
    // 5.3 goes down to 5 and 3.8 goes up to 4, so the click snaps to the nearest grid line and not
    // simply downwards.
    QCOMPARE(placed.left, 5.0);
    QCOMPARE(placed.top, 4.0);
    QVERIFY(placed.width > 0);
    QVERIFY(!placed.name.isEmpty());
    // The template keeps the file's own bytes, not a re-encoded picture. The logo is 40 × 20
    // pixels, so the height must be half the width to keep its proportions.
    if (kind == ControlKind::Image) {
        QFile file(imagePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(placed.image, file.readAll());
        QCOMPARE(placed.height, placed.width / 2);
    }
    QCOMPARE(m_designer->document()->selection(), QList<int>{0});
    QVERIFY(m_designer->isModified());
    // A tool serves for one placement. Later presses on the canvas then select and drag, which the
    // drag tests rely on after placing a box.
    QVERIFY(!m_designer->canvas()->tool().has_value());

    // Taking back the only edit returns to the state last loaded, so the modified mark must go as
    // well, not just the control.
    m_designer->undoStack()->undo();
    QVERIFY(m_designer->definition().controls.isEmpty());
    QVERIFY(!m_designer->isModified());
}

// The drawn rectangle sets position and size. The end point (22.2, 13.1) snaps to (22, 13), and
// less the start (2, 3) that leaves 20 × 10.
void TestDesigner::placeByDragTakesDrawnSize()
{
    m_designer->setTool(ControlKind::Box);
    auto *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixelAt(QPointF(2, 3)));
    QTest::mouseMove(canvas, pixelAt(QPointF(12, 8)));
    QTest::mouseMove(canvas, pixelAt(QPointF(22.2, 13.1)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixelAt(QPointF(22.2, 13.1)));
    QCOMPARE(m_designer->definition().controls.size(), 1);
    const Control &box = control(0);
    QCOMPARE(QRectF(box.left, box.top, box.width, box.height), QRectF(2, 3, 20, 10));
}

// The distance is snapped, not the single mouse positions: 10.3 mm across and 5.2 mm down move the
// box by exactly 10 and 5. However many mouse moves arrive, one undo takes the whole drag back.
void TestDesigner::mouseDragMovesBySnappedDistanceAsOneStep()
{
    const int index = placeTextBox(5, 5);
    const Control before = control(index);
    const int steps = m_designer->undoStack()->count();
    // The press lands 2 mm inside the box, away from its corner, so that it moves the box instead
    // of resizing it.
    const QPointF grab(before.left + 2, before.top + 2);
    auto *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixelAt(grab));
    // Five equal parts of the distance imitate a real drag; the last one is already at the release
    // point.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(canvas, pixelAt(grab + QPointF(10.3, 5.2) * i / 5));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixelAt(grab + QPointF(10.3, 5.2)));

    QCOMPARE(control(index).left, before.left + 10);
    QCOMPARE(control(index).top, before.top + 5);
    QCOMPARE(m_designer->undoStack()->count(), steps + 1);
    m_designer->undoStack()->undo();
    QCOMPARE(control(index), before);
    m_designer->undoStack()->redo();
    QCOMPARE(control(index).left, before.left + 10);
    QCOMPARE(control(index).top, before.top + 5);
}

// Escape during a drag puts the control back and leaves the undo stack as it was.
void TestDesigner::escapeCancelsDragWithoutStep()
{
    const int index = placeTextBox(5, 5);
    const Control before = control(index);
    const int steps = m_designer->undoStack()->count();
    auto *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixelAt(QPointF(7, 7)));
    QTest::mouseMove(canvas, pixelAt(QPointF(15, 12)));
    // From 7 to 15 is 8 mm, and 5 + 8 = 13. This shows that the drag is under way before Escape,
    // since otherwise the test would pass without cancelling anything.
    QCOMPARE(control(index).left, 13.0);
    QTest::keyClick(canvas, Qt::Key_Escape);
    // The button is still down after Escape, and letting it go must not apply the cancelled move.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixelAt(QPointF(15, 12)));
    QCOMPARE(control(index), before);
    QCOMPARE(m_designer->undoStack()->count(), steps);
    // The step that placed the box is still there: Escape cancels the drag and does not undo
    // earlier work.
    QVERIFY(m_designer->undoStack()->canUndo());
}

// The distances are the sum of three key presses: a plain arrow moves by the 1 mm grid, and with
// Ctrl or Alt by 0.1 mm. The key is stored as an int and cast back in the test.
void TestDesigner::arrowKeyRunIsOneStep_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPointF>("deltaMm");
    QTest::newRow("right by grid") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPointF(3, 0);
    QTest::newRow("up by grid") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPointF(0, -3);
    QTest::newRow("left fine with ctrl") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << QPointF(-0.3, 0);
    QTest::newRow("down fine with alt") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << QPointF(0, 0.3);
}

// Repeated presses of one arrow key are gathered into one undo step, so a single undo goes back to
// the start of the run and a single redo to its end.
void TestDesigner::arrowKeyRunIsOneStep()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, deltaMm);
    const int index = placeTextBox(10, 10);
    const Control before = control(index);
    const int steps = m_designer->undoStack()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_designer->canvas(), Qt::Key(key), modifiers);

    const Control after = control(index);
    // The expected value is rounded as lengths are, because binary fractions such as 0.3 are not
    // exact. For the fine step left, 10 − 0.3 must compare equal to the stored 9.7.
    QCOMPARE(after.left, labels::design::roundLength(before.left + deltaMm.x()));
    QCOMPARE(after.top, labels::design::roundLength(before.top + deltaMm.y()));
    QCOMPARE(m_designer->undoStack()->count(), steps + 1);
    m_designer->undoStack()->undo();
    QCOMPARE(control(index), before);
    m_designer->undoStack()->redo();
    QCOMPARE(control(index), after);
}

// Accepted rows use only the width and top editors, since the test reads the result from one of
// those two. The comma row shows that 7,25 is taken as 7.25.
void TestDesigner::typedGeometry_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("width") << QStringLiteral("edtWidth") << QStringLiteral("12.5") << true;
    QTest::newRow("top with comma") << QStringLiteral("edtTop") << QStringLiteral("7,25") << true;
    QTest::newRow("zero width") << QStringLiteral("edtWidth") << QStringLiteral("0") << false;
    QTest::newRow("negative height") << QStringLiteral("edtHeight") << QStringLiteral("-3") << false;
    QTest::newRow("far outside the paper") << QStringLiteral("edtLeft") << QStringLiteral("500") << false;
    QTest::newRow("not a number") << QStringLiteral("edtWidth") << QStringLiteral("abc") << false;
}

// A value that can be used changes the template as one undo step and shows no hint. A refused one
// leaves template and undo stack alone, puts the old text back into the editor and explains itself
// in the hint.
void TestDesigner::typedGeometry()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const int index = placeTextBox(10, 10);
    const labels::Template before = m_designer->definition();
    const int steps = m_designer->undoStack()->count();
    // Panel editors are found by their object names, here and in the tests below, so renaming a
    // widget in the panel breaks these lookups.
    auto *edit = m_designer->propertyPanel()->findChild<QLineEdit *>(editor);
    QVERIFY(edit);
    const QString shown = edit->text();
    auto *hint = m_designer->propertyPanel()->findChild<QLabel *>(QStringLiteral("lblHint"));

    edit->setFocus();
    // Selecting the old text first makes the typed characters replace it instead of being added to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);

    if (accepted) {
        double expected = 0;
        QVERIFY(labels::design::parseNumber(typed, &expected));
        const Control &c = control(index);
        // Only edtWidth and edtTop appear in accepted rows. A new accepted row for another editor
        // would need a case here, or it would be compared with the top.
        const double actual = editor == QLatin1String("edtWidth") ? c.width : c.top;
        QCOMPARE(actual, expected);
        QCOMPARE(m_designer->undoStack()->count(), steps + 1);
        QVERIFY(hint->isHidden());
        m_designer->undoStack()->undo();
        // The whole template is compared, so an edit that also touched another property and left
        // it behind would show.
        QCOMPARE(m_designer->definition(), before);
    } else {
        QCOMPARE(m_designer->definition(), before);
        QCOMPARE(m_designer->undoStack()->count(), steps);
        QCOMPARE(edit->text(), shown);
        QVERIFY(!hint->isHidden());
        QVERIFY(!m_designer->propertyPanel()->hint().isEmpty());
    }
}

void TestDesigner::checkBoxEditsProperty()
{
    const int index = placeTextBox(10, 10);
    auto *bold = m_designer->propertyPanel()->findChild<QCheckBox *>(QStringLiteral("chkBold"));
    QVERIFY(bold && bold->isVisibleTo(m_designer.get()));
    QVERIFY(!control(index).font.bold);
    bold->click();
    QVERIFY(control(index).font.bold);
    m_designer->undoStack()->undo();
    QVERIFY(!control(index).font.bold);
    // Undo changes the template, not the box itself, so this checks that the panel follows the
    // document.
    QVERIFY(!bold->isChecked());
}

// A preset can be entered by its name or its value, and both show the name. Other colours show as
// their hex value.
void TestDesigner::coloursShowAsNamedSwatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("stored");  // 0x00BBGGRR
    QTest::addColumn<QString>("shown");
    QTest::newRow("a preset by its name") << QStringLiteral("红色") << quint32(0x0000FF) << QStringLiteral("红色");
    QTest::newRow("a preset's value") << QStringLiteral("#0000ff") << quint32(0xFF0000) << QStringLiteral("蓝色");
    // The stored number holds red in its lowest byte, the reverse of the typed text: #123456 has
    // red 12, green 34 and blue 56, which is stored as 0x563412.
    QTest::newRow("another colour") << QStringLiteral("#123456") << quint32(0x563412) << QStringLiteral("#123456");
}

void TestDesigner::coloursShowAsNamedSwatches()
{
    QFETCH(QString, typed);
    QFETCH(quint32, stored);
    QFETCH(QString, shown);
    const int index = placeTextBox(10, 10);
    auto *colour = m_designer->propertyPanel()->findChild<QComboBox *>(QStringLiteral("cbbColour"));
    QVERIFY(colour);
    QStringList names;
    for (int i = 0; i < colour->count(); ++i) {
        names << colour->itemText(i);
        QVERIFY(!colour->itemIcon(i).isNull());
    }
    // The names and their order are fixed here, so a change to the presets must be made in this
    // list too.
    QCOMPARE(names, QStringList({QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("红色"), QStringLiteral("蓝色"),
                                 QStringLiteral("绿色"), QStringLiteral("灰色"), QStringLiteral("黄色")}));
    QCOMPARE(colour->currentText(), QStringLiteral("黑色"));
    colour->setEditText(typed);
    // Setting the text from code does not emit editingFinished, and that signal is what makes the
    // panel take the value, so the test emits it.
    Q_EMIT colour->lineEdit()->editingFinished();
    QCOMPARE(control(index).color, stored);
    QCOMPARE(colour->currentText(), shown);
}

// The press at (30, 20) hits the bottom right corner, 10 + 20 across and 10 + 10 down. The end
// point (35.4, 24.6) snaps to (35, 25), which gives 25 × 15 while the top left corner stays put.
void TestDesigner::resizeByHandleSnaps()
{
    const int index = m_designer->addControl(ControlKind::Box, QRectF(10, 10, 20, 10));
    const int steps = m_designer->undoStack()->count();
    auto *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixelAt(QPointF(30, 20)));
    QTest::mouseMove(canvas, pixelAt(QPointF(33, 22)));
    QTest::mouseMove(canvas, pixelAt(QPointF(35.4, 24.6)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixelAt(QPointF(35.4, 24.6)));
    const Control &box = control(index);
    QCOMPARE(QRectF(box.left, box.top, box.width, box.height), QRectF(10, 10, 25, 15));
    QCOMPARE(m_designer->undoStack()->count(), steps + 1);
}

// The drag starts on bare paper, so it draws a selection band. Its area from (1, 1) to (35, 25)
// holds the first two boxes whole, while the third starts at (40, 30) beyond it.
void TestDesigner::rubberBandSelectsAndAlignLeft()
{
    const int a = m_designer->addControl(ControlKind::TextBox, QRectF(5, 5, 10, 4));
    const int b = m_designer->addControl(ControlKind::TextBox, QRectF(12, 15, 10, 4));
    const int outside = m_designer->addControl(ControlKind::TextBox, QRectF(40, 30, 10, 4));
    auto *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, pixelAt(QPointF(1, 1)));
    QTest::mouseMove(canvas, pixelAt(QPointF(20, 15)));
    QTest::mouseMove(canvas, pixelAt(QPointF(35, 25)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, pixelAt(QPointF(35, 25)));
    QList<int> selected = m_designer->document()->selection();
    // The order in which the band reports controls does not matter here, so the indexes are sorted
    // before the comparison.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, (QList<int>{a, b}));

    m_designer->align(TLabelDesigner::Alignment::Left);
    QCOMPARE(control(a).left, 5.0);
    // Aligning left uses the leftmost edge of the selection: the second box goes from 12 to 5. Its
    // top stays, and so does the box that is not selected.
    QCOMPARE(control(b).left, 5.0);
    QCOMPARE(control(b).top, 15.0);
    QCOMPARE(control(outside).left, 40.0);
}

// Each paste lands 2 mm further than the one before, so two pastes do not cover each other: the
// copies of a box at 10 lie at 12 and 14. Copies keep the text but get names of their own.
void TestDesigner::clipboardKeysOnCanvas()
{
    const int original = placeTextBox(10, 10);
    auto *canvas = m_designer->canvas();
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_designer->definition().controls.size(), 3);
    QCOMPARE(control(1).left, control(original).left + 2);
    QCOMPARE(control(2).top, control(original).top + 4);
    QCOMPARE(control(2).text, control(original).text);
    QVERIFY(control(1).name != control(original).name && control(2).name != control(1).name);
    // Only the newest copy is selected, so the Delete key below removes that one and leaves two
    // controls.
    QCOMPARE(m_designer->document()->selection(), QList<int>{2});

    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(m_designer->definition().controls.size(), 2);
    QVERIFY(m_designer->document()->selection().isEmpty());
}

// The list order is the stacking order, with the last control in front. Moving a control changes
// its index, so the selection has to move along from 0 to 1; sendToBack() then acts on the same
// box.
void TestDesigner::zOrder()
{
    const int first = m_designer->addControl(ControlKind::Box, QRectF(5, 5, 10, 10));
    m_designer->addControl(ControlKind::Ellipse, QRectF(8, 8, 10, 10));
    m_designer->document()->setSelection({first});
    m_designer->bringToFront();
    QCOMPARE(control(0).kind, ControlKind::Ellipse);
    QCOMPARE(control(1).kind, ControlKind::Box);
    QCOMPARE(m_designer->document()->selection(), QList<int>{1});
    m_designer->sendToBack();
    QCOMPARE(control(0).kind, ControlKind::Box);
}

// Lengths are stored in the template's unit, so a change of unit has to convert the controls, the
// label and the paper together. A width of 20 mm becomes 2 cm, and the label stays the same size
// in print.
void TestDesigner::unitChangeKeepsGeometry()
{
    const int index = m_designer->addControl(ControlKind::TextBox, QRectF(5, 7.5, 20, 5));
    auto *unit = m_designer->pageSetup()->findChild<QComboBox *>(QStringLiteral("cbbUnit"));
    QVERIFY(unit);
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_Down);  // millimetres → centimetres

    const labels::Template &tpl = m_designer->definition();
    QCOMPARE(tpl.unit, labels::Unit::Centimetre);
    const Control &c = control(index);
    QCOMPARE(QRectF(c.left, c.top, c.width, c.height), QRectF(0.5, 0.75, 2, 0.5));
    QCOMPARE(tpl.layout.labelWidth, 6.0);
    QCOMPARE(tpl.paper.height, 4.0);
    auto *width = m_designer->propertyPanel()->findChild<QLineEdit *>(QStringLiteral("edtWidth"));
    // The property panel must show the converted number too, without decimals it does not need.
    QCOMPARE(width->text(), QStringLiteral("2"));
}

void TestDesigner::sheetPresetAndOversizedLayout()
{
    // The stock is found by typing its maker and code; Enter applies the first match.
    auto *search = m_designer->pageSetup()->findChild<QLineEdit *>(QStringLiteral("edtStockSearch"));
    auto *list = m_designer->pageSetup()->findChild<QListWidget *>(QStringLiteral("lstStock"));
    QVERIFY(search && list);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("avery L7160"));
    QVERIFY(list->count() >= 1);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("Avery L7160")), qPrintable(list->item(0)->text()));
    QTest::keyClick(search, Qt::Key_Return);
    // A reference to the live definition, so the check after the label width is typed below sees
    // the new value.
    const labels::Template &tpl = m_designer->definition();
    QCOMPARE(tpl.paper.width, 210.0);
    QCOMPARE(tpl.paper.height, 297.0);
    QCOMPARE(tpl.layout.columns, 3);
    QCOMPARE(tpl.layout.rows, 7);
    // The sizes are compared with a margin, narrow for the height and up to 0.5 mm for the width,
    // so the preset does not have to give round figures.
    QVERIFY2(qAbs(tpl.layout.labelHeight - 38.1) < 0.01, qPrintable(QString::number(tpl.layout.labelHeight)));
    QVERIFY2(qAbs(tpl.layout.labelWidth - 63.5) < 0.5, qPrintable(QString::number(tpl.layout.labelWidth)));
    QVERIFY(tpl.layout.cornerRadius > 1 && tpl.layout.cornerRadius < 2);
    QCOMPARE(labels::labelsPerPage(tpl), 21);
    QVERIFY2(m_designer->pageSetup()->layoutWarning().isEmpty(), qPrintable(m_designer->pageSetup()->layoutWarning()));
    // The corner radius is part of the stored text.
    QVERIFY(labels::templateToText(tpl).contains(QStringLiteral("cornerRadius")));

    auto *labelWidth = m_designer->pageSetup()->findChild<QLineEdit *>(QStringLiteral("edtLabelWidth"));
    labelWidth->setFocus();
    labelWidth->selectAll();
    QTest::keyClicks(labelWidth, QStringLiteral("80"));
    QTest::keyClick(labelWidth, Qt::Key_Return);
    QCOMPARE(tpl.layout.labelWidth, 80.0);
    // Three columns of 80 mm need at least 240 mm on paper 210 mm wide. The typed width is still
    // accepted; the panel answers with a warning that names the paper width, not with a refusal.
    QVERIFY(m_designer->pageSetup()->layoutWarning().contains(QStringLiteral("210")));
}

// A size can be searched in either order and with or without blanks around the x, and both
// searches must list the same stock in the same order.
void TestDesigner::stockSizesFoundEitherWayAndShownToTenths()
{
    auto *search = m_designer->pageSetup()->findChild<QLineEdit *>(QStringLiteral("edtStockSearch"));
    auto *list = m_designer->pageSetup()->findChild<QListWidget *>(QStringLiteral("lstStock"));
    QVERIFY(search && list);
    // The list shows ten rows at least.
    QVERIFY2(list->minimumHeight() >= 10 * list->sizeHintForRow(0),
             qPrintable(QStringLiteral("%1 px for rows of %2").arg(list->minimumHeight()).arg(list->sizeHintForRow(0))));
    // Allows one decimal at most: a second one would stand before the blank that must follow the
    // number, and the entry would not match.
    const QRegularExpression size(QStringLiteral("  (\\d+(?:\\.\\d)?) × (\\d+(?:\\.\\d)?) mm  "));
    QStringList found[2];
    int side = 0;
    for (const QString &text : {QStringLiteral("60x40"), QStringLiteral("40 x 60")}) {
        search->setFocus();
        search->clear();
        QTest::keyClicks(search, text);
        QVERIFY2(list->count() > 0, qPrintable(text));
        for (int row = 0; row < list->count(); ++row) {
            const QString item = list->item(row)->text();
            const QRegularExpressionMatch m = size.match(item);
            QVERIFY2(m.hasMatch(), qPrintable(item));
            const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
            // Both orientations count as a hit, with half a millimetre of margin on each side, so
            // an entry of 59.6 × 40.2 would pass.
            QVERIFY2((qAbs(w - 60) <= 0.5 && qAbs(h - 40) <= 0.5) || (qAbs(w - 40) <= 0.5 && qAbs(h - 60) <= 0.5),
                     qPrintable(item));
            found[side] << item;
        }
        ++side;
    }
    QCOMPARE(found[1], found[0]);
}

// Renaming a field has to reach the places that use it: the declared list, the field of a control
// and the marks inside merge text. Other marks in the same text, such as [#规格#], stay as they are.
void TestDesigner::renamedFieldFollowsControls()
{
    const int field = m_designer->addFieldControl(QStringLiteral("名称"), QPointF(2, 2), false);
    const int merge = m_designer->addControl(ControlKind::MergeText, QRectF(2, 10, 30, 5));
    labels::Template tpl = m_designer->definition();
    tpl.controls[merge].text = QStringLiteral("[#名称#] [#规格#]");
    // The definition is changed by handing the document an edited copy, which makes an undo step
    // of its own. The template to compare with is taken after it, so that one undo later reverses
    // the rename alone.
    m_designer->document()->edit(QStringLiteral("text"), tpl);
    const labels::Template before = m_designer->definition();

    QVERIFY(m_designer->fieldList()->renameField(QStringLiteral("名称"), QStringLiteral("品名")));
    QVERIFY(m_designer->definition().fields.contains(QStringLiteral("品名")));
    QVERIFY(!m_designer->definition().fields.contains(QStringLiteral("名称")));
    QCOMPARE(control(field).field, QStringLiteral("品名"));
    QCOMPARE(control(merge).text, QStringLiteral("[#品名#] [#规格#]"));
    // The new name is already taken by another field, and accepting it would merge the two. The
    // refusal gives a hint and adds no undo step, so the undo below still reverses the first
    // rename.
    QVERIFY(!m_designer->fieldList()->renameField(QStringLiteral("品名"), QStringLiteral("规格")));
    QVERIFY(!m_designer->fieldList()->hint().isEmpty());
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->definition(), before);
}

void TestDesigner::standardFieldsWhenNoneDeclared()
{
    labels::Template bare = m_original;
    bare.fields.clear();
    m_report->setDefinition(bare);
    // The report is handed over again because the designer took its copy of the template in
    // init(), before the fields were cleared.
    m_designer->setReport(m_report.get());
    auto *button = m_designer->fieldList()->findChild<QPushButton *>(QStringLiteral("btnStandardFields"));
    QVERIFY(button && button->isEnabled());
    button->click();
    QCOMPARE(m_designer->definition().fields, labels::labelFieldNames());
    // Once the standard fields are declared there is nothing left to add, so the button turns
    // itself off.
    QVERIFY(!button->isEnabled());
}

// The list of further fields joins names from install.ini with built-in ones: 产地 is declared only
// in the file written here, while 单价 does not appear in it and is offered all the same.
void TestDesigner::moreFieldsOfferTheGoodsFieldsOfInstallIni()
{
    QTemporaryDir dir;
    QVERIFY(testsupport::putFile(dir.filePath(QStringLiteral("install.ini")),
                                 "[goods fields]\n产地=l_goods.origin\n[price_tag]\n物价员=王芳\n"));
    const QString before = data::programDir();
    data::setProgramDir(dir.path() + u'/');
    // The program folder is a setting shared by the whole process. The guard puts it back on
    // leaving the function, even when a failed check returns early.
    const auto restore = qScopeGuard([&before] { data::setProgramDir(before); });
    // A field list of its own is made after the folder has been changed, since the designer's list
    // was already built in init(). It works on the same document, so what it adds shows in the
    // designer's definition.
    labels::FieldList list(m_designer->document());
    auto *more = list.findChild<QComboBox *>(QStringLiteral("cbbMoreFields"));
    QVERIFY(more);
    QStringList offered;
    // Starts at 1 because the first entry is not a field; choosing a field sends the box back to
    // that entry, as the last check shows.
    for (int i = 1; i < more->count(); ++i)
        offered << more->itemText(i);
    for (const QString &name : {QStringLiteral("产地"), QStringLiteral("单价"), QStringLiteral("到期日"), QStringLiteral("序号"),
                                QStringLiteral("物价员"), QStringLiteral("价格举报电话")})
        QVERIFY2(offered.contains(name), qPrintable(offered.join(u',')));
    // Changing the index from code does not emit activated(), which stands for a choice by the
    // user, so it is emitted here.
    Q_EMIT more->activated(more->findText(QStringLiteral("产地")));
    QVERIFY(m_designer->definition().fields.contains(QStringLiteral("产地")));
    QCOMPARE(more->currentIndex(), 0);
}

// A code that cannot be encoded must not stop the drawing: the canvas still paints, and the
// preview keeps the reason for the user to read.
void TestDesigner::unencodableBarcodeShowsMessage()
{
    const int index = m_designer->addControl(ControlKind::Barcode, QRectF(2, 2, 40, 15));
    labels::Template tpl = m_designer->definition();
    tpl.controls[index].field.clear();
    tpl.controls[index].symbology = QStringLiteral("ean13");
    // For 690123456789 the digits in odd places add up to 26 and those in even places to 34, so 26
    // + 3 × 34 = 128 and the check digit is 2, not 0.
    tpl.controls[index].text = QStringLiteral("6901234567890");  // wrong check digit
    m_designer->document()->edit(QStringLiteral("text"), tpl);

    const QImage canvas = m_designer->canvas()->grab().toImage();
    QVERIFY(!canvas.isNull());
    // Grabbing the widget makes it paint, and the error is known only after the preview has tried
    // to draw the barcode.
    m_designer->preview()->grab();
    QVERIFY2(m_designer->preview()->lastError().contains(QStringLiteral("check digit")),
             qPrintable(m_designer->preview()->lastError()));
}

/// The property panel tells how a selected barcode prints on 203- and 300-dpi printers, and
/// follows its size.
void TestDesigner::barcodeShowsItsPrintedModuleAndStanding()
{
    m_designer->addControl(ControlKind::Barcode, QRectF(2, 2, 50, 25));
    auto *measure = m_designer->propertyPanel()->findChild<QLabel *>(QStringLiteral("lblBarcodeMeasure"));
    QVERIFY(measure);
    QVERIFY(measure->isVisible());
    QVERIFY2(measure->text().contains(QStringLiteral("203 dpi")) && measure->text().contains(QStringLiteral("300 dpi")),
             qPrintable(measure->text()));
    // One verdict for each of the two printers. The passing text is not part of the failing one,
    // because 不 stands between GS1 and 合格, so the two counts cannot mix.
    QVERIFY2(measure->text().count(QStringLiteral("GS1 合格")) == 2, qPrintable(measure->text()));

    auto *width = m_designer->propertyPanel()->findChild<QLineEdit *>(QStringLiteral("edtWidth"));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("30"));
    QTest::keyClick(width, Qt::Key_Return);
    QVERIFY2(measure->text().count(QStringLiteral("GS1 不合格")) == 2, qPrintable(measure->text()));
    // A dot at 203 dpi measures 25.4 / 203, about 0.125 mm, so a module two dots wide prints as
    // 0.250 mm.
    QVERIFY2(measure->text().contains(QStringLiteral("0.250 mm")), qPrintable(measure->text()));

    // Placed at 35 mm, below the barcode that ends at 27 mm. The new text box becomes the
    // selection, and the measure is shown only for a barcode.
    placeTextBox(10, 35);
    QVERIFY(!measure->isVisible());
}

void TestDesigner::barcodeDrawnOnPrinterDotsAndMarkedWhenTooSmall()
{
    labels::DesignCanvas *canvas = m_designer->canvas();
    // Grid lines must not be taken for bars when the pixels are read below.
    canvas->setGridVisible(false);
    const double printerDotsPerMm = 203 / 25.4;
    canvas->setPrinterDotsPerMm(printerDotsPerMm);
    const QString code = QStringLiteral("6901234567892");
    const labels::BarcodeSymbol symbol = labels::encodeBarcode(QStringLiteral("ean13"), code);
    // Clears the field so that the fixed text is what gets encoded, and edits through the document
    // as the designer does. The grab at the end makes the canvas paint, which brings the warnings
    // up to date before they are read.
    const auto setWidth = [this, &code](int index, double width) {
        labels::Template tpl = m_designer->definition();
        tpl.controls[index].field.clear();
        tpl.controls[index].symbology = QStringLiteral("ean13");
        tpl.controls[index].text = code;
        tpl.controls[index].width = width;
        m_designer->document()->edit(QStringLiteral("width"), tpl);
        m_designer->canvas()->grab();
    };

    // 20 mm holds only 1-dot modules at 203 dpi: marked at once, with the width 2-dot
    // modules need.
    const int index = m_designer->addControl(ControlKind::Barcode, QRectF(2, 2, 20, 15));
    setWidth(index, 20);
    // Modules times two dots gives the dots needed, and dividing by dots per millimetre gives the
    // width. A symbol 113 modules wide needs 226 dots, or 28.28 mm.
    const double neededMm = symbol.width * 2 / printerDotsPerMm;
    QCOMPARE(canvas->fitWarnings().size(), 1);
    // The width in the warning is rounded up to a tenth, so 28.28 becomes 28.3. Rounding to the
    // nearest could name a width that is still too small.
    QVERIFY2(canvas->fitWarnings().first().contains(QString::number(std::ceil(neededMm * 10) / 10, 'f', 1)),
             qPrintable(canvas->fitWarnings().first()));
    QVERIFY2(canvas->fitWarnings().first().contains(QStringLiteral("203 dpi")), qPrintable(canvas->fitWarnings().first()));

    // Widened to 40 mm it fits, and the bars are drawn 2 printer dots a module wide, as the
    // printer prints them, not in whole screen pixels.
    setWidth(index, 40);
    QVERIFY(canvas->fitWarnings().isEmpty());
    const QImage image = canvas->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    // The scan line lies 5 mm below the top of a box 15 mm high, where it crosses the bars and not
    // the digits under them.
    const int y = canvas->mmToPixel(QPointF(0, 2 + 5)).toPoint().y();
    // Inside the box, clear of its selection outline.
    const int from = canvas->mmToPixel(QPointF(2, 0)).toPoint().x() + 3;
    const int to = canvas->mmToPixel(QPointF(42, 0)).toPoint().x() - 3;
    int left = -1, right = -1;
    for (int x = from; x <= to; ++x) {
        // Only clearly dark pixels count as bars, so softened edges are left out. The first and
        // the last one found mark the printed width.
        if (qGray(image.pixel(x, y)) < 60) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    // Both limits start at the opposite end so that the first bar replaces them. The result leaves
    // out the blank margins, which the pixel scan cannot see either.
    double barsBegin = symbol.width, barsEnd = 0;
    for (const QRectF &bar : symbol.bars) {
        barsBegin = std::min(barsBegin, bar.left());
        barsEnd = std::max(barsEnd, bar.right());
    }
    // Goes from modules to printer dots, then to millimetres, then to screen pixels. The 95
    // modules of an EAN-13 make 190 dots, or 23.77 mm, before the canvas scale is applied.
    const double expectedPx = (barsEnd - barsBegin) * 2 / printerDotsPerMm * canvas->pixelsPerMm();
    // Softened edges and rounding to whole pixels may cost a little at both ends, hence the margin
    // of 2.5 pixels. The check on the left edge fails the test when no bar was found at all.
    QVERIFY2(left >= 0 && std::abs((right - left + 1) - expectedPx) <= 2.5,
             qPrintable(QStringLiteral("drawn %1 px, printed %2 px").arg(right - left + 1).arg(expectedPx)));
}

void TestDesigner::saveShortcut_data()
{
    QTest::addColumn<bool>("ownerTakesOver");
    QTest::newRow("default action posts") << false;
    QTest::newRow("owner sets DefaultAction false") << true;
}

// Ctrl+S first emits OnSaveReport and then posts, unless the owner turned the default action off
// while handling the signal. In that case the edits wait for the owner's own Post(), and both ways
// end in the same state.
void TestDesigner::saveShortcut()
{
    QFETCH(bool, ownerTakesOver);
    placeTextBox(10, 10);
    const labels::Template edited = m_designer->definition();
    QSignalSpy saves(m_designer.get(), &TLabelDesigner::OnSaveReport);
    // Set up after the box was placed, so it records only the change back to unmodified.
    QSignalSpy modified(m_designer.get(), &TLabelDesigner::modifiedChanged);
    connect(m_designer.get(), &TLabelDesigner::OnSaveReport, this, [&] {
        if (ownerTakesOver)
            m_designer->setDefaultAction(false);
    });

    QTest::keyClick(m_designer->canvas(), Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(saves.count(), 1);
    if (ownerTakesOver) {
        // With the default action off, the shortcut must leave the report alone and the edits
        // marked as unsaved.
        QCOMPARE(m_report->definition(), m_original);
        QVERIFY(m_designer->isModified());
        m_designer->Post();
    }
    QCOMPARE(m_report->definition(), edited);
    QVERIFY(!m_designer->isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), false);
}

// The open shortcut only tells the owner. Neither the edits in progress nor the report may change
// before the owner acts.
void TestDesigner::openCommandChangesNothing()
{
    placeTextBox(10, 10);
    const labels::Template edited = m_designer->definition();
    QSignalSpy opens(m_designer.get(), &TLabelDesigner::OnOpenReport);
    QTest::keyClick(m_designer->canvas(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(opens.count(), 1);
    QCOMPARE(m_designer->definition(), edited);
    QCOMPARE(m_report->definition(), m_original);
}

void TestDesigner::postedTemplateSurvivesTemplateText()
{
    const QString imagePath = m_dir.filePath(QStringLiteral("mark.png"));
    QImage mark(8, 8, QImage::Format_ARGB32);
    mark.fill(Qt::blue);
    QVERIFY(mark.save(imagePath));
    // The position has decimals so that the text form must keep them. The invalid QSizeF gives no
    // drawn size, as after a plain click.
    for (ControlKind kind : {ControlKind::TextBox, ControlKind::FieldText, ControlKind::MergeText,
                             ControlKind::Barcode, ControlKind::Line, ControlKind::Box,
                             ControlKind::Ellipse})
        m_designer->addControl(kind, QRectF(QPointF(3.3, 4.7), QSizeF()));
    m_designer->addImageFromFile(imagePath, QRectF(40, 2, 10, 10));
    m_designer->addFieldControl(QStringLiteral("条码"), QPointF(5, 20), false);
    m_designer->Post();
    QCOMPARE(m_report->definition(), m_designer->definition());
    // Seven kinds from the loop, the image and the field control make nine. The last one shows
    // that the field 条码 is placed as a barcode and not as text.
    QCOMPARE(m_report->definition().controls.size(), 9);
    QCOMPARE(m_report->definition().controls.last().kind, ControlKind::Barcode);

    const data::Parsed<labels::Template> loaded = labels::templateFromText(labels::templateToText(m_report->definition()));
    QVERIFY2(loaded, qPrintable(loaded.error()));
    // Comparing whole templates covers the picture's bytes as well as the geometry, so a property
    // that the text form drops would fail here if its value differs from the default.
    QCOMPARE(loaded.value(), m_report->definition());
}

// Each of these files has a .png name but cannot be used as a picture. The refusal must name the
// file, must not hang or read without end, and must leave the template as it was.
void TestDesigner::badPictureFilesAreRefusedNamingTheFile()
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = m_dir.filePath(QStringLiteral("zero.png"));
    // The link has an ordinary picture name but leads to a device that delivers zeros without end,
    // so reading to the end of the file would not finish.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = m_dir.filePath(QStringLiteral("huge.png"));
    {
        // 40 million pixels of one colour compress to little; the picture is refused by its size.
        QImage image(20000, 2000, QImage::Format_Mono);
        image.fill(0);
        QVERIFY(image.save(huge));
    }
    // Plain text under a picture name, so the content has to decide and not the ending.
    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();

    // A picture cut short: its header reads, its data does not.
    const QString cut = m_dir.filePath(QStringLiteral("cut.png"));
    {
        QImage image(300, 300, QImage::Format_RGB32);
        // The changing colours compress poorly, which keeps the image data large, so cutting the
        // file in half falls inside that data.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // The file object ends with this block, which writes its buffered bytes to disk before the
        // designer reads the file.
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png.left(png.size() / 2)) > 0);
    }

    const labels::Template before = m_designer->definition();
    // What the decoder says goes into the message, not to standard error.
    QStringList stray;
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture the list
    // and reaches it through this static pointer.
    static QStringList *strayMessages = nullptr;
    strayMessages = &stray;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        strayMessages->append(m);
    });
    for (const QString &path : {fifo, zero, huge, text, cut}) {
        QString message;
        try {
            m_designer->addImageFromFile(path, QRectF(40, 2, 10, 10));
        } catch (const data::Failure &failure) {
            message = failure.message();
        }
        // A load that threw nothing leaves the message empty and fails here, as does one that does
        // not name its file.
        QVERIFY2(message.contains(path), qPrintable(path + QStringLiteral(": ") + message));
        if (path == cut)
            QVERIFY2(message.contains(QStringLiteral("PNG: the file ends at byte")), qPrintable(message));
    }
    qInstallMessageHandler(previous);
    QCOMPARE(stray, QStringList());
    // Five failed attempts must leave no half-made control behind.
    QCOMPARE(m_designer->definition(), before);
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
