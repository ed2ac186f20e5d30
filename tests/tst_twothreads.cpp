// One template painted on two threads at once, as the program does: a print job lays the
// labels out on a worker while the window's preview and the designer paint the same template
// on the UI thread. Every picture must decode, every fitted text fit, and what each side paints
// must be exactly what it paints alone. scripts/sanitize.sh runs this under ThreadSanitizer.
#include "ReportFixture.h"
#include "data/Failure.h"
#include "designer/DesignCanvas.h"
#include "designer/LabelDesigner.h"
#include "designer/Ruler.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDriver.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace labels;

namespace {

struct Goods
{
    QString code;
    QString name;
    QString barcode;
};

/// A picture of @p size pixels, a pattern of its own for each @p seed, as PNG.
QByteArray picture(int size, int seed)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, ((x / (4 + seed)) + (y / (3 + seed))) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// The 50 × 30 mm roll label (lengths in cm) with two pictures above the barcode and the name
/// shrinking to fit its box.
Template pictureTemplate()
{
    Template tpl = standardTemplate(QStringLiteral("热敏标签50x30"));
    for (Control &control : tpl.controls)
        if (control.kind == ControlKind::FieldText && control.field == QStringLiteral("名称")) {
            control.font.pointSize = 14;
            control.shrinkToFit = true;
        }
    for (int i = 0; i < 2; ++i) {
        Control logo;
        logo.kind = ControlKind::Image;
        logo.name = QStringLiteral("图%1").arg(i + 1);
        logo.left = 3.9 + 0.5 * i, logo.top = 0.05, logo.width = 0.4, logo.height = 0.4;
        logo.image = picture(48 + 16 * i, i);
        tpl.controls.append(logo);
    }
    return tpl;
}

/// Goods whose names differ in length, so that each label fits its own text.
QList<Goods> goodsList(int count)
{
    const QStringList barcodes = {QStringLiteral("6901028075862"), QStringLiteral("6910048002680"),
                                  QStringLiteral("6902538004045")};
    QList<Goods> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("A%1").arg(i, 4, 10, QChar(u'0')),
                     QStringLiteral("特浓牛奶") + QString(i % 17, QChar(u'香')) + QString::number(i),
                     barcodes.at(i % barcodes.size())});
    return list;
}

/// Page @p page of @p report as the preview paints it.
QImage previewPage(TLabelReport &report, int page)
{
    const int dpi = 96;
    const QSizeF mm = feedPageSizeMm(report.definition());
    QImage image(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.renderPage(page, painter, dpi, dpi, DisplayMode::Preview);
    return image;
}

} // namespace

class TestTwoThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printOnWorkerWhilePreviewAndDesignerPaint();
    void gs1LabelsOnWorkerWhilePreviewPaints();
};

void TestTwoThreads::printOnWorkerWhilePreviewAndDesignerPaint()
{
    const Template tpl = pictureTemplate();
    const int labelCount = 120;
    TLabelReport report;
    loadGoods(report, tpl, QStringLiteral("价签"), goodsList(labelCount));
    QCOMPARE(report.pageCount(), labelCount);
    QVERIFY(std::any_of(tpl.controls.cbegin(), tpl.controls.cend(), [](const Control &c) { return c.shrinkToFit; }));

    TLabelReport designed;
    designed.setDefinition(report.definition());
    TLabelDesigner designer;
    designer.resize(900, 600);
    designer.setReport(&designed);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));

    // What each side paints alone.
    const QList<int> pages = {0, 1, 7, 16, 50};
    QList<QImage> expectedPages;
    for (int page : pages)
        expectedPages.append(previewPage(report, page));
    const QImage expectedCanvas = designer.canvas()->grab().toImage();
    const QImage expectedPanel = designer.preview()->grab().toImage();
    QVERIFY2(designer.preview()->lastError().isEmpty(), qPrintable(designer.preview()->lastError()));

    // The job as the window runs it: made on the UI thread, its report a detached copy, the
    // labels laid out and read back on a worker.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    LabelPrinterSettings settings;
    settings.driver = &queueDriver();
    PrintJob job(QStringLiteral("socket://127.0.0.1:9"), settings);
    std::unique_ptr<TLabelReport> copy = report.detachedCopy();
    std::atomic<bool> finished{false};
    PrintedJob done;
    QString failure;
    std::thread worker([&] {
        try {
            done = job.writePdf(*copy, path);
        } catch (const std::exception &error) {
            failure = data::Failure::messageOf(error);
        }
        finished = true;
    });

    int rounds = 0;
    int roundsWhilePrinting = 0;
    QString mismatch;
    while ((!finished || rounds < 3) && mismatch.isEmpty()) {
        const bool printing = !finished;
        const int i = rounds % int(pages.size());
        if (previewPage(report, pages.at(i)) != expectedPages.at(i))
            mismatch = QStringLiteral("preview page %1").arg(pages.at(i) + 1);
        else if (designer.canvas()->grab().toImage() != expectedCanvas)
            mismatch = QStringLiteral("designer canvas");
        else if (designer.preview()->grab().toImage() != expectedPanel)
            mismatch = QStringLiteral("designer preview: ") + designer.preview()->lastError();
        ++rounds;
        if (printing)
            ++roundsWhilePrinting;
    }
    worker.join();

    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("painted differently beside the job: ") + mismatch));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(done.pages, labelCount);
    QVERIFY(QFileInfo(path).size() > 0);
    // The two sides did paint at the same time.
    QVERIFY2(roundsWhilePrinting > 0, "the job ended before the window painted once");
}

/// The food label's GS1 DataMatrix: its element string is built from the record and read back
/// on the worker while the preview builds and paints the same on the UI thread.
void TestTwoThreads::gs1LabelsOnWorkerWhilePreviewPaints()
{
    Template tpl = standardTemplate(QStringLiteral("食品标签60x40"));
    for (Control &control : tpl.controls)
        if (control.symbology == QStringLiteral("gs1datamatrix"))
            control.text = QStringLiteral("(01)[#条码#](21)[#编码#]");
    const int labelCount = 60;
    TLabelReport report;
    loadGoods(report, tpl, QStringLiteral("食品标签60x40"), goodsList(labelCount));
    const QList<int> pages = {0, 5, 30};
    QList<QImage> expectedPages;
    for (int page : pages)
        expectedPages.append(previewPage(report, page));

    QTemporaryDir dir;
    LabelPrinterSettings settings;
    settings.driver = &queueDriver();
    PrintJob job(QStringLiteral("socket://127.0.0.1:9"), settings);
    std::unique_ptr<TLabelReport> copy = report.detachedCopy();
    std::atomic<bool> finished{false};
    PrintedJob done;
    QString failure;
    std::thread worker([&] {
        try {
            done = job.writePdf(*copy, dir.filePath(QStringLiteral("food.pdf")));
        } catch (const std::exception &error) {
            failure = data::Failure::messageOf(error);
        }
        finished = true;
    });
    int rounds = 0;
    QString mismatch;
    while ((!finished || rounds < 3) && mismatch.isEmpty()) {
        const int i = rounds % int(pages.size());
        if (previewPage(report, pages.at(i)) != expectedPages.at(i))
            mismatch = QStringLiteral("preview page %1").arg(pages.at(i) + 1);
        ++rounds;
    }
    worker.join();
    QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("painted differently beside the job: ") + mismatch));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(done.pages, labelCount);
}

QTEST_MAIN(TestTwoThreads)
#include "tst_twothreads.moc"
