#pragma once

#include "data/IniFile.h"

#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;

namespace ui {

class GoodsListView;

/// The column view dialog "显示隐藏列": one checkable entry per goods-list column. "确定"
/// shows the checked columns at 180 pixels, hides the others, always shows column 1 at 350,
/// and writes the widths to [colview] of system.ini; "离开" changes nothing.
/// The entries are filled once, at construction, from the list's widths at that moment.
/// The list must outlive the dialog. All member functions are to be called from the UI thread
/// only.
class TfrmColView : public QDialog
{
    Q_OBJECT
public:
    TfrmColView(GoodsListView *lv1, QWidget *parent = nullptr);
    ~TfrmColView() override;

    /// Applies and writes the widths, then closes with the result OK. A failing write throws
    /// the settings store's data::Failure: the settings file object is released all the same,
    /// the dialog stays open without a result, and the widths set before the failing write
    /// stay in effect.
    void btnSaveClick();
    /// Closes with the result Cancel; nothing changes or is written.
    void btnCloseClick();

    /// The settings file object; held only while "确定" runs.
    const data::IniFile *iniFile() const { return INIfile.get(); }

private:
    void FormCreate();

    // Each control's objectName is its name here.
    QListWidget *chklst1 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

    GoodsListView *m_lv1;
    std::unique_ptr<data::IniFile> INIfile;
};

} // namespace ui
