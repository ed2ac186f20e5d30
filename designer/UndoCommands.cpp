/*
 * Makes template edits undoable by handing whole snapshots to the document: undo() restores the
 * earlier template and selection, redo() the later ones. QUndoStack calls redo() as soon as a
 * command is pushed.
 */
#include "designer/UndoCommands.h"

#include "designer/DesignDocument.h"

namespace labels {

TemplateEditCommand::TemplateEditCommand(DesignDocument *document, const QString &text,
                                         Template before, QList<int> selectionBefore,
                                         Template after, QList<int> selectionAfter, int mergeId,
                                         quint64 mergeKey)
    : QUndoCommand(text),
      m_document(document),
      m_before(std::move(before)),
      m_selectionBefore(std::move(selectionBefore)),
      m_after(std::move(after)),
      m_selectionAfter(std::move(selectionAfter)),
      m_mergeId(mergeId),
      m_mergeKey(mergeKey)
{
}

void TemplateEditCommand::undo()
{
    m_document->restore(m_before, m_selectionBefore);
}

void TemplateEditCommand::redo()
{
    m_document->restore(m_after, m_selectionAfter);
}

bool TemplateEditCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack offers only commands with an equal id(), so another command class must not reuse
    // these ids, or this cast would be invalid.
    const auto *next = static_cast<const TemplateEditCommand *>(other);
    if (next->m_mergeId != m_mergeId || next->m_mergeKey != m_mergeKey)
        return false;
    // m_before stays, so moves 10 to 12 and 12 to 15 undo straight to 10.
    m_after = next->m_after;
    m_selectionAfter = next->m_selectionAfter;
    // A drag that ends where it started leaves no step behind.
    setObsolete(m_after == m_before);
    return true;
}

} // namespace labels
