#pragma once

#include "labels/LabelReport.h"
#include "labels/Template.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QUndoStack;

namespace labels {

class DesignCanvas;
class DesignDocument;
class FieldList;
class PageSetupPanel;
class PreviewPanel;
class PropertyPanel;
class Ruler;

/// The visual label designer: edits a copy of the definition of one report object (the
/// Report property) and commits it back with Post. Its open and save commands (tool bar,
/// Ctrl+O, Ctrl+S) raise OnOpenReport and OnSaveReport; a handler that sets DefaultAction to
/// false takes the request over. Otherwise a save posts the edits into the report object, and
/// an open does nothing: the designer has no store of its own to open from.
/// All member functions are to be called from the UI thread only.
class TLabelDesigner : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(labels::TLabelReport *Report READ Report WRITE setReport)
public:
    enum class Alignment { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };

    explicit TLabelDesigner(QWidget *parent = nullptr);
    ~TLabelDesigner() override;

    /// Shows and edits @p report's definition from now on, with a fresh undo history. The
    /// designer does not own the report; when it is destroyed, the designer keeps its copy
    /// and Post does nothing.
    void setReport(TLabelReport *report);
    TLabelReport *Report() const;
    /// Commits the edits into the report object (its definition becomes the edited template)
    /// and marks the designer unmodified.
    void Post();
    /// Write-only in use: meaningful inside an OnOpenReport or OnSaveReport handler, where
    /// false means the designer does none of its own opening or saving for that request.
    void setDefaultAction(bool value);

    bool isModified() const;
    QUndoStack *undoStack() const;
    /// The template as edited, not yet posted.
    const Template &definition() const;

    DesignDocument *document() const { return m_document; }
    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *propertyPanel() const { return m_properties; }
    FieldList *fieldList() const { return m_fields; }
    PageSetupPanel *pageSetup() const { return m_pageSetup; }
    PreviewPanel *preview() const { return m_preview; }

    /// The kind the next click or drag on the canvas places; nothing: the pointer.
    void setTool(std::optional<ControlKind> kind);
    /// Adds a control of @p kind with its default content. A null-size @p rectMm places it
    /// at the rect's corner with the kind's default size. @return its index; it is selected.
    int addControl(ControlKind kind, const QRectF &rectMm);
    /// Adds an image control holding the picture of @p path at @p rectMm (null size: the
    /// picture's proportions at a default width). Throws data::Failure naming the file when
    /// it cannot be read as a picture.
    int addImageFromFile(const QString &path, const QRectF &rectMm = QRectF());
    /// Adds a field text showing @p field, or a barcode bound to it.
    int addFieldControl(const QString &field, const QPointF &atMm, bool asBarcode);
    /// Chooses the picture file for the image tool; the default asks with a file dialog.
    /// An empty answer cancels.
    void setImageFileChooser(std::function<QString(QWidget *)> chooser);

    void deleteSelection();
    void copySelection();
    void cutSelection();
    /// Pastes the copied controls, shifted so that they do not hide the originals.
    void paste();
    void selectAll();
    /// Aligns the selected controls with each other, or a single one with the label.
    void align(Alignment alignment);
    void bringToFront();
    void sendToBack();

    /// The designer's open and save commands.
    void requestOpen();
    void requestSave();

Q_SIGNALS:
    void OnOpenReport();
    void OnSaveReport();
    void modifiedChanged(bool modified);

private:
    void buildActions();
    void buildLayout();
    void updateRulers();
    void updateActions();
    void placeRequested(ControlKind kind, const QRectF &rectMm);
    Control newControl(ControlKind kind) const;
    int insertControl(Control control, const QRectF &rectMm, QSizeF defaultSizeMm);
    void reorder(bool toFront);

    QPointer<TLabelReport> m_report;
    bool m_defaultAction = true;
    int m_pasteCount = 0;
    std::function<QString(QWidget *)> m_imageChooser;

    DesignDocument *m_document = nullptr;
    DesignCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    Ruler *m_hRuler = nullptr;
    Ruler *m_vRuler = nullptr;
    PropertyPanel *m_properties = nullptr;
    FieldList *m_fields = nullptr;
    PageSetupPanel *m_pageSetup = nullptr;
    PreviewPanel *m_preview = nullptr;
    QToolBar *m_mainBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QActionGroup *m_toolGroup = nullptr;
    QAction *m_pointer = nullptr;
    QList<QAction *> m_selectionActions;
    QList<QAction *> m_multiActions;
};

} // namespace labels
