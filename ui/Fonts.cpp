/*
 * Builds a pixel-sized font from an ordered family list: Qt takes an installed family, earlier
 * names first, later ones as fallback.
 */
#include "ui/Fonts.h"

#include <QStringList>

namespace ui {

QFont songti(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans CJK")});
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace ui
