#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class PrintJobRunner;

/// The progress of a print job: labels made, sent and printed of all, with 取消. Reads the
/// job's progress a few times a second; 取消, Esc and the close box ask the job to stop (the
/// dialog stays until the job has ended, so that the clerk sees how it ended).
/// All member functions are to be called from the UI thread only.
class PrintProgressDialog : public QDialog
{
    Q_OBJECT
public:
    PrintProgressDialog(const PrintJobRunner &runner, const QString &printer, QWidget *parent = nullptr);

    /// Reads the progress now.
    void refresh();
    bool cancelRequested() const { return m_cancelled; }

Q_SIGNALS:
    void cancelRequestedByUser();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void requestCancel();

    const PrintJobRunner &m_runner;
    QLabel *m_title = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_state = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *btnCancelPrint = nullptr;
    QTimer m_timer;
    bool m_cancelled = false;
};

} // namespace ui
