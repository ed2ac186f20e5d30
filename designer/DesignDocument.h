#pragma once

#include "labels/Template.h"

#include <QList>
#include <QObject>

class QUndoStack;

namespace labels {

/// The template being designed, its selection and its undo history. Every change of the
/// template goes through edit(), which pushes one undo command, so that each edit can be
/// undone; the selection alone is not an edit.
/// All member functions are to be called from the UI thread only.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    /// Commands with the same merge id and key fold into one undo step when pushed one after
    /// another (a mouse drag, a run of arrow keys).
    enum MergeId { NoMerge = -1, MouseMove = 1, MouseResize = 2, ArrowMove = 3, ArrowResize = 4 };

    explicit DesignDocument(QObject *parent = nullptr);
    ~DesignDocument() override;

    const Template &tpl() const { return m_template; }
    QUndoStack *undoStack() const { return m_undoStack; }

    /// Starts over on @p tpl: no selection, an empty and clean undo history.
    void reset(const Template &tpl);

    /// Replaces the template by @p after as one undo step named @p text, selecting
    /// @p selectionAfter. Does nothing when @p after equals the current template.
    void edit(const QString &text, const Template &after, const QList<int> &selectionAfter,
              int mergeId = NoMerge, quint64 mergeKey = 0);
    /// As above, keeping the current selection.
    void edit(const QString &text, const Template &after);

    /// Indexes into tpl().controls, in the order they were selected; the last is the primary.
    const QList<int> &selection() const { return m_selection; }
    int primary() const { return m_selection.isEmpty() ? -1 : m_selection.last(); }
    void setSelection(const QList<int> &selection);
    bool isSelected(int index) const { return m_selection.contains(index); }

    /// Used by the undo commands only: sets the state without recording it.
    void restore(const Template &tpl, const QList<int> &selection);

Q_SIGNALS:
    void changed();
    void selectionChanged();

private:
    static QList<int> validSelection(const QList<int> &selection, const Template &tpl);

    Template m_template;
    QList<int> m_selection;
    QUndoStack *m_undoStack;
};

} // namespace labels
