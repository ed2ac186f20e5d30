/*
 * Decodes the barcodes of rendered label pages from the very dots that go to the printer and holds
 * back pages whose codes do not return their data. For each rendered page, renderCheckedBitmaps
 * makes the 1-bit bitmap, has LabelReadBack check it and passes it on only if no barcode failed.
 * The checker maps the page number to records, crops each visible barcode as the printer's offset
 * would place it and gives the crop to ZXing. Failures gather in the checker over the whole run,
 * and they decide at the end between success and a refusal by exception.
 */
#include "printing/ReadBack.h"

#include "labels/Gs1ReadBack.h"

#include "data/Failure.h"
#include "labels/Barcode.h"
#include "labels/Gs1Standing.h"
#include "labels/LabelReport.h"
#include "labels/Renderer.h"
#include "printing/LabelBitmap.h"

// Results as UTF-8 text, the form ZXing-cpp moves to after 1.4.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace labels {

namespace {

// The GS1 variants map to the plain format of the same symbol, since the decoder is told the kind
// of symbol and not its content rules. A symbology without an entry gives None, which readsBack
// counts as passed.
ZXing::BarcodeFormat zxingFormat(const QString &symbology)
{
    using ZXing::BarcodeFormat;
    if (symbology == u"ean13")
        return BarcodeFormat::EAN13;
    if (symbology == u"ean8")
        return BarcodeFormat::EAN8;
    if (symbology == u"upca")
        return BarcodeFormat::UPCA;
    if (symbology == u"code128")
        return BarcodeFormat::Code128;
    if (symbology == u"code39")
        return BarcodeFormat::Code39;
    if (symbology == u"itf14")
        return BarcodeFormat::ITF;
    if (symbology == u"qr" || symbology == u"gs1qr")
        return BarcodeFormat::QRCode;
    if (symbology == u"datamatrix" || symbology == u"gs1datamatrix")
        return BarcodeFormat::DataMatrix;
    if (symbology == u"gs1128")
        return BarcodeFormat::Code128;
    return BarcodeFormat::None;
}

/// The label as printed: the bitmap moved by the printer's offset. Beyond the label is the
/// backing between labels, white to a scanner; what the shift moves past the label's edge is
/// not printed. Read a dot at a time, so the image's geometry is taken once.
class PrintedDots
{
public:
    // Keeps a bare pointer into the bitmap's bits, so the bitmap must outlive this object and stay
    // unchanged. It must be a 1-bit image with the leftmost dot in the highest bit and a set bit
    // for black.
    PrintedDots(const QImage &bitmap, QPoint shift)
        : m_bits(bitmap.constBits()), m_stride(bitmap.bytesPerLine()), m_width(bitmap.width()),
          m_height(bitmap.height()), m_shift(shift)
    {
    }

    bool blackAt(int x, int y) const
    {
        // Two edge tests are needed, one before and one after the shift is taken back. With a
        // width of 400 and a shift of 3, x = 400 is white although dot 397 may be black, because
        // that dot has left the label; x = 2 is white because it would come from dot -1.
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        x -= m_shift.x();
        y -= m_shift.y();
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        // For x = 10 this reads byte 1 of the row with mask 0x20, the third bit from the left.
        return m_bits[qsizetype(y) * m_stride + (x >> 3)] & (0x80 >> (x & 7));
    }

private:
    const uchar *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
    QPoint m_shift;
};

} // namespace

LabelReadBack::LabelReadBack(const Template &tpl, const std::vector<Record> &records, double dotsPerMm)
    : m_template(tpl), m_records(records), m_dotsPerMm(dotsPerMm)
{
}

// Only the first page can begin part-way through its cells. With 10 labels a page, a start
// position of 3 and 12 records, page 0 holds records 0 to 6 and page 1 gives first 7 with a count
// of 5.
std::pair<size_t, size_t> LabelReadBack::recordsOfPage(int page) const
{
    const size_t perPage = size_t(labelsPerPage(m_template));
    const size_t start = size_t(qBound(0, m_template.layout.startPosition, int(perPage) - 1));
    const size_t first = page == 0 ? 0 : (perPage - start) + size_t(page - 1) * perPage;
    const size_t room = page == 0 ? perPage - start : perPage;
    // Past the last record the unsigned subtraction below would wrap round to a huge count, so
    // this case has to return first.
    if (first >= m_records.size())
        return {first, 0};
    return {first, std::min(room, m_records.size() - first)};
}

std::vector<UnreadableLabel> LabelReadBack::checkPage(const QImage &bitmap, int page)
{
    std::vector<UnreadableLabel> failures;
    const QTransform base = pageTransform(m_template, m_dotsPerMm, m_dotsPerMm);
    const auto [first, count] = recordsOfPage(page);
    // The cell offset has to be clamped just as recordsOfPage clamps it, or records would be
    // looked for in the wrong cells. Later pages start at cell 0.
    const int start = page == 0 ? qBound(0, m_template.layout.startPosition, labelsPerPage(m_template) - 1) : 0;
    for (size_t i = 0; i < count; ++i) {
        const Record &values = m_records[first + i];
        const QPointF origin = labelOriginMm(m_template, start + int(i));
        // The label's origin is applied first, in millimetres, and the page transform then turns
        // the result into dots; the other order would add millimetres to dots.
        const QTransform toDots = QTransform::fromTranslate(origin.x(), origin.y()) * base;
        for (const Control &control : m_template.controls) {
            if (control.kind != ControlKind::Barcode || !control.visible)
                continue;
            const QString data = resolvedText(control, values);
            UnreadableLabel failure;
            // A barcode without data is passed over, as there is nothing to compare. The test for
            // it must stand before readsBack, which would otherwise encode an empty text.
            if (data.isEmpty() || readsBack(bitmap, toDots, control, data, &failure))
                continue;
            // The index counts through the whole recordset and not within the page, so that
            // renderCheckedBitmaps can match left-out labels by it.
            failure.record = first + i;
            failure.goods = recordGoods(values);
            failures.push_back(failure);
        }
    }
    // Floating controls belong to the page and not to a record: their text is resolved without
    // values, and they are placed by the page transform alone, without a label origin.
    static const Record noValues;
    for (const Control &control : m_template.floating) {
        if (control.kind != ControlKind::Barcode || !control.visible)
            continue;
        const QString data = resolvedText(control, noValues);
        UnreadableLabel failure;
        if (data.isEmpty() || readsBack(bitmap, base, control, data, &failure))
            continue;
        // The page's first record stands in for the page here. The goods stay empty, so the
        // message names a label number.
        failure.record = first;
        failures.push_back(failure);
    }
    // The page's failures are both kept and returned: the caller judges the page by the returned
    // ones and the run by the total.
    m_failures.insert(m_failures.end(), failures.begin(), failures.end());
    return failures;
}

bool LabelReadBack::readsBack(const QImage &bitmap, const QTransform &toDots, const Control &control,
                              const QString &data, UnreadableLabel *failure) const
{
    // The comparison below uses the encoder's version of the data, which may differ from the text
    // passed in. Both fields are filled before any return so that a failure can name its symbol.
    const BarcodeSymbol symbol = encodeBarcode(control.symbology, data);
    failure->data = symbol.data;
    failure->symbology = symbol.symbology;
    const ZXing::BarcodeFormat format = zxingFormat(symbol.symbology);
    if (format == ZXing::BarcodeFormat::None)
        return true;  // nothing here reads it; the encoder is the only judge then

    const BarcodePlacement placement = placeBarcode(symbol, controlRectMm(m_template, control).normalized(), m_dotsPerMm);
    // The symbol with its quiet zones, half a dot more each way for the grid's rounding.
    const double half = 0.5 / m_dotsPerMm;
    // The rectangle is widened outward to whole dots and only then moved by the offset, so the
    // crop follows the symbol to where it is printed. At 8 dots per mm the extra half dot is
    // 0.0625 mm.
    const QRect area = toDots.mapRect(placement.symbolMm.adjusted(-half, -half, half, half)).toAlignedRect().translated(m_shift);
    if (area.isEmpty())
        return false;

    // The crop turned back upright when the content is turned onto the feed (label x runs
    // down the page, the label's top at the page's right), with a white margin of a few
    // modules around it, as the white of a scanner's view: the decoder needs room to find
    // the symbol, and the quiet zones themselves are the label's own.
    const bool turned = turnedOnFeed(m_template);
    // A module of 3 dots gives a margin of 14 dots on each side.
    const int margin = 4 * placement.moduleDots + 2;
    const int width = (turned ? area.height() : area.width()) + 2 * margin;
    const int height = (turned ? area.width() : area.height()) + 2 * margin;
    // The buffer starts white and only black dots are written, so the margin needs no drawing of
    // its own.
    std::vector<uint8_t> lum(size_t(width) * size_t(height), 255);
    const PrintedDots dots(bitmap, m_shift);
    for (int v = 0; v < height - 2 * margin; ++v) {
        uint8_t *row = lum.data() + size_t(v + margin) * size_t(width) + margin;
        for (int u = 0; u < width - 2 * margin; ++u) {
            // When turned, each row of the crop is a column of the page, taken from right to left.
            // With area.left() at 100 and a width of 40, v = 0 reads x = 139 and v = 39 reads x =
            // 100, while u runs down the page.
            const bool black = turned ? dots.blackAt(area.left() + area.width() - 1 - v, area.top() + u)
                                      : dots.blackAt(area.left() + u, area.top() + v);
            if (black)
                row[u] = 0;
        }
    }

    ZXing::DecodeHints hints;
    hints.setFormats(format);
    // The buffer holds only 0 and 255, so no threshold has to be estimated: zero is black and the
    // rest is white.
    hints.setBinarizer(ZXing::Binarizer::BoolCast);
    hints.setTryRotate(false);
    hints.setTryHarder(false);
    hints.setTryDownscale(false);
    // One symbol: the crop holds one, and Debian's ZXing-cpp 1.4 keeps its assertions, one
    // of which aborts the program when further rows of a linear symbol are merged into a
    // result that already counts several (measured on a half-covered EAN-13).
    hints.setMaxNumberOfSymbols(1);
    const ZXing::Results results = ZXing::ReadBarcodes(ZXing::ImageView(lum.data(), width, height, ZXing::ImageFormat::Lum), hints);
    for (const ZXing::Result &result : results) {
        if (!result.isValid())
            continue;
        const QString text = QString::fromStdString(result.text());
        // The text must match exactly, or readBackCarries must accept it for this symbology.
        if (text == symbol.data || readBackCarries(symbol.symbology, symbol.data, text))
            return true;
        // Set only when something was decoded, so an empty text later tells "does not read back"
        // from "reads back as".
        failure->found = text;
    }
    return false;
}

// A ready-made reason takes precedence. Otherwise the line names the goods if known, or else the
// record's number counted from 1, and quotes the decoded text if there was one.
QString unreadableList(const std::vector<UnreadableLabel> &failures)
{
    QStringList lines;
    for (const UnreadableLabel &failure : failures) {
        const QString symbology = symbologyTitle(failure.symbology);
        if (!failure.reason.isEmpty())
            lines << failure.reason;
        else if (failure.goods.isEmpty() && failure.found.isEmpty())
            lines << QCoreApplication::translate("ReadBack", "label %1: %2 %3 does not read back")
                         .arg(failure.record + 1).arg(symbology, failure.data);
        else if (failure.goods.isEmpty())
            lines << QCoreApplication::translate("ReadBack", "label %1: %2 %3 reads back as \"%4\"")
                         .arg(failure.record + 1).arg(symbology, failure.data, failure.found);
        else if (failure.found.isEmpty())
            lines << QCoreApplication::translate("ReadBack", "%1: %2 %3 does not read back").arg(failure.goods, symbology, failure.data);
        else
            lines << QCoreApplication::translate("ReadBack", "%1: %2 %3 reads back as \"%4\"")
                         .arg(failure.goods, symbology, failure.data, failure.found);
    }
    // Records with the same goods and code can produce the same line, which is then listed once,
    // in its first place.
    lines.removeDuplicates();
    return lines.join(u'\n');
}

QString unreadableRefusal(const std::vector<UnreadableLabel> &failures, const QString &templateName)
{
    // The failure count selects the plural form. Name and list are filled in by one call, so a
    // percent sign followed by a digit in the name is not taken for a placeholder.
    return QCoreApplication::translate("ReadBack",
                                       "The barcodes of %n label(s) of the template \"%1\" do not read back from the "
                                       "printed image (covered, cut or too small for the printer's dots):\n%2\n"
                                       "Nothing was printed.",
                                       nullptr, int(failures.size()))
        .arg(templateName, unreadableList(failures));
}

// Pages are handed to the callback while rendering goes on, before the run's outcome is known. A
// later page can still cause the refusal, so its statement that nothing was printed holds only if
// the caller keeps the pages back until this returns.
int renderCheckedBitmaps(TLabelReport &report, const CheckedRun &run, std::vector<UnreadableLabel> *skipped,
                         const std::function<void(const QImage &bitmap)> &page)
{
    const Template &tpl = report.definition();
    const std::vector<Record> &records = report.recordset().records();
    LabelReadBack readBack(tpl, records, run.dpi / 25.4);
    readBack.setShift(run.shiftDots);
    // The same labels unmoved, asked only of labels that fail: whether the offset is to blame.
    LabelReadBack unmoved(tpl, records, run.dpi / 25.4);
    // Stays true only while every page that failed reads cleanly without the offset; one page that
    // fails both ways clears it. Without an offset there is nothing to blame, so it starts false.
    bool readUnmoved = !run.shiftDots.isNull();
    // With one label a page, page number and record index are the same, which the left-out lookup
    // below relies on. On a sheet a bad label cannot be withheld without its neighbours, so
    // skipping is off there.
    const bool roll = labelsPerPage(tpl) == 1;
    const bool skipping = run.skipUnreadable && roll;
    std::vector<bool> leftOut(records.size(), false);
    // An index beyond the recordset is ignored here, although its entry is still copied to the
    // skipped list below.
    for (const UnreadableLabel &label : run.leftOut)
        if (label.record < leftOut.size())
            leftOut[label.record] = true;
    if (skipped && roll)
        skipped->insert(skipped->end(), run.leftOut.begin(), run.leftOut.end());
    int index = 0;
    int handed = 0;
    report.renderImages(run.dpi, run.dpi, [&](const QImage &rendered) {
        // The number advances before the early return, so a left-out page does not shift the
        // records of the pages after it.
        const int pageIndex = index++;
        if (roll && size_t(pageIndex) < leftOut.size() && leftOut[size_t(pageIndex)])
            return;
        const QImage bitmap = labelBitmap(rendered);
        const std::vector<UnreadableLabel> failures = readBack.checkPage(bitmap, pageIndex);
        if (failures.empty()) {
            page(bitmap);
            ++handed;
            return;
        }
        // The second decoding runs only for failed pages, and no longer once the offset has been
        // cleared of blame.
        if (readUnmoved && !unmoved.checkPage(bitmap, pageIndex).empty())
            readUnmoved = false;
        // The total equals this page's count only on the first page that fails. If it has 2
        // failures, 2 equals 2; a later page with 1 compares 3 with 1 and stays silent.
        if (!skipping && run.firstFailure && readBack.failures().size() == failures.size())
            run.firstFailure();
        if (skipping && skipped)
            skipped->insert(skipped->end(), failures.begin(), failures.end());
    });
    // A skipping run goes through as long as at least one page was handed over; otherwise any
    // failure refuses the whole run.
    if (!readBack.failures().empty() && (!skipping || handed == 0)) {
        const QString refusal = unreadableRefusal(readBack.failures(), report.templateName());
        if (readUnmoved)
            throw data::Failure::printerRefusal(
                QCoreApplication::translate("ReadBack", "The printer \"%1\" moves every label %2 mm across and %3 mm down (its "
                                                        "offset in the printer settings), which cuts these barcodes at the label's edge. %4")
                    .arg(run.printer)
                    .arg(run.offsetMm.x())
                    .arg(run.offsetMm.y())
                    .arg(refusal));
        throw data::Failure::refusal(refusal);
    }
    // Reached when no checked page failed but the labels left out beforehand emptied the run.
    // Without this the caller would get 0 with no explanation.
    if (handed == 0 && !run.leftOut.empty() && !records.empty())
        throw data::Failure::refusal(
            QCoreApplication::translate("ReadBack", "No label of the template \"%1\" is left to print:\n%2")
                .arg(report.templateName(), unreadableList(run.leftOut)));
    return handed;
}

// Sets only the resolution and the skip choice; the rest of the run keeps CheckedRun's defaults.
int renderCheckedBitmaps(TLabelReport &report, int dpi, bool skipUnreadable,
                         std::vector<UnreadableLabel> *skipped,
                         const std::function<void(const QImage &bitmap)> &page)
{
    CheckedRun run;
    run.dpi = dpi;
    run.skipUnreadable = skipUnreadable;
    return renderCheckedBitmaps(report, run, skipped, page);
}

} // namespace labels
