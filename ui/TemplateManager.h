#pragma once

#include "data/SharedStoreSettings.h"
#include "labels/TemplateStore.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QListWidget;
class QPushButton;

namespace ui {

/// The template manager: lists the stored templates, creates one by copying the selected
/// template under a new name, opens the selected template in a designer window and deletes
/// templates other than the protected "标准模板". A new copy is selected, ready to design;
/// Enter on a template designs it.
/// Modeless; it frees itself when it closes. The main window's template choice it was given
/// is updated by adding and deleting, and is only read through a guarded pointer, so the
/// manager never touches it after the main window is gone.
///
/// With a shared template store (install.ini [shared_store]) it lists the server's templates
/// (each one's revision, whether it is published, who saved it and when as its tool tip), a
/// new copy is a draft on the server, 发布 publishes the latest revision of the selected
/// template (this counter's copy of the published templates follows at once) and 删除模板
/// retires it: hidden from the lists, kept on the server; 修订记录 shows the revisions and
/// restores one as a new revision. A login that may only read, or a
/// server that cannot be reached, has 新建模板, 发布 and 删除模板 disabled with the reason.
/// All member functions are to be called from the UI thread only.
class Tfrmselect : public QDialog
{
    Q_OBJECT
public:
    /// @p cbbPrintFile the main window's template choice; @p connectionText the template
    /// store connection text.
    Tfrmselect(QComboBox *cbbPrintFile, const QString &connectionText, QWidget *parent = nullptr);
    ~Tfrmselect() override;

    // Handlers, named after their control and event. Data failures propagate to the caller
    // (the default error box) and leave the lists as they were.
    void FormShow();
    void FormClose();
    void btnAddClick();
    void btnDesignClick();
    void btnDelClick();
    void btnPublishClick();
    /// 修订记录: the revisions of the selected template, newest first; one of the older ones
    /// can be restored as a new revision (a draft until it is published).
    void btnRevisionsClick();
    void btnCloseClick();
    void lst1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Each control's objectName is its name here.
    QListWidget *lst1 = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDesign = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnPublish = nullptr;
    QPushButton *btnRevisions = nullptr;
    QPushButton *btnClose = nullptr;

    /// The row selected in lst1, or -1.
    int selectedIndex() const;
    /// The name selected in lst1; throws the list's index error when none is selected.
    QString selectedNameOrThrow() const;

    /// Disables the buttons that change the shared store, giving @p reason.
    void disableWrites(const QString &reason);

    QPointer<QComboBox> m_cbbPrintFile;
    data::SharedStoreSettings m_shared;
    labels::TemplateStore qry1;
};

} // namespace ui
