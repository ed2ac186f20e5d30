// The main window's order quantities: the 数量 column of the order look-ups and the copies
// choice 按订单数量 that prints each order line as many times as its quantity says.
#include "ui/MainWindow.h"

#include "data/Database.h"
#include "data/Failure.h"
#include "data/OrderQuantity.h"
#include "labels/DialogSeam.h"
#include "labels/PrintRun.h"
#include "ui/GoodsModel.h"

#include <QComboBox>

namespace ui {

void Tfrmmain::probeOrderQuantities()
{
    m_purchaseQuantity = data::hasOrderQuantity(*connZT, data::LookupKind::PurchaseOrder, m_quantityColumn);
    m_salesQuantity = data::hasOrderQuantity(*connZT, data::LookupKind::SalesOrder, m_quantityColumn);
    // The choice is offered only where an order can give it; the typed copies stay as they are.
    const QString choice = data::copiesFromOrderChoice();
    const int at = cbbCopys->findText(choice);
    const QString current = cbbCopys->currentText();
    if ((m_purchaseQuantity || m_salesQuantity) && at < 0)
        cbbCopys->insertItem(0, choice);
    else if (!m_purchaseQuantity && !m_salesQuantity && at >= 0)
        cbbCopys->removeItem(at);
    cbbCopys->setEditText(current);
}

QString Tfrmmain::quantityColumnFor(data::LookupKind kind) const
{
    const bool shown = (kind == data::LookupKind::PurchaseOrder && m_purchaseQuantity)
                       || (kind == data::LookupKind::SalesOrder && m_salesQuantity);
    return shown ? m_quantityColumn : QString();
}

bool Tfrmmain::applyCopiesChoice(labels::PrintRequest &request)
{
    if (request.copiesText.trimmed() != data::copiesFromOrderChoice())
        return true;
    const data::GoodsRows &rows = goodsModel()->rows();
    const QVector<data::ExtraGoodsColumn> &extra = rows.extraColumns();
    for (int i = 0; i < extra.size(); ++i) {
        if (extra.at(i).caption == data::orderQuantityCaption()) {
            request.copiesColumn = data::goodsColumnCount + i;
            // Quantities that cannot be copies are the clerk's to mend: said before anything
            // is laid out, naming every such goods item.
            try {
                labels::copiesPerRow(request);
            } catch (const data::Failure &refusal) {
                if (!refusal.isRefusal())
                    throw;
                labels::dialogs().message(this, QStringLiteral("信息"), refusal.message(),
                                          labels::MessageIcon::Information, labels::MessageButtons::Ok);
                return false;
            }
            return true;
        }
    }
    // An empty list is the print run's own refusal.
    if (request.rowCount <= 0)
        return true;
    labels::dialogs().message(this, QStringLiteral("信息"),
                              QStringLiteral("按订单数量打印只用于有数量的采购订单、销售订单查询结果，"
                                             "请先按订单号查询，或填写每个商品打印份数。"),
                              labels::MessageIcon::Information, labels::MessageButtons::Ok);
    return false;
}

} // namespace ui
