#pragma once

#include <QLabel>
#include <QString>

namespace ui {

/// A label that never cuts its text at its edge: a text wider than the label is shown elided
/// with "…", and the whole text is the tool-tip. With a separator set, the text may take
/// several lines, broken only between its parts (never inside one), as many as the height
/// holds; what does not fit is elided on the last line.
/// text() is what is shown; fullText() the whole.
/// All member functions are to be called from the UI thread only.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }
    /// Parts of the text are joined by @p separator; lines break only there. Empty: one line.
    void setSeparator(const QString &separator);
    /// Lines at most; 1 by default.
    void setMaximumLines(int lines);
    /// The tool-tip for a whole text that is shown whole; the whole text is the tool-tip when
    /// it is cut.
    void setPlainToolTip(const QString &tip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// A click on the label.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayout();

    QString m_full;
    QString m_separator;
    QString m_plainTip;
    int m_maxLines = 1;
};

} // namespace ui
