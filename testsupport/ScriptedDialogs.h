#pragma once

#include "labels/DialogSeam.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace testsupport {

/// A dialog seam for tests: records every box it is asked to show and answers from a script.
/// Message boxes answer OK unless a false answer was queued; input boxes answer from the
/// queue (nothing queued: cancelled); the print dialog answers printDialogAnswer; the preview
/// calls previewHook (if set) with the render and export functions instead of showing a window.
/// Every message, choice and question shown must read Chinese first, or the running test fails.
class ScriptedDialogs : public labels::DialogSeam
{
public:
    struct Shown
    {
        QString kind;  ///< "message", "failure", "choice", "question", "save", "input", "print", "preview"
        QString caption;
        QString text;
        labels::MessageIcon icon = labels::MessageIcon::None;
        labels::MessageButtons buttons = labels::MessageButtons::Ok;
        QStringList choices;  ///< a choice's buttons
        int defaultChoice = -1;
        QString initial;  ///< an input box's text as it opened
        QString details;  ///< a failure's text under 详细信息
        labels::PrintQuestion question;  ///< what a print question asked
    };

    ScriptedDialogs();   ///< installs itself
    ~ScriptedDialogs() override;  ///< puts back the seam it replaced

    QList<Shown> shown;
    /// Answers of OK/Cancel boxes, in order; nothing queued: the box's default button.
    QList<bool> messageAnswers;
    /// Answers of the choices and of the failure boxes, as button indexes; nothing queued: the
    /// escape button (a failure box's last).
    QList<int> choiceAnswers;
    /// Answers of the print questions; nothing queued: the default, 打印 with what the question
    /// gave (nothing above its askAbove labels, where 取消 is the default).
    QList<std::optional<labels::PrintAnswer>> printAnswers;
    /// Called with each message and failure box as it is shown, before it is answered.
    std::function<void(const Shown &)> onMessage;
    /// Answers of the save questions, in order; nothing queued: cancelled.
    QList<labels::SaveChoice> saveAnswers;
    QList<std::optional<QString>> inputAnswers;
    bool printDialogAnswer = false;
    std::function<void(QPrinter *)> onPrintDialog;
    /// Called with a function that paints every page of the preview onto a printer (as the
    /// old whole-run preview did) and the PDF export.
    std::function<void(const std::function<void(QPrinter *)> &,
                       const std::function<void(const QString &)> &)> previewHook;
    /// Called with what the preview shows and does, before previewHook.
    std::function<void(const labels::PreviewSource &)> previewSourceHook;

    QStringList messages() const;  ///< texts of the message and failure boxes shown, in order
    QStringList choices() const;   ///< texts of the choices shown, in order
    QStringList saveQuestions() const;  ///< texts of the save questions asked, in order
    void clear() { shown.clear(); }

    bool message(QWidget *parent, const QString &caption, const QString &text,
                 labels::MessageIcon icon, labels::MessageButtons buttons) override;
    int choose(QWidget *parent, const QString &caption, const QString &text, labels::MessageIcon icon,
               const QStringList &buttons, int defaultButton, int escapeButton) override;
    std::optional<labels::PrintAnswer> confirmPrint(QWidget *parent, const labels::PrintQuestion &question) override;
    int failure(QWidget *parent, const QString &caption, const QString &text, const QString &details,
                const QStringList &buttons, int defaultButton) override;
    labels::SaveChoice askToSave(QWidget *parent, const QString &caption, const QString &text) override;
    std::optional<QString> inputText(QWidget *parent, const QString &caption,
                                     const QString &prompt, const QString &initial,
                                     int maxLength) override;
    bool printDialog(QWidget *parent, QPrinter *printer) override;
    void preview(QWidget *parent, const QString &title, const labels::PreviewSource &source) override;

private:
    /// Fails the running test when the first sentence of @p text is not Chinese.
    static void checkChinese(const QString &text);

    labels::DialogSeam *m_previous = nullptr;
};

} // namespace testsupport
