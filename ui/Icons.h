#pragma once

#include <QIcon>

namespace ui {

/// The tool bar pictures, by their image index: 0 connect, 2 column view, 6 leave,
/// 8 design, 12 print selected, 14 print all. The desktop's icon theme gives them by their
/// freedesktop names where the naming standard has one (network-server, application-exit,
/// document-print); the program's own drawings stand in for the rest and for a theme without
/// them.
QIcon toolIcon(int index);

} // namespace ui
