#pragma once

#include "data/GoodsLookup.h"
#include "data/CredentialCipher.h"
#include "data/Database.h"
#include "data/GoodsQueries.h"
#include "data/IniFile.h"
#include "data/InstallSettings.h"
#include "data/OrderQuantity.h"
#include "data/SuiteConnection.h"
#include "labels/DialogSeam.h"
#include "labels/LabelReport.h"
#include "printing/PrintHistory.h"
#include "ui/GoodsListView.h"

#include "labels/DialogSeam.h"

#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolBar;
class QToolButton;
class QPushButton;
class QStatusBar;

namespace labels {
struct PrintRequest;
}

namespace ui {

class GoodsFiller;
class GoodsModel;
class PrintFlow;
struct JobResult;
class PrinterPanel;
class ElidedLabel;
class TfrmColView;

/// The main window: the search panel, the goods list, the tool bar commands, and the show and
/// close sequences that load and save the settings.
/// All member functions are to be called from the UI thread only.
class Tfrmmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tfrmmain(QWidget *parent = nullptr);
    ~Tfrmmain() override;

    /// The program-wide main window reference: set by the constructor, cleared by the close
    /// sequence.
    static Tfrmmain *instance();

    /// The column view dialog, created once by the entry after the main window.
    void setColumnViewDialog(TfrmColView *dialog) { m_colView = dialog; }

    // Handlers, named after their control and event.
    void FormShow();
    void FormClose();
    void btnConnectClick();
    void connDBDisconnect();
    void cbbztChange();
    void btnPrintClick();
    void btnPrintAllClick();
    void btnDesignClick();
    void ToolButton1Click();
    void N2Click();
    void btnCloseClick();
    void btnFindBarCodeClick();
    void btnGoodsCodeFindClick();
    void btnFindByNameClick();
    void btnOrderFindClick();
    void Button1Click();
    /// 变价商品: the goods whose price differs from their last printed label's.
    void btnChangedClick();
    void lv1ColumnClick(int column);
    // Enter in a search box runs that box's look-up and selects the box's text, so that the
    // next scan replaces it.
    void edtBarcodeKeyPress();
    void edtCodeKeyPress();
    void edtnameKeyPress();
    void edtOrderKeyPress();
    void edtSorderKeyPress();

    /// Fills the goods list from a goods query on the account connection.
    void QueryDataList(const data::GoodsQuery &query);
    /// Fills the template choice from the template store.
    void listReportFile();

    /// The connect button's tag: 0 not connected, 1 connected.
    int connectTag() const { return m_connectTag; }
    GoodsModel *goodsModel() const;
    const data::InstallSettings &installSettings() const { return m_install; }
    QString templateStoreConnectionText() const { return m_templateStoreText; }
    QString systemConnectionText() const { return m_systemConnText; }
    QString accountConnectionText() const { return m_accountConnText; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls and objects the handlers work on; each control's objectName is its name here.
    QToolBar *tlb1 = nullptr;
    QToolButton *btnConnect = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnPrintAll = nullptr;
    QToolButton *btnDesign = nullptr;
    QToolButton *ToolButton1 = nullptr;
    QToolButton *btnClose = nullptr;
    QFrame *pnl1 = nullptr;
    QGroupBox *grp1 = nullptr;
    QLabel *lbl1 = nullptr, *lbl2 = nullptr, *lbl3 = nullptr, *lbl4 = nullptr, *lbl9 = nullptr;
    QLineEdit *edtIP = nullptr;
    QLineEdit *edtUsername = nullptr;
    QLineEdit *edtpwd = nullptr;
    QComboBox *cbbzt = nullptr;
    QComboBox *cbbPrintFile = nullptr;
    QLabel *lbl10 = nullptr, *lbl6 = nullptr, *lbl7 = nullptr, *Label1 = nullptr, *lbl5 = nullptr;
    QLineEdit *edtBarcode = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtname = nullptr;
    QLineEdit *edtSorder = nullptr;
    QLineEdit *edtOrder = nullptr;
    QPushButton *btnFindBarCode = nullptr;
    QPushButton *btnGoodsCodeFind = nullptr;
    QPushButton *btnFindByName = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnOrderFind = nullptr;
    QPushButton *btnChanged = nullptr;
    QCheckBox *chkPrintPreview = nullptr;
    QLabel *lbl8 = nullptr;
    QComboBox *cbbCopys = nullptr;
    /// The look-up rows: label, box and button per look-up, in groups of four columns (the
    /// fourth a gap); the printer of the chosen template from printerColumn on.
    QGridLayout *m_searchGrid = nullptr;
    static constexpr int printerColumn = 12;
    QLabel *lblinfo = nullptr;
    GoodsListView *lv1 = nullptr;
    QStatusBar *stat1 = nullptr;
    ElidedLabel *statPanels[3] = {nullptr, nullptr, nullptr};
    QMenu *N1 = nullptr;
    QAction *N2 = nullptr;
    // The menu bar's commands; each carries the shortcut that its tool-tip shows.
    QAction *actConnect = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPrintAll = nullptr;
    QAction *actDesign = nullptr;
    QAction *actClose = nullptr;

    data::Connection *connDB = nullptr;
    data::Connection *connZT = nullptr;
    std::unique_ptr<data::Query> qryDB;
    std::unique_ptr<data::Query> qryZT;
    std::unique_ptr<data::Query> qry1;
    labels::TLabelReport *ReportBarCode = nullptr;


    void buildToolBar();
    void buildSearchPanel();
    void buildStatusBar();
    void setStatusText(int panel, const QString &text);
    /// The server, user and password boxes as they stand.
    data::SuiteLogin login() const;
    QString accountOpenText() const;
    QString accountFailedText() const;
    void openAccountConnection();
    void runLookup(data::LookupKind kind, QLineEdit *box);
    void printRun(bool selectedOnly);
    /// The printer choice beside 条码模板 and the print path with its status-bar line.
    void buildPrinting();
    /// The labels loaded into @p report go to the preview or the printer. False when nothing
    /// was printed (refused, cancelled, failed, or only previewed).
    bool printOrPreview(labels::TLabelReport &report, bool preview);
    void ReportBarCodeInitialize();
    void ReportBarCodeSectionFormat(labels::LabelSection *section);

    void buildMenu();
    void buildTabOrder();
    void setConnectCaption(const QString &caption);
    /// Enter in the account-set box: connects to the entry the typed name matches (ignoring
    /// letter case), or says that no entry has that name.
    void cbbztEnter();
    /// Runs a look-up from Enter in @p box and selects the box's text for the next scan.
    void enterLookup(data::LookupKind kind, QLineEdit *box);
    /// After a fill: an empty result of a look-up says so in the row count label, in a colour
    /// of its own, with the system beep.
    void showFillResult();
    /// Empties the goods list and its count, stopping a running fill.
    void clearGoodsList();
    /// Asks every designer window with unsaved edits whether to save them and closes the
    /// designer windows; false when the clerk cancelled one of them.
    bool closeDesigners();
    /// The close sequence's last steps: releases the settings file and clears the main window
    /// reference.
    void finishClose();
    /// Print-run checks in the window: nothing selected for 打印选中行, barcodes that cannot be
    /// encoded. Returns false when the run is not to go on; may drop rows from @p request.
    bool confirmPrintable(labels::PrintRequest &request, bool selectedOnly);
    /// Order quantities (ui/MainWindowOrders.cpp): after an account set opens, whether its
    /// order lines hold the quantity column, with the copies choice 按订单数量 offered only then.
    void probeOrderQuantities();
    /// The quantity column for a look-up of @p kind; empty when it shows none.
    QString quantityColumnFor(data::LookupKind kind) const;
    /// With 按订单数量 chosen, points @p request at the list's quantity column; false (after
    /// saying why) when the list shows no order quantities.
    bool applyCopiesChoice(labels::PrintRequest &request);
    /// Gives @p request the fields of the whole run: [price_tag]'s texts and those its
    /// template asks for at printing, which the clerk is asked for. False when the clerk
    /// cancelled.
    bool setRunFields(labels::PrintRequest &request);
    /// What the last run left empty and why (goods without a unit price), shown after it.
    QStringList m_printWarnings;
    /// Print history and printer settings (ui/MainWindowHistory.cpp): the menu 打印 with
    /// 打印记录 and 打印机设置, the history pruned by the show sequence, every job the report
    /// sends for @p request recorded with @p base's account set and look-up, and reprints.
    void buildShopMenu();
    /// 打印机设置 on the printer choice's context menu, for the printer chosen there.
    void attachPrinterSetup();
    void pruneHistory();
    /// The shared template store (ui/MainWindowShared.cpp): at start-up this counter's copy of
    /// the published templates and its spool of runs are brought up to the server on a worker
    /// thread, so that an absent server holds up nothing; the end comes back to the UI thread,
    /// which lists the templates again when they changed and says once in the status bar that
    /// the server is away.
    void startSharedSync();
    void sharedSyncEnded(int templatesChanged, bool reached, const QString &failure);
    /// Waits for the start-up's worker (at most its connect time-out); the window then closes.
    void waitForSharedSync();
    void btnHistoryClick();
    void btnPrinterSetupClick();
    /// 打印机设置 on @p printer (also a failure's next step).
    void openPrinterSetup(const QString &printer);
    void watchJobs(const labels::PrintRequest &request, const labels::HistoryRun &base);
    /// Records a job of the watched request as the print flow tells its end.
    void recordJob(const ui::JobResult &result);
    /// Reprints the goods of @p run at @p positions (all when empty) once the clerk has
    /// confirmed the count, the printer and the data (@p today: today's chosen at first).
    void reprintRun(const labels::HistoryRun &run, const QList<int> &positions, bool today);
    /// The question before a reprint; nothing when the clerk cancelled.
    std::optional<labels::PrintAnswer> askReprint(const labels::HistoryRun &run, const QList<int> &positions, bool today);
    /// The printer a reprint of @p run starts on: the run's own where it ended well and is
    /// still offered, none otherwise (the clerk chooses).
    static QString reprintPrinter(const labels::HistoryRun &run, const QStringList &offered);
    /// The account set and look-up of the rows in the list, for the history.
    labels::HistoryRun listOrigin() const;

    data::InstallSettings m_install;
    QString m_installError;
    QString m_quantityColumn = QStringLiteral("qty");
    /// What install.ini adds to the look-ups: the goods fields, the scale's barcodes.
    data::LookupSettings m_lookupSettings;
    bool m_purchaseQuantity = false;
    bool m_salesQuantity = false;
    /// The request whose jobs the history records while it prints, and where its rows came from.
    const labels::PrintRequest *m_watched = nullptr;
    labels::HistoryRun m_watchedOrigin;
    QString m_listLookup;      ///< the look-up kind of the rows in the list: purchase, ...
    QString m_listLookupText;  ///< and what it looked up
    std::unique_ptr<data::CredentialCipher> m_cipher;
    std::unique_ptr<data::IniFile> m_iniFile;  ///< the settings file object, show to close
    GoodsFiller *m_filler = nullptr;
    PrinterPanel *m_printerPanel = nullptr;
    PrintFlow *m_printFlow = nullptr;
    /// TLabelReport::Print and PrintPreview while the window is open: its print flow.
    class ReportPath;
    std::unique_ptr<labels::ReportPrintPath> m_reportPath;
    labels::ReportPrintPath *m_previousReportPath = nullptr;
    SortState m_sort;
    TfrmColView *m_colView = nullptr;
    int m_connectTag = 0;
    bool m_shown = false;
    /// The look-up whose fill is running: its box's caption and text, for the not-found text.
    QString m_lookupCaption;
    QString m_lookupText;

    // Window state.
    QString m_sysdb;
    QString m_dbleft;
    QString m_savedAccountSet;
    QString m_savedTemplate;
    QString m_templateStoreText;
    /// The start-up's worker while it runs; it frees itself when it ends.
    QPointer<QThread> m_sharedSync;
    QString m_systemConnText;
    QString m_accountConnText;
};

} // namespace ui
