#pragma once

#include <QString>

class QWidget;

namespace data {
class Failure;
}

namespace ui {

/// The application title: the caption of the default error box.
QString applicationTitle();
void setApplicationTitle(const QString &title);

/// The default error box: @p message with the full-stop rule, the application title as
/// caption, the error icon and an OK button, over the active window.
void showDefaultError(const QString &message);

/// What the clerk reads when system.ini cannot be written: that the settings are not saved,
/// the store's message (which file), why (the system's own text last) and what to do.
QString settingsNotSavedText(const data::Failure &failure);

} // namespace ui
