#pragma once

class QApplication;

namespace ui {

/// The program's look: password boxes show "*" for each character, and the application font
/// is 宋体 (or the installed CJK font) at 13 pixels.
void installStyle(QApplication &application);

} // namespace ui
