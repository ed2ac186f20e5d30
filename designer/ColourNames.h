#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace labels::design {

/// The colours the property panel offers, with the names the clerk reads, in order.
QList<QPair<QString, QColor>> colourPresets();

/// The name of @p colour: a preset's Chinese name, or "#rrggbb" for any other colour.
QString colourText(const QColor &colour);

/// The colour that @p text names: a preset's name (letter case and blanks ignored) or a colour
/// Qt reads ("#FF0000", "red"); invalid when it names none.
QColor colourFromText(const QString &text);

} // namespace labels::design
