#pragma once

#include "data/SharedStoreSettings.h"
#include "printing/PrintHistory.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ui {

/// 打印记录: the last print runs, newest first, searched by goods or order; the goods of the
/// run selected; a reprint of the whole run or of the goods selected in it, with the data as
/// printed or today's (the clerk's choice). The reprint itself is the owner's: the window
/// hands it the run, the goods' positions (empty: all) and the choice.
/// With a shared store (install.ini [shared_store]) it lists the chain's runs, each with the
/// counter that printed it, filtered by counter (cbbCounter) and searched by order or look-up
/// text; where the server cannot be reached it lists this counter's own runs and says so.
/// All member functions are to be called from the UI thread only.
class TfrmHistory : public QDialog
{
    Q_OBJECT
public:
    using Reprint = std::function<void(const labels::HistoryRun &run, const QList<int> &positions, bool today)>;

    TfrmHistory(QString storeConnectionText, Reprint reprint, QWidget *parent = nullptr);

    /// Reads the runs again for the search text.
    void refresh();
    void btnReprintRunClick();
    void btnReprintGoodsClick();

private:
    void showGoods();
    void reprint(bool selectedOnly);

    /// Whether the runs listed are the chain's, from the server.
    bool fromServer() const { return m_listedFromServer; }
    labels::PrintHistory m_history;
    data::SharedStoreSettings m_shared;
    bool m_listedFromServer = false;
    QComboBox *cbbCounter = nullptr;
    QLabel *lblHistorySource = nullptr;
    Reprint m_reprint;
    QList<labels::HistoryRun> m_runs;
    std::optional<labels::HistoryRun> m_shown;
    QLineEdit *edtHistorySearch = nullptr;
    QTableWidget *lvRuns = nullptr;
    QTableWidget *lvRunGoods = nullptr;
    QRadioButton *rbAsPrinted = nullptr;
    QRadioButton *rbToday = nullptr;
    QPushButton *btnReprintRun = nullptr;
    QPushButton *btnReprintGoods = nullptr;
};

} // namespace ui
