#pragma once

// The contents that tests/storewriter.cpp saves over and over, and that tst_storefaults
// expects to find after killing it: every template has an old and a new content, large
// enough to span many pages of the store file, each made only of its own repeated mark so that
// a mix of the two can never pass for either.

#include <QString>
#include <QStringList>

namespace storewriter {

inline QStringList templateNames()
{
    return {QStringLiteral("标准模板"), QStringLiteral("热敏标签40x30"), QStringLiteral("货架价签")};
}

/// @p variant 0 is the content the store holds at first, 1 the one the writer saves in turn.
inline QString content(const QString &name, int variant, int size = 96 * 1024)
{
    const QString mark = QStringLiteral("<%1|%2>").arg(name).arg(variant);
    QString text;
    text.reserve(size + mark.size());
    while (text.size() < size)
        text += mark;
    return text;
}

} // namespace storewriter
