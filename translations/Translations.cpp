#include "translations/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace translations {

namespace {

bool install(QCoreApplication &application, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(name, folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

} // namespace

void installChinese(QCoreApplication &application)
{
    install(application, QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // An installed program takes the catalogue from its share folder, where a corrected one
    // can be put; otherwise the one built by lrelease into the resources of this library.
    const QString shared = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/barcode-labels");
    if (!install(application, QStringLiteral("barcode_zh_CN"), shared))
        install(application, QStringLiteral("barcode_zh_CN"), QStringLiteral(":/i18n"));
}

} // namespace translations
