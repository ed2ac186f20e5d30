/*
 * Looks up one table of preset colours in both directions, so that a preset's name reads back as
 * its colour while the translated names stay distinct. Both look-ups build the translated list
 * anew and so follow the translator in use at the time.
 */
#include "designer/ColourNames.h"

#include <QCoreApplication>

namespace labels::design {

QList<QPair<QString, QColor>> colourPresets()
{
    // Holds the untranslated literals; a static table of translated names would keep the language
    // of the first call.
    static const struct
    {
        const char *name;
        QRgb rgb;
    } presets[] = {
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "黑色"), qRgb(0, 0, 0)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "白色"), qRgb(255, 255, 255)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "红色"), qRgb(255, 0, 0)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "蓝色"), qRgb(0, 0, 255)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "绿色"), qRgb(0, 128, 0)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "灰色"), qRgb(128, 128, 128)},
        {QT_TRANSLATE_NOOP("labels::PropertyPanel", "黄色"), qRgb(255, 255, 0)},
    };
    QList<QPair<QString, QColor>> list;
    for (const auto &preset : presets)
        list.append({QCoreApplication::translate("labels::PropertyPanel", preset.name), QColor(preset.rgb)});
    return list;
}

QString colourText(const QColor &colour)
{
    for (const auto &preset : colourPresets()) {
        // rgb() leaves alpha out, so a half-transparent black is named as black.
        if (preset.second.rgb() == colour.rgb())
            return preset.first;
    }
    return colour.name();
}

QColor colourFromText(const QString &text)
{
    const QString typed = text.trimmed();
    for (const auto &preset : colourPresets()) {
        if (preset.first.compare(typed, Qt::CaseInsensitive) == 0)
            return preset.second;
    }
    return QColor(typed);
}

} // namespace labels::design
