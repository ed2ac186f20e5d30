/*
 * Converts a Template to indented JSON text and back. templateToText builds the JSON from the
 * model without checking it; templateFromText parses the text and hands the root object to a
 * Reader, whose document() fills a Template member by member. The reading methods return false at
 * a problem and the && and || chains stop there, so the message kept in the Reader belongs to the
 * first member that failed. Order matters: the unit is read before the lengths measured in it, and
 * the declared fields before the asked ones. A failed read returns the message, not the
 * half-filled Template.
 */
#include "labels/TemplateText.h"

#include "labels/Barcode.h"
#include "labels/LabelLimits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

// Limits of what a template may hold. They are far beyond any real label and exist so that a
// damaged or hostile text cannot make the engine allocate or paint without bound.
constexpr double maxLengthMm = 2000.0;
// Bounds columns, rows and their product alike, which also keeps the product of the two well
// inside an int.
constexpr int maxLabelsPerPage = 10000;
// Applied to "controls" and "floating" separately, so one template can hold up to 10000 controls
// in total.
constexpr int maxControls = 5000;
// Applied to "fields" and "askedFields" separately. The latter can't outgrow the former anyway,
// since its entries must be declared fields without repeats.
constexpr int maxFields = 5000;
constexpr double maxPointSize = 1000.0;

struct KindName
{
    ControlKind kind;
    const char *name;
};

// Used in both directions: kindName() looks up the name to write, Reader::kind() the kind to read.
// A kind without an entry here would be written with an empty name, and reading that text back
// would fail as an unknown control kind.
constexpr KindName kindNames[] = {
    {ControlKind::Line, "Line"},           {ControlKind::Box, "Box"},
    {ControlKind::Ellipse, "Ellipse"},     {ControlKind::Image, "Image"},
    {ControlKind::Barcode, "Barcode"},     {ControlKind::FieldText, "FieldText"},
    {ControlKind::MergeText, "MergeText"}, {ControlKind::TextBox, "TextBox"},
};

QString kindName(ControlKind kind)
{
    for (const KindName &k : kindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    // Reached when the kind has no entry in kindNames.
    return QString();
}

// The texts must match those compared in Reader::document(), which also calls this to turn the
// default unit into text when the member is absent.
QString unitName(Unit unit)
{
    switch (unit) {
    case Unit::Millimetre: return QStringLiteral("mm");
    case Unit::Centimetre: return QStringLiteral("cm");
    case Unit::Inch: return QStringLiteral("in");
    }
    // Reached for a value outside the enumeration; the reader refuses the resulting empty text.
    return QString();
}

// Swaps the lowest and third bytes, because the model keeps red in the low byte while the text
// puts it first. For example 0x123456 gives 0x563412 and so "#563412". The top byte is dropped,
// and the padding to six digits keeps the length that Reader::color() insists on.
QString colorText(quint32 bgr)
{
    const quint32 rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// Writes the full set of members whatever the kind, so a line also carries its barcode and font
// values and nothing is lost if they are unused. Names and value types here must match what
// Reader::control() reads.
QJsonObject controlToJson(const Control &c)
{
    QJsonObject font{{QStringLiteral("family"), c.font.family},
                     {QStringLiteral("size"), c.font.pointSize},
                     {QStringLiteral("bold"), c.font.bold},
                     {QStringLiteral("italic"), c.font.italic}};
    // The kind goes out twice, as name and as number. Reader::kind() accepts either one alone but
    // refuses a pair that disagrees, so the two must come from the same value.
    return QJsonObject{
        {QStringLiteral("kind"), kindName(c.kind)},
        {QStringLiteral("kindCode"), int(c.kind)},
        {QStringLiteral("name"), c.name},
        {QStringLiteral("left"), c.left},
        {QStringLiteral("top"), c.top},
        {QStringLiteral("width"), c.width},
        {QStringLiteral("height"), c.height},
        {QStringLiteral("visible"), c.visible},
        {QStringLiteral("color"), colorText(c.color)},
        {QStringLiteral("layer"), c.layer},
        {QStringLiteral("text"), c.text},
        {QStringLiteral("field"), c.field},
        {QStringLiteral("font"), font},
        {QStringLiteral("textAlign"), c.textAlign},
        {QStringLiteral("wordWrap"), c.wordWrap},
        {QStringLiteral("shrinkToFit"), c.shrinkToFit},
        {QStringLiteral("lineWidth"), c.lineWidth},
        {QStringLiteral("filled"), c.filled},
        {QStringLiteral("fillColor"), colorText(c.fillColor)},
        {QStringLiteral("symbology"), c.symbology},
        {QStringLiteral("showText"), c.showText},
        {QStringLiteral("image"), QString::fromLatin1(c.image.toBase64())},
        {QStringLiteral("keepAspect"), c.keepAspect},
    };
}

// Keeps the order of the list, which Reader::controls() restores on reading.
QJsonArray controlsToJson(const QList<Control> &controls)
{
    QJsonArray array;
    for (const Control &c : controls)
        array.append(controlToJson(c));
    return array;
}

/// Reads members into the model, remembering the first problem with the path of its member.
/// Members that are absent keep their defaults; members of the wrong type or out of range fail.
class Reader
{
public:
    // Empty until the first failure; templateFromText returns it as the message when document()
    // reports false.
    QString error;

    // Returns false in either case, so that a check can record its problem and leave with one
    // return statement. A later problem doesn't replace the first.
    bool fail(const QString &path, const QString &problem)
    {
        if (error.isEmpty())
            error = path + QStringLiteral(": ") + problem;
        return false;
    }

    // The sign a length may have: Any admits negative values, as for a control's left and top,
    // NonNegative admits 0, Positive doesn't.
    enum class Range { Any, NonNegative, Positive };

    /// A length in the template's unit, limited to maxLengthMm in either direction.
    bool length(const QJsonObject &o, const QString &path, const char *key, double *out,
                Range range, double mmPerUnitValue)
    {
        const QString member = QLatin1String(key);
        // Absence is success and leaves *out untouched, so the default already in the model
        // stands. The other member readers follow the same rule, and a caller that must tell
        // absent from present has to ask contains() itself.
        if (!o.contains(member))
            return true;
        const QString where = join(path, member);
        const QJsonValue v = o.value(member);
        // The texts are only marked for translation here; the lookup happens in the two failure
        // branches that share them.
        const char *expected = range == Range::Positive ? QT_TRANSLATE_NOOP("TemplateText", "must be a positive number")
                               : range == Range::NonNegative
                                   ? QT_TRANSLATE_NOOP("TemplateText", "must be a number of at least 0")
                                   : QT_TRANSLATE_NOOP("TemplateText", "must be a number");
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(where, QCoreApplication::translate("TemplateText", expected));
        const double value = v.toDouble();
        if ((range == Range::Positive && value <= 0) || (range == Range::NonNegative && value < 0))
            return fail(where, QCoreApplication::translate("TemplateText", expected));
        // The limit is in millimetres while the value is in the template's unit, hence the factor.
        // With 25.4 mm to the inch, 78 in is 1981.2 mm and passes, 79 in is 2006.6 mm and fails.
        // The magnitude is compared, so negative positions are limited too.
        if (std::abs(value) * mmPerUnitValue > maxLengthMm)
            return fail(where, QCoreApplication::translate("TemplateText", "must be at most %1 mm").arg(maxLengthMm));
        *out = value;
        return true;
    }

    // JSON has one number type, so 3.0 is accepted as 3 and 3.5 is refused. Both min and max are
    // allowed values.
    bool integer(const QJsonObject &o, const QString &path, const char *key, int *out, int min,
                 int max)
    {
        const QString member = QLatin1String(key);
        if (!o.contains(member))
            return true;
        const QString where = join(path, member);
        const QJsonValue v = o.value(member);
        const double value = v.toDouble();
        if (!v.isDouble() || !std::isfinite(value) || value != std::floor(value))
            return fail(where, QCoreApplication::translate("TemplateText", "must be a whole number"));
        // The range is compared while the value is still a double, since converting one that
        // doesn't fit an int would be undefined. The cast below relies on it.
        if (value < min || value > max)
            return fail(where, QCoreApplication::translate("TemplateText", "must be between %1 and %2").arg(min).arg(max));
        *out = int(value);
        return true;
    }

    // Strict about the type: 0, 1 or "true" fail rather than being converted.
    bool boolean(const QJsonObject &o, const QString &path, const char *key, bool *out)
    {
        const QString member = QLatin1String(key);
        if (!o.contains(member))
            return true;
        const QJsonValue v = o.value(member);
        if (!v.isBool())
            return fail(join(path, member), QCoreApplication::translate("TemplateText", "must be true or false"));
        *out = v.toBool();
        return true;
    }

    // An empty text is a valid value and replaces the default, unlike an absent member, which
    // keeps it.
    bool string(const QJsonObject &o, const QString &path, const char *key, QString *out)
    {
        const QString member = QLatin1String(key);
        if (!o.contains(member))
            return true;
        const QJsonValue v = o.value(member);
        if (!v.isString())
            return fail(join(path, member), QCoreApplication::translate("TemplateText", "must be a text"));
        *out = v.toString();
        return true;
    }

    // The reverse of colorText(): takes "#RRGGBB" and stores red in the low byte. "#563412" is
    // read as 0x563412 and stored as 0x123456. Lower-case digits are accepted as well.
    bool color(const QJsonObject &o, const QString &path, const char *key, quint32 *out)
    {
        QString text;
        if (!string(o, path, key, &text))
            return false;
        // string() also succeeds for an absent member and leaves the text empty. Without this test
        // the format check below would refuse every control that relies on its default colour.
        if (!o.contains(QLatin1String(key)))
            return true;
        bool ok = text.size() == 7 && text.at(0) == QLatin1Char('#');
        quint32 rgb = 0;
        // Converts digit by digit, so that a sign or blank among the six places fails instead of
        // being taken as part of a number. The first bad digit clears ok, which ends the loop.
        for (int i = 1; ok && i < 7; ++i) {
            const int digit = QStringView(text).mid(i, 1).toInt(&ok, 16);
            rgb = rgb * 16 + quint32(digit);
        }
        if (!ok)
            return fail(join(path, QLatin1String(key)), QCoreApplication::translate("TemplateText", "must be a colour \"#RRGGBB\""));
        *out = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        return true;
    }

    /// An optional member that, when present, must be an object.
    bool object(const QJsonObject &o, const QString &path, const char *key, QJsonObject *out)
    {
        const QString member = QLatin1String(key);
        if (!o.contains(member))
            return true;
        const QJsonValue v = o.value(member);
        if (!v.isObject())
            return fail(join(path, member), QCoreApplication::translate("TemplateText", "must be an object"));
        *out = v.toObject();
        return true;
    }

    // Takes no path because it serves members of the root object, where the member's name is the
    // whole path.
    bool array(const QJsonObject &o, const char *key, QJsonArray *out, int maxSize)
    {
        const QString member = QLatin1String(key);
        if (!o.contains(member))
            return true;
        const QJsonValue v = o.value(member);
        if (!v.isArray())
            return fail(member, QCoreApplication::translate("TemplateText", "must be an array"));
        *out = v.toArray();
        // Checked before the caller walks the entries, so an oversized array costs no per-entry
        // work. Exactly maxSize entries are allowed.
        if (out->size() > maxSize)
            return fail(member, QCoreApplication::translate("TemplateText", "holds more than %1 entries").arg(maxSize));
        return true;
    }

    // Builds paths such as "controls[2].font.size"; an empty path stands for the root object and
    // adds no leading dot.
    static QString join(const QString &path, const QString &member)
    {
        return path.isEmpty() ? member : path + QLatin1Char('.') + member;
    }

    // Needs t->unit to be set already, because the length limit is worked out from it.
    bool paper(const QJsonObject &o, Template *t)
    {
        const double k = mmPerUnit(t->unit);
        const QString p = QStringLiteral("paper");
        Paper &paper = t->paper;
        if (!string(o, p, "name", &paper.name)
            || !length(o, p, "width", &paper.width, Range::Positive, k)
            || !length(o, p, "height", &paper.height, Range::Positive, k)
            || !boolean(o, p, "landscape", &paper.landscape))
            return false;
        // Stays empty when the member is absent; the four reads below then find nothing and the
        // default margins remain.
        QJsonObject margins;
        if (!object(o, p, "margins", &margins))
            return false;
        const QString m = QStringLiteral("paper.margins");
        return length(margins, m, "left", &paper.marginLeft, Range::NonNegative, k)
               && length(margins, m, "top", &paper.marginTop, Range::NonNegative, k)
               && length(margins, m, "right", &paper.marginRight, Range::NonNegative, k)
               && length(margins, m, "bottom", &paper.marginBottom, Range::NonNegative, k);
    }

    // Runs even when the text has no "layout" member, on an empty object, so the checks that
    // combine several values also cover the defaults. Those checks come after the reads because
    // they compare final values, whether read or default.
    bool layout(const QJsonObject &o, Template *t)
    {
        const double k = mmPerUnit(t->unit);
        const QString p = QStringLiteral("layout");
        LabelLayout &l = t->layout;
        if (!length(o, p, "labelWidth", &l.labelWidth, Range::Positive, k)
            || !length(o, p, "labelHeight", &l.labelHeight, Range::Positive, k)
            || !integer(o, p, "columns", &l.columns, 1, maxLabelsPerPage)
            || !integer(o, p, "rows", &l.rows, 1, maxLabelsPerPage)
            || !length(o, p, "gapX", &l.gapX, Range::NonNegative, k)
            || !length(o, p, "gapY", &l.gapY, Range::NonNegative, k)
            || !length(o, p, "cornerRadius", &l.cornerRadius, Range::NonNegative, k))
            return false;
        // Two corners share each side, so a radius above half the shorter side wouldn't fit. A
        // label of 50 by 30 allows at most 15.
        if (l.cornerRadius > std::min(l.labelWidth, l.labelHeight) / 2)
            return fail(p + QStringLiteral(".cornerRadius"),
                        QCoreApplication::translate("TemplateText", "must be at most half the label's width and height"));
        // Each factor alone may reach the limit, so the product is checked too, in 64 bits: 100 ×
        // 100 is accepted, 101 × 100 is refused.
        if (qint64(l.columns) * l.rows > maxLabelsPerPage)
            return fail(p, QCoreApplication::translate("TemplateText", "columns × rows must be at most %1 labels per page")
                               .arg(maxLabelsPerPage));
        // Positions count from 0, so a page of 3 columns and 8 rows accepts 0 to 23. This must
        // follow the product check, which keeps the upper bound small, and columns of at least 1
        // and rows of at least 1, which keep it from going below 0.
        return integer(o, p, "startPosition", &l.startPosition, 0, l.columns * l.rows - 1);
    }

    // Fills t->fields in the order of the text. Names are compared exactly, so two that differ
    // only in letter case are different fields.
    bool fields(const QJsonArray &a, Template *t)
    {
        QSet<QString> seen;
        for (int i = 0; i < a.size(); ++i) {
            const QString where = QStringLiteral("fields[%1]").arg(i);
            const QJsonValue v = a.at(i);
            if (!v.isString() || v.toString().isEmpty())
                return fail(where, QCoreApplication::translate("TemplateText", "must be a field name"));
            const QString name = v.toString();
            if (seen.contains(name))
                return fail(where, QCoreApplication::translate("TemplateText", "field \"%1\" is declared twice").arg(name));
            seen.insert(name);
            t->fields.append(name);
        }
        return true;
    }

    /// The fields asked for at printing: each one a declared field, once.
    bool askedFields(const QJsonArray &a, Template *t)
    {
        for (int i = 0; i < a.size(); ++i) {
            const QString where = QStringLiteral("askedFields[%1]").arg(i);
            // An entry that isn't a text becomes an empty name here. fields() never admits an
            // empty name, so the next check refuses it and no separate type check is needed.
            const QString name = a.at(i).toString();
            if (!t->fields.contains(name))
                return fail(where, QCoreApplication::translate("TemplateText", "must be one of the template's fields"));
            if (t->askedFields.contains(name))
                return fail(where, QCoreApplication::translate("TemplateText", "field \"%1\" is asked for twice").arg(name));
            t->askedFields.append(name);
        }
        return true;
    }

    // Accepts a name, a number or both, and fails when neither is there, as a control has no
    // default kind to fall back on.
    bool kind(const QJsonObject &o, const QString &path, ControlKind *out)
    {
        const QString nameKey = QStringLiteral("kind");
        const QString codeKey = QStringLiteral("kindCode");
        if (!o.contains(nameKey) && !o.contains(codeKey))
            return fail(join(path, nameKey), QCoreApplication::translate("TemplateText", "is missing"));
        // 0 means "no code given", and below "no name matched", so no ControlKind in the table may
        // have the value 0.
        int code = 0;
        if (o.contains(codeKey)) {
            if (!integer(o, path, "kindCode", &code, int(ControlKind::Line), int(ControlKind::TextBox)))
                return false;
        }
        if (o.contains(nameKey)) {
            const QJsonValue v = o.value(nameKey);
            int named = 0;
            for (const KindName &k : kindNames)
                if (v.isString() && v.toString() == QLatin1String(k.name))
                    named = int(k.kind);
            if (named == 0)
                return fail(join(path, nameKey),
                            QCoreApplication::translate("TemplateText", "unknown control kind %1")
                                .arg(v.isString() ? QLatin1Char('"') + v.toString() + QLatin1Char('"')
                                                  : QCoreApplication::translate("TemplateText", "(not a text)")));
            // Compares only when a code was given. After this the name decides, and it equals the
            // code wherever both are present.
            if (code != 0 && code != named)
                return fail(join(path, nameKey),
                            QCoreApplication::translate("TemplateText", "\"%1\" does not match kind code %2").arg(v.toString()).arg(code));
            code = named;
        }
        *out = ControlKind(code);
        return true;
    }

    // Fills one control. The template is passed for its unit alone, which must be final by now,
    // and the sums in m_picturePixels and m_textLength grow with each control read.
    bool control(const QJsonValue &value, const QString &path, const Template &t, Control *c)
    {
        if (!value.isObject())
            return fail(path, QCoreApplication::translate("TemplateText", "must be an object"));
        const QJsonObject o = value.toObject();
        const double k = mmPerUnit(t.unit);
        // Has to come first, because the range allowed for width and height depends on the kind.
        if (!kind(o, path, &c->kind))
            return false;
        // A line may be horizontal or vertical; every other control needs an area.
        const Range extent = c->kind == ControlKind::Line ? Range::NonNegative : Range::Positive;
        // Lengths go through the factor k, except lineWidth: its factor of 1.0 means its plain
        // number is compared with the millimetre limit, whatever the template's unit. left and top
        // may be negative, so a control can start outside the label.
        if (!string(o, path, "name", &c->name)
            || !length(o, path, "left", &c->left, Range::Any, k)
            || !length(o, path, "top", &c->top, Range::Any, k)
            || !length(o, path, "width", &c->width, extent, k)
            || !length(o, path, "height", &c->height, extent, k)
            || !boolean(o, path, "visible", &c->visible)
            || !color(o, path, "color", &c->color)
            || !integer(o, path, "layer", &c->layer, LayerBelow, LayerAbove)
            || !string(o, path, "text", &c->text)
            || !string(o, path, "field", &c->field)
            || !integer(o, path, "textAlign", &c->textAlign, 0, 127)
            || !boolean(o, path, "wordWrap", &c->wordWrap)
            || !boolean(o, path, "shrinkToFit", &c->shrinkToFit)
            || !length(o, path, "lineWidth", &c->lineWidth, Range::NonNegative, 1.0)
            || !boolean(o, path, "filled", &c->filled)
            || !color(o, path, "fillColor", &c->fillColor)
            || !string(o, path, "symbology", &c->symbology)
            || !boolean(o, path, "showText", &c->showText)
            || !boolean(o, path, "keepAspect", &c->keepAspect))
            return false;

        QJsonObject font;
        if (!object(o, path, "font", &font))
            return false;
        const QString f = join(path, QStringLiteral("font"));
        if (!string(font, f, "family", &c->font.family)
            || !boolean(font, f, "bold", &c->font.bold)
            || !boolean(font, f, "italic", &c->font.italic))
            return false;
        // Read by hand rather than through length(), since the size is in points and doesn't
        // depend on the template's unit. 0 is refused, 1000 is still accepted.
        if (font.contains(QLatin1String("size"))) {
            const QJsonValue v = font.value(QLatin1String("size"));
            const double size = v.toDouble();
            if (!v.isDouble() || !std::isfinite(size) || size <= 0 || size > maxPointSize)
                return fail(join(f, QStringLiteral("size")),
                            QCoreApplication::translate("TemplateText", "must be a point size above 0 and at most %1").arg(maxPointSize));
            c->font.pointSize = size;
        }

        // Applies to any kind of control, not just barcodes, but only when the member is present;
        // a default symbology isn't looked up.
        if (o.contains(QLatin1String("symbology"))
            && !supportedSymbologies().contains(c->symbology))
            return fail(join(path, QStringLiteral("symbology")),
                        QCoreApplication::translate("TemplateText", "unknown symbology \"%1\"").arg(c->symbology));

        QString image;
        if (!string(o, path, "image", &image))
            return false;
        // An empty text means "no picture", which is what controlToJson() writes for a control
        // without one.
        if (!image.isEmpty()) {
            const QString where = join(path, QStringLiteral("image"));
            // Refuses by length before decoding, so an oversized picture never takes up memory in
            // decoded form. Base64 turns 3 bytes into 4 characters: a limit of 10 bytes would
            // allow (10 / 3 + 1) * 4 = 16 characters, the padded length of 10 bytes. Because of
            // the rounding up, a picture a byte or two above the limit can still pass this test.
            if (image.size() > (maxPictureBytes / 3 + 1) * 4)
                return fail(where, QCoreApplication::translate("TemplateText", "the picture is larger than %1 MB")
                                       .arg(maxPictureBytes / (1024 * 1024)));
            // The strict option makes a foreign character an error instead of skipping it.
            // Characters outside Latin-1 turn into "?" in the conversion, which is no base64
            // character, so they are refused as well.
            auto decoded = QByteArray::fromBase64Encoding(image.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(where, QCoreApplication::translate("TemplateText", "must be base64 text"));
            c->image = decoded.decoded;
            // Must come before the size is used below: only a picture without a reported problem
            // is counted. An empty answer means there is none.
            const QString problem = pictureProblem(c->image);
            if (!problem.isEmpty())
                return fail(named(where, *c), problem);
            // Equal pictures are decoded once, so only distinct ones count.
            const QSize size = pictureSize(c->image);
            if (!m_pictures.contains(c->image)) {
                m_pictures.insert(c->image);
                // Multiplied in 64 bits, because width times height of a large picture can exceed
                // an int: 50000 × 50000 is 2.5 thousand million.
                m_picturePixels += qint64(size.width()) * size.height();
            }
            if (m_picturePixels > maxTemplatePicturePixels)
                return fail(named(where, *c),
                            QCoreApplication::translate("labels::TemplateText",
                                                        "the template's pictures have more than %1 million pixels "
                                                        "together")
                                .arg(maxTemplatePicturePixels / 1000000));
        }
        // Counts UTF-16 units, as QString does, so a character outside the basic plane counts as
        // two. The limit for one control comes first, giving the more exact message when both
        // limits are passed.
        if (c->text.size() > maxControlTextLength)
            return fail(named(join(path, QStringLiteral("text")), *c),
                        QCoreApplication::translate("labels::TemplateText",
                                                    "the text has %1 characters, more than the %2 of a control")
                            .arg(c->text.size())
                            .arg(maxControlTextLength));
        // Unlike pictures, equal texts are counted each time they occur.
        m_textLength += c->text.size();
        if (m_textLength > maxTemplateTextLength)
            return fail(named(join(path, QStringLiteral("text")), *c),
                        QCoreApplication::translate("labels::TemplateText",
                                                    "the template's texts have more than %1 characters together")
                            .arg(maxTemplateTextLength));
        return true;
    }

    // The member's path, with the control's name where it has one.
    static QString named(const QString &where, const Control &c)
    {
        return c.name.isEmpty() ? where : QStringLiteral("%1 (\"%2\")").arg(where, c.name);
    }

    // Contents of the pictures counted so far, compared by their bytes. This and the two sums
    // below are never reset, and document() reads both control lists with the same Reader, so the
    // limits hold for "controls" and "floating" together.
    QSet<QByteArray> m_pictures;
    qint64 m_picturePixels = 0;
    qsizetype m_textLength = 0;

    // The member name serves only to build error paths, since both control lists are read by this
    // one method.
    bool controls(const QJsonArray &a, const QString &member, const Template &t, QList<Control> *out)
    {
        out->reserve(a.size());
        for (int i = 0; i < a.size(); ++i) {
            // Created anew for each entry, so that members absent from one entry take the defaults
            // and not the values of the entry before.
            Control c;
            if (!control(a.at(i), QStringLiteral("%1[%2]").arg(member).arg(i), t, &c))
                return false;
            out->append(std::move(c));
        }
        return true;
    }

    // Checks format and version before anything else, so a foreign or differently versioned text
    // is reported as such and not by some member that happens to be wrong. Members with unknown
    // names are never looked at and so cause no error.
    bool document(const QJsonObject &o, Template *t)
    {
        // An absent member or one that isn't a text converts to an empty text and fails the
        // comparison; unlike most members, this one is required.
        const QJsonValue format = o.value(QLatin1String("format"));
        if (format.toString() != QStringView(templateFormatId))
            return fail(QStringLiteral("format"),
                        QCoreApplication::translate("TemplateText", "this is not a label template (expected \"%1\")")
                            .arg(QStringView(templateFormatId)));
        const QJsonValue version = o.value(QLatin1String("version"));
        if (!version.isDouble())
            return fail(QStringLiteral("version"), QCoreApplication::translate("TemplateText", "must be a whole number"));
        // Compared as a double, so 1.5 isn't cut down to a version that would match, and the
        // message shows the number as it was written.
        if (version.toDouble() != Template::currentVersion)
            return fail(QStringLiteral("version"),
                        QCoreApplication::translate("TemplateText", "unsupported version %1; this program reads version %2")
                            .arg(version.toDouble())
                            .arg(Template::currentVersion));

        // Starts from the default unit's own text, so an absent member passes through the
        // comparisons below and sets the same unit again.
        QString unit = unitName(t->unit);
        if (!string(o, QString(), "unit", &unit))
            return false;
        if (unit == QLatin1String("mm"))
            t->unit = Unit::Millimetre;
        else if (unit == QLatin1String("cm"))
            t->unit = Unit::Centimetre;
        else if (unit == QLatin1String("in"))
            t->unit = Unit::Inch;
        else
            return fail(QStringLiteral("unit"), QCoreApplication::translate("TemplateText", "must be \"mm\", \"cm\" or \"in\""));

        QJsonObject paperObject, layoutObject, printerObject;
        QJsonArray fieldArray, askedArray, controlArray, floatingArray;
        // Evaluated strictly from left to right, ending at the first failure. Each object() or
        // array() must precede the call that uses what it fetched, fields() must precede
        // askedFields(), which looks names up in t->fields, and the array limits apply before the
        // loops start.
        return object(o, QString(), "paper", &paperObject) && paper(paperObject, t)
               && object(o, QString(), "layout", &layoutObject) && layout(layoutObject, t)
               && array(o, "fields", &fieldArray, maxFields) && fields(fieldArray, t)
               && array(o, "askedFields", &askedArray, maxFields) && askedFields(askedArray, t)
               && array(o, "controls", &controlArray, maxControls)
               && controls(controlArray, QStringLiteral("controls"), *t, &t->controls)
               && array(o, "floating", &floatingArray, maxControls)
               && controls(floatingArray, QStringLiteral("floating"), *t, &t->floating)
               && object(o, QString(), "printer", &printerObject) && printer(printerObject, t);
    }

    /// The optional printer hints; texts written before they existed have none.
    bool printer(const QJsonObject &o, Template *t)
    {
        const QString p = QStringLiteral("printer");
        if (!boolean(o, p, "rotatedOnRoll", &t->printer.rotatedOnRoll)
            || !string(o, p, "language", &t->printer.language))
            return false;
        // Normalised before the lookup and stored that way, so " ZPL " becomes "zpl", and a text
        // of blanks alone counts as empty, meaning no language.
        t->printer.language = t->printer.language.trimmed().toLower();
        // A language of the printer's own (printing's driver table has an entry for each).
        if (!t->printer.language.isEmpty() && !templateLanguages().contains(t->printer.language))
            return fail(join(p, QStringLiteral("language")), QCoreApplication::translate("TemplateText", "must be \"zpl\", \"tspl\" or empty"));
        return true;
    }
};

QString parsePosition(const QByteArray &utf8, int offset)
{
    // The offset is clamped to the text, so a position past either end gives the nearest valid
    // one.
    const QByteArray before = utf8.left(qBound(0, offset, int(utf8.size())));
    const qsizetype lastNewline = before.lastIndexOf('\n');
    const qsizetype line = before.count('\n') + 1;
    // Decoded before counting, so an accented letter of two bytes moves the column by one. On the
    // first line lastNewline is -1 and the count starts at byte 0.
    const qsizetype column = QString::fromUtf8(before.mid(lastNewline + 1)).size() + 1;
    return QCoreApplication::translate("TemplateText", "line %1, column %2").arg(line).arg(column);
}

} // namespace

// Checks no limits; those apply on reading, so a model that exceeds them yields a text that
// templateFromText() refuses. The optional members are left out when they hold their defaults,
// which the reader then fills in again.
QString templateToText(const Template &tpl)
{
    QJsonObject margins{{QStringLiteral("left"), tpl.paper.marginLeft},
                        {QStringLiteral("top"), tpl.paper.marginTop},
                        {QStringLiteral("right"), tpl.paper.marginRight},
                        {QStringLiteral("bottom"), tpl.paper.marginBottom}};
    QJsonObject paper{{QStringLiteral("name"), tpl.paper.name},
                      {QStringLiteral("width"), tpl.paper.width},
                      {QStringLiteral("height"), tpl.paper.height},
                      {QStringLiteral("landscape"), tpl.paper.landscape},
                      {QStringLiteral("margins"), margins}};
    QJsonObject layout{{QStringLiteral("labelWidth"), tpl.layout.labelWidth},
                       {QStringLiteral("labelHeight"), tpl.layout.labelHeight},
                       {QStringLiteral("columns"), tpl.layout.columns},
                       {QStringLiteral("rows"), tpl.layout.rows},
                       {QStringLiteral("gapX"), tpl.layout.gapX},
                       {QStringLiteral("gapY"), tpl.layout.gapY},
                       {QStringLiteral("startPosition"), tpl.layout.startPosition}};
    // Written only when set, so that the text of a square-cornered template stays as it was.
    if (tpl.layout.cornerRadius > 0)
        layout.insert(QStringLiteral("cornerRadius"), tpl.layout.cornerRadius);
    QJsonObject root{{QStringLiteral("format"), QString::fromUtf16(templateFormatId)},
                     {QStringLiteral("version"), Template::currentVersion},
                     {QStringLiteral("unit"), unitName(tpl.unit)},
                     {QStringLiteral("paper"), paper},
                     {QStringLiteral("layout"), layout},
                     {QStringLiteral("fields"), QJsonArray::fromStringList(tpl.fields)},
                     {QStringLiteral("controls"), controlsToJson(tpl.controls)},
                     {QStringLiteral("floating"), controlsToJson(tpl.floating)}};
    // Written only when set, so that a template that asks for nothing keeps its text.
    if (!tpl.askedFields.isEmpty())
        root.insert(QStringLiteral("askedFields"), QJsonArray::fromStringList(tpl.askedFields));
    // Written only when set, so that a template without printer hints keeps its text.
    if (tpl.printer != PrinterHints()) {
        // Holds just the hints that differ from their defaults; the reader keeps the default for a
        // missing one.
        QJsonObject printer;
        if (tpl.printer.rotatedOnRoll)
            printer.insert(QStringLiteral("rotatedOnRoll"), true);
        if (!tpl.printer.language.isEmpty())
            printer.insert(QStringLiteral("language"), tpl.printer.language);
        root.insert(QStringLiteral("printer"), printer);
    }
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Returns either a complete Template or a message naming the place: line and column for broken
// JSON, the member's path for a wrong value.
data::Parsed<Template> templateFromText(const QString &text)
{
    using Result = data::Parsed<Template>;
    const auto failed = [](const QString &message) { return Result::failure(message); };
    // Comes before the conversion and the parsing, which would both need memory in proportion to
    // the text. The size is in UTF-16 units, not in bytes.
    if (text.size() > maxTemplateTextSize)
        return failed(QCoreApplication::translate("TemplateText", "the template text is larger than %1 MB")
                          .arg(maxTemplateTextSize / (1024 * 1024)));
    // The bytes are kept in a variable because parsePosition() needs the same ones the parser's
    // offset refers to.
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(parsePosition(utf8, parseError.offset) + QStringLiteral(": ")
                      + parseError.errorString());
    // An array at the top is valid JSON too and would otherwise be read as an empty object, giving
    // a misleading message about the format.
    if (!document.isObject())
        return failed(QCoreApplication::translate("TemplateText", "the template text must be a JSON object"));

    // Begins with the model's defaults, which is what members absent from the text end up with.
    Template tpl;
    Reader reader;
    if (!reader.document(document.object(), &tpl))
        return failed(reader.error);
    return Result::success(std::move(tpl));
}

} // namespace labels
