#pragma once

#include <QIcon>

namespace ui {

/// The tool bar pictures, by their image index: 0 connect, 2 column view, 6 leave,
/// 8 design, 12 print selected, 14 print all. Drawn, so they scale to any resolution.
QIcon toolIcon(int index);

} // namespace ui
