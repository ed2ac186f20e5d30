#include "ui/MainWindow.h"

#include "data/ConnectionText.h"
#include "data/ProgramDir.h"
#include "data/SharedStoreSettings.h"
#include "printing/SharedHistory.h"

#include <QApplication>
#include <QStatusBar>

namespace ui {

void Tfrmmain::startSharedSync()
{
    const data::SharedStoreSettings settings = data::SharedStoreSettings::load(data::programDir(), *m_cipher);
    if (!settings.configured || m_sharedSync)
        return;
    const QString localText = m_templateStoreText;
    const QPointer<Tfrmmain> window(this);
    // The worker holds copies of what it needs and touches nothing of the window; its end is
    // queued to the UI thread, where the guard tells whether the window is still there.
    QThread *worker = QThread::create([settings, localText, window] {
        const labels::SharedSync sync = labels::syncWithServer(settings, localText);
        QMetaObject::invokeMethod(
            qApp,
            [window, sync] {
                if (window)
                    window->sharedSyncEnded(sync.templatesChanged, sync.reached, sync.failure);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_sharedSync = worker;
    worker->start();
}

void Tfrmmain::sharedSyncEnded(int templatesChanged, bool reached, const QString &failure)
{
    if (!reached) {
        statusBar()->showMessage(QStringLiteral("共享模板库无法连接：本收银台按本机保存的模板副本打印，打印记录先留在本机，"
                                                "服务器恢复后再上传。（%1）")
                                     .arg(failure));
        return;
    }
    if (templatesChanged > 0)
        listReportFile();
}

void Tfrmmain::waitForSharedSync()
{
    if (m_sharedSync)
        m_sharedSync->wait();
}

} // namespace ui
