/*
 * Reads XML catalogues of label sheets into stock descriptions in millimetres and searches them by
 * words and sizes. Loading a folder takes the paper sizes first, because templates look up their
 * paper by name, then the template files, and resolves equivalents once all files are in, so one
 * file may refer to another. StockReader walks a file and holds its first error; the read
 * functions fill a stock from the element it stands on without moving it. A bad file costs its own
 * stocks and adds a problem, while the others still load. The shared catalogue is built once, with
 * a built-in list as fallback.
 */
#include "labels/LabelStock.h"

#include "data/BoundedFile.h"
#include "data/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>

namespace labels {

namespace {

constexpr double mmPerPoint = 25.4 / 72.0;
// Limit on lengths in both directions: values that may be negative, such as margins, go down to
// -2000 mm.
constexpr double maxLengthMm = 2000.0;
constexpr int maxGrid = 1000;

/// A length of the catalogue ("181.4", "63.5mm", "0.125in") in millimetres. A number without
/// a unit is in points.
std::optional<double> lengthMm(QStringView text)
{
    // The chop(2) below relies on every suffix here being two characters long. "0.125in" gives
    // 3.175 mm, and a bare "72" is taken as points and gives 25.4 mm.
    static const struct
    {
        const char *suffix;
        double mm;
    } units[] = {{"pt", mmPerPoint}, {"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"pc", 12 * mmPerPoint}};
    text = text.trimmed();
    double factor = mmPerPoint;
    for (const auto &unit : units) {
        if (text.endsWith(QLatin1String(unit.suffix), Qt::CaseInsensitive)) {
            factor = unit.mm;
            text.chop(2);
            break;
        }
    }
    // Trimmed again because a space may stand between number and unit: "63.5 mm" is "63.5 " once
    // the unit is off.
    text = text.trimmed();
    // The catalogue's own reader takes a value without digits ("", "in") as 0, and the
    // installed files rely on it.
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value * factor;
}

/// Reads one catalogue file element by element, keeping the bounds on size and depth.
class StockReader
{
public:
    StockReader(const QByteArray &xml, const QString &fileName) : m_xml(xml), m_fileName(fileName) {}

    /// Moves to the next start element below the current depth limit; false at the end of the
    /// document or on an error (then error() is set).
    bool nextStart()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // Counted over the whole file and not reset, so the limit holds for wide files as
                // well as deep ones.
                if (++m_elements > maxStockElements)
                    return fail(QCoreApplication::translate("LabelStock", "more than %1 elements").arg(maxStockElements));
                // The root element has depth 1. The count rises here and falls at the end tag, so
                // after a successful return depth() belongs to the element the reader stands on.
                if (++m_depth > maxStockDepth)
                    return fail(QCoreApplication::translate("LabelStock", "elements nested deeper than %1").arg(maxStockDepth));
                return true;
            }
            if (token == QXmlStreamReader::EndElement)
                --m_depth;
        }
        // Malformed XML also ends the loop, as atEnd() is then true, so the parser's error has to
        // be picked up here to tell it from a normal end.
        if (m_xml.hasError() && m_error.isEmpty())
            fail(m_xml.errorString());
        return false;
    }

    int depth() const { return m_depth; }
    // A view into the parser's data, valid until the next nextStart(); copy it to keep it longer.
    QStringView name() const { return m_xml.name(); }
    QString attribute(const char *key) const { return m_xml.attributes().value(QLatin1String(key)).toString(); }
    bool has(const char *key) const { return m_xml.attributes().hasAttribute(QLatin1String(key)); }

    /// The length attribute @p key in millimetres; absent gives @p fallback, a bad or
    /// out-of-range value an error.
    std::optional<double> length(const char *key, double fallback, bool positive)
    {
        // The fallback is returned unchecked, so an absent attribute can give 0 even when a
        // positive length is asked for, and callers test for that. An attribute written as "0" or
        // "" is an error in that case.
        if (!has(key))
            return fallback;
        const QString text = attribute(key);
        const std::optional<double> mm = lengthMm(text);
        if (!mm || *mm > maxLengthMm || *mm < (positive ? 1e-6 : -maxLengthMm)) {
            fail(QCoreApplication::translate("LabelStock", "%1=\"%2\" is not a length of the label stock").arg(QLatin1String(key), text));
            return std::nullopt;
        }
        return mm;
    }

    // A grid attribute, from 1 to maxGrid. An absent one means 1, so a layout may leave out the
    // direction in which it has a single label; a bad value sets the error and gives nothing.
    std::optional<int> count(const char *key)
    {
        const QString text = attribute(key);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!has(key))
            return 1;
        if (!ok || value < 1 || value > maxGrid) {
            fail(QCoreApplication::translate("LabelStock", "%1=\"%2\" must be a whole number from 1 to %3").arg(QLatin1String(key), text).arg(maxGrid));
            return std::nullopt;
        }
        return value;
    }

    // Records the error with the file name and the parser's current line. The first error wins,
    // since later ones tend to follow from it. The result is false in either case, so that callers
    // can return it directly.
    bool fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("LabelStock", "%1, line %2: %3").arg(m_fileName).arg(m_xml.lineNumber()).arg(what);
        return false;
    }
    const QString &error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }

private:
    QXmlStreamReader m_xml;
    QString m_fileName;
    // Empty means that nothing has failed; failed() rests on this.
    QString m_error;
    int m_elements = 0;
    int m_depth = 0;
};

/// The label shape of the element the reader stands on into @p stock; false on a bad value.
bool readShape(StockReader &reader, LabelStock &stock)
{
    const QStringView shape = reader.name();
    const bool circular = shape == QLatin1String("Label-round") || shape == QLatin1String("Label-cd");
    std::optional<double> w, h, r;
    if (circular) {
        // Round and CD labels: a circle of the radius, or a CD business card cut to width
        // and height.
        r = reader.length("radius", 0, true);
        // Each length is read only when the one before was good, so an empty value at the end of
        // the chain means an error already recorded. A radius of 20 mm with no width or height
        // gives a label of 40 × 40 mm.
        w = r ? reader.length("width", 2 * *r, true) : std::nullopt;
        h = w ? reader.length("height", 2 * *r, true) : std::nullopt;
    } else {
        w = reader.length("width", 0, true);
        h = w ? reader.length("height", 0, true) : std::nullopt;
        r = h ? reader.length("round", 0, false) : std::nullopt;
        // The "round" attribute is still checked for an ellipse, but half the shorter side
        // replaces it: 60 × 40 mm gets a radius of 20 mm.
        if (r && shape == QLatin1String("Label-ellipse"))
            r = std::min(*w, *h) / 2;
    }
    if (!w || !h || !r)
        return false;
    // Catches the sizes that were absent and came back as the fallback 0. It also keeps the bounds
    // of the clamp below in order.
    if (*w <= 0 || *h <= 0)
        return reader.fail(QCoreApplication::translate("LabelStock", "the label of %1 has no size").arg(stock.title()));
    stock.labelWidthMm = *w;
    stock.labelHeightMm = *h;
    // A corner cannot be rounder than half the shorter side: on a 30 × 20 mm label a radius of 15
    // mm becomes 10 mm, and a negative one becomes 0.
    stock.cornerRadiusMm = std::clamp(*r, 0.0, std::min(*w, *h) / 2);
    return true;
}

// The grid, margins and gaps from the Layout element into the stock. The label's size must be set
// already: it is the default pitch and is subtracted from the pitch to get the gaps. The stock is
// changed only after all six values have proved good.
bool readLayout(StockReader &reader, LabelStock &stock)
{
    const std::optional<int> nx = reader.count("nx");
    const std::optional<int> ny = nx ? reader.count("ny") : std::nullopt;
    const std::optional<double> x0 = ny ? reader.length("x0", 0, false) : std::nullopt;
    const std::optional<double> y0 = x0 ? reader.length("y0", 0, false) : std::nullopt;
    const std::optional<double> dx = y0 ? reader.length("dx", stock.labelWidthMm, false) : std::nullopt;
    const std::optional<double> dy = dx ? reader.length("dy", stock.labelHeightMm, false) : std::nullopt;
    // The last link of the chain stands for all six: it is empty when any value before it failed.
    if (!dy)
        return false;
    stock.columns = *nx;
    stock.rows = *ny;
    // A negative offset, which the reader lets through, is stored as no margin.
    stock.marginLeftMm = std::max(0.0, *x0);
    stock.marginTopMm = std::max(0.0, *y0);
    // dx and dy are the pitch from one label to the next; a single column or row has none.
    stock.gapXMm = *nx > 1 ? std::max(0.0, *dx - stock.labelWidthMm) : 0.0;
    // A label 63.5 mm wide at a pitch of 66.04 mm has a gap of 2.54 mm. A pitch smaller than the
    // label gives 0, not a negative gap.
    stock.gapYMm = *ny > 1 ? std::max(0.0, *dy - stock.labelHeightMm) : 0.0;
    return true;
}

// The stock's paper from the "size" attribute. A name found in the paper sizes settles it, and any
// width or height on the template is then ignored.
bool readPaper(StockReader &reader, LabelStock &stock, const PaperSizes &papers)
{
    stock.paper = reader.attribute("size").trimmed();
    const auto known = papers.constFind(stock.paper);
    if (known != papers.constEnd()) {
        stock.paperWidthMm = known->width();
        stock.paperHeightMm = known->height();
        return true;
    }
    // "Other", "roll" and the like: the template gives the size itself.
    const std::optional<double> w = reader.length("width", 0, true);
    const std::optional<double> h = w ? reader.length("height", 0, true) : std::nullopt;
    if (!h)
        return false;
    if (*w <= 0 || *h <= 0) {
        return reader.fail(stock.paper.isEmpty()
                               ? QCoreApplication::translate("LabelStock", "the template %1 names no paper size").arg(stock.title())
                               : QCoreApplication::translate("LabelStock", "the paper size \"%1\" of %2 is not known").arg(stock.paper, stock.title()));
    }
    stock.paperWidthMm = *w;
    stock.paperHeightMm = *h;
    // Set only now because the messages above quote the name the file gave. From here on such
    // paper is known by its measures alone.
    stock.paper = QStringLiteral("Other");
    return true;
}

/// The attributes of the Template element the reader stands on.
bool readTemplate(StockReader &reader, LabelStock &stock, const PaperSizes &papers)
{
    stock.brand = reader.attribute("brand").trimmed();
    stock.part = reader.attribute("part").trimmed();
    if (stock.brand.isEmpty() && stock.part.isEmpty()) {
        // The older form names maker and product in one attribute.
        const QString name = reader.attribute("name").trimmed();
        // Split at the first space: "Avery L7160 A4" gives the brand "Avery" and the part "L7160
        // A4". A name without a space is all part, with no brand.
        const qsizetype space = name.indexOf(QLatin1Char(' '));
        stock.brand = space > 0 ? name.left(space) : QString();
        stock.part = space > 0 ? name.mid(space + 1).trimmed() : name;
    }
    if (stock.part.isEmpty())
        return reader.fail(QCoreApplication::translate("LabelStock", "a template without a product code"));
    // The underscored form is taken whenever it is present, even if it is empty.
    stock.description = (reader.has("_description") ? reader.attribute("_description")
                                                    : reader.attribute("description")).trimmed();
    stock.equivalentOf = reader.attribute("equiv").trimmed();
    // An equivalent needs no paper of its own: resolveEquivalents() later copies the sizes from
    // the product it names.
    return !stock.equivalentOf.isEmpty() || readPaper(reader, stock, papers);
}

// A template still being read. Its children arrive as separate elements, so it is kept here, with
// the depth of its Template element and marks for the parts already taken, until finish() moves it
// to the list.
struct Pending
{
    LabelStock stock;
    int depth = 0;
    bool shape = false;
    bool layout = false;
};

// Closes the template in progress, if there is one, and empties the slot for the next. On failure
// the template is not added and the reader holds the error.
bool finish(StockReader &reader, std::optional<Pending> &pending, QList<LabelStock> &stocks)
{
    if (!pending)
        return true;
    // An equivalent may come without a label, since its sizes come from elsewhere. A missing
    // layout is accepted for any template, and the stock then keeps its initial grid and margins.
    if (pending->stock.equivalentOf.isEmpty() && !pending->shape)
        return reader.fail(QCoreApplication::translate("LabelStock", "the template %1 has no label").arg(pending->stock.title()));
    stocks.append(std::move(pending->stock));
    pending.reset();
    return true;
}

} // namespace

// Brand and part as shown to the user and searched; without a brand there is no leading space.
QString LabelStock::title() const
{
    return brand.isEmpty() ? part : brand + QLatin1Char(' ') + part;
}

// Collects the Paper-size elements at any depth, by id. One bad length fails the whole file, while
// an entry with no id or with an absent side is passed over. A later entry with the same id
// replaces the earlier one.
data::Parsed<PaperSizes> parsePaperSizes(const QByteArray &xml, const QString &fileName)
{
    StockReader reader(xml, fileName);
    PaperSizes sizes;
    while (reader.nextStart()) {
        if (reader.name() != QLatin1String("Paper-size"))
            continue;
        const QString id = reader.attribute("id");
        const std::optional<double> w = reader.length("width", 0, true);
        const std::optional<double> h = w ? reader.length("height", 0, true) : std::nullopt;
        if (!h)
            break;
        if (!id.isEmpty() && *w > 0 && *h > 0)
            sizes.insert(id, QSizeF(*w, *h));
    }
    if (reader.failed())
        return data::Parsed<PaperSizes>::failure(reader.error());
    return data::Parsed<PaperSizes>::success(std::move(sizes));
}

} // namespace labels

namespace labels {

// Reads all templates of one file, or fails as a whole: after an error the stocks already read are
// dropped too. Equivalents are returned unresolved, as the product they name may be in another
// file.
data::Parsed<QList<LabelStock>> parseStockFile(const QByteArray &xml, const QString &fileName,
                                               const PaperSizes &papers)
{
    StockReader reader(xml, fileName);
    QList<LabelStock> stocks;
    std::optional<Pending> pending;
    bool root = true;
    while (reader.nextStart()) {
        const QStringView name = reader.name();
        if (root) {
            root = false;
            if (name != QLatin1String("Glabels-templates")) {
                reader.fail(QCoreApplication::translate("LabelStock", "this is not a file of label templates (root element %1)").arg(name.toString()));
                break;
            }
            continue;
        }
        // End tags are not reported by nextStart(), so a template is known to be over when an
        // element starts at its depth or above. With a Template at depth 2, its label at depth 3
        // goes on, and the next Template at depth 2 closes it.
        if (pending && reader.depth() <= pending->depth && !finish(reader, pending, stocks))
            break;
        if (name == QLatin1String("Template")) {
            // The step above has already closed a finished template, so one still pending here
            // encloses this element.
            if (pending) {
                reader.fail(QCoreApplication::translate("LabelStock", "a template inside the template %1").arg(pending->stock.title()));
                break;
            }
            pending.emplace();
            pending->depth = reader.depth();
            if (!readTemplate(reader, pending->stock, papers))
                break;
        } else if (pending && !pending->shape && name.startsWith(QLatin1String("Label-"))) {
            // Only the first label shape counts; further ones in the same template are skipped.
            if (!readShape(reader, pending->stock))
                break;
            // Opens the way for the Layout, which needs the label's size. A Layout standing before
            // the label is skipped.
            pending->shape = true;
        } else if (pending && pending->shape && !pending->layout && name == QLatin1String("Layout")) {
            // A sheet with several blocks of labels keeps its first block.
            if (!readLayout(reader, pending->stock))
                break;
            pending->layout = true;
        }
    }
    // No element follows the last template to close it, so it is closed here. After an error it
    // may be half read and is left out.
    if (!reader.failed())
        finish(reader, pending, stocks);
    if (!reader.failed() && root)
        reader.fail(QCoreApplication::translate("LabelStock", "the file is empty"));
    if (reader.failed())
        return data::Parsed<QList<LabelStock>>::failure(reader.error());
    return data::Parsed<QList<LabelStock>>::success(std::move(stocks));
}

// Replaces each equivalent by a full copy of the product it stands for, keeping the order. One
// whose product is not found is dropped and reported, if a list for problems is given; other
// stocks pass through.
QList<LabelStock> resolveEquivalents(QList<LabelStock> stocks, QStringList *problems)
{
    // Case does not matter in either part. The line break keeps them apart, so that "A B" with "C"
    // differs from "A" with "B C".
    auto key = [](const QString &brand, const QString &part) -> QString {
        return brand.toCaseFolded() + QLatin1Char('\n') + part.toCaseFolded();
    };
    QHash<QString, qsizetype> byTitle;
    // When a brand and part occur twice, the later one is the target of equivalents, though both
    // stay in the result.
    for (qsizetype i = 0; i < stocks.size(); ++i)
        byTitle.insert(key(stocks[i].brand, stocks[i].part), i);
    QList<LabelStock> resolved;
    resolved.reserve(stocks.size());
    for (const LabelStock &stock : std::as_const(stocks)) {
        // An equivalent names a product of the same maker, which may itself be an equivalent;
        // a chain longer than a few links is a loop.
        const LabelStock *original = &stock;
        for (int hops = 0; original && !original->equivalentOf.isEmpty(); ++hops) {
            const auto next = byTitle.constFind(key(stock.brand, original->equivalentOf));
            // Up to eight links are followed; a ninth ends the search. That also stops a product
            // that names itself. The pointer stays valid because the list is not changed while it
            // is in use.
            original = hops < 8 && next != byTitle.constEnd() ? &stocks[*next] : nullptr;
        }
        if (!original) {
            if (problems)
                problems->append(QCoreApplication::translate("LabelStock", "%1 is given as the same as %2, which the catalogue does not hold")
                                     .arg(stock.title(), stock.equivalentOf));
            continue;
        }
        // The sizes, paper and grid come from the end of the chain, which has no equivalent of its
        // own, so the copy counts as resolved.
        LabelStock copy = *original;
        copy.part = stock.part;
        if (!stock.description.isEmpty())
            copy.description = stock.description;
        resolved.append(copy);
    }
    return resolved;
}

QString systemStockFolder()
{
    return QStringLiteral("/usr/share/libglabels-3.0/templates");
}

// Loads what it can from the folder and lists the rest in problems; a failing file does not stop
// the others. A folder that does not exist gives an empty catalogue without a problem.
StockCatalogue loadStockCatalogue(const QString &folder)
{
    StockCatalogue catalogue;
    const QDir dir(folder);
    if (!dir.exists())
        return catalogue;
    // Both ways of failing, an empty result and an exception, end as a problem in the catalogue
    // and an empty value for the caller.
    auto read = [&catalogue, &dir](const QString &file) -> std::optional<QByteArray> {
        try {
            std::optional<QByteArray> bytes = data::readBoundedFile(dir.filePath(file), maxStockFileBytes);
            if (!bytes)
                catalogue.problems.append(QCoreApplication::translate("LabelStock", "%1 cannot be read").arg(dir.filePath(file)));
            return bytes;
        } catch (const data::Failure &failure) {
            catalogue.problems.append(failure.message());
            return std::nullopt;
        }
    };
    // Without a paper-size file the two sizes nearly every sheet names still work.
    PaperSizes papers{{QStringLiteral("A4"), QSizeF(210, 297)}, {QStringLiteral("US-Letter"), QSizeF(215.9, 279.4)}};
    // A missing paper-size file is no problem, one that cannot be read or parsed is. Sizes from
    // the file replace the two above where the names are the same.
    if (!dir.exists(QStringLiteral("paper-sizes.xml"))) {
    } else if (const std::optional<QByteArray> bytes = read(QStringLiteral("paper-sizes.xml"))) {
        data::Parsed<PaperSizes> parsed = parsePaperSizes(*bytes, dir.filePath(QStringLiteral("paper-sizes.xml")));
        if (parsed)
            papers.insert(std::move(parsed).value());
        else
            catalogue.problems.append(parsed.error());
    }
    QList<LabelStock> all;
    // Sorted by name so that the outcome does not depend on the file system: with duplicate
    // products, the later file supplies the target of equivalents.
    const QStringList files = dir.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const std::optional<QByteArray> bytes = read(file);
        if (!bytes)
            continue;
        data::Parsed<QList<LabelStock>> parsed = parseStockFile(*bytes, dir.filePath(file), papers);
        if (parsed)
            all.append(std::move(parsed).value());
        else
            catalogue.problems.append(parsed.error());
    }
    catalogue.stocks = resolveEquivalents(std::move(all), &catalogue.problems);
    // By brand, then part, without regard to case. Parts compare as text, so "L10" comes before
    // "L9"; equal entries keep the order in which they were read.
    std::stable_sort(catalogue.stocks.begin(), catalogue.stocks.end(), [](const LabelStock &a, const LabelStock &b) {
        const int brand = QString::compare(a.brand, b.brand, Qt::CaseInsensitive);
        return brand != 0 ? brand < 0 : QString::compare(a.part, b.part, Qt::CaseInsensitive) < 0;
    });
    return catalogue;
}

// Stocks that need no files. For the first sheet the width adds up as 7.21 + 3 × 63.5 + 2 × 2.54 +
// 7.21 = 210 mm; a changed measure should still fit the A4 page.
QList<LabelStock> builtInStocks()
{
    auto sheet = [](const char *brand, const char *part, const char *description, int columns, int rows,
                    double w, double h, double left, double top, double gapX, double gapY, double round) {
        LabelStock s;
        s.brand = QString::fromUtf8(brand);
        s.part = QString::fromUtf8(part);
        s.description = QString::fromUtf8(description);
        s.paper = QStringLiteral("A4");
        s.paperWidthMm = 210;
        s.paperHeightMm = 297;
        s.columns = columns;
        s.rows = rows;
        s.labelWidthMm = w;
        s.labelHeightMm = h;
        s.marginLeftMm = left;
        s.marginTopMm = top;
        s.gapXMm = gapX;
        s.gapYMm = gapY;
        s.cornerRadiusMm = round;
        return s;
    };
    // One label is the whole page here, so paper and label share their size. The paper name
    // "Other" is also how stockCatalogue() picks the rolls out of this list.
    auto roll = [](double w, double h) {
        LabelStock s;
        s.part = QStringLiteral("%1×%2").arg(w).arg(h);
        s.description = QCoreApplication::translate("LabelStock", "Thermal roll label %1 × %2 mm").arg(w).arg(h);
        s.paper = QStringLiteral("Other");
        s.paperWidthMm = s.labelWidthMm = w;
        s.paperHeightMm = s.labelHeightMm = h;
        return s;
    };
    return {
        sheet("Avery", "L7160", "Address labels", 3, 7, 63.5, 38.1, 7.21, 15.15, 2.54, 0, 1.76),
        sheet("Avery", "L7163", "Address labels", 2, 7, 99.1, 38.1, 4.65, 15.15, 2.54, 0, 1.76),
        sheet("Avery", "L7651", "Mini labels", 5, 13, 38.1, 21.2, 4.75, 10.7, 2.54, 0, 1.76),
        sheet("Avery", "L7173", "Shipping labels", 2, 5, 99.1, 57, 4.65, 6, 2.54, 0, 1.76),
        sheet("Generic", "3x8 A4", "70 × 37 mm, 24 per sheet", 3, 8, 70, 37, 0, 0.5, 0, 0, 0),
        sheet("Generic", "4x10 A4", "48.5 × 25.4 mm, 40 per sheet", 4, 10, 48.5, 25.4, 8, 21.5, 0, 0, 0),
        roll(40, 30),
        roll(50, 30),
        roll(60, 40),
        roll(100, 50),
    };
}

// Built at the first call and kept until the program ends: files installed later are not seen, and
// the translated descriptions stay in the language of that moment, so translations must be loaded
// before it.
const StockCatalogue &stockCatalogue()
{
    static const StockCatalogue catalogue = [] {
        StockCatalogue installed = loadStockCatalogue(systemStockFolder());
        // Reached when the folder is missing as well as when every file failed; the problems found
        // are kept beside the built-in list.
        if (installed.stocks.isEmpty()) {
            installed.stocks = builtInStocks();
            return installed;
        }
        // The installed catalogue is one of sheets; the thermal rolls of a shop's label
        // printer come first, from the built-in list.
        QList<LabelStock> rolls;
        for (const LabelStock &stock : builtInStocks())
            if (stock.paper == QLatin1String("Other"))
                rolls.append(stock);
        installed.stocks = rolls + installed.stocks;
        return installed;
    }();
    return catalogue;
}

namespace {

/// A size asked for, "60x40": two lengths in millimetres, each with the tolerance its digits
/// give (half of its last place: 60 is 59.5 to 60.5, 33.3 is 33.25 to 33.35).
struct SizeAsked
{
    double first = 0, second = 0;
    double firstTolerance = 0, secondTolerance = 0;

    // Half a unit of the last digit written: "60" gives 0.5, "33.3" gives 0.05 and "33.30" gives
    // 0.005, so trailing zeros make the search stricter.
    static double tolerance(const QString &number)
    {
        const qsizetype point = number.indexOf(u'.');
        return 0.5 * std::pow(10.0, -(point < 0 ? 0 : double(number.size() - point - 1)));
    }

    bool near(double a, double b, double lengthA, double lengthB) const
    {
        // The small extra keeps values right at the edge, such as 33.35 for "33.3", from failing
        // through rounding in the subtraction.
        return std::abs(lengthA - a) <= firstTolerance + 1e-9 && std::abs(lengthB - b) <= secondTolerance + 1e-9;
    }

    /// The label's size with its sides in either order, or the sheet's grid of columns and rows.
    bool matches(const LabelStock &stock) const
    {
        const bool size = near(first, second, stock.labelWidthMm, stock.labelHeightMm)
            || near(first, second, stock.labelHeightMm, stock.labelWidthMm);
        // A tolerance of 0.5 means the number had no decimals, as counts must. Unlike the sides of
        // a label, the order matters: "3x8" is 3 columns by 8 rows, and "8x3" does not match that
        // sheet.
        const bool grid = firstTolerance >= 0.5 && secondTolerance >= 0.5 && stock.columns == int(first)
            && stock.rows == int(second);
        return size || grid;
    }
};

} // namespace

// The stocks that match every word and every size in the text, in their given order. "avery
// 99.1x57" asks for the word "avery" and a label of that size.
QList<LabelStock> searchStocks(const QList<LabelStock> &stocks, const QString &text)
{
    // "60x40", "60×40", "60 x 40", "60*40" and "60X40" all ask for one size.
    static const QRegularExpression pair(
        QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*[x×*＊]\\s*(\\d+(?:\\.\\d+)?)"));
    // Folding first turns a capital X into the small one the pattern looks for, and prepares the
    // words for comparison with the folded haystack.
    QString rest = text.toCaseFolded();
    QList<SizeAsked> sizes;
    for (QRegularExpressionMatchIterator it = pair.globalMatch(rest); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        SizeAsked size;
        size.first = m.captured(1).toDouble();
        size.second = m.captured(2).toDouble();
        size.firstTolerance = SizeAsked::tolerance(m.captured(1));
        size.secondTolerance = SizeAsked::tolerance(m.captured(2));
        sizes.append(size);
    }
    // Sizes are taken out so that they are not also sought as words; the space keeps the words on
    // either side from running together.
    rest.replace(pair, QStringLiteral(" "));
    const QStringList words = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Blank text sets no condition, so the whole list comes back.
    if (words.isEmpty() && sizes.isEmpty())
        return stocks;
    QList<LabelStock> found;
    for (const LabelStock &stock : stocks) {
        const QString haystack =
            QStringLiteral("%1 %2 %3").arg(stock.title(), stock.description, stock.paper).toCaseFolded();
        // Words match as parts of words, so "addr" finds "Address labels", and "a4" finds sheets
        // by their paper. With no words or no sizes, that half of the test is met.
        if (std::all_of(words.begin(), words.end(), [&haystack](const QString &w) { return haystack.contains(w); })
            && std::all_of(sizes.begin(), sizes.end(), [&stock](const SizeAsked &size) { return size.matches(stock); }))
            found.append(stock);
    }
    return found;
}

} // namespace labels
