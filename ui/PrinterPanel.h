#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QString>
#include <QStringList>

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
    QString language;     ///< ZPL, TSPL or 驱动
    /// One line for the window: state, resolution, media and language.
    QString summary() const;
};

/// A label printer reached directly at socket://host:port, without a print queue (the system's
/// print dialog does not know it).
bool isDirectPrinter(const QString &printer);
/// The printers the window offers: the printing system's queues, then the label printers
/// that install.ini reaches directly (sections [printer socket://HOST:PORT]).
QStringList offeredPrinters(const QString &programDir);
/// Asks the printing system (or install.ini, for a direct printer) about @p printer. Blocks on
/// the CUPS server; safe on any thread.
PrinterFacts printerFacts(const QString &programDir, const QString &printer);

/// The printer choice beside 条码模板: the printer the labels of the chosen template go to,
/// with its state, resolution, media and language. The choice is remembered per template in
/// system.ini, section [printers]. Asking CUPS happens on a thread of its own, so a slow
/// printing system never holds the window up.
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

Q_SIGNALS:
    /// The facts of the chosen printer arrived.
    void factsChanged();

private:
    void templateChanged();
    void printerActivated(int index);
    void askFacts();
    /// Starts @p thread, a question to the printing system; it deletes itself when done.
    void track(QThread *thread);
    void showFacts(const PrinterFacts &facts, unsigned generation);
    /// @p noPrinter: why the list is empty (labels::noPrinterReason()), else empty.
    void listArrived(const QStringList &names, const QString &noPrinter, unsigned generation);
    QString rememberedPrinter() const;
    void remember(const QString &printer);
    void select(const QString &printer);

    QComboBox *m_templates = nullptr;
    QLabel *lblPrinter = nullptr;
    QComboBox *cbbPrinter = nullptr;
    ElidedLabel *lblPrinterState = nullptr;
    QString m_codePage;
    PrinterFacts m_facts;
    QString m_noPrinter;
    // Answers to an earlier question are dropped when a later one is under way.
    unsigned m_listGeneration = 0;
    unsigned m_factsGeneration = 0;
    int m_pending = 0;
    QList<QPointer<QThread>> m_threads;
};

} // namespace ui
