#pragma once

#include <QString>
#include <QVector>

namespace labels {

class TemplateStore;
class TLabelReport;
struct PrintRequest;

/// A goods row that cannot be printed: its barcode the template cannot encode, it has no
/// barcode where the template's barcode is bound to a field of the goods, or a value of it the
/// look-up could not read.
struct UnencodableRow
{
    int row = -1;             ///< the list row
    QString goods;            ///< the goods code and name, as the clerk knows the item, each quoted short
    QString reason;           ///< the encoder's message, that it has no barcode, or which values could not be read; quoted short
    bool unreadable = false;  ///< a value could not be read (the barcode was not tried)
};

/// Checks every barcode of the labels that @p request would print, one label per requested
/// row, before anything is printed: the rows whose barcode cannot be encoded or that hold a
/// value the look-up could not read (PrintRequest::unreadableColumns), in request order. Loads the template into @p report as the print run does; a refused run (no rows, no
/// template) gives an empty list and the print run then says why. Throws data::Failure as the
/// print run does for the store and the template.
QVector<UnencodableRow> findUnencodableRows(TLabelReport &report, const TemplateStore &store,
                                            const PrintRequest &request);

/// @p request without the rows of @p bad.
PrintRequest withoutRows(const PrintRequest &request, const QVector<UnencodableRow> &bad);

/// The list of @p bad for a message: one line per goods item with its reason, the first
/// screenful of them and then the count of the others.
QString unencodableList(const QVector<UnencodableRow> &bad);

} // namespace labels
