#include "ui/ColumnViewDialog.h"

#include "data/Failure.h"
#include "data/GoodsRow.h"
#include "data/InstallSettings.h"
#include "data/ProgramDir.h"
#include "data/SettingsIo.h"
#include "ui/ErrorBox.h"
#include "ui/GoodsListView.h"
#include "ui/GoodsModel.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace ui {

TfrmColView::TfrmColView(GoodsListView *lv1, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_lv1(lv1)
{
    setObjectName(QStringLiteral("frmColView"));
    setWindowTitle(QStringLiteral("显示隐藏列"));
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(11);
    setFont(font);

    // The list above, 确定 and 离开 side by side below it, laid out by Qt.
    auto *layout = new QVBoxLayout(this);
    chklst1 = new QListWidget(this);
    chklst1->setObjectName(QStringLiteral("chklst1"));
    layout->addWidget(chklst1, 1);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    btnSave = new QPushButton(QStringLiteral("确定"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("离开"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addSpacing(2 * buttons->spacing());
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    // The design size, or more where the contents need it; not resizable.
    setFixedSize(sizeHint().expandedTo(QSize(322, 274)));
    connect(btnSave, &QPushButton::clicked, this, ui::showingFailure(this, &TfrmColView::btnSaveClick));
    connect(btnClose, &QPushButton::clicked, this, &TfrmColView::btnCloseClick);

    FormCreate();
}

TfrmColView::~TfrmColView() = default;

void TfrmColView::FormCreate()
{
    const QStringList captions = data::goodsColumnCaptions();
    for (int i = 0; i < data::goodsColumnCount; ++i) {
        auto *item = new QListWidgetItem(captions.at(i), chklst1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_lv1->listColumnWidth(i) > 0 ? Qt::Checked : Qt::Unchecked);
    }
    // The columns the look-up shows after the thirteen (the goods fields of install.ini, the
    // order's quantity, the changed look-up's prices), for the list as it stands.
    if (const QAbstractItemModel *model = m_lv1->model()) {
        for (int i = data::goodsColumnCount; i < model->columnCount(); ++i) {
            auto *item = new QListWidgetItem(model->headerData(i, Qt::Horizontal).toString(), chklst1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(m_lv1->listColumnWidth(i) > 0 ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void TfrmColView::btnSaveClick()
{
    QVector<int> widths;
    for (int i = 0; i < chklst1->count(); ++i) {
        const int width = chklst1->item(i)->checkState() == Qt::Checked ? 180 : 0;
        m_lv1->setListColumnWidth(i, width);
        // The thirteen are kept in system.ini; the look-up's own columns change with it.
        if (i < data::goodsColumnCount)
            widths.append(width);
    }
    m_lv1->setListColumnWidth(1, 350);
    // The list shows the choice at once; the file takes every width in one replacement, with
    // "1" = 350 last, as the list has it.
    QVector<data::IniValue> values = data::columnWidthValues(widths);
    values.append({QStringLiteral("colview"), QStringLiteral("1"), QStringLiteral("350")});
    INIfile = std::make_unique<data::IniFile>(data::systemIniPath(),
                                              data::InstallSettings::load(data::programDir()).codePage);
    {
        // The settings file is held only while the widths are written, however that ends.
        const auto release = qScopeGuard([this] { INIfile.reset(); });
        try {
            INIfile->writeValues(values);
        } catch (const data::Failure &failure) {
            throw data::Failure(ui::settingsNotSavedText(failure)
                                    + QStringLiteral("\n\n列宽已经改过来了；关闭程序时会再保存一次。"),
                                failure.cause());
        }
    }
    accept();
}

void TfrmColView::btnCloseClick()
{
    reject();
}

} // namespace ui
