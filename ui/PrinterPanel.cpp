#include "ui/PrinterPanel.h"

#include "data/BoundedFile.h"
#include "data/Failure.h"
#include "data/IniFile.h"
#include "data/ProgramDir.h"
#include "printing/PrinterDestination.h"
#include "printing/PrinterDriver.h"
#include "printing/PrinterSettings.h"
#include "printing/PrinterTarget.h"
#include "ui/ElidedLabel.h"
#include "ui/Fonts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QAbstractItemView>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace ui {

namespace {

const QString &printersSection()
{
    static const QString name = QStringLiteral("printers");
    return name;
}

/// A template name that can be a key of system.ini.
bool rememberable(const QString &templateName)
{
    return !templateName.isEmpty() && !templateName.contains(u'=') && !templateName.startsWith(u'[')
           && !templateName.startsWith(u';');
}

QString mmText(double mm)
{
    return QString::number(std::round(mm * 10) / 10, 'g', 6);
}

} // namespace

QString PrinterFacts::summary() const
{
    if (name.isEmpty())
        return QStringLiteral("没有可用的打印机");
    if (!found)
        return QStringLiteral("找不到打印机");
    QStringList parts{state};
    parts << (dpi > 0 ? QStringLiteral("%1 dpi").arg(dpi) : QStringLiteral("分辨率未知"));
    parts << media << language;
    return parts.join(QStringLiteral(" · "));
}

QStringList offeredPrinters(const QString &programDir)
{
    QStringList names = labels::printerNames();
    // The direct printers are the [printer socket://…] sections of the install.ini files, in
    // file order.
    for (const QString &path : data::installIniPaths(programDir)) {
        try {
            const std::optional<QByteArray> bytes = data::readBoundedFile(path, data::maxSettingsFileSize);
            if (!bytes)
                continue;
            for (const QByteArray &raw : bytes->split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (!line.startsWith(u'[') || !line.endsWith(u']'))
                    continue;
                const QString section = line.mid(1, line.size() - 2).trimmed();
                if (!section.startsWith(QLatin1String("printer "), Qt::CaseInsensitive))
                    continue;
                const QString printer = section.mid(8).trimmed();
                if (labels::isDirectPrinter(printer) && !names.contains(printer, Qt::CaseInsensitive))
                    names << printer;
            }
        } catch (const data::Failure &) {
            // An install.ini that cannot be read offers no direct printers; printing names the
            // file when it reads the printer's settings.
        }
    }
    return names;
}

PrinterFacts printerFacts(const QString &programDir, const QString &printer, const QString &templateLanguage)
{
    PrinterFacts facts;
    facts.name = printer;
    if (printer.isEmpty())
        return facts;
    std::optional<labels::PrinterTarget> target;
    QString problem;
    try {
        target = labels::PrinterTarget::find(programDir, printer);
    } catch (const data::Failure &failure) {
        // A damaged install.ini (or address): the printer is shown as the queue's driver at its
        // own resolution, with what is wrong, which printing refuses with the same words.
        problem = failure.message();
        try {
            target = labels::PrinterTarget(printer, labels::LabelPrinterSettings());
        } catch (const data::Failure &) {
        }
    }
    if (target) {
        facts.found = true;
        facts.state = target->stateText();
        if (target->direct())
            facts.state += QStringLiteral(" ") + printer;
        facts.usable = target->usable();
        facts.dpi = target->dpi(templateLanguage);
        const labels::PrinterDestination &destination = target->destination();
        facts.media = destination.maxMediaMm.isValid()
            ? QStringLiteral("介质最宽 %1 mm").arg(mmText(destination.maxMediaMm.width()))
            : QStringLiteral("介质未知");
        const labels::PrinterDriver &driver = target->driver(templateLanguage);
        facts.language = driver.speaksToDevice ? driver.title : QStringLiteral("驱动");
    }
    if (!problem.isEmpty())
        facts.state += QStringLiteral("（%1）").arg(problem);
    return facts;
}

PrinterPanel::PrinterPanel(QWidget *group, QComboBox *templates, QString codePage)
    : QObject(group), m_templates(templates), m_codePage(std::move(codePage))
{
    lblPrinter = new QLabel(QStringLiteral("打印机"), group);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setFont(ui::songti(15));
    lblPrinter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbbPrinter = new QComboBox(group);
    cbbPrinter->setObjectName(QStringLiteral("cbbPrinter"));
    cbbPrinter->setEditable(false);
    cbbPrinter->setFont(ui::songti(15));
    cbbPrinter->setMinimumWidth(160);
    // Wide enough for a whole socket://host:port where the window has the room.
    cbbPrinter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbbPrinter->setToolTip(QStringLiteral("这个模板的标签打印到的打印机"));
    // Below the choice, on up to two lines broken between its facts: state, resolution, media
    // and language; what does not fit is elided, and whole in the tool-tip.
    lblPrinterState = new ElidedLabel(group);
    lblPrinterState->setObjectName(QStringLiteral("lblPrinterState"));
    lblPrinterState->setFont(ui::songti(13));
    lblPrinterState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrinterState->setSeparator(QStringLiteral(" · "));
    lblPrinterState->setMaximumLines(2);
    lblPrinter->setBuddy(cbbPrinter);

    // The popup shows every name whole, socket://host:port included.
    cbbPrinter->view()->setTextElideMode(Qt::ElideNone);

    connect(cbbPrinter, &QComboBox::activated, this, &PrinterPanel::printerActivated);
    connect(m_templates, &QComboBox::currentIndexChanged, this, &PrinterPanel::templateChanged);
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &PrinterPanel::poll);
    m_poll.start();
}

void PrinterPanel::setTemplateLanguage(std::function<QString(const QString &templateName)> language)
{
    m_templateLanguage = std::move(language);
}

void PrinterPanel::poll()
{
    // Only while the window shows the panel, and never over a question still under way or the
    // clerk's open list.
    if (!cbbPrinter->isVisible() || busy() || cbbPrinter->view()->isVisible())
        return;
    refresh();
}

QString PrinterPanel::currentTemplate() const
{
    return m_templates->currentIndex() >= 0 ? m_templates->currentText() : QString();
}

QLabel *PrinterPanel::stateLabel() const
{
    return lblPrinterState;
}

QString PrinterPanel::currentPrinter() const
{
    return cbbPrinter->currentIndex() >= 0 ? cbbPrinter->currentText() : QString();
}

void PrinterPanel::refresh()
{
    const unsigned generation = ++m_listGeneration;
    ++m_pending;
    const QString dir = data::programDir();
    QPointer<PrinterPanel> self(this);
    QThread *thread = QThread::create([self, dir, generation] {
        const QStringList names = offeredPrinters(dir);
        // Why there is none: asking the printing system may take a few seconds.
        const QString noPrinter = names.isEmpty() ? labels::noPrinterReason() : QString();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, names, noPrinter, generation] {
            if (self)
                self->listArrived(names, noPrinter, generation);
        }, Qt::QueuedConnection);
    });
    track(thread);
}

void PrinterPanel::track(QThread *thread)
{
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.append(thread);
    m_threads.removeAll(nullptr);
    thread->start();
}

PrinterPanel::~PrinterPanel()
{
    // A question under way ends before the window goes; its answer is dropped.
    for (const QPointer<QThread> &thread : std::as_const(m_threads))
        if (thread)
            thread->wait();
}

void PrinterPanel::listArrived(const QStringList &names, const QString &noPrinter, unsigned generation)
{
    --m_pending;
    if (generation != m_listGeneration)
        return;
    m_noPrinter = noPrinter;
    const QString current = currentPrinter();
    QStringList shown;
    for (int i = 0; i < cbbPrinter->count(); ++i)
        shown << cbbPrinter->itemText(i);
    // A list that did not change is left alone: the poll only asks the printer's state again.
    const bool unchanged = shown == names || (!current.isEmpty() && shown == names + QStringList{current});
    if (!unchanged) {
        const QSignalBlocker block(cbbPrinter);
        cbbPrinter->clear();
        cbbPrinter->addItems(names);
    }
    QString wanted = rememberedPrinter();
    if (wanted.isEmpty())
        wanted = current;
    select(wanted, unchanged);
}

void PrinterPanel::select(const QString &printer, bool quietly)
{
    const QSignalBlocker block(cbbPrinter);
    int index = printer.isEmpty() ? -1 : cbbPrinter->findText(printer, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0 && !printer.isEmpty()) {
        // A remembered printer that is gone stays chosen, so that the clerk sees it is missing
        // rather than the labels going to another printer.
        cbbPrinter->addItem(printer);
        index = cbbPrinter->count() - 1;
    }
    if (index < 0 && cbbPrinter->count() > 0)
        index = 0;
    cbbPrinter->setCurrentIndex(index);
    cbbPrinter->view()->setMinimumWidth(cbbPrinter->view()->sizeHintForColumn(0) + 8);
    askFacts(quietly && index >= 0 && m_facts.name == currentPrinter());
}

void PrinterPanel::askFacts(bool quietly)
{
    const QString printer = currentPrinter();
    const unsigned generation = ++m_factsGeneration;
    if (!quietly || printer.isEmpty())
        lblPrinterState->setFullText(!printer.isEmpty()      ? QStringLiteral("正在查询打印机…")
                                     : m_noPrinter.isEmpty() ? QStringLiteral("没有可用的打印机")
                                                             : QStringLiteral("没有可用的打印机：") + m_noPrinter);
    cbbPrinter->setToolTip(printer.isEmpty() ? QStringLiteral("这个模板的标签打印到的打印机")
                                             : QStringLiteral("这个模板的标签打印到：%1").arg(printer));
    if (printer.isEmpty()) {
        m_facts = PrinterFacts();
        Q_EMIT factsChanged();
        return;
    }
    ++m_pending;
    const QString dir = data::programDir();
    const QString language = m_templateLanguage ? m_templateLanguage(currentTemplate()) : QString();
    QPointer<PrinterPanel> self(this);
    QThread *thread = QThread::create([self, dir, printer, language, generation] {
        const PrinterFacts facts = printerFacts(dir, printer, language);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, facts, generation] {
            if (self)
                self->showFacts(facts, generation);
        }, Qt::QueuedConnection);
    });
    track(thread);
}

void PrinterPanel::showFacts(const PrinterFacts &facts, unsigned generation)
{
    --m_pending;
    if (generation != m_factsGeneration)
        return;
    m_facts = facts;
    const QString summary = facts.summary();
    lblPrinterState->setFullText(summary);
    lblPrinterState->setPlainToolTip(facts.name + u'\n' + summary);
    // A printer that cannot print now stands out.
    // In a red that reads on the palette's ground, light or dark.
    const bool dark = lblPrinterState->parentWidget()->palette().color(QPalette::Window).lightness() < 128;
    lblPrinterState->setStyleSheet(facts.found && facts.usable ? QString()
                                   : dark                      ? QStringLiteral("color: #ff7b7b;")
                                                               : QStringLiteral("color: #c00000;"));
    Q_EMIT factsChanged();
}

void PrinterPanel::templateChanged()
{
    const QString remembered = rememberedPrinter();
    if (!remembered.isEmpty())
        select(remembered);
    else
        askFacts();
}

void PrinterPanel::printerActivated(int)
{
    remember(currentPrinter());
    askFacts();
}

void PrinterPanel::choose(const QString &printer)
{
    select(printer);
    remember(printer);
}

QString PrinterPanel::rememberedPrinter() const
{
    const QString name = currentTemplate();
    if (!rememberable(name))
        return QString();
    try {
        return data::IniFile(data::systemIniPath(), m_codePage).readText(printersSection(), name, QString());
    } catch (const data::Failure &) {
        return QString();
    }
}

void PrinterPanel::remember(const QString &printer)
{
    const QString name = currentTemplate();
    if (!rememberable(name) || printer.isEmpty() || printer == rememberedPrinter())
        return;
    try {
        data::IniFile(data::systemIniPath(), m_codePage).writeText(printersSection(), name, printer);
    } catch (const data::Failure &failure) {
        // The labels still print on the chosen printer; only the choice is not kept.
        lblPrinterState->setPlainToolTip(failure.message());
    }
}

} // namespace ui
