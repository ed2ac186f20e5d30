/*
 * Cuts a message down to its first sentence and reports it when that sentence holds no Han
 * character.
 */
#include "testsupport/Messages.h"

#include <QRegularExpression>

namespace testsupport {

QString firstSentence(const QString &message)
{
    static const QRegularExpression end(QStringLiteral("[。！？\\n]"));
    const qsizetype at = message.indexOf(end);
    // The mark stays in the sentence; without one, the whole message counts.
    return at < 0 ? message : message.left(at + 1);
}

QString notChineseFirst(const QString &message)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    const QString first = firstSentence(message);
    if (first.contains(han))
        return QString();
    return QStringLiteral("the first sentence is not Chinese: ") + message.left(300);
}

} // namespace testsupport
