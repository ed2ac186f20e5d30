#include "ui/QtDialogs.h"

#include "ui/LabelPreview.h"

#include <QFileInfo>
#include <QPushButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

QString pdfFileName(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".pdf") : path;
}

bool QtDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                        labels::MessageIcon icon, labels::MessageButtons buttons)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case labels::MessageIcon::None: break;
    case labels::MessageIcon::Information: qtIcon = QMessageBox::Information; break;
    case labels::MessageIcon::Question: qtIcon = QMessageBox::Question; break;
    case labels::MessageIcon::Error: qtIcon = QMessageBox::Critical; break;
    }
    if (buttons == labels::MessageButtons::Reprint) {
        QMessageBox box(qtIcon, caption, text, QMessageBox::Retry | QMessageBox::Close, parent);
        box.button(QMessageBox::Retry)->setText(QStringLiteral("重新打印"));
        box.button(QMessageBox::Close)->setText(QStringLiteral("关闭"));
        box.setDefaultButton(QMessageBox::Close);
        box.setEscapeButton(QMessageBox::Close);
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Retry);
    }
    QMessageBox box(qtIcon, caption, text,
                    buttons == labels::MessageButtons::Ok ? QMessageBox::Ok
                                                          : QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    return box.exec() == QMessageBox::Ok;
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

void QtDialogs::preview(QWidget *parent, const QString &title, const labels::PreviewSource &source)
{
    LabelPreviewDialog dialog(title, source, parent);
    // A sensible size where no window manager maximises it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace ui
