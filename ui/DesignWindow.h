#pragma once

#include "data/SharedStoreSettings.h"
#include "labels/TemplateStore.h"

#include <QMainWindow>

namespace labels {
class TLabelDesigner;
class TLabelReport;
} // namespace labels

namespace ui {

/// The designer window: edits one template in the label designer and writes it back to the
/// template's row on the designer's save command. It has no owner and frees itself when it
/// closes. Closing it with edits that have not been stored asks 保存 / 不保存 / 取消: 保存 stores
/// them and closes (a failed save keeps the window open), 取消 keeps it open. The title
/// carries a "*" while there are such edits.
///
/// With a shared template store (install.ini [shared_store]) the window edits the template's
/// latest revision on the server and every save is a new revision based on the one it edits;
/// a save refused because another counter saved since offers 另存为新模板, 覆盖 (this text as a
/// new revision on top) and 放弃. A login that may only read has 保存 disabled, with the reason.
/// All member functions are to be called from the UI thread only.
class TfrmDesign : public QMainWindow
{
    Q_OBJECT
public:
    /// @p templateName selects the row every save writes; @p content is what the window loads
    /// when it is first shown; @p connectionText is the template store connection text.
    TfrmDesign(const QString &templateName, const QString &content, const QString &connectionText,
               QWidget *parent = nullptr);
    ~TfrmDesign() override;

    // Handlers, named after their control and event.
    void FormShow();
    void FormClose();
    /// Posts the edits and writes 内容 of the first row carrying the window's name. When no row
    /// has the name any more it says so and stores nothing. A data failure propagates (the
    /// default error box); the window then keeps its edits and shows them as unsaved.
    void Designer1SaveReport();
    /// The designer's open command opens nothing.
    void Designer1OpenReport();

    const QString &templateName() const { return m_templateName; }
    bool hasUnsavedEdits() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTitle();
    /// Saves on the shared store, resolving a conflict with the clerk; false when nothing was
    /// saved.
    bool saveShared(const QString &text);
    /// Asks about unsaved edits; true when the window may close.
    bool mayClose();

    // Each one's objectName is its name here.
    labels::TLabelDesigner *Designer1 = nullptr;
    labels::TLabelReport *Report1 = nullptr;

    QString m_templateName;
    QString m_content;
    QString m_connectionText;
    labels::TemplateStore qry1;
    bool m_shown = false;
    /// Edits posted into Report1 whose save has not (yet) reached the store.
    bool m_unstoredPost = false;
    data::SharedStoreSettings m_shared;
    /// The server's revision the edits are based on; 0: the server does not have the template
    /// (a save creates it), -1: unknown, as the server could not be reached at opening.
    int m_baseRevision = -1;
};

} // namespace ui
