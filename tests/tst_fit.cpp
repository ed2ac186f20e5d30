// Every text of the windows fits its control: the main window on the demo account sets, the
// designer, the template manager, 打印机设置 and 打印记录, offscreen on a screen of the size that
// FIT_SCREEN gives (1366x768 by default; run again at 1920x1080 and with QT_SCALE_FACTOR=2),
// with the Chinese fonts the set-up installs. Each visible label, button, check box, combo box,
// group box caption and list header is measured with its font against the room its widget
// leaves it; a text cut on purpose must be elided with "…" and whole in the tool-tip; and no
// two of the controls side by side overlap.
#include "app/Application.h"
#include "data/ConnectionText.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "designer/DesignDocument.h"
#include "designer/LabelDesigner.h"
#include "printing/PrintHistory.h"
#include "labels/Template.h"
#include "labels/TemplateStore.h"
#include "labels/TemplateText.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/ScriptedDialogs.h"
#include "translations/Translations.h"
#include "ui/ColumnViewDialog.h"
#include "ui/DesignWindow.h"
#include "ui/ElidedLabel.h"
#include "ui/ErrorBox.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"
#include "ui/HistoryWindow.h"
#include "ui/MainWindow.h"
#include "ui/PrinterPanel.h"
#include "ui/PrinterSettingsDialog.h"
#include "ui/Style.h"
#include "ui/TemplateManager.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace {

/// The widget's name for a report: its objectName, or its class and text.
QString nameOf(const QWidget *widget, const QString &text)
{
    // A widget without an objectName is reported by its class, such as QLabel, so its text is what
    // tells it from its siblings in the report.
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1 “%2”").arg(name, text);
}

// The text as it is drawn: the "&" that marks a shortcut letter takes no room, while "&&" is drawn
// as a single "&".
QString withoutMnemonic(QString text)
{
    // The doubled "&&" is parked as \x01 before single ones go, or both halves would be removed.
    // "&Save && close" becomes "&Save \x01 close", then "Save \x01 close", then "Save & close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Width in pixels of the longest line when the text breaks only at its own newlines. An empty text
// gives 0.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

/// What does not fit in a label: empty when it fits.
QString labelProblem(const QLabel *label)
{
    // The tests below run from special cases to the plain one: rich text is reduced to what is
    // drawn, an elided label must explain its cut, a wrapped label is judged by height alone, and
    // what remains is judged by width and then height.
    QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return {};
    // Tags are not drawn, so measuring the markup would ask for far too much room. The document's
    // plain text turns paragraphs and line breaks into newlines, which the line measurements below
    // understand.
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    // QLabel treats "&" as a shortcut mark only when it has a buddy; without one the character is
    // drawn and has to be measured.
    text = label->buddy() ? withoutMnemonic(text) : text;
    const QFontMetrics fm(label->font());
    // indent() is -1 when none has been set, so it is held at 0 or above; otherwise the default
    // would add a pixel of room that does not exist.
    const int inset = 2 * label->margin() + std::max(0, label->indent());
    // QLabel's margin is not part of contentsRect(), so it is taken off here on both sides, and at
    // the top and bottom too.
    const QRect room = label->contentsRect().adjusted(0, 0, -inset, -2 * label->margin());
    if (const auto *elided = qobject_cast<const ui::ElidedLabel *>(label)) {
        // Lines broken between its parts are whole; an ellipsis the text does not have is a cut.
        const bool cut = text.count(u'…') > elided->fullText().count(u'…');
        // A cut label with the right tool-tip does not return here: the shortened text still has
        // to pass the width and height checks below.
        if (cut && !label->toolTip().contains(elided->fullText()))
            return QStringLiteral("%1 is cut, but its tool-tip “%2” lacks the whole text “%3”")
                .arg(nameOf(label, text), label->toolTip(), elided->fullText());
    }
    if (label->wordWrap()) {
        // The text is wrapped at the width of the room, so too little width shows up as more lines
        // and therefore as too much height.
        const QRect needed = fm.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), text);
        // One pixel too much is let through, here and in the other height checks.
        if (needed.height() > room.height() + 1)
            return QStringLiteral("%1 needs %2 px of height, has %3").arg(nameOf(label, text)).arg(needed.height()).arg(room.height());
        return {};
    }
    const int width = widestLine(fm, text);
    if (width > room.width())
        return QStringLiteral("%1 needs %2 px, has %3").arg(nameOf(label, text)).arg(width).arg(room.width());
    // A text with n newlines has n + 1 lines: "a\nb" has one newline and needs twice the font's
    // height.
    const int height = fm.height() * int(text.count(u'\n') + 1);
    if (height > room.height() + 1)
        return QStringLiteral("%1 needs %2 px of height, has %3").arg(nameOf(label, text)).arg(height).arg(room.height());
    return {};
}

// Starts from the whole button and takes off what is drawn beside or around the text, by kind of
// button; what is left in room and heightRoom is compared with the text. Icons under which the
// text stands are added to the height needed instead.
QString buttonProblem(const QAbstractButton *button)
{
    const QString text = withoutMnemonic(button->text());
    // A button with no caption, for example one with only an icon, has nothing to measure.
    if (text.isEmpty())
        return {};
    const QFontMetrics fm(button->font());
    const QStyle *style = button->style();
    const int textWidth = widestLine(fm, text);
    int room = button->width();
    int heightRoom = button->height();
    int heightNeeded = fm.height();
    // These two kinds have no frame round the text; the indicator and the gap after it take their
    // width from it. Each kind has metrics of its own.
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const bool check = qobject_cast<const QCheckBox *>(button);
        room -= style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
            + style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        // The text may be set all the same, but in this style it is not drawn, so it cannot be
        // cut.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        // An icon above the text costs height, an icon beside it costs width plus a gap of 4 px.
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            heightNeeded += tool->iconSize().height();
        else if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room -= tool->iconSize().width() + 4;
        room -= 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    } else {
        // The style's size of a push button: its text, one button margin and the frame.
        room -= style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // The icon of a push button stands in the same row as its text, so it narrows the room as
        // it does for a tool button with its text beside the icon.
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        heightRoom -= 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    // Width is reported first, so a button that is both too narrow and too low gives one line,
    // about its width.
    if (textWidth > room)
        return QStringLiteral("%1 needs %2 px, has %3").arg(nameOf(button, text)).arg(textWidth).arg(room);
    if (heightNeeded > heightRoom + 1)
        return QStringLiteral("%1 needs %2 px of height, has %3").arg(nameOf(button, text)).arg(heightNeeded).arg(heightRoom);
    return {};
}

// Measures the current entry only, against the edit field that the style leaves beside the arrow.
// The other entries of the list are not looked at.
QString comboProblem(const QComboBox *combo)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return {};
    // QComboBox keeps its own initStyleOption() protected, so the option is filled by hand with
    // the properties that decide the size of the edit field.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needed = QFontMetrics(combo->font()).horizontalAdvance(text);
    // A line edit's own margins inside an editable box; the box's label is drawn a pixel in.
    const int room = field.width() - (combo->isEditable() ? 4 : 2);
    // An entry that is too long is accepted when the tool-tip holds it whole; a combo box puts no
    // "…" in currentText() that could be looked for.
    if (needed > room && !combo->toolTip().contains(text))
        return QStringLiteral("%1 needs %2 px, has %3").arg(nameOf(combo, text)).arg(needed).arg(room);
    return {};
}

// Asks the style where it would draw the caption and compares that rectangle with both the text
// and the edge of the box.
QString groupProblem(const QGroupBox *group)
{
    const QString text = withoutMnemonic(group->title());
    if (text.isEmpty())
        return {};
    // The style places the caption from the option alone, so title, alignment and the parts to
    // draw must all be set before the rectangle is asked for.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = group->alignment();
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int needed = QFontMetrics(group->font()).horizontalAdvance(text);
    // Two ways to be cut: the caption's rectangle runs past the right edge of the box, or it is
    // narrower than the text. The room reported is the smaller of the two, from the caption's left
    // edge.
    if (label.right() > group->width() || label.width() < needed)
        return QStringLiteral("%1 needs %2 px, has %3").arg(nameOf(group, text)).arg(needed).arg(std::min(label.width(), group->width() - label.left()));
    return {};
}

// Returns a list, unlike the functions above, because each section of one header can be cut on its
// own.
QStringList headerProblems(const QHeaderView *header)
{
    QStringList problems;
    const QAbstractItemModel *model = header->model();
    // A view can have a header that is switched off, or one with no model yet; neither draws any
    // captions.
    if (!model || !header->isVisible())
        return problems;
    QFont font = header->font();
    // A highlighted section's caption is drawn in bold.
    if (header->highlightSections())
        font.setBold(true);
    // Built after the bold flag is set, since the metrics keep the font they are made with and
    // bold text is usually wider.
    const QFontMetrics fm(font);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The sort mark needs its own width and one more margin, and only while the header shows it.
    const int indicator = header->isSortIndicatorShown()
        ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin
        : 0;
    for (int section = 0; section < header->count(); ++section) {
        // Hidden sections still count in count(), so they have to be passed over here.
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        // The captions come from the model, as the header itself gets them, so the section number
        // is the model's column or row and not its place on the screen.
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // Only the sorted section gives up room for the mark. With a margin of 4 and a mark of 12,
        // a section 100 px wide leaves 100 - 8 = 92, or 92 - 16 = 76 when it is the sorted one. In
        // a vertical header the sections share the header's width.
        const int room = (header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width())
            - 2 * margin - (header->sortIndicatorSection() == section ? indicator : 0);
        const int needed = header->orientation() == Qt::Horizontal ? widestLine(fm, text) : widestLine(fm, text);
        if (needed > room)
            problems << QStringLiteral("%1 column %2 “%3” needs %4 px, has %5")
                            .arg(nameOf(header, QString()))
                            .arg(section)
                            .arg(text)
                            .arg(needed)
                            .arg(room);
    }
    return problems;
}

// Visibility is asked relative to the window, so a widget on a tab page that is not in front
// counts as not shown. Widgets without width or height are left out, as they draw nothing.
bool shownIn(const QWidget *widget, const QWidget *window)
{
    return widget->isVisibleTo(window) && widget->width() > 0 && widget->height() > 0;
}

/// Controls whose rectangles must not meet their siblings'.
bool isPlaced(const QWidget *widget)
{
    // Containers such as plain widgets and frames are not listed, since they may well lie behind
    // the controls they hold.
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QGroupBox *>(widget);
}

/// Everything that does not fit in @p window, one line each.
QStringList fitProblems(QWidget *window)
{
    // Two passes over the same list: the first measures each shown control against its own room,
    // the second compares the placed ones with their siblings. Both add to one list, so a single
    // run reports all that was found.
    QStringList problems;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!shownIn(widget, window))
            continue;
        // A combo box's own line edit and list are the box's.
        if (qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        QString problem;
        // The widget classes asked for here exclude one another, so the order of the casts does
        // not matter. Buttons that sit in a tab bar are passed over, and a header adds its own
        // lines directly instead of going through problem.
        if (const auto *label = qobject_cast<QLabel *>(widget))
            problem = labelProblem(label);
        else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            problem = button->parentWidget() && button->parentWidget()->inherits("QTabBar") ? QString() : buttonProblem(button);
        else if (const auto *combo = qobject_cast<QComboBox *>(widget))
            problem = comboProblem(combo);
        else if (const auto *group = qobject_cast<QGroupBox *>(widget))
            problem = groupProblem(group);
        else if (const auto *header = qobject_cast<QHeaderView *>(widget))
            problems << headerProblems(header);
        if (!problem.isEmpty())
            problems << problem;
    }
    for (QWidget *widget : widgets) {
        if (!shownIn(widget, window) || !isPlaced(widget) || qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        // Only children of the same parent are compared, because geometry() is given in the
        // parent's coordinates and means the same for both.
        for (QObject *object : widget->parentWidget()->children()) {
            auto *sibling = qobject_cast<QWidget *>(object);
            // Comparing the addresses lets each pair through once, from the widget with the lower
            // address; it also keeps a widget from being compared with itself.
            if (!sibling || sibling <= widget || sibling->isWindow() || !shownIn(sibling, window) || !isPlaced(sibling))
                continue;
            // Controls that only touch do not count: one covering x 0 to 49 and the next starting
            // at x 50 have no pixel in common.
            if (widget->geometry().intersects(sibling->geometry()))
                problems << QStringLiteral("%1 overlaps %2").arg(nameOf(widget, QString()), nameOf(sibling, QString()));
        }
    }
    return problems;
}

/// The WCAG contrast of two colours: 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted. The
    // weights add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. For white and
    // black this is 1.05 / 0.05 = 21; the added 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// Texts drawn on the palette's ground that cannot be read on it: each enabled label, check
/// box and radio button's text colour against the ground of the widget that fills it.
QStringList contrastProblems(QWidget *window)
{
    QStringList problems;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Disabled controls are greyed on purpose and are not held to the limit.
        if (!shownIn(widget, window) || !widget->isEnabled())
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        // Check boxes and radio buttons draw their text straight on the ground behind them; other
        // buttons paint a face of their own and are left out.
        const bool own = button && (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget));
        if (!(label && !label->text().isEmpty() && label->pixmap().isNull()) && !own)
            continue;
        // The row count paints a ground of its own, dark green or red, under its white text.
        if (widget->objectName() == QLatin1String("lblinfo"))
            continue;
        const QColor text = widget->palette().color(widget->foregroundRole());
        const QWidget *ground = widget;
        // A widget that does not fill its background shows its parent's, so the search climbs to
        // the first one that fills, or to the window, which ends it in any case.
        while (ground->parentWidget() && !ground->autoFillBackground() && !ground->isWindow())
            ground = ground->parentWidget();
        const QColor behind = ground->palette().color(ground->backgroundRole());
        const double ratio = contrast(text, behind);
        // A ratio of exactly 3.0 still passes.
        if (ratio < 3.0)
            problems << QStringLiteral("%1: %2 on %3, contrast %4")
                            .arg(nameOf(widget, label ? label->text() : button->text()), text.name(), behind.name())
                            .arg(ratio, 0, 'f', 1);
    }
    return problems;
}

/// A dark palette, as a desktop's dark theme gives it.
QPalette darkPalette()
{
    QPalette dark;
    // The window's text on its ground comes to a contrast of about 11, so a failure in this
    // palette points to a colour that a widget sets for itself or to a ground that stayed light.
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(50, 50, 52));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    // The calls above name no colour group and so set all three, disabled included. These lines
    // must come after them, or the grey would be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    return dark;
}

// Lets layouts, repaints and short timers finish before anything is measured: five rounds of at
// least 20 ms, so about a tenth of a second for each call.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

} // namespace

// Each test runs twice, once for each row of the global data. Around each run init() sets the
// palette and builds a fresh program directory, and cleanup() takes the windows down. A test opens
// its window, waits until it shows its final texts, and hands it to expectFit().
class TestFit : public QObject
{
    Q_OBJECT

private:
    // Replaced in init() and not released in cleanup(), so the files are still there while the
    // windows of a test are being destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::ScriptedDialogs> m_dialogs;
    // Becomes null when the window is deleted, and stays null in tests that do not open it, so
    // cleanup() can delete it without asking.
    QPointer<ui::Tfrmmain> m_window;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The directory is passed with its closing slash, in the same form that init() gives to
    // setProgramDir().
    QString store() const { return data::templateStoreConnectionText(m_dir->path() + u'/'); }
    QSize screen() const { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

    // The palette before any test has changed it; init() puts it back for the light runs.
    QPalette m_lightPalette;

    // Measures a window that is already shown. By default a failed check leaves only this method,
    // so a test with several states goes on and reports the later ones as well.
    void expectFit(QWidget *window, const QString &what)
    {
        // The sizes are valid only once the layouts have run, so this comes before the measuring.
        settle();
        const QStringList problems = fitProblems(window) + contrastProblems(window);
        // The message carries the screen, scale and palette, because the same window can pass
        // under one combination and fail under another. A Window colour with a lightness below 128
        // is called dark.
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 at %2×%3 (scale %4, %5 palette):\n  ")
                                                   .arg(what)
                                                   .arg(screen().width())
                                                   .arg(screen().height())
                                                   .arg(window->devicePixelRatioF())
                                                   .arg(QApplication::palette().color(QPalette::Window).lightness() < 128
                                                            ? QStringLiteral("dark")
                                                            : QStringLiteral("light"))
                                               + problems.join(QStringLiteral("\n  "))));
    }

    /// The main window on the demo account sets, as large as the screen, after a look-up.
    void startMainWindow()
    {
        m_window = new ui::Tfrmmain;
        m_window->resize(screen());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The look-up is typed only after the list of account sets has an entry.
        QTRY_VERIFY(testsupport::control<QComboBox>(m_window, "cbbzt")->count() > 0);
        auto *code = testsupport::control<QLineEdit>(m_window, "edtCode");
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("YL00"));
        QTest::keyClick(code, Qt::Key_Return);
        // The rows have to be there before a test measures, or the list would be judged empty.
        QTRY_VERIFY(m_window->goodsModel()->rowCount() > 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Has to happen before the first init(), which may already set the dark palette. By now
        // main() has installed the style, so whatever that did to the palette is included.
        m_lightPalette = QApplication::palette();
    }

    /// Every window in the desktop's light palette and in a dark one.
    void initTestCase_data()
    {
        // The column is global: init() reads it with QFETCH_GLOBAL, and the tests themselves need
        // not know about it.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, dark);
        // Set before the test creates its windows, so they are built in this palette and do not
        // have to follow a change.
        QApplication::setPalette(dark ? darkPalette() : m_lightPalette);
        // A new directory for each run keeps settings and records of one test from changing the
        // texts of the next.
        m_dir = std::make_unique<QTemporaryDir>();
        data::setProgramDir(m_dir->path() + u'/');
        const QString bin = QCoreApplication::applicationDirPath();
        const QString demo = QDir(bin + QStringLiteral("/../demo")).absolutePath();
        QVERIFY2(QFile::exists(demo + QStringLiteral("/demo_sys.db")), "the build's demo account sets are missing");
        // A copy, so that what a test writes, such as the run recorded in history(), does not
        // change the build's own file.
        QVERIFY(QFile::copy(bin + QStringLiteral("/barcode.mdb"), path(QStringLiteral("barcode.mdb"))));
        // A printer reached directly, with the longest name a shop's network gives it.
        QVERIFY(testsupport::putFile(path(QStringLiteral("install.ini")),
                                     "[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n"
                                     "[printer socket://192.168.100.200:9100]\nlanguage=zpl\ndpi=203\n"));
        // The account sets are read from the build's demo directory, not copied: sysdb names a
        // whole file, while dbleft stops at "demo_".
        data::IniFile ini(path(QStringLiteral("system.ini")));
        ini.writeText(QStringLiteral("db"), QStringLiteral("sysdb"), demo + QStringLiteral("/demo_sys.db"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("dbleft"), demo + QStringLiteral("/demo_"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("selztname"), QStringLiteral("总店"));
        ini.writeText(QStringLiteral("db"), QStringLiteral("IsPrintPreview"), QStringLiteral("1"));
        m_dialogs = std::make_unique<testsupport::ScriptedDialogs>();
    }

    void cleanup()
    {
        // The window goes before the scripted dialogs, so they are still in place for anything
        // that its destruction sets off.
        delete m_window;
        m_dialogs.reset();
    }

    /// The main window with its goods, the printer chosen and a long message on the print
    /// line; then sorted, with the sort indicator in the header.
    void mainWindow()
    {
        startMainWindow();
        auto *printers = testsupport::control<QComboBox>(m_window, "cbbPrinter");
        QTRY_VERIFY(printers->findText(QStringLiteral("socket://192.168.100.200:9100")) >= 0);
        // The state is first shown as a query in progress (正在查询). Waiting for it to go means the
        // final, longer text is what gets measured.
        QTRY_VERIFY(!testsupport::control<QLabel>(m_window, "lblPrinterState")->text().contains(QStringLiteral("正在查询")));
        expectFit(m_window, QStringLiteral("the main window"));
        // A printer that is gone stands out in red, readable on either ground.
        m_window->findChild<ui::PrinterPanel *>()->choose(QStringLiteral("已拆走的打印机"));
        // The red message (找不到) must have arrived; without the wait the old state would be
        // measured a second time.
        QTRY_VERIFY(testsupport::control<QLabel>(m_window, "lblPrinterState")->text().contains(QStringLiteral("找不到")));
        expectFit(m_window, QStringLiteral("the main window, its printer gone"));
        QTest::mouseClick(m_window->findChild<QHeaderView *>(), Qt::LeftButton, {},
                          QPoint(m_window->findChild<QHeaderView *>()->sectionViewportPosition(12) + 20, 5));
        expectFit(m_window, QStringLiteral("the main window, sorted"));
    }

    /// The designer on the standard template, on each of its tabs, with the barcode selected:
    /// its 打印效果 rows are in view without scrolling.
    void designer()
    {
        const std::optional<QString> content = labels::TemplateStore(store()).findContent(QStringLiteral("标准模板"));
        // The template has to be in the copied store; without this check *content below would read
        // an empty optional.
        QVERIFY(content);
        QPointer<ui::TfrmDesign> window = new ui::TfrmDesign(QStringLiteral("标准模板"), *content, store());
        window->resize(screen());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *designer = window->findChild<labels::TLabelDesigner *>();
        QVERIFY(designer);
        labels::DesignDocument *document = designer->document();
        // -1 stands for "none found". The loop does not stop at the first hit, so with barcodes at
        // 1 and 4 the selection would be 4.
        int barcode = -1;
        for (int i = 0; i < int(document->tpl().controls.size()); ++i)
            if (document->tpl().controls.at(i).kind == labels::ControlKind::Barcode)
                barcode = i;
        QVERIFY(barcode >= 0);
        // Selecting comes before the tabs are walked, so that each page is measured with the
        // barcode's properties shown.
        document->setSelection({barcode});
        auto *tabs = designer->findChild<QTabWidget *>();
        QVERIFY(tabs);
        // fitProblems() sees only the page in front, so each one has to be brought forward and
        // measured by itself.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            expectFit(window, QStringLiteral("the designer, tab %1").arg(tabs->tabText(tab)));
        }
        // The label checked next is expected on the first tab, and its position is right only
        // after that page has been laid out again.
        tabs->setCurrentIndex(0);
        settle();
        auto *measure = window->findChild<QLabel *>(QStringLiteral("lblBarcodeMeasure"));
        QVERIFY(measure && measure->isVisibleTo(window));
        auto *scroll = qobject_cast<QScrollArea *>(tabs->currentWidget());
        QVERIFY(scroll);
        // The label's rectangle in the coordinates of the visible part of the scroll area. A label
        // below the fold gets a bottom beyond the viewport's height and fails the check that
        // follows.
        const QRect inView = QRect(measure->mapTo(scroll->viewport(), QPoint(0, 0)), measure->size());
        QVERIFY2(scroll->viewport()->rect().contains(inView),
                 qPrintable(QStringLiteral("打印效果 at %1..%2 of a view %3 high")
                                .arg(inView.top())
                                .arg(inView.bottom())
                                .arg(scroll->viewport()->height())));
        window->close();
        // The window is expected to delete itself on closing; the test waits for that, so nothing
        // of it is left when cleanup() runs.
        QTRY_VERIFY(window.isNull());
    }

    void templateManager()
    {
        startMainWindow();
        // The handler is called directly, and has to return with the manager open as a child of
        // the main window, where the next line looks for it.
        m_window->btnDesignClick();
        auto *manager = m_window->findChild<ui::Tfrmselect *>();
        QVERIFY(manager);
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        expectFit(manager, QStringLiteral("the template manager"));
    }

    /// 列视图, beside the five: its list and buttons laid out, none cut.
    void columnView()
    {
        startMainWindow();
        // Lives on the stack, so it is gone before cleanup() deletes the main window that owns the
        // list it was given.
        ui::TfrmColView dialog(m_window->findChild<ui::GoodsListView *>());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        expectFit(&dialog, QStringLiteral("列视图"));
    }

    void printerSetup()
    {
        QPointer<ui::TfrmPrinterSetup> dialog = new ui::TfrmPrinterSetup(
            m_dir->path() + u'/', QSizeF(40, 30), QStringLiteral("socket://192.168.100.200:9100"));
        // The dialog has no parent here, so closing it is what frees it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        expectFit(dialog, QStringLiteral("打印机设置"));
        dialog->close();
    }

    /// The label that elides: whole where it fits; cut with "…" and whole in the tool-tip where
    /// it does not; on two lines broken only between facts and as evenly as they go.
    void elidedLabel_data()
    {
        QTest::addColumn<QString>("text");
        // The width is counted in full-width characters, not pixels, so the rows hold for any font
        // size and scale.
        QTest::addColumn<int>("widthInChars");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        // Four facts with " · " between them; the rows using this text differ only in the width
        // they are given.
        const QString facts = QStringLiteral("就绪 · 203 dpi · 介质最宽 104 mm · 驱动");
        QTest::newRow("fits") << facts << 40 << 1 << false;
        QTest::newRow("two even lines") << facts << 14 << 2 << false;
        QTest::newRow("more than two lines hold") << facts << 6 << 2 << true;
        QTest::newRow("one line cut") << QStringLiteral("打印失败：打印机“socket://192.168.100.200:9100”缺纸") << 12 << 1 << true;
    }

    void elidedLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, widthInChars);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QWidget window;
        auto *label = new ui::ElidedLabel(&window);
        // Rows with separated facts may use two lines; the row without a separator leaves the
        // label's own settings alone and gets the height of one.
        const bool facts = text.contains(QStringLiteral(" · "));
        if (facts) {
            label->setSeparator(QStringLiteral(" · "));
            label->setMaximumLines(2);
        }
        label->setPlainToolTip(QStringLiteral("打印机"));
        const QFontMetrics fm(label->font());
        // The room is set before the text. Where "宽" is 12 px wide, 14 characters make 168 px,
        // with two lines of height for the facts.
        label->setGeometry(0, 0, fm.horizontalAdvance(u'宽') * widthInChars, fm.height() * (facts ? 2 : 1));
        label->setFullText(text);
        window.show();
        settle();
        const QStringList shown = label->text().split(u'\n');
        QCOMPARE(int(shown.size()), lines);
        for (const QString &line : shown)
            QVERIFY2(fm.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
        // A cut is looked for at the very end of the text, so on two lines only the last one may
        // carry the "…".
        QCOMPARE(label->text().endsWith(u'…'), cut);
        // When the text is cut, the whole of it replaces the plain tool-tip; when it fits, the
        // plain one has to stay.
        QCOMPARE(label->toolTip(), cut ? text : QStringLiteral("打印机"));
        if (facts && !cut) {
            // Whole facts on each line, the widest no wider than it must be.
            for (const QString &line : shown)
                for (const QString &fact : line.split(QStringLiteral(" · ")))
                    QVERIFY2(text.split(QStringLiteral(" · ")).contains(fact), qPrintable(fact));
            // Filling the first line as far as it goes would leave the short last fact, 驱动, alone
            // on the second. The even break has to bring another fact down with it.
            if (lines == 2)
                QVERIFY2(!shown.last().startsWith(QStringLiteral("驱动")), qPrintable(label->text()));
        }
        // The cut rows must pass as well: labelProblem() accepts the "…" because the tool-tip
        // holds the whole text.
        QCOMPARE(fitProblems(&window), QStringList());
    }

    void history()
    {
        // A run that failed part way, with a long message and the printer's full address, so that
        // the widest texts of the window are the ones measured.
        labels::HistoryRun run;
        run.when = QDateTime::currentDateTimeUtc();
        run.accountSet = QStringLiteral("东区仓库");
        run.lookup = QStringLiteral("purchase");
        run.lookupText = QStringLiteral("CG20261201-001");
        run.templateName = QStringLiteral("标准模板");
        run.printer = QStringLiteral("socket://192.168.100.200:9100");
        run.end = QStringLiteral("failed");
        run.endText = QStringLiteral("打印机“socket://192.168.100.200:9100”缺纸，已打印 12 张中的 5 张。");
        // One place for each of 13 columns; those not filled below stay empty strings.
        QStringList cells(13);
        cells[0] = QStringLiteral("YL0001");
        cells[1] = QStringLiteral("百事冰红茶");
        cells[7] = QStringLiteral("6901028075862");
        run.goods.append({cells, 12});
        run.labels = 12;
        run.goodsCount = 1;
        // Recorded before the window is made, so the run is already in the store when the window
        // reads it.
        labels::PrintHistory(store()).record(run);
        // The callback does nothing, since this test only looks at the window.
        QPointer<ui::TfrmHistory> window =
            new ui::TfrmHistory(store(), [](const labels::HistoryRun &, const QList<int> &, bool) {});
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        expectFit(window, QStringLiteral("打印记录"));
        window->close();
    }
};

int main(int argc, char **argv)
{
    // The screen of the size asked for, whatever the environment offers.
    const QByteArray size = qEnvironmentVariableIsSet("FIT_SCREEN") ? qgetenv("FIT_SCREEN") : QByteArray("1366x768");
    // "1920x1080" gives two parts; any other number of parts ends the program with code 2 before a
    // test runs.
    const QList<QByteArray> sides = size.split('x');
    // Declared before the application and so destroyed after it; the platform plugin can read the
    // file inside for as long as it runs.
    QTemporaryDir config;
    QFile screen(config.filePath(QStringLiteral("screen.json")));
    if (sides.size() != 2 || !screen.open(QIODevice::WriteOnly))
        return 2;
    screen.write("{\"screens\":[{\"name\":\"shop\",\"x\":0,\"y\":0,\"width\":" + sides.at(0) + ",\"height\":" + sides.at(1)
                 + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
    // Closing writes out what is still buffered, so the plugin finds the whole file.
    screen.close();
    // Must be set before the application object exists, because Qt picks and loads its platform
    // plugin in that constructor. It replaces a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    // The translation and the style are installed before the tests run, because both change the
    // widths of the texts that are measured.
    app::Application application(argc, argv);
    application.setErrorReporter(&ui::showDefaultError);
    translations::installChinese(application);
    ui::installStyle(application);
    TestFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fit.moc"
