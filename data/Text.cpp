#include "data/Text.h"

namespace data {

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString withFullStop(const QString &message)
{
    if (message.isEmpty())
        return QStringLiteral(".");
    const char16_t last = message.back().unicode();
    if (last <= u'.')
        return message;
    // A Chinese sentence that has ended (。！？…) keeps its own mark; one that ends in a
    // Chinese character gets the ideographic full stop.
    if (last == u'。' || last == u'！' || last == u'？' || last == u'…' || last == u'；')
        return message;
    if (message.back().script() == QChar::Script_Han)
        return message + u'。';
    return message + u'.';
}

} // namespace data
