#pragma once

#include "data/Failure.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace ui {

/// The application title: the caption of the default error box.
QString applicationTitle();
void setApplicationTitle(const QString &title);

/// The default error box: @p message with the full-stop rule, the application title as
/// caption, the error icon and an OK button, over the active window.
void showDefaultError(const QString &message);

/// @p handler of @p window as a slot that shows its failure in the default error box itself. A
/// failure must not unwind through Qt's emission of the signal: QAction::activate, a button's
/// click and a line edit's key handling keep guards on the stack that are then never released.
template <typename Window>
std::function<void()> showingFailure(Window *window, void (Window::*handler)())
{
    return [window, handler] {
        try {
            (window->*handler)();
        } catch (const std::exception &e) {
            showDefaultError(data::Failure::messageOf(e));
        }
    };
}

/// What the clerk reads when system.ini cannot be written: that the settings are not saved,
/// the store's message (which file), why (the system's own text last) and what to do.
QString settingsNotSavedText(const data::Failure &failure);

} // namespace ui
