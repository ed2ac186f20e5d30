#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

namespace {

void drawPrinter(QPainter &p, const QColor &accent)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 4, 14, 9));           // paper in
    p.setBrush(QColor(120, 130, 140));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);  // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10));         // paper out
    p.setPen(QPen(accent, 1.5));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
}

QPixmap draw(int index)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: {  // connect: a database drum with a plug
        p.setPen(QPen(QColor(30, 80, 140), 1.5));
        p.setBrush(QColor(90, 150, 210));
        p.drawRect(QRectF(5, 7, 16, 18));
        p.drawEllipse(QRectF(5, 3, 16, 8));
        p.drawEllipse(QRectF(5, 21, 16, 8));
        p.setPen(QPen(QColor(20, 130, 60), 2.5));
        p.drawLine(QPointF(21, 16), QPointF(29, 16));
        p.drawLine(QPointF(25, 12), QPointF(25, 20));
        break;
    }
    case 2: {  // column view: a table with columns
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(QColor(90, 150, 210));
        p.drawRect(QRectF(3, 5, 26, 5));
        p.drawLine(QPointF(12, 5), QPointF(12, 27));
        p.drawLine(QPointF(20, 5), QPointF(20, 27));
        break;
    }
    case 6: {  // leave: a door with an arrow
        p.setPen(QPen(QColor(110, 70, 30), 1.5));
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setPen(QPen(QColor(190, 30, 30), 2.5));
        p.drawLine(QPointF(14, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
        break;
    }
    case 8: {  // design: a label with a pencil
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(255, 250, 220));
        p.drawRoundedRect(QRectF(3, 6, 20, 20), 2, 2);
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(6 + 2 * i + (i % 2), 10), QPointF(6 + 2 * i + (i % 2), 19));
        QPainterPath pencil;
        pencil.moveTo(17, 27);
        pencil.lineTo(19, 21);
        pencil.lineTo(28, 12);
        pencil.lineTo(31, 15);
        pencil.lineTo(22, 24);
        pencil.closeSubpath();
        p.setBrush(QColor(240, 170, 40));
        p.drawPath(pencil);
        break;
    }
    case 12:
        drawPrinter(p, QColor(20, 130, 60));
        break;
    case 14:
    default: {
        drawPrinter(p, QColor(190, 30, 30));
        p.setPen(QPen(QColor(190, 30, 30), 1.2));
        p.setBrush(QColor(190, 30, 30));
        p.drawEllipse(QRectF(22, 1, 9, 9));
        p.setPen(Qt::white);
        QFont f;
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(22, 1, 9, 9), Qt::AlignCenter, QStringLiteral("∞"));
        break;
    }
    }
    return pm;
}

} // namespace

QString themeIconName(int index)
{
    // Freedesktop names where the naming standard has one for the command; the program's own
    // drawings stand in for the rest and wherever the desktop's theme lacks one.
    switch (index) {
    case 0: return QStringLiteral("network-server");
    case 6: return QStringLiteral("application-exit");
    case 12: return QStringLiteral("document-print");
    default: return QString();
    }
}

QIcon toolIcon(int index)
{
    const QIcon own(draw(index));
    const QString name = themeIconName(index);
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

} // namespace ui
