/*
 * Stands in for the program's dialogs during a test. Each call is first recorded in shown and then
 * answered from a queue of scripted answers, a fixed flag or a hook, so no window opens and
 * nothing waits for a user. Queues are consumed from the front, so a test must fill them in the
 * order the boxes will appear; an empty queue falls back to the box's own default or to
 * cancelling. Choices and failure boxes draw on the same queue. The object is the installed seam
 * from construction to destruction.
 */
#include "testsupport/ScriptedDialogs.h"

#include "testsupport/Messages.h"

#include <QTest>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

/// What a box showed, with no choices of its own.
testsupport::ScriptedDialogs::Shown entry(const QString &kind, const QString &caption, const QString &text,
                                          labels::MessageIcon icon = labels::MessageIcon::None,
                                          labels::MessageButtons buttons = labels::MessageButtons::Ok)
{
    testsupport::ScriptedDialogs::Shown shown;
    shown.kind = kind;
    shown.caption = caption;
    shown.text = text;
    shown.icon = icon;
    shown.buttons = buttons;
    return shown;
}

} // namespace

namespace testsupport {

// The current seam is read in the initializer, before setDialogs() replaces it; read afterwards,
// it would be this object.
ScriptedDialogs::ScriptedDialogs() : m_previous(labels::installedDialogs())
{
    labels::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // A seam installed later and still in place is left alone.
    if (labels::installedDialogs() == this)
        labels::setDialogs(m_previous);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("failure"))
            texts << s.text;
    return texts;
}

QStringList ScriptedDialogs::choices() const
{
    QStringList texts;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("choice"))
            texts << s.text;
    return texts;
}

int ScriptedDialogs::choose(QWidget *, const QString &caption, const QString &text, labels::MessageIcon icon,
                            const QStringList &buttons, int defaultButton, int escapeButton)
{
    checkChinese(text);
    Shown s = entry(QStringLiteral("choice"), caption, text, icon);
    s.choices = buttons;
    s.defaultChoice = defaultButton;
    shown.append(s);
    // The queued index is returned as it is, without a check against the number of buttons.
    return choiceAnswers.isEmpty() ? escapeButton : choiceAnswers.takeFirst();
}

std::optional<labels::PrintAnswer> ScriptedDialogs::confirmPrint(QWidget *, const labels::PrintQuestion &question)
{
    checkChinese(question.what);
    Shown s = entry(QStringLiteral("question"), question.caption, question.what);
    s.question = question;
    shown.append(s);
    // A queued nullopt is an answer too: it cancels the print.
    if (!printAnswers.isEmpty())
        return printAnswers.takeFirst();
    // The limit itself still prints: with askAbove 10, 10 labels are accepted and 11 are
    // cancelled.
    if (question.labels > question.askAbove)
        return std::nullopt;
    return labels::PrintAnswer{question.printer, question.today};
}

int ScriptedDialogs::failure(QWidget *, const QString &caption, const QString &text, const QString &details,
                             const QStringList &buttons, int defaultButton)
{
    checkChinese(text);
    Shown s = entry(QStringLiteral("failure"), caption, text, labels::MessageIcon::Error);
    s.choices = buttons;
    s.defaultChoice = defaultButton;
    s.details = details;
    shown.append(s);
    // The hook runs before the queue is read, so it can still queue the answer to this very box.
    if (onMessage)
        onMessage(shown.last());
    // With three buttons the fallback is index 2; with none it is -1.
    return choiceAnswers.isEmpty() ? int(buttons.size()) - 1 : choiceAnswers.takeFirst();
}

QStringList ScriptedDialogs::saveQuestions() const
{
    QStringList texts;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("save"))
            texts << s.text;
    return texts;
}

labels::SaveChoice ScriptedDialogs::askToSave(QWidget *, const QString &caption, const QString &text)
{
    checkChinese(text);
    shown.append(entry(QStringLiteral("save"), caption, text));
    return saveAnswers.isEmpty() ? labels::SaveChoice::Cancel : saveAnswers.takeFirst();
}

// qFail() records the failure but does not leave the caller, so the box is still recorded and
// answered.
void ScriptedDialogs::checkChinese(const QString &text)
{
    // Every box a test brings up is one a clerk would read: its first sentence must be Chinese.
    if (const QString problem = notChineseFirst(text); !problem.isEmpty())
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
}

bool ScriptedDialogs::message(QWidget *, const QString &caption, const QString &text,
                              labels::MessageIcon icon, labels::MessageButtons buttons)
{
    checkChinese(text);
    shown.append(entry(QStringLiteral("message"), caption, text, icon, buttons));
    if (onMessage)
        onMessage(shown.last());
    // A box with only OK takes nothing from the queue, so queued answers stay for the boxes that
    // offer a choice.
    if (buttons == labels::MessageButtons::Ok)
        return true;
    // Only OkCancelDefaultCancel has Cancel as its default, so it alone gives false here.
    if (messageAnswers.isEmpty())
        return buttons != labels::MessageButtons::OkCancelDefaultCancel;
    return messageAnswers.takeFirst();
}

std::optional<QString> ScriptedDialogs::inputText(QWidget *, const QString &caption,
                                                  const QString &prompt, const QString &initial,
                                                  int maxLength)
{
    shown.append(entry(QStringLiteral("input"), caption, prompt));
    shown.last().initial = initial;
    if (inputAnswers.isEmpty())
        return std::nullopt;
    std::optional<QString> answer = inputAnswers.takeFirst();
    // Mimics a length-limited input field: with maxLength 3, "abcd" comes back as "abc". A queued
    // nullopt passes through as a cancel.
    if (answer && answer->size() > maxLength)
        answer->truncate(maxLength);
    return answer;
}

bool ScriptedDialogs::printDialog(QWidget *, QPrinter *printer)
{
    shown.append(entry(QStringLiteral("print"), QString(), QString()));
    if (onPrintDialog)
        onPrintDialog(printer);
    return printDialogAnswer;
}

void ScriptedDialogs::preview(QWidget *, const QString &title, const labels::PreviewSource &source)
{
    shown.append(entry(QStringLiteral("preview"), title, QString()));
    if (previewSourceHook)
        previewSourceHook(source);
    if (!previewHook)
        return;
    // Every page onto the printer, as a printer of that page size would take them.
    const auto render = [&source](QPrinter *printer) {
        printer->setFullPage(true);
        // ExactMatch keeps the label's own size instead of snapping to a similar standard one. The
        // layout has to be set before the painter begins, as the first page takes its size from
        // it.
        printer->setPageLayout(QPageLayout(QPageSize(source.pageSizeMm, QPageSize::Millimeter, QString(),
                                                     QPageSize::ExactMatch),
                                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(printer))
            return;
        for (int page = 0; page < source.pageCount; ++page) {
            // begin() already opens the first page, so three pages need two newPage() calls; one
            // more would leave a blank page.
            if (page > 0)
                printer->newPage();
            source.paintPage(page, painter, printer->logicalDpiX());
        }
        painter.end();
    };
    // render refers to source without copying it, so a hook must not keep the function for use
    // after source is gone.
    previewHook(render, source.exportPdf);
}

} // namespace testsupport
