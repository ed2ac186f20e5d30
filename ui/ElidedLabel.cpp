#include "ui/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include <algorithm>
#include <optional>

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

namespace {

/// One part of a text, marked when a line break of the text comes before it.
struct Part
{
    QString text;
    bool breakBefore = false;
};

QList<Part> partsOf(const QString &text, const QString &separator)
{
    QList<Part> parts;
    const QStringList given = text.split(u'\n');
    for (qsizetype g = 0; g < given.size(); ++g) {
        const QStringList pieces = separator.isEmpty() ? QStringList{given.at(g)} : given.at(g).split(separator);
        for (qsizetype p = 0; p < pieces.size(); ++p)
            parts.append({pieces.at(p), g > 0 && p == 0});
    }
    return parts;
}

/// The parts on at most @p lines lines of @p width: each line takes what fits, and the last
/// one takes the rest (to be elided).
QStringList fillLines(const QList<Part> &parts, const QString &separator, const QFontMetrics &fm, int width, int lines)
{
    QStringList filled;
    QString line;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &part = parts.at(i);
        if (i == 0) {
            line = part.text;
            continue;
        }
        const QString joiner = part.breakBefore ? QStringLiteral(" ") : separator;
        const bool breakHere = part.breakBefore || fm.horizontalAdvance(line + joiner + part.text) > width;
        if (breakHere && filled.size() + 1 < lines) {
            filled << line;
            line = part.text;
        } else {
            line += joiner + part.text;
        }
    }
    filled << line;
    return filled;
}

/// The parts of one text on two lines of @p width broken where they come out most even, so
/// that no part stands alone under a full line; nothing when no break lets both lines fit.
std::optional<QStringList> evenTwoLines(const QList<Part> &parts, const QString &separator, const QFontMetrics &fm,
                                        int width)
{
    const auto linesAt = [&](qsizetype k) {
        QStringList first, second;
        for (qsizetype i = 0; i < parts.size(); ++i)
            (i < k ? first : second) << parts.at(i).text;
        return QStringList{first.join(separator), second.join(separator)};
    };
    std::optional<QStringList> best;
    int bestWidest = width + 1;
    for (qsizetype k = 1; k < parts.size(); ++k) {
        const QStringList lines = linesAt(k);
        const int widest = std::max(fm.horizontalAdvance(lines.first()), fm.horizontalAdvance(lines.last()));
        if (widest < bestWidest) {
            bestWidest = widest;
            best = lines;
        }
    }
    return best;
}

} // namespace

void ElidedLabel::relayout()
{
    const QFontMetrics fm(font());
    const int width = std::max(0, contentsRect().width() - 2 * margin() - std::max(0, indent()));
    const int fitLines = std::clamp(contentsRect().height() / std::max(1, fm.height()), 1, m_maxLines);
    const QList<Part> parts = partsOf(m_full, m_separator);
    QStringList lines = fillLines(parts, m_separator, fm, width, fitLines);
    const bool oneText = std::none_of(parts.cbegin(), parts.cend(), [](const Part &p) { return p.breakBefore; });
    if (lines.size() == 2 && oneText && !m_separator.isEmpty())
        if (const std::optional<QStringList> even = evenTwoLines(parts, m_separator, fm, width))
            lines = *even;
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
