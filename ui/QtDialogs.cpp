/*
 * Puts the program's questions to the user as modal Qt windows and translates what was pressed
 * into the seam's own types. Each call builds its dialog on the stack, blocks in exec() until it
 * is closed, and reads the answer before the dialog goes; nothing is kept between calls. Questions
 * with buttons of the caller's own wording go through choose(), which message() also uses for its
 * reprint form.
 */
#include "ui/QtDialogs.h"

#include "ui/LabelPreview.h"
#include "ui/PrintQuestionDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

QString pdfFileName(const QString &path)
{
    // Any suffix counts, not only pdf: "label" becomes "label.pdf", while "label.txt" stays as it
    // is.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path;
}

namespace {

QMessageBox::Icon qtIconOf(labels::MessageIcon icon)
{
    switch (icon) {
    case labels::MessageIcon::None: break;
    case labels::MessageIcon::Information: return QMessageBox::Information;
    case labels::MessageIcon::Question: return QMessageBox::Question;
    case labels::MessageIcon::Error: return QMessageBox::Critical;
    }
    // Reached for None, and for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

} // namespace

// True only for the agreeing button. With Ok and Cancel, closing the window counts as Cancel and
// gives false; with Ok alone, Qt takes that single button as the escape, so closing gives true.
bool QtDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                        labels::MessageIcon icon, labels::MessageButtons buttons)
{
    if (buttons == labels::MessageButtons::Reprint) {
        // 关闭 is the default and the escape: only a press of 重新打印 prints again.
        return choose(parent, caption, text, icon, {QStringLiteral("重新打印"), QStringLiteral("关闭")}, 1, 1) == 0;
    }
    QMessageBox box(qtIconOf(icon), caption, text,
                    buttons == labels::MessageButtons::Ok ? QMessageBox::Ok
                                                          : QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    if (buttons == labels::MessageButtons::OkCancelDefaultCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

int QtDialogs::choose(QWidget *parent, const QString &caption, const QString &text, labels::MessageIcon icon,
                      const QStringList &buttons, int defaultButton, int escapeButton)
{
    QMessageBox box(qtIconOf(icon), caption, text, QMessageBox::NoButton, parent);
    // Keeps the buttons in the caller's order, since the message box may arrange them differently
    // on screen.
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // Roles only order the buttons; the answer is the index.
        added << box.addButton(buttons.at(i), i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    // An index outside the list, such as -1, sets no button and leaves the choice to Qt; the same
    // holds for the escape button below.
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.at(defaultButton)));
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added.at(escapeButton));
    box.exec();
    // For buttons with custom text the value of exec() does not tell which was pressed, so the
    // clicked one is looked up. A button not in the list gives -1, which becomes escapeButton;
    // that also covers an empty list, where Qt adds an OK of its own.
    const int chosen = int(added.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeButton;
}

std::optional<labels::PrintAnswer> QtDialogs::confirmPrint(QWidget *parent, const labels::PrintQuestion &question)
{
    PrintQuestionDialog dialog(question, parent);
    // Empty means that nothing was confirmed, so the caller must not print.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

int QtDialogs::failure(QWidget *parent, const QString &caption, const QString &text, const QString &details,
                       const QStringList &buttons, int defaultButton)
{
    FailureDialog dialog(caption, text, details, buttons, defaultButton, parent);
    dialog.exec();
    // Accepted or rejected could not tell several buttons apart, so the dialog itself holds the
    // answer. TfrmPrinterSetup reads 0 as the first of its buttons.
    return dialog.chosen();
}

labels::SaveChoice QtDialogs::askToSave(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // The clerks' own words for the three answers, whatever Qt's catalogue calls them.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    // Cancel answers both Enter and Escape, so neither saves or discards by accident.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save))
        return labels::SaveChoice::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return labels::SaveChoice::Discard;
    return labels::SaveChoice::Cancel;
}

std::optional<QString> QtDialogs::inputText(QWidget *parent, const QString &caption,
                                            const QString &prompt, const QString &initial,
                                            int maxLength)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setInputMode(QInputDialog::TextInput);
    // QInputDialog has no length limit of its own, so it is set on the line edit inside it, which
    // exists only once the dialog has been set up as above.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Cut again in case no line edit was found: with a limit of 5, "ABCDEFG" gives "ABCDE". An
    // accepted empty text is returned as empty text, distinct from the nullopt of a cancelled
    // dialog.
    return dialog.textValue().left(maxLength);
}

bool QtDialogs::printDialog(QWidget *parent, QPrinter *printer)
{
    // The dialog works on the caller's printer and puts the accepted choices into it, so there is
    // nothing else to return.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::preview(QWidget *parent, const QString &title, const labels::PreviewSource &source)
{
    LabelPreviewDialog dialog(title, source, parent);
    // A sensible size where no window manager maximises it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    // Added to the other state flags; the size set above, 1632 × 918 on an available area of 1920
    // × 1080, remains as the size when not maximised.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace ui
