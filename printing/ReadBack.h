#pragma once

#include "labels/Template.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <functional>
#include <vector>

// Every barcode is read back, before the label leaves, from the very 1-bit bitmap that goes to
// the printer or into the PDF: a barcode covered by a picture, squeezed below the printer's
// dots or cut by the label's edge does not read and its label is refused. Decoding is
// ZXing-cpp's, limited to the symbology the control prints and cropped to the symbol with its
// quiet zones, so that another barcode of the label cannot stand in for it.
// Not thread-safe; one object serves one print run.

namespace labels {

class Record;
class TLabelReport;

/// A label whose barcode does not read back.
struct UnreadableLabel
{
    size_t record = 0;  ///< the record of the run (its index), or the first of the page's
    QString goods;      ///< the goods code and name; empty for a barcode of the page
    QString data;       ///< what the barcode must carry
    QString symbology;  ///< resolved
    QString found;      ///< what was read instead; empty when nothing was
    /// Why the label was left out when it was not for its reading back (a barcode too fine
    /// for the printer's dots); empty otherwise.
    QString reason;
};

class LabelReadBack
{
public:
    /// A run of @p records laid out with @p tpl at @p dotsPerMm, pages as the report makes them
    /// (the first page starting at the template's start position). @p records must outlive
    /// this object.
    LabelReadBack(const Template &tpl, const std::vector<Record> &records, double dotsPerMm);

    /// The labels as the printer puts them: every label moved by @p shiftDots (right, down)
    /// on its page and cut at the page's edge, so that a barcode the printer's offset pushes
    /// off the label does not read.
    void setShift(QPoint shiftDots) { m_shift = shiftDots; }

    /// Reads back every barcode on page @p page (0-based, in the order of the run) from
    /// @p bitmap, the page at @p dotsPerMm. Returns the barcodes that do not read (empty when
    /// all do); they are also kept in failures().
    std::vector<UnreadableLabel> checkPage(const QImage &bitmap, int page);

    /// The records of the labels on page @p page: [first, first + count).
    std::pair<size_t, size_t> recordsOfPage(int page) const;

    const std::vector<UnreadableLabel> &failures() const { return m_failures; }

private:
    bool readsBack(const QImage &bitmap, const QTransform &toDots, const Control &control,
                   const QString &data, UnreadableLabel *failure) const;

    const Template &m_template;
    const std::vector<Record> &m_records;
    double m_dotsPerMm;
    QPoint m_shift;
    std::vector<UnreadableLabel> m_failures;
};

/// The lines naming @p failures for a message: goods, barcode and what was read.
QString unreadableList(const std::vector<UnreadableLabel> &failures);

/// The refusal for @p failures of the template @p templateName: nothing was printed.
QString unreadableRefusal(const std::vector<UnreadableLabel> &failures, const QString &templateName);

/// How a run is read back: at the printer's resolution, as the printer places the labels.
struct CheckedRun
{
    int dpi = 0;
    /// A roll label whose barcode does not read is left out (listed in the skipped labels)
    /// rather than refusing the run.
    bool skipUnreadable = false;
    /// The printer's offset in whole dots: every label moves by it and is cut at its edge.
    QPoint shiftDots;
    QPointF offsetMm;  ///< the offset as set, for messages
    QString printer;   ///< for messages
    /// Records not to print at all (roll labels), with the reason each is left out.
    std::vector<UnreadableLabel> leftOut;
    /// Called once, as soon as a label that refuses the run fails to read back, so that what
    /// is being sent can be stopped while the rest is still looked at.
    std::function<void()> firstFailure;
};

/// Renders the report's pages at run.dpi as the 1-bit bitmaps a printer images (labelBitmap),
/// reads every barcode back from each as the printer places it (moved by the offset, cut at
/// the label's edge) and hands each page whose barcodes all read to @p page, unmoved (the
/// printer or the PDF applies the offset); returns the pages handed on. The pages of
/// run.leftOut are not handed on and are listed in @p skipped. A page that does not read back
/// is left out and listed in @p skipped when run.skipUnreadable and the page holds one label
/// (a roll label); otherwise every page is still looked at and then a refusal
/// (data::Failure) names every label that does not read, the goods and the template: a printer
/// refusal naming the printer and its offset when the labels read unmoved. Also throws a
/// refusal when every label was left out.
int renderCheckedBitmaps(TLabelReport &report, const CheckedRun &run, std::vector<UnreadableLabel> *skipped,
                         const std::function<void(const QImage &bitmap)> &page);

/// As above, read back unmoved.
int renderCheckedBitmaps(TLabelReport &report, int dpi, bool skipUnreadable,
                         std::vector<UnreadableLabel> *skipped,
                         const std::function<void(const QImage &bitmap)> &page);

} // namespace labels
