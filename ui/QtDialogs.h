#pragma once

#include "labels/DialogSeam.h"

namespace ui {

/// The name the preview's PDF export writes: @p path, with ".pdf" added when it has no suffix.
QString pdfFileName(const QString &path);

/// The dialog seam on real Qt windows: QMessageBox, QInputDialog, QPrintDialog and the print
/// preview of ui/LabelPreview.h.
class QtDialogs : public labels::DialogSeam
{
public:
    bool message(QWidget *parent, const QString &caption, const QString &text,
                 labels::MessageIcon icon, labels::MessageButtons buttons) override;
    int choose(QWidget *parent, const QString &caption, const QString &text, labels::MessageIcon icon,
               const QStringList &buttons, int defaultButton, int escapeButton) override;
    std::optional<labels::PrintAnswer> confirmPrint(QWidget *parent, const labels::PrintQuestion &question) override;
    int failure(QWidget *parent, const QString &caption, const QString &text, const QString &details,
                const QStringList &buttons, int defaultButton) override;
    labels::SaveChoice askToSave(QWidget *parent, const QString &caption, const QString &text) override;
    std::optional<QString> inputText(QWidget *parent, const QString &caption,
                                     const QString &prompt, const QString &initial,
                                     int maxLength) override;
    bool printDialog(QWidget *parent, QPrinter *printer) override;
    void preview(QWidget *parent, const QString &title, const labels::PreviewSource &source) override;
};

} // namespace ui
