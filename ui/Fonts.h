#pragma once

#include <QFont>

namespace ui {

/// 宋体 at @p pixelSize pixels, falling back to the CJK fonts the set-up installs, so that
/// Chinese never shows as empty boxes on a machine without 宋体.
QFont songti(int pixelSize);

} // namespace ui
