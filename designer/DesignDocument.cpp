/*
 * Keeps the edited template, its selection and its undo stack in step. edit() wraps the state
 * before and after in a command; the commands set it back through restore(), which emits the
 * signals that views refresh on. Incoming selections pass validSelection(), so stored indexes stay
 * in range and free of duplicates.
 */
#include "designer/DesignDocument.h"

#include "designer/UndoCommands.h"

#include <QUndoStack>

namespace labels {

DesignDocument::DesignDocument(QObject *parent) : QObject(parent), m_undoStack(new QUndoStack(this))
{
}

DesignDocument::~DesignDocument() = default;

void DesignDocument::reset(const Template &tpl)
{
    m_undoStack->clear();
    m_template = tpl;
    m_selection.clear();
    m_undoStack->setClean();
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}

void DesignDocument::edit(const QString &text, const Template &after,
                          const QList<int> &selectionAfter, int mergeId, quint64 mergeKey)
{
    if (after == m_template) {
        setSelection(selectionAfter);
        return;
    }
    // push() runs the command's redo() at once, so the new state is not assigned here. The
    // selection is checked against the new template, because it may name a control this edit adds.
    m_undoStack->push(new TemplateEditCommand(this, text, m_template, m_selection, after,
                                              validSelection(selectionAfter, after), mergeId, mergeKey));
}

void DesignDocument::edit(const QString &text, const Template &after)
{
    edit(text, after, m_selection);
}

void DesignDocument::setSelection(const QList<int> &selection)
{
    const QList<int> valid = validSelection(selection, m_template);
    if (valid == m_selection)
        return;
    m_selection = valid;
    Q_EMIT selectionChanged();
}

void DesignDocument::restore(const Template &tpl, const QList<int> &selection)
{
    m_template = tpl;
    const QList<int> valid = validSelection(selection, m_template);
    // Compared before m_selection is overwritten; both members are set before either signal, so
    // slots see a matching pair.
    const bool selectionDiffers = valid != m_selection;
    m_selection = valid;
    Q_EMIT changed();
    if (selectionDiffers)
        Q_EMIT selectionChanged();
}

QList<int> DesignDocument::validSelection(const QList<int> &selection, const Template &tpl)
{
    QList<int> valid;
    for (int index : selection) {
        if (index >= 0 && index < tpl.controls.size() && !valid.contains(index))
            valid.append(index);
    }
    return valid;
}

} // namespace labels
