/*
 * Gives the application a proxy style that changes one hint, then sets its default font.
 */
#include "ui/Style.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QProxyStyle>

namespace ui {

namespace {

class LabelPrinterStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The hint's result is a character code, so '*' goes back as the int 42; other hints keep
        // the base style's answer.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installStyle(QApplication &application)
{
    application.setStyle(new LabelPrinterStyle);  // the application takes ownership
    application.setFont(songti(13));
}

} // namespace ui
