#pragma once

#include "labels/Template.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace labels {

class DesignDocument;

/// Exact values of the selected controls. The values shown are those of the primary control;
/// an edit applies to every selected control, as one undo step. Typed lengths are in the
/// template's unit and are checked: a refused value is put back and the reason is shown in
/// the panel's hint line (never in a modal box).
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(DesignDocument *document, QWidget *parent = nullptr);

    /// The reason the last typed value was refused; empty after an accepted edit.
    QString hint() const;
    /// Puts the keyboard focus into the editor of the primary control's content (its text or
    /// its field), where there is one.
    void focusContentEditor();

private:
    void refresh();
    void setHint(const QString &text);
    /// Applies @p change to every selected control as one step named @p text.
    void apply(const QString &text, const std::function<void(Control &)> &change);
    void applyName();
    void applyGeometry(QLineEdit *editor, int which);
    void applyColour(QComboBox *combo, bool fill);
    void applyLineWidth();
    QLineEdit *addNumberEdit(const QString &objectName);
    QComboBox *addColourCombo(const QString &objectName);
    void showColour(QComboBox *combo, quint32 bgr);
    const Control *primaryControl() const;

    DesignDocument *m_document;
    bool m_updating = false;

    QFormLayout *m_form = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_kind = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_leftLabel = nullptr, *m_topLabel = nullptr, *m_widthLabel = nullptr,
           *m_heightLabel = nullptr;
    QLineEdit *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_fontFamily = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr;
    QComboBox *m_hAlign = nullptr, *m_vAlign = nullptr;
    QComboBox *m_colour = nullptr;
    QCheckBox *m_wordWrap = nullptr, *m_shrink = nullptr;
    QComboBox *m_symbology = nullptr;
    QCheckBox *m_showText = nullptr;
    QLabel *m_barcodeMeasure = nullptr;
    QLineEdit *m_lineWidth = nullptr;
    QCheckBox *m_filled = nullptr;
    QComboBox *m_fillColour = nullptr;
    QCheckBox *m_keepAspect = nullptr;
    QCheckBox *m_visible = nullptr;
    QList<QWidget *> m_editors;
};

} // namespace labels
