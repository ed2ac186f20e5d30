// The main window's connection, account-set and look-up handlers.
#include "ui/MainWindow.h"

#include "data/AccountSets.h"
#include "data/LookupKinds.h"
#include "data/ProgramDir.h"
#include "data/SharedStoreSettings.h"
#include "printing/SharedHistory.h"
#include "data/SuiteConnection.h"
#include "data/Failure.h"
#include "data/Quoted.h"
#include "data/Text.h"
#include "labels/DialogSeam.h"
#include "ui/GoodsFill.h"
#include "ui/GoodsModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>

namespace ui {

namespace {

/// The caption of the look-up's box, as the not-found text names it.
QString lookupCaption(data::LookupKind kind)
{
    return data::lookupText(data::lookupKindEntry(kind).title);
}

void infoBox(QWidget *parent, const QString &text)
{
    labels::dialogs().message(parent, QStringLiteral("信息"), text, labels::MessageIcon::None,
                              labels::MessageButtons::Ok);
}

} // namespace

data::SuiteLogin Tfrmmain::login() const
{
    return {edtIP->text(), edtUsername->text(), edtpwd->text()};
}

QString Tfrmmain::accountOpenText() const
{
    return QStringLiteral("帐套数据：") + cbbzt->currentText() + QStringLiteral(" 已正确连接！");
}

QString Tfrmmain::accountFailedText() const
{
    return QStringLiteral("帐套数据：") + cbbzt->currentText() + QStringLiteral(" 未正确连接！");
}

void Tfrmmain::btnConnectClick()
{
    if (m_connectTag == 1) {
        connDB->close();
        edtIP->setEchoMode(QLineEdit::Normal);
        edtUsername->setEchoMode(QLineEdit::Normal);
        m_connectTag = 0;
        btnConnect->setProperty("tag", 0);
        setConnectCaption(QStringLiteral("连接服务器"));
        return;
    }

    // A connect that fails anywhere leaves no rows of the server or the set open before: they
    // are no longer what the clerk can print from.
    auto clearOnFailure = qScopeGuard([this] { clearGoodsList(); });
    connDB->close();
    const data::SuiteConnector connector(m_install);
    {
        const auto keepText = qScopeGuard([this] { m_systemConnText = connDB->connectionText(); });
        connector.openSystem(*connDB, login(), m_sysdb);
    }

    m_connectTag = 1;
    btnConnect->setProperty("tag", 1);
    setConnectCaption(QStringLiteral("断开服务器"));
    if (!connDB->isOpen())
        return;

    edtIP->setEchoMode(QLineEdit::Password);
    edtUsername->setEchoMode(QLineEdit::Password);
    setStatusText(0, QStringLiteral(" 状态：已连接数据服务器"));

    // The whole list is read before the box changes, so a failing read leaves its entries.
    // Names the driver cannot carry are never offered: they come from the system database,
    // and a row there must not be able to redirect the clerk's login.
    const data::AccountSetList sets = connector.readAccountSets(*qryDB);
    const QStringList &names = sets.names;
    {
        const QSignalBlocker blocker(cbbzt);
        const QString before = cbbzt->currentText();
        cbbzt->clear();
        cbbzt->addItems(names);
        cbbzt->setCurrentIndex(-1);
        cbbzt->setEditText(before);
        const int chosen = data::chooseAccountSet(names, m_savedAccountSet);
        if (chosen >= 0)
            cbbzt->setCurrentIndex(chosen);
    }

    if (!sets.leftOutMessage.isEmpty())
        infoBox(this, sets.leftOutMessage);
    openAccountConnection();
    clearOnFailure.dismiss();
}

void Tfrmmain::openAccountConnection()
{
    // The rows came from the set that was open before: without an open set they go.
    auto clearOnFailure = qScopeGuard([this] { clearGoodsList(); });
    // The copies choice follows the set now open, or none when the open fails.
    const auto probe = qScopeGuard([this] { probeOrderQuantities(); });
    // An account connection still open here (picked while disconnected) is replaced by the
    // one of the set chosen now.
    connZT->close();
    const data::SuiteConnector connector(m_install);
    {
        // The text stays as the window state also when the open fails.
        const auto keepText = qScopeGuard([this] { m_accountConnText = connZT->connectionText(); });
        connector.openAccount(*connZT, login(), m_dbleft, cbbzt->currentText());
    }
    if (connZT->isOpen()) {
        // A goods field of install.ini that the set lacks would fail every look-up: the set
        // is refused now, naming the column and the file.
        try {
            m_lookupSettings.goodsFields.check(*connZT);
        } catch (const data::Failure &) {
            connZT->close();
            setStatusText(2, accountFailedText());
            throw;
        }
        setStatusText(2, accountOpenText());
        qryZT->setConnection(connZT);
    } else {
        setStatusText(2, accountFailedText());
    }
    clearOnFailure.dismiss();
}

void Tfrmmain::clearGoodsList()
{
    m_filler->cancel();
    goodsModel()->replaceRows(std::vector<data::GoodsRow>());
    lblinfo->setProperty("notFound", false);
    lblinfo->clear();
}

void Tfrmmain::connDBDisconnect()
{
    connZT->close();
    setStatusText(0, QStringLiteral(" 状态：已断开接数据库"));
    setStatusText(2, accountFailedText());
}

void Tfrmmain::cbbztChange()
{
    openAccountConnection();
}

void Tfrmmain::cbbztEnter()
{
    const QString typed = cbbzt->currentText();
    if (data::trimmed(typed).isEmpty())
        return;
    const int match = cbbzt->findText(typed, Qt::MatchFixedString);
    if (match < 0) {
        infoBox(this, QStringLiteral("帐套“%1”不在帐套列表中。请从列表中选择一个帐套，或检查帐套名称是否输错。").arg(data::quoted(typed)));
        return;
    }
    {
        const QSignalBlocker blocker(cbbzt);
        cbbzt->setCurrentIndex(match);
    }
    cbbztChange();
}

void Tfrmmain::runLookup(data::LookupKind kind, QLineEdit *box)
{
    if (!connZT->isOpen()) {
        infoBox(this, QStringLiteral("没有连接到数据库！"));
        return;
    }
    const QString typed = box ? box->text() : QString();
    if (box && data::trimmed(typed).isEmpty()) {
        infoBox(this, QStringLiteral("请输入查询内容！"));
        if (box == edtBarcode)
            edtBarcode->setFocus();
        return;
    }
    m_lookupCaption = lookupCaption(kind);
    m_lookupText = typed;
    // The reading progress that follows is a count, not the failure of the last look-up.
    lblinfo->setProperty("notFound", false);
    lblinfo->update();
    // A look-up that fails to open keeps nothing for the next fill to report.
    auto forget = qScopeGuard([this] {
        m_lookupCaption.clear();
        m_lookupText.clear();
    });
    // The changed look-up compares today's prices with those of the last labels.
    std::shared_ptr<const data::PrintedPrices> printed;
    if (kind == data::LookupKind::Changed)
        printed = std::make_shared<const data::PrintedPrices>(labels::lastPrintedPrices(
            m_templateStoreText, data::SharedStoreSettings::load(data::programDir(), *m_cipher), cbbzt->currentText()));
    QueryDataList(data::lookupQuery(*connZT, kind, typed, m_lookupSettings, !quantityColumnFor(kind).isEmpty(), printed));
    forget.dismiss();
    m_listLookup = labels::lookupKey(kind);
    m_listLookupText = typed;
}

void Tfrmmain::enterLookup(data::LookupKind kind, QLineEdit *box)
{
    runLookup(kind, box);
    // The text stays in view; the next scan or typed code replaces it instead of joining it.
    box->selectAll();
}

void Tfrmmain::showFillResult()
{
    const bool notFound = !m_lookupCaption.isEmpty() && goodsModel()->rowCount() == 0;
    lblinfo->setProperty("notFound", notFound);
    if (notFound) {
        lblinfo->setText(QStringLiteral(" 未找到") + m_lookupCaption + u' ' + data::quoted(m_lookupText));
        QApplication::beep();
    }
    // One goods item found is the one to print: Ctrl+P prints what was just scanned, while the
    // focus stays in the search box for the next scan.
    if (!m_lookupCaption.isEmpty() && goodsModel()->rowCount() == 1) {
        const QModelIndex first = goodsModel()->index(0, 0);
        lv1->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    lblinfo->update();
    m_lookupCaption.clear();
    m_lookupText.clear();
    // The goods with a value the list cannot read are listed with that cell empty; the clerk
    // learns which they are, and that they will not print, once the whole result is in.
    if (m_filler->unreadableCount() > 0)
        labels::dialogs().message(this, QStringLiteral("信息"),
                                  data::unreadableCellsMessage(m_filler->unreadableCells(), m_filler->unreadableCount(),
                                                               goodsModel()->rows().captions()),
                                  labels::MessageIcon::Information, labels::MessageButtons::Ok);
}

void Tfrmmain::QueryDataList(const data::GoodsQuery &query)
{
    m_filler->fill(*qryZT, *connZT, query, *goodsModel(), lv1, lblinfo);
}

void Tfrmmain::btnFindBarCodeClick() { runLookup(data::LookupKind::Barcode, edtBarcode); }
void Tfrmmain::btnGoodsCodeFindClick() { runLookup(data::LookupKind::Code, edtCode); }
void Tfrmmain::btnFindByNameClick() { runLookup(data::LookupKind::Name, edtname); }
void Tfrmmain::btnOrderFindClick() { runLookup(data::LookupKind::PurchaseOrder, edtOrder); }
void Tfrmmain::Button1Click() { runLookup(data::LookupKind::SalesOrder, edtSorder); }
void Tfrmmain::btnChangedClick() { runLookup(data::LookupKind::Changed, nullptr); }
void Tfrmmain::edtBarcodeKeyPress() { enterLookup(data::LookupKind::Barcode, edtBarcode); }
void Tfrmmain::edtCodeKeyPress() { enterLookup(data::LookupKind::Code, edtCode); }
void Tfrmmain::edtnameKeyPress() { enterLookup(data::LookupKind::Name, edtname); }
void Tfrmmain::edtOrderKeyPress() { enterLookup(data::LookupKind::PurchaseOrder, edtOrder); }
void Tfrmmain::edtSorderKeyPress() { enterLookup(data::LookupKind::SalesOrder, edtSorder); }

void Tfrmmain::lv1ColumnClick(int column)
{
    // The sort covers the whole result: a running fill reads the rest first.
    m_filler->finish();
    m_sort.click(column);
    goodsModel()->sortByColumn(m_sort.column, m_sort.descending);
    QHeaderView *header = lv1->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace ui
