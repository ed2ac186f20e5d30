#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace labels {

class DesignDocument;

/// The template's declared record fields: add, rename (edit in place), remove, and the
/// twelve standard label fields with one click. A field dragged onto the canvas becomes a
/// field text (or a barcode); "插入" does the same for the selected field.
class FieldList : public QWidget
{
    Q_OBJECT
public:
    explicit FieldList(DesignDocument *document, QWidget *parent = nullptr);

    /// Declares @p name. @return false (with the reason in the hint) when it is empty or
    /// declared already.
    bool addField(const QString &name);
    /// Renames a declared field; controls that show it, or merge it into their text, follow.
    bool renameField(const QString &from, const QString &to);
    void removeField(const QString &name);
    /// Declares those of the twelve standard label fields that are missing, as one step.
    void addStandardFields();
    /// The fields beyond the twelve that a label can show: the goods fields of install.ini,
    /// those the program works out (单价, 到期日, 打印日期, 序号) and the fixed texts of
    /// [price_tag], offered in the box "更多字段".
    static QStringList moreFieldNames();

    QString hint() const;

Q_SIGNALS:
    /// The clerk asked to put @p field on the label.
    void insertRequested(const QString &field);

private:
    void refresh();
    void setHint(const QString &text);
    void itemEdited(QListWidgetItem *item);

    DesignDocument *m_document;
    bool m_updating = false;
    QListWidget *m_list = nullptr;
    QLineEdit *m_newName = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_insert = nullptr;
    QPushButton *m_standard = nullptr;
    QComboBox *m_more = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace labels
