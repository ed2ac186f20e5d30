#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class QPrinter;

namespace labels {

enum class MessageIcon { None, Information, Question, Error };
/// OkCancelDefaultCancel: OK and Cancel with Cancel as the default, for a question whose OK
/// cannot be undone.
enum class MessageButtons { Ok, OkCancel, OkCancelDefaultCancel };
/// The answer to the question about unsaved edits.
enum class SaveChoice { Save, Discard, Cancel };

/// Everything that the program shows modally goes through this seam: message boxes, the text
/// input box, the print dialog and the print preview. ui/ installs the Qt implementation at
/// start-up; tests install a scripted one that records what was shown and answers as told, so
/// that no test ever blocks on a modal window.
/// All member functions are to be called from the UI thread only.
class DialogSeam
{
public:
    virtual ~DialogSeam() = default;

    /// @return true when the user answered OK (always true for an OK-only box).
    virtual bool message(QWidget *parent, const QString &caption, const QString &text,
                         MessageIcon icon, MessageButtons buttons) = 0;

    /// A question with buttons of its own, left to right. @return the index of the button
    /// chosen: @p defaultButton is the answer to Enter, @p escapeButton the answer to Esc or
    /// the close box.
    virtual int choose(QWidget *parent, const QString &caption, const QString &text, MessageIcon icon,
                       const QStringList &buttons, int defaultButton, int escapeButton) = 0;

    /// Asks whether to keep unsaved edits, with the buttons 保存, 不保存 and 取消 (the default
    /// and the answer to Esc or the close box).
    virtual SaveChoice askToSave(QWidget *parent, const QString &caption, const QString &text) = 0;

    /// A modal text input box. @return the answer, or nothing when the user cancelled.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &caption,
                                             const QString &prompt, const QString &initial,
                                             int maxLength) = 0;

    /// The print dialog on @p printer. @return true when the user chose to print.
    virtual bool printDialog(QWidget *parent, QPrinter *printer) = 0;

    /// A modal print preview. @p render paints every page onto the printer it is given (the
    /// preview's own, or a real printer when the user prints from the preview); @p exportPdf
    /// writes the whole job to a PDF file and throws data::Failure when it cannot.
    /// Returns when the preview has been closed.
    virtual void preview(QWidget *parent, const QString &title,
                         const std::function<void(QPrinter *)> &render,
                         const std::function<void(const QString &path)> &exportPdf) = 0;
};

/// The installed seam. Never null once set; set once at start-up (or by a test).
DialogSeam &dialogs();
void setDialogs(DialogSeam *seam);
/// The installed seam, or null.
DialogSeam *installedDialogs();

} // namespace labels
