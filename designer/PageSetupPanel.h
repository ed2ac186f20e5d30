#pragma once

#include "labels/LabelStock.h"
#include "labels/Template.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace labels {

class DesignDocument;

/// A paper size preset: a sheet, or a roll whose paper is the label.
struct PaperPreset
{
    QString name;
    double widthMm;
    double heightMm;
    bool roll;
};

QList<PaperPreset> paperPresets();
/// Applies the label stock @p stock to @p tpl: paper, margins (the grid centred across where
/// the stock leaves the right and bottom margins to fit), label size, grid, gaps and corner
/// radius, converted to the template's unit; the controls stay.
void applyStock(Template &tpl, const LabelStock &stock);
/// Changes the template's unit, converting every length so nothing moves or changes size.
void convertUnit(Template &tpl, Unit unit);

/// Paper and label layout of the template. The label stock catalogue is searched by maker,
/// product code, grid ("3x8") or size; Enter or a double click applies the chosen stock. Each change is one undo step; a length that is
/// not a number, zero or negative where that makes no sense, or beyond 2 m is refused with
/// the value restored and the reason in the hint line. A layout that does not fit the paper
/// is accepted (the clerk may be half way through changing it) but flagged.
class PageSetupPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PageSetupPanel(DesignDocument *document, QWidget *parent = nullptr);

    QString hint() const;
    /// The warning shown while the labels do not fit the paper; empty when they do.
    QString layoutWarning() const;

private:
    struct LengthField
    {
        QLineEdit *edit;
        std::function<double &(Template &)> value;
        bool positive;
        bool paperSize;  ///< typing it makes the paper a custom one
    };

    void refresh();
    void setHint(const QString &text);
    QLineEdit *addLength(QFormLayout *form, const QString &caption, const QString &objectName,
                         std::function<double &(Template &)> value, bool positive, bool paperSize);
    void applyLength(const LengthField &field);
    void applyPaperPreset(int index);
    /// Lists the catalogue's stocks that match the search text (at most a few hundred).
    void filterStocks();
    void applyStockItem(int row);
    void edit(const QString &text, const std::function<void(Template &)> &change);

    DesignDocument *m_document;
    bool m_updating = false;
    QList<LengthField> m_lengths;
    QList<QLabel *> m_unitLabels;
    QLabel *m_hint = nullptr;
    QLabel *m_warning = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_stockSearch = nullptr;
    QListWidget *m_stockList = nullptr;
    QList<LabelStock> m_shownStocks;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QSpinBox *m_columns = nullptr;
    QSpinBox *m_rows = nullptr;
    QSpinBox *m_start = nullptr;
};

} // namespace labels
