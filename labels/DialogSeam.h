#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QPainter;
class QPrinter;

namespace labels {

enum class MessageIcon { None, Information, Question, Error };
/// Ok; OK and Cancel; OkCancelDefaultCancel: OK and Cancel with Cancel as the default, for a
/// question whose OK cannot be undone; Reprint: 重新打印 and 关闭 (the default), for a print job
/// that ended badly.
enum class MessageButtons { Ok, OkCancel, OkCancelDefaultCancel, Reprint };
/// The answer to the question about unsaved edits.
enum class SaveChoice { Save, Discard, Cancel };

/// What a print preview shows and does. The functions are called on the UI thread while the
/// preview is open.
struct PreviewSource
{
    int pageCount = 0;
    /// Every page's size in millimetres, as the printer is fed it.
    QSizeF pageSizeMm;
    /// The grid the pages are laid out on, in dots per inch: the printer's, so that barcodes
    /// show as the printer makes them; 0 for a fine grid of 600.
    int layoutDpi = 0;
    /// Paints page @p page (0-based) laid out at @p dpi, with the painter's origin at the
    /// page's top-left corner and one unit per dot (the view scales it to the screen).
    /// Throws data::Failure when the page cannot be laid out.
    std::function<void(int page, QPainter &painter, int dpi)> paintPage;
    /// Prints the whole run from the preview, through every check of printing; true when the
    /// labels went to a printer (the preview then closes), false when the user stopped or a
    /// check refused (the preview stays open).
    std::function<bool()> print;
    /// Writes the whole run to a PDF file; throws data::Failure when it cannot.
    std::function<void(const QString &path)> exportPdf;
};

/// What a print asks before it starts, where the clerk chooses more than OK: a reprint from
/// 打印记录 (how many labels, to which printer, the data as printed or today's), or the rest of
/// a failed job on another printer.
struct PrintQuestion
{
    QString caption;       ///< the box's title: "重打整批"
    QString what;          ///< what is printed, in the clerk's words
    int labels = 0;        ///< labels, copies included
    QStringList printers;  ///< the printers to choose from
    /// The printer chosen at first; empty: none, and 打印 waits until the clerk chooses one
    /// (when there are printers to choose from).
    QString printer;
    /// Whether the choice between the data as printed and today's is offered, and its start.
    bool offerToday = false;
    bool today = false;
    /// 取消 is the default (the answer to Enter) above this many labels, 打印 otherwise.
    int askAbove = 1000;
};

/// The clerk's answer to a PrintQuestion: 打印 on this printer (empty when none was offered),
/// with today's data or as printed.
struct PrintAnswer
{
    QString printer;
    bool today = false;
};

/// Everything that the program shows modally goes through this seam: message boxes, the text
/// input box, the print dialog and the print preview. ui/ installs the Qt implementation at
/// start-up; tests install a scripted one that records what was shown and answers as told, so
/// that no test ever blocks on a modal window.
/// All member functions are to be called from the UI thread only.
class DialogSeam
{
public:
    virtual ~DialogSeam() = default;

    /// @return true when the user answered OK or 重新打印 (always true for an OK-only box).
    virtual bool message(QWidget *parent, const QString &caption, const QString &text,
                         MessageIcon icon, MessageButtons buttons) = 0;

    /// A question with buttons of its own, left to right. @return the index of the button
    /// chosen: @p defaultButton is the answer to Enter, @p escapeButton the answer to Esc or
    /// the close box.
    virtual int choose(QWidget *parent, const QString &caption, const QString &text, MessageIcon icon,
                       const QStringList &buttons, int defaultButton, int escapeButton) = 0;

    /// Asks @p question. @return the answer to 打印, or nothing for 取消 (also Esc and the close
    /// box).
    virtual std::optional<PrintAnswer> confirmPrint(QWidget *parent, const PrintQuestion &question) = 0;

    /// A print that failed, with the next steps: @p text in the clerk's words; @p details the
    /// printing system's or the driver's own text, shown only under 详细信息 (no such button when
    /// empty); @p buttons the next steps, left to right, the last one the answer to Esc and the
    /// close box. @return the index of the button chosen; @p defaultButton answers Enter.
    virtual int failure(QWidget *parent, const QString &caption, const QString &text, const QString &details,
                        const QStringList &buttons, int defaultButton) = 0;

    /// Asks whether to keep unsaved edits, with the buttons 保存, 不保存 and 取消 (the default
    /// and the answer to Esc or the close box).
    virtual SaveChoice askToSave(QWidget *parent, const QString &caption, const QString &text) = 0;

    /// A modal text input box. @return the answer, or nothing when the user cancelled.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &caption,
                                             const QString &prompt, const QString &initial,
                                             int maxLength) = 0;

    /// The print dialog on @p printer. @return true when the user chose to print.
    virtual bool printDialog(QWidget *parent, QPrinter *printer) = 0;

    /// A modal print preview of @p source that paints its pages as they are viewed, so that
    /// a run of any length opens at once in bounded memory. Returns when it has been closed.
    virtual void preview(QWidget *parent, const QString &title, const PreviewSource &source) = 0;
};

/// The installed seam. Never null once set; set once at start-up (or by a test).
DialogSeam &dialogs();
void setDialogs(DialogSeam *seam);
/// The installed seam, or null.
DialogSeam *installedDialogs();

} // namespace labels
