#pragma once

#include "data/Parsed.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace labels {

/// One label product: a sheet (or a roll) of labels of one size in a grid, in millimetres.
/// A round or CD label is described by its bounding square with a corner radius of half its
/// side; an elliptical one by its bounding box.
struct LabelStock
{
    QString brand;        ///< the maker, e.g. "Avery"
    QString part;         ///< the product code, e.g. "L7160"
    QString description;  ///< the maker's description, as written in the catalogue
    QString paper;        ///< the paper's id ("A4", "US-Letter") or "Other" for a custom size
    double paperWidthMm = 0, paperHeightMm = 0;
    double labelWidthMm = 0, labelHeightMm = 0;
    double cornerRadiusMm = 0;
    int columns = 1, rows = 1;
    double marginLeftMm = 0, marginTopMm = 0;
    double gapXMm = 0, gapYMm = 0;
    /// The part of the same maker this product is the same as; set by parseStockFile() for an
    /// equivalent, empty once resolveEquivalents() has filled in the other's sizes.
    QString equivalentOf;

    /// "Avery L7160": what the clerk searches by.
    QString title() const;
};

/// The paper sizes that product templates name by id, in millimetres (portrait).
using PaperSizes = QHash<QString, QSizeF>;

/// What one catalogue file may hold at most: larger or deeper files are refused whole.
inline constexpr qint64 maxStockFileBytes = 4 * 1024 * 1024;
inline constexpr int maxStockElements = 100000;
inline constexpr int maxStockDepth = 16;

/// Reads a paper-size file (root element Glabels-paper-sizes, elements Paper-size with id,
/// width and height). @p fileName names the file in errors.
data::Parsed<PaperSizes> parsePaperSizes(const QByteArray &xml, const QString &fileName);

/// Reads one product-template file (root element Glabels-templates). Lengths take the units
/// pt (the default), mm, cm, in and pc. A template that is an equivalent of another (attribute
/// equiv) is given with the other's part and resolved by resolveEquivalents(). An error names
/// the file, the line and what is wrong; a file that fails gives no stock at all.
data::Parsed<QList<LabelStock>> parseStockFile(const QByteArray &xml, const QString &fileName,
                                               const PaperSizes &papers);

/// The stocks with every equivalent replaced by a copy of its original under its own part;
/// an equivalent whose original is missing is left out and named in @p problems.
QList<LabelStock> resolveEquivalents(QList<LabelStock> stocks, QStringList *problems);

/// The label stock of every product-template file in a folder, equivalents resolved, sorted
/// by maker and product code. Files that cannot be read are left out and named in @c problems.
struct StockCatalogue
{
    QList<LabelStock> stocks;
    QStringList problems;
};

/// Reads @p folder (paper-sizes.xml and every *-templates.xml in it). A missing folder gives
/// an empty catalogue without problems.
StockCatalogue loadStockCatalogue(const QString &folder);

/// Where the Debian package of the label catalogue keeps its files.
QString systemStockFolder();

/// The built-in thermal rolls followed by the installed catalogue when there is one, otherwise
/// the whole built-in list of common A4 sheets and thermal rolls. Read once per process and
/// kept; safe from any thread.
const StockCatalogue &stockCatalogue();

/// The built-in list.
QList<LabelStock> builtInStocks();

/// The stocks whose title, description or paper contains every word of @p text (letter case
/// ignored) and that have every size it asks for. A size is two numbers joined by x, X, × or
/// * (with or without blanks): the label's width and height in millimetres, in either order,
/// each to within half its last digit ("60x40" finds 59.99 × 40.01 and 40 × 60), or a sheet's
/// grid of columns and rows ("3x8").
QList<LabelStock> searchStocks(const QList<LabelStock> &stocks, const QString &text);

} // namespace labels
