#include "ui/ErrorBox.h"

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
    labels::dialogs().message(QApplication::activeWindow(), applicationTitle(),
                              data::withFullStop(message), labels::MessageIcon::Error,
                              labels::MessageButtons::Ok);
}

} // namespace ui
