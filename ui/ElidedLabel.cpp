#include "ui/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

namespace ui {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // It may shrink to a few characters; the layout gives it the whole text's width where it can.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_full && !text.isEmpty())
        return;
    m_full = text;
    updateGeometry();
    relayout();
}

void ElidedLabel::setSeparator(const QString &separator)
{
    m_separator = separator;
    relayout();
}

void ElidedLabel::setMaximumLines(int lines)
{
    m_maxLines = std::max(1, lines);
    updateGeometry();
    relayout();
}

void ElidedLabel::setPlainToolTip(const QString &tip)
{
    m_plainTip = tip;
    relayout();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int lines = m_separator.isEmpty() ? int(m_full.count(u'\n')) + 1 : m_maxLines;
    return {fm.horizontalAdvance(QString(m_full).replace(u'\n', u' ')) + m.left() + m.right() + 2 * margin(),
            fm.height() * std::min(lines, m_maxLines) + m.top() + m.bottom() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(u'…') * 3 + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ElidedLabel::relayout()
{
    const QFontMetrics fm(font());
    const int width = std::max(0, contentsRect().width() - 2 * margin() - indent() * (indent() > 0));
    const int fitLines = std::clamp(contentsRect().height() / std::max(1, fm.height()), 1, m_maxLines);
    // The parts in order, each marked when a line break of the text comes before it.
    struct Part
    {
        QString text;
        bool breakBefore;
    };
    QList<Part> parts;
    const QStringList given = m_full.split(u'\n');
    for (qsizetype g = 0; g < given.size(); ++g) {
        const QStringList pieces = m_separator.isEmpty() ? QStringList{given.at(g)} : given.at(g).split(m_separator);
        for (qsizetype p = 0; p < pieces.size(); ++p)
            parts.append({pieces.at(p), g > 0 && p == 0});
    }
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &part = parts.at(i);
        if (i == 0) {
            line = part.text;
            continue;
        }
        const QString joiner = part.breakBefore ? QStringLiteral(" ") : m_separator;
        const bool breakHere = part.breakBefore || fm.horizontalAdvance(line + joiner + part.text) > width;
        if (breakHere && lines.size() + 1 < fitLines) {
            lines << line;
            line = part.text;
        } else {
            // On the last line that fits, the rest follows and is elided.
            line += joiner + part.text;
        }
    }
    lines << line;
    bool cut = false;
    for (QString &line : lines) {
        const QString elided = fm.elidedText(line, Qt::ElideRight, width);
        cut = cut || elided != line;
        line = elided;
    }
    QLabel::setText(lines.join(u'\n'));
    setToolTip(cut ? m_full : m_plainTip);
}

} // namespace ui
