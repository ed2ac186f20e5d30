#pragma once

#include "labels/Template.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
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

/// A common label sheet: paper, grid of labels and the margins that centre it.
struct SheetPreset
{
    QString title;
    QString paper;
    double paperWidthMm, paperHeightMm;
    int columns, rows;
    double labelWidthMm, labelHeightMm;
    double marginLeftMm, marginTopMm;
    double gapXMm, gapYMm;
};

QList<PaperPreset> paperPresets();
QList<SheetPreset> sheetPresets();
/// Applies @p preset to @p tpl (lengths converted to its unit); the controls stay.
void applySheetPreset(Template &tpl, const SheetPreset &preset);
/// Changes the template's unit, converting every length so nothing moves or changes size.
void convertUnit(Template &tpl, Unit unit);

/// Paper and label layout of the template. Each change is one undo step; a length that is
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
    void edit(const QString &text, const std::function<void(Template &)> &change);

    DesignDocument *m_document;
    bool m_updating = false;
    QList<LengthField> m_lengths;
    QList<QLabel *> m_unitLabels;
    QLabel *m_hint = nullptr;
    QLabel *m_warning = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_sheet = nullptr;
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QSpinBox *m_columns = nullptr;
    QSpinBox *m_rows = nullptr;
    QSpinBox *m_start = nullptr;
};

} // namespace labels
