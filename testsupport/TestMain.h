#pragma once

#include "app/Application.h"
#include "translations/Translations.h"
#include "ui/ErrorBox.h"

#include <QTest>

/// Like QTEST_MAIN, but on the program's own application object, so that failures reaching
/// the event loop end in the default error box as they do in the program, and with the
/// program's Chinese translations.
#define BARCODE_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char **argv)                                                            \
    {                                                                                          \
        app::Application application(argc, argv);                                             \
        application.setErrorReporter(&ui::showDefaultError);                                   \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                       \
        translations::installChinese(application);                                             \
        TestObject test;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                             \
        return QTest::qExec(&test, argc, argv);                                                \
    }
