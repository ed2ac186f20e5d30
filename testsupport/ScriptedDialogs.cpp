#include "testsupport/ScriptedDialogs.h"

#include "testsupport/Messages.h"

#include <QTest>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs() : m_previous(labels::installedDialogs())
{
    labels::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (labels::installedDialogs() == this)
        labels::setDialogs(m_previous);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("message"))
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
    Shown s{QStringLiteral("choice"), caption, text, icon};
    s.choices = buttons;
    s.defaultChoice = defaultButton;
    shown.append(s);
    return choiceAnswers.isEmpty() ? escapeButton : choiceAnswers.takeFirst();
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
    shown.append({QStringLiteral("save"), caption, text});
    return saveAnswers.isEmpty() ? labels::SaveChoice::Cancel : saveAnswers.takeFirst();
}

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
    shown.append({QStringLiteral("message"), caption, text, icon, buttons});
    if (buttons == labels::MessageButtons::Ok)
        return true;
    if (messageAnswers.isEmpty())
        return buttons != labels::MessageButtons::OkCancelDefaultCancel;
    return messageAnswers.takeFirst();
}

std::optional<QString> ScriptedDialogs::inputText(QWidget *, const QString &caption,
                                                  const QString &prompt, const QString &,
                                                  int maxLength)
{
    shown.append({QStringLiteral("input"), caption, prompt});
    if (inputAnswers.isEmpty())
        return std::nullopt;
    std::optional<QString> answer = inputAnswers.takeFirst();
    if (answer && answer->size() > maxLength)
        answer->truncate(maxLength);
    return answer;
}

bool ScriptedDialogs::printDialog(QWidget *, QPrinter *printer)
{
    shown.append({QStringLiteral("print"), QString(), QString()});
    if (onPrintDialog)
        onPrintDialog(printer);
    return printDialogAnswer;
}

void ScriptedDialogs::preview(QWidget *, const QString &title,
                              const std::function<void(QPrinter *)> &render,
                              const std::function<void(const QString &)> &exportPdf)
{
    shown.append({QStringLiteral("preview"), title, QString()});
    if (previewHook)
        previewHook(render, exportPdf);
}

} // namespace testsupport
