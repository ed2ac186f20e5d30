#include "data/Quoted.h"

#include <QCoreApplication>

namespace data {

namespace {

QString oneLine(const QString &value, qsizetype limit)
{
    // Only the part that can be shown is looked at: a value of megabytes costs no more than
    // a short one.
    QString text = value.left(limit);
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

/// The first @p count units of @p text, one fewer where the cut would split a pair.
qsizetype cutAt(const QString &text, qsizetype count)
{
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        return count - 1;
    return count;
}

} // namespace

QString quoted(const QString &value, int maxLength)
{
    const qsizetype limit = qMax(1, maxLength);
    if (value.size() <= limit)
        return oneLine(value, limit);
    const QString text = oneLine(value, limit);
    return text.left(cutAt(text, limit - 1)) + u'…';
}

QString quotedMiddle(const QString &value, int maxLength)
{
    const qsizetype limit = qMax(3, maxLength);
    if (value.size() <= limit)
        return oneLine(value, limit);
    const qsizetype head = (limit - 1) / 2;
    qsizetype tail = limit - 1 - head;
    if (value.at(value.size() - tail).isLowSurrogate())
        --tail;
    const QString start = oneLine(value, head + 1);
    return start.left(cutAt(start, head)) + u'…' + oneLine(value.right(tail), tail);
}

QString boundedList(const QStringList &lines, int shown, int lineLength)
{
    QStringList out;
    const qsizetype count = qMin<qsizetype>(lines.size(), qMax(0, shown));
    out.reserve(count + 1);
    for (qsizetype i = 0; i < count; ++i)
        out << quoted(lines.at(i), lineLength);
    if (lines.size() > count)
        out << QCoreApplication::translate("data::Quoted", "… and %1 more (%2 in all)")
                   .arg(lines.size() - count)
                   .arg(lines.size());
    return out.join(u'\n');
}

} // namespace data
