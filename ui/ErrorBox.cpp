#include "ui/ErrorBox.h"

#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/DialogSeam.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {
QString &titleStorage()
{
    static QString title = QStringLiteral("KalvexV7条码打印软件");
    return title;
}
} // namespace

QString applicationTitle()
{
    return titleStorage();
}

void setApplicationTitle(const QString &title)
{
    titleStorage() = title;
}

void showDefaultError(const QString &message)
{
    // The last guard against a message that quotes a damaged value whole: laying out megabytes
    // of text would hold the window for minutes. Messages quote their values short; this cut
    // only ever meets one that does not.
    constexpr int longestShown = 4000;
    const QString shown = message.size() > longestShown ? data::quotedMiddle(message, longestShown) : message;
    labels::dialogs().message(QApplication::activeWindow(), applicationTitle(),
                              data::withFullStop(shown), labels::MessageIcon::Error,
                              labels::MessageButtons::Ok);
}

QString settingsNotSavedText(const data::Failure &failure)
{
    QString text = QStringLiteral("设置没有保存：") + failure.message();
    if (!failure.cause().isEmpty())
        text += QStringLiteral("，原因：") + data::quoted(failure.cause(), data::quotedLength * 2);
    return text + QStringLiteral("。\n请检查该文件和它所在的文件夹是否只读、磁盘是否已满。");
}

} // namespace ui
