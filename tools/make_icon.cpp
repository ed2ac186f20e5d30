// Draws the PNG sizes of the program's icon from its SVG, which holds rectangles only (x, y,
// width, height, rx, fill), so that the build needs no SVG renderer.
//   make_icon ICON.svg OUTPUT-FOLDER SIZE...
// writes OUTPUT-FOLDER/SIZExSIZE/apps/NAME.png for each size, NAME being the SVG's base name.

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

namespace {

// A rectangle in the SVG's own units; draw() scales it to pixels.
struct Shape
{
    QRectF rect;
    double radius = 0;
    QColor fill;
};

// The shapes keep the order of the SVG, which is also the painting order: later ones cover earlier
// ones.
struct Icon
{
    QSizeF viewBox;
    std::vector<Shape> shapes;
};

// A missing or unreadable attribute gives 0, so a rect without x starts at the left edge and one
// without rx has square corners.
double number(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toDouble();
}

// On failure error says why, and icon may already hold some of the shapes, so it must not be
// drawn.
bool readIcon(const QString &path, Icon &icon, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            // Expects four numbers parted by spaces: "0 0 64 64" gives 64 × 64. The origin is not
            // used, and any other form leaves the size empty, which is refused after the loop.
            const QStringList box = a.value(QLatin1String("viewBox")).toString().split(u' ', Qt::SkipEmptyParts);
            if (box.size() == 4)
                icon.viewBox = QSizeF(box.at(2).toDouble(), box.at(3).toDouble());
        } else if (xml.name() == QLatin1String("rect")) {
            Shape s;
            s.rect = QRectF(number(a, "x"), number(a, "y"), number(a, "width"), number(a, "height"));
            s.radius = number(a, "rx");
            s.fill = QColor(a.value(QLatin1String("fill")).toString());
            if (!s.fill.isValid()) {
                error = QStringLiteral("line %1: a rect needs a fill colour").arg(xml.lineNumber());
                return false;
            }
            icon.shapes.push_back(s);
        } else {
            // Even a harmless title or g element ends the reading, so that nothing is silently
            // left out of the picture.
            error = QStringLiteral("line %1: only rect elements can be drawn, not %2").arg(xml.lineNumber()).arg(xml.name());
            return false;
        }
    }
    // The loop also ends on malformed XML, so reaching this point does not yet mean the whole file
    // was read.
    if (xml.hasError()) {
        error = xml.errorString();
        return false;
    }
    // draw() divides by both sides, so neither may be zero.
    if (icon.viewBox.isEmpty()) {
        error = QStringLiteral("the svg element needs a viewBox");
        return false;
    }
    return true;
}

QImage draw(const Icon &icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; those no shape covers must be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 64 × 64 viewBox and size 16 both factors are 0.25. A viewBox that is not square is
    // stretched to fill the image.
    painter.scale(size / icon.viewBox.width(), size / icon.viewBox.height());
    painter.setPen(Qt::NoPen);
    for (const Shape &s : icon.shapes) {
        painter.setBrush(s.fill);
        painter.drawRoundedRect(s.rect, s.radius, s.radius);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon ICON.svg OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    Icon icon;
    QString error;
    if (!readIcon(svg, icon, error)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], error.toLocal8Bit().constData());
        return 1;
    }
    const QString name = QFileInfo(svg).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        // Text that is no number converts to 0 and is refused here as well. Sizes given before it
        // have already been written.
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: not a size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QString png = folder + u'/' + name + QStringLiteral(".png");
        // mkpath() also succeeds when the folder exists, so repeated runs work.
        if (!QDir().mkpath(folder) || !draw(icon, size).save(png, "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", png.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
