#pragma once

#include "labels/Template.h"

#include <QList>
#include <QUndoCommand>

namespace labels {

class DesignDocument;

/// One edit of the designed template: the template and selection before and after it.
/// Templates are small values with shared image data, so a whole snapshot per step is cheap
/// and restores every value exactly.
class TemplateEditCommand : public QUndoCommand
{
public:
    TemplateEditCommand(DesignDocument *document, const QString &text, Template before,
                        QList<int> selectionBefore, Template after, QList<int> selectionAfter,
                        int mergeId, quint64 mergeKey);

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeId; }
    /// Folds a following command of the same gesture (same id and key) into this one: a
    /// drag would otherwise leave one undo step per mouse move.
    bool mergeWith(const QUndoCommand *other) override;

private:
    DesignDocument *m_document;
    Template m_before;
    QList<int> m_selectionBefore;
    Template m_after;
    QList<int> m_selectionAfter;
    int m_mergeId;
    quint64 m_mergeKey;
};

} // namespace labels
