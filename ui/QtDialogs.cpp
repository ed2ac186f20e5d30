#include "ui/QtDialogs.h"

#include "data/Failure.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

namespace ui {

QString pdfFileName(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path;
}

namespace {

QMessageBox::Icon qtIconOf(labels::MessageIcon icon)
{
    switch (icon) {
    case labels::MessageIcon::None: break;
    case labels::MessageIcon::Information: return QMessageBox::Information;
    case labels::MessageIcon::Question: return QMessageBox::Question;
    case labels::MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

bool QtDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                        labels::MessageIcon icon, labels::MessageButtons buttons)
{
    const QMessageBox::Icon qtIcon = qtIconOf(icon);
    QMessageBox box(qtIcon, caption, text,
                    buttons == labels::MessageButtons::Ok ? QMessageBox::Ok
                                                          : QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    if (buttons == labels::MessageButtons::OkCancelDefaultCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

int QtDialogs::choose(QWidget *parent, const QString &caption, const QString &text, labels::MessageIcon icon,
                      const QStringList &buttons, int defaultButton, int escapeButton)
{
    QMessageBox box(qtIconOf(icon), caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // Roles only order the buttons; the answer is the index.
        added << box.addButton(buttons.at(i), i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.at(defaultButton)));
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added.at(escapeButton));
    box.exec();
    const int chosen = int(added.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : escapeButton;
}

labels::SaveChoice QtDialogs::askToSave(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // The clerks' own words for the three answers, whatever Qt's catalogue calls them.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save))
        return labels::SaveChoice::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return labels::SaveChoice::Discard;
    return labels::SaveChoice::Cancel;
}

std::optional<QString> QtDialogs::inputText(QWidget *parent, const QString &caption,
                                            const QString &prompt, const QString &initial,
                                            int maxLength)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().left(maxLength);
}

bool QtDialogs::printDialog(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::preview(QWidget *parent, const QString &title,
                        const std::function<void(QPrinter *)> &render,
                        const std::function<void(const QString &path)> &exportPdf)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // A sensible size where no window manager maximises it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&render](QPrinter *p) { render(p); });
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        // Qt's preview has no shortcut on its print command; the clerk prints with Ctrl+P as
        // everywhere else. The command is found by the text Qt gives it.
        // Qt's own catalogue translates it; the context is kept out of the program's own.
        const char *const previewContext = "QPrintPreviewDialog";
        const QString printText = QCoreApplication::translate(previewContext, "Print");
        for (QAction *action : bar->actions()) {
            if (action->text() == printText) {
                action->setShortcut(QKeySequence::Print);
                action->setToolTip(printText + QStringLiteral(" (")
                                   + QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)
                                   + u')');
            }
        }
        QAction *pdf = bar->addAction(QObject::tr("PDF"));
        pdf->setObjectName(QStringLiteral("exportPdf"));
        pdf->setToolTip(QObject::tr("Export to PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&dialog, &exportPdf] {
            QString path = QFileDialog::getSaveFileName(&dialog, QObject::tr("Export to PDF"),
                                                        QString(), QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            path = pdfFileName(path);
            try {
                exportPdf(path);
            } catch (const data::Failure &failure) {
                QMessageBox::critical(&dialog, dialog.windowTitle(), failure.message());
            }
        });
    }
    dialog.exec();
}

} // namespace ui
