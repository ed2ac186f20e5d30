// Pictures of the program's windows for the read-me: the main window after a look-up, the
// designer, the print preview and 打印记录, made from the real windows on the demo account
// sets, offscreen on a screen of 1366 × 768 pixels (the most common shop screen).
//
// usage: make_screenshots DEMODIR OUTDIR [KEPTDIR]
// DEMODIR holds demo_sys.db and the demo account sets; OUTDIR receives main.png, designer.png,
// preview.png and history.png. The PNGs are stored with an indexed palette, which keeps them
// small without blurring text. With KEPTDIR (docs/screenshots), the pictures made are compared
// with those kept there, and the tool fails when they no longer show the windows as they are.
#include "app/Application.h"
#include "data/ConnectionText.h"
#include "data/ProgramDir.h"
#include "designer/DesignDocument.h"
#include "designer/LabelDesigner.h"
#include "printing/PrintHistory.h"
#include "labels/TemplateStore.h"
#include "translations/Translations.h"
#include "ui/DesignWindow.h"
#include "ui/ErrorBox.h"
#include "ui/HistoryWindow.h"
#include "ui/LabelPreview.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/Style.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

constexpr int screenWidth = 1366;
constexpr int screenHeight = 768;

void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

/// @p image with the 256 colours it uses most, every other pixel taking the nearest of them:
/// a window's flat colours stay exact, the edges of its text come close, and the file is a
/// fraction of the size.
QImage indexed(const QImage &image)
{
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QList<std::pair<qint64, QRgb>> byUse;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byUse.append({it.value(), it.key()});
    std::sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // The most used colours exactly; then, for the rare rest (icons, the edges of text), the
    // average of each of the busiest boxes of similar colours.
    constexpr int exact = 192;
    QList<QRgb> palette;
    for (qsizetype i = 0; i < byUse.size() && i < exact; ++i)
        palette.append(byUse.at(i).second);
    struct Box
    {
        qint64 count = 0, r = 0, g = 0, b = 0;
    };
    QHash<int, Box> boxes;
    for (qsizetype i = exact; i < byUse.size(); ++i) {
        const QRgb c = byUse.at(i).second;
        Box &box = boxes[(qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4)];
        const qint64 n = byUse.at(i).first;
        box.count += n;
        box.r += qRed(c) * n;
        box.g += qGreen(c) * n;
        box.b += qBlue(c) * n;
    }
    QList<Box> busiest = boxes.values();
    std::sort(busiest.begin(), busiest.end(), [](const Box &a, const Box &b) { return a.count > b.count; });
    for (qsizetype i = 0; i < busiest.size() && palette.size() < 256; ++i) {
        const Box &box = busiest.at(i);
        palette.append(qRgb(int(box.r / box.count), int(box.g / box.count), int(box.b / box.count)));
    }
    QHash<QRgb, uchar> nearest;
    const auto indexOf = [&](QRgb colour) {
        auto found = nearest.constFind(colour);
        if (found != nearest.cend())
            return found.value();
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < int(palette.size()); ++i) {
            const int dr = qRed(colour) - qRed(palette[i]), dg = qGreen(colour) - qGreen(palette[i]),
                      db = qBlue(colour) - qBlue(palette[i]);
            const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return nearest[colour] = uchar(best);
    };
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *to = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            to[x] = indexOf(line[x] | 0xff000000u);
    }
    return out;
}

void save(QWidget *window, const QString &path)
{
    settle();
    const QImage image = indexed(window->grab().toImage().convertToFormat(QImage::Format_RGB32));
    if (!image.save(path, "PNG", 0))
        throw std::runtime_error("cannot write " + path.toStdString());
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The program's dialogs, except that the preview is pictured and closed instead of waited
/// for, and no box waits for an answer: what one says goes to standard error, and an error or
/// a failure makes the pictures untrue.
class PicturingDialogs : public ui::QtDialogs
{
public:
    explicit PicturingDialogs(QString previewPath) : m_previewPath(std::move(previewPath)) {}

    bool message(QWidget *, const QString &, const QString &text, labels::MessageIcon icon,
                 labels::MessageButtons) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        if (icon == labels::MessageIcon::Error)
            errors << text;
        return false;
    }
    int failure(QWidget *, const QString &, const QString &text, const QString &, const QStringList &buttons,
                int) override
    {
        errors << text;
        return int(buttons.size()) - 1;
    }
    std::optional<labels::PrintAnswer> confirmPrint(QWidget *, const labels::PrintQuestion &) override
    {
        return std::nullopt;
    }
    QStringList errors;
    void preview(QWidget *parent, const QString &title, const labels::PreviewSource &source) override
    {
        ui::LabelPreviewDialog dialog(title, source, parent);
        dialog.resize(screenWidth, screenHeight);
        dialog.show();
        save(&dialog, m_previewPath);
        pictured = true;
    }
    bool pictured = false;

private:
    QString m_previewPath;
};

QString fileIn(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

int run(const QString &demoDir, const QString &outDir)
{
    QTemporaryDir program;
    const QString dir = program.path() + u'/';
    data::setProgramDir(dir);
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode.mdb"), dir + QStringLiteral("barcode.mdb")))
        throw std::runtime_error("no barcode.mdb beside the tool");
    putFile(dir + QStringLiteral("install.ini"), "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n");
    // system.ini is kept in the shop's code page.
    const QString demo = QDir(demoDir).absolutePath();
    QStringEncoder gbk("GBK");
    putFile(dir + QStringLiteral("system.ini"),
            gbk.encode(QStringLiteral("[db]\nsysdb=%1\ndbleft=%2\nselztname=总店\nIsPrintPreview=1\nPrintQuantity=2\n")
                           .arg(fileIn(demo, QStringLiteral("demo_sys.db")), fileIn(demo, QStringLiteral("demo_")))));
    QDir().mkpath(outDir);

    PicturingDialogs dialogs(fileIn(outDir, QStringLiteral("preview.png")));
    labels::setDialogs(&dialogs);

    auto *window = new ui::Tfrmmain;
    window->resize(screenWidth, screenHeight);
    window->show();
    settle(800);
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("edtname"));
    name->setText(QStringLiteral("茶"));
    window->findChild<QPushButton *>(QStringLiteral("btnFindByName"))->click();
    settle(800);
    window->findChild<QTableView *>(QStringLiteral("lv1"))->selectRow(0);
    name->setFocus();
    save(window, fileIn(outDir, QStringLiteral("main.png")));

    // The preview of the selected goods item, through the window's own print command.
    window->findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
    if (!dialogs.pictured)
        throw std::runtime_error("the print command showed no preview");

    const QString store = data::templateStoreConnectionText(dir);
    const QString templateName = window->findChild<QComboBox *>(QStringLiteral("cbbPrintFile"))->currentText();
    const std::optional<QString> content = labels::TemplateStore(store).findContent(templateName);
    if (!content)
        throw std::runtime_error("no template to design");
    auto *designer = new ui::TfrmDesign(templateName, *content, store);
    designer->resize(screenWidth, screenHeight);
    designer->show();
    settle();
    // The barcode selected, with how it will print beside it.
    if (auto *control = designer->findChild<labels::TLabelDesigner *>()) {
        labels::DesignDocument *document = control->document();
        for (int i = 0; i < int(document->tpl().controls.size()); ++i)
            if (document->tpl().controls.at(i).kind == labels::ControlKind::Barcode)
                document->setSelection({i});
    }
    save(designer, fileIn(outDir, QStringLiteral("designer.png")));
    designer->close();

    // A run of the morning, as the history keeps it.
    labels::HistoryRun run;
    run.when = QDateTime::currentDateTimeUtc().addSecs(-3600);
    run.accountSet = QStringLiteral("总店");
    run.lookup = QStringLiteral("purchase");
    run.lookupText = QStringLiteral("CG20261201-001");
    run.templateName = templateName;
    run.printer = QStringLiteral("socket://192.168.1.50:9100");
    run.end = QStringLiteral("completed");
    const QStringList goods[] = {
        {QStringLiteral("YL0001"), QStringLiteral("康师傅冰红茶"), QStringLiteral("冰红茶"), QStringLiteral("500ml"),
         QStringLiteral("瓶"), QStringLiteral("3.00"), QStringLiteral("康师傅"), QStringLiteral("6900100110001")},
        {QStringLiteral("YL0003"), QStringLiteral("康师傅绿茶"), QStringLiteral("绿茶"), QStringLiteral("500ml"),
         QStringLiteral("瓶"), QStringLiteral("3.00"), QStringLiteral("康师傅"), QStringLiteral("6900100110003")},
    };
    for (const QStringList &cells : goods) {
        QStringList row = cells;
        while (row.size() < 13)
            row << QString();
        run.goods.append({row, 2});
        run.labels += 2;
    }
    run.goodsCount = int(run.goods.size());
    labels::PrintHistory(store).record(run);
    auto *history = new ui::TfrmHistory(store, [](const labels::HistoryRun &, const QList<int> &, bool) {}, window);
    history->resize(screenWidth * 3 / 4, screenHeight * 3 / 4);
    history->show();
    save(history, fileIn(outDir, QStringLiteral("history.png")));
    history->close();

    window->close();
    settle(100);
    // The windows that free themselves on closing go now, before the application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    labels::setDialogs(nullptr);
    if (!dialogs.errors.isEmpty())
        throw std::runtime_error("the windows showed errors: " + dialogs.errors.join(QStringLiteral("; ")).toStdString());
    return 0;
}

/// Whether the pictures in @p made are those in @p kept: of the same size, and differing in
/// at most a few pixels in a hundred (a time of day, a caret). Says which is not.
bool sameAsKept(const QString &made, const QString &kept)
{
    bool same = true;
    for (const QString &name : {QStringLiteral("main.png"), QStringLiteral("designer.png"), QStringLiteral("preview.png"),
                                QStringLiteral("history.png")}) {
        const QImage a = QImage(fileIn(made, name)).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(fileIn(kept, name)).convertToFormat(QImage::Format_RGB32);
        if (b.isNull() || a.size() != b.size()) {
            std::fprintf(stderr, "%s: %s is missing or of another size than the window now\n", qPrintable(name),
                         qPrintable(fileIn(kept, name)));
            same = false;
            continue;
        }
        qint64 differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                differing += p[x] != q[x] ? 1 : 0;
        }
        const double share = double(differing) / double(qint64(a.width()) * a.height());
        std::printf("%s: %.2f %% of its pixels differ from the kept picture\n", qPrintable(name), share * 100);
        if (share > 0.02) {
            std::fprintf(stderr, "%s: %.1f %% of its pixels differ from %s; make the pictures again\n", qPrintable(name),
                         share * 100, qPrintable(fileIn(kept, name)));
            same = false;
        }
    }
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_screenshots DEMODIR OUTDIR [KEPTDIR]\n");
        return 2;
    }
    // A screen of its own size, whatever the environment offers.
    QTemporaryDir config;
    const QString screen = config.filePath(QStringLiteral("screen.json"));
    putFile(screen, QStringLiteral("{\"screens\":[{\"name\":\"shop\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                   "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                        .arg(screenWidth)
                        .arg(screenHeight)
                        .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    app::Application application(argc, argv);
    application.setErrorReporter([](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); });
    translations::installChinese(application);
    ui::installStyle(application);
    try {
        const QString out = QString::fromLocal8Bit(argv[2]);
        const int made = run(QString::fromLocal8Bit(argv[1]), out);
        if (made != 0 || argc == 3)
            return made;
        return sameAsKept(out, QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_screenshots: %s\n", e.what());
        return 1;
    }
}
