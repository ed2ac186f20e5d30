#pragma once

#include <QString>
#include <QtTest>

namespace testsupport {

/// The first sentence of a message the clerk reads: up to its first sentence mark (。！？) or
/// line break, whichever comes first.
QString firstSentence(const QString &message);

/// Empty when the first sentence of @p message is Chinese (holds Han characters), otherwise
/// what is wrong with it, for the failure report.
QString notChineseFirst(const QString &message);

} // namespace testsupport

/// Every failure a test provokes goes through this check before its details are compared: the
/// clerk's first sentence is Chinese.
#define QVERIFY_CHINESE_FIRST(message)                                                        \
    do {                                                                                       \
        const QString barcodeCheckedMessage_ = (message);                                      \
        const QString barcodeProblem_ = testsupport::notChineseFirst(barcodeCheckedMessage_);  \
        QVERIFY2(barcodeProblem_.isEmpty(), qPrintable(barcodeProblem_));                      \
    } while (false)
