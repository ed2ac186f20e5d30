#pragma once

#include "printing/PrintHistory.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ui {

/// 打印记录: the last print runs, newest first, searched by goods or order; the goods of the
/// run selected; a reprint of the whole run or of the goods selected in it, with the data as
/// printed or today's (the clerk's choice). The reprint itself is the owner's: the window
/// hands it the run, the goods' positions (empty: all) and the choice.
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

    labels::PrintHistory m_history;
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
