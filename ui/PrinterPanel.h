#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QThread>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace ui {
class ElidedLabel;
}

namespace ui {

/// What the window shows of one printer.
struct PrinterFacts
{
    QString name;
    bool found = false;
    int dpi = 0;          ///< 0 when neither the printer nor install.ini names one
    QString state;        ///< 空闲, 正在打印, 已停止 …, with the reason the printer gives
    bool usable = true;   ///< takes jobs now
    QString media;        ///< the widest media, or 介质未知
    QString language;     ///< ZPL, TSPL or 驱动: what the job sends there for the template
    /// One line for the window: state, resolution, media and language.
    QString summary() const;
};

/// The printers the window offers: the printing system's queues, then the label printers
/// that install.ini reaches directly (sections [printer socket://HOST:PORT]).
QStringList offeredPrinters(const QString &programDir);
/// Asks the printing system (or install.ini, for a direct printer) about @p printer, for the
/// labels of a template that names @p templateLanguage ("zpl", "tspl" or empty): the facts of
/// the printer target (printing/PrinterTarget.h) that a job to it resolves. Blocks on the CUPS
/// server; safe on any thread.
PrinterFacts printerFacts(const QString &programDir, const QString &printer, const QString &templateLanguage = QString());

/// The printer choice beside 条码模板: the printer the labels of the chosen template go to,
/// with its state, resolution, media and language. The choice is remembered per template in
/// system.ini, section [printers]. Asking CUPS happens on a thread of its own, so a slow
/// printing system never holds the window up. While the panel is shown it asks again every
/// few seconds, so a queue that stops, starts or appears shows as it is.
/// All member functions are to be called from the UI thread only.
class PrinterPanel : public QObject
{
    Q_OBJECT
public:
    /// Makes its controls as children of @p group (the window lays them out) and follows
    /// @p templates.
    PrinterPanel(QWidget *group, QComboBox *templates, QString codePage);
    ~PrinterPanel() override;

    /// The printer box, for the window's layout and tab order.
    QComboBox *printerBox() const { return cbbPrinter; }
    /// The caption 打印机 and the line of the printer's state, for the window's layout.
    QLabel *captionLabel() const { return lblPrinter; }
    QLabel *stateLabel() const;
    /// The chosen printer; empty when the printing system offers none.
    QString currentPrinter() const;
    /// The resolution of the chosen printer, 0 while unknown.
    int currentDpi() const { return m_facts.name == currentPrinter() ? m_facts.dpi : 0; }
    const PrinterFacts &facts() const { return m_facts; }
    /// Lists the printers again and asks the chosen one's state.
    void refresh();
    /// Chooses @p printer for the current template (adding it to the list when missing) and
    /// remembers it.
    void choose(const QString &printer);
    /// True while a question to the printing system is under way.
    bool busy() const { return m_pending > 0; }
    /// The printer language the template of that name names ("zpl", "tspl" or empty), which
    /// decides what a job sends and so what the panel shows. Called on the UI thread.
    void setTemplateLanguage(std::function<QString(const QString &templateName)> language);
    /// How often the shown panel asks the printing system again.
    static constexpr int pollMs = 2000;

Q_SIGNALS:
    /// The facts of the chosen printer arrived.
    void factsChanged();

private:
    void templateChanged();
    void printerActivated(int index);
    /// Asks the chosen printer's facts; @p quietly keeps what is shown until the answer
    /// arrives (the poll), instead of saying a question is under way.
    void askFacts(bool quietly = false);
    void poll();
    /// Starts @p thread, a question to the printing system; it deletes itself when done.
    void track(QThread *thread);
    void showFacts(const PrinterFacts &facts, unsigned generation);
    /// @p noPrinter: why the list is empty (labels::noPrinterReason()), else empty.
    void listArrived(const QStringList &names, const QString &noPrinter, unsigned generation);
    QString rememberedPrinter() const;
    void remember(const QString &printer);
    void select(const QString &printer, bool quietly = false);
    QString currentTemplate() const;

    QComboBox *m_templates = nullptr;
    QLabel *lblPrinter = nullptr;
    QComboBox *cbbPrinter = nullptr;
    ElidedLabel *lblPrinterState = nullptr;
    QString m_codePage;
    PrinterFacts m_facts;
    QString m_noPrinter;
    std::function<QString(const QString &)> m_templateLanguage;
    QTimer m_poll;
    // Answers to an earlier question are dropped when a later one is under way.
    unsigned m_listGeneration = 0;
    unsigned m_factsGeneration = 0;
    int m_pending = 0;
    QList<QPointer<QThread>> m_threads;
};

} // namespace ui
