#pragma once

#include <QString>

class QWidget;

namespace ui {

/// The application title: the caption of the default error box.
QString applicationTitle();
void setApplicationTitle(const QString &title);

/// The default error box: @p message with the full-stop rule, the application title as
/// caption, the error icon and an OK button, over the active window.
void showDefaultError(const QString &message);

} // namespace ui
