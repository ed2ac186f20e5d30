#pragma once

#include "labels/Template.h"

#include <QImage>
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
};

class LabelReadBack
{
public:
    /// A run of @p records laid out with @p tpl at @p dotsPerMm, pages as the report makes them
    /// (the first page starting at the template's start position). @p records must outlive
    /// this object.
    LabelReadBack(const Template &tpl, const std::vector<Record> &records, double dotsPerMm);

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
    std::vector<UnreadableLabel> m_failures;
};

/// The lines naming @p failures for a message: goods, barcode and what was read.
QString unreadableList(const std::vector<UnreadableLabel> &failures);

/// The refusal for @p failures of the template @p templateName: nothing was printed.
QString unreadableRefusal(const std::vector<UnreadableLabel> &failures, const QString &templateName);

/// Renders the report's pages at @p dpi as the 1-bit bitmaps a printer images (labelBitmap),
/// reads every barcode back from each and hands each page whose barcodes all read to
/// @p page; returns the pages handed on. A page that does not read back is left out and
/// listed in @p skipped when @p skipUnreadable and the page holds one label (a roll label);
/// otherwise every page is still looked at and then a refusal (data::Failure) names every
/// label that does not read, the goods and the template. Also throws a refusal when every
/// label was left out.
int renderCheckedBitmaps(TLabelReport &report, int dpi, bool skipUnreadable,
                         std::vector<UnreadableLabel> *skipped,
                         const std::function<void(const QImage &bitmap)> &page);

} // namespace labels
