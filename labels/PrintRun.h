#pragma once

#include "labels/LabelFields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace data {
class CredentialCipher;
}

namespace labels {

struct Template;
class TemplateStore;
class TLabelReport;

/// What a print run is asked to do. The goods list is read through @c cell, so the run works
/// on the list as it stands (sorted, captions edited in place) without copying it.
struct PrintRequest
{
    /// The rows in the goods list; 0 refuses the run with PrintOutcome::NoRows.
    int rowCount = 0;
    /// The text of @p column (0 = goods code, i = sub-item i − 1) of list row @p row.
    std::function<QString(int row, int column)> cell;
    /// The captions of the columns of list row @p row that the look-up could not read,
    /// joined for a message; empty text (or no function) when the whole row was read. Such a
    /// row is refused by the check before the run, as a barcode that cannot be encoded is.
    std::function<QString(int row)> unreadableColumns;
    /// The list rows to print, in list order (all rows, or the selected ones).
    QVector<int> rowIndexes;
    /// The template to print with; empty when none is chosen.
    QString templateName;
    /// The number of copies per row, as typed.
    QString copiesText;
    /// When 0 or more: the copies of each row are the order quantity in this column (the
    /// clerk's choice 按订单数量), and copiesText is not read.
    int copiesColumn = -1;
    /// The captions of the list's columns after the thirteen (the goods fields of install.ini,
    /// 数量, 原价, 新价): a declared field of such a name is filled from its column.
    QStringList extraCaptions;
    /// Fields given for the whole run: those the template asks for at printing (the print
    /// dialog, --set) and the fixed texts of [price_tag]. A field the template asks for that
    /// is empty here refuses the run.
    QHash<QString, QString> runFields;
    /// What 单价 is per.
    UnitBasis unitBasis;
    /// Where the run takes its serial numbers (序号): the shared template store's, where a
    /// chain's counters share one; empty: the template store of runPrint().
    std::function<qint64(const QString &templateName, qint64 count)> reserveSerials;
    /// A look at the labels before the run (the barcode check), which prints nothing: it
    /// takes no serial numbers from the store and numbers its labels from 1.
    bool check = false;
    /// Told, once per goods item, of a goods field the run leaves empty for a reason the
    /// clerk should know (a 规格 that gives no 单价). May be empty.
    std::function<void(const QString &)> warn;
    /// With the default output: the modal preview when true, else the print dialog.
    bool preview = true;
    /// Where the labels go once the records are appended. Empty: PrintPreview(true) or
    /// Print(true) as @c preview says. The windows and the command line set their print job
    /// or exportPdf(path) here.
    std::function<void(TLabelReport &)> output;
};

enum class PrintOutcome {
    NoRows,      ///< the goods list is empty: nothing was read, loaded or printed
    NoTemplate,  ///< no template has the name: the report keeps what it held
    Done,        ///< the records were handed to the output
};

/// The text the caller shows for a refusal (caption "信息", OK, information icon); empty for
/// PrintOutcome::Done.
QString printRefusalText(PrintOutcome outcome);

/// The twelve label fields that the print run fills, in the order it fills them: what templates
/// declare and the designer offers.
QStringList labelFieldNames();

/// The fields of @p tpl that it asks for at printing and that @p given leaves empty.
QStringList missingAskedFields(const Template &tpl, const QHash<QString, QString> &given);

/// The number of copies in @p text: a decimal integer (optional sign) making up the whole text
/// and fitting an int. Throws data::Failure("'<text>' is not a valid integer value", through the catalogue) otherwise.
int copiesFromText(const QString &text);

/// The copies of each of @p request's rows, in the order of rowIndexes: copiesText for every
/// row, or each row's order quantity. Throws data::Failure for copies that are not an
/// integer; a refusal naming every goods item whose order quantity is not a whole number of
/// at least 0.
QVector<int> copiesPerRow(const PrintRequest &request);

/// The print run: reads the template by name from @p store, loads it into @p report
/// (Clear, LoadFromStr, PrepareRecordset), converts the copies, appends one record per copy
/// of each requested row (grouped by row) with the label fields, then hands the report to the
/// output, even when no record was appended.
/// Throws data::Failure: the store's error; a template text the engine cannot load (naming the
/// template and giving the engine's error); copies that are not an integer (after the load);
/// more labels than one run takes (before any record is appended); the engine's error while
/// laying out or printing. After a failure nothing has been printed.
PrintOutcome runPrint(TLabelReport &report, const TemplateStore &store, const PrintRequest &request);

/// The handler of the report's OnInitialize: adds the floating text box "InfoBox" along the
/// bottom edge of the paper, with the built-in notice deciphered under @p cipher. Adds a new
/// box at every call; it never becomes part of a stored template.
void addInfoBox(TLabelReport &report, const data::CredentialCipher &cipher);

/// The handler of the report's OnSectionFormat: hides "InfoBox" when the report is laid out
/// for printing on paper (display mode 3); does nothing in every other mode.
void hideInfoBoxWhenPrinting(TLabelReport &report);

/// The built-in notice, enciphered under the default credential key and code page.
QString infoBoxCipherText();

} // namespace labels
