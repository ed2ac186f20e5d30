#include "testsupport/ScriptedDialogs.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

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
    shown.append({QStringLiteral("save"), caption, text});
    return saveAnswers.isEmpty() ? labels::SaveChoice::Cancel : saveAnswers.takeFirst();
}

bool ScriptedDialogs::message(QWidget *, const QString &caption, const QString &text,
                              labels::MessageIcon icon, labels::MessageButtons buttons)
{
    shown.append({QStringLiteral("message"), caption, text, icon, buttons});
    if (onMessage)
        onMessage(shown.last());
    if (buttons == labels::MessageButtons::Ok || messageAnswers.isEmpty())
        return true;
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

void ScriptedDialogs::preview(QWidget *, const QString &title, const labels::PreviewSource &source)
{
    shown.append({QStringLiteral("preview"), title, QString()});
    if (previewSourceHook)
        previewSourceHook(source);
    if (!previewHook)
        return;
    // Every page onto the printer, as a printer of that page size would take them.
    const auto render = [&source](QPrinter *printer) {
        printer->setFullPage(true);
        printer->setPageLayout(QPageLayout(QPageSize(source.pageSizeMm, QPageSize::Millimeter, QString(),
                                                     QPageSize::ExactMatch),
                                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(printer))
            return;
        for (int page = 0; page < source.pageCount; ++page) {
            if (page > 0)
                printer->newPage();
            source.paintPage(page, painter, printer->logicalDpiX());
        }
        painter.end();
    };
    previewHook(render, source.exportPdf);
}

} // namespace testsupport
