#pragma once

#include "data/SharedStoreSettings.h"
#include "printing/PrintHistory.h"

#include <QList>
#include <QString>

namespace labels {

/// The chain's one print history on the shared store's server (tables label_runs and
/// label_run_goods), fed from each counter's spool: the runs the counter recorded in its
/// local history with a uid, which stay in the spool (table shared_spool of the local store)
/// until the server has them.
///
/// upload() sends the spooled runs in batches, each in a server transaction that inserts a run
/// only when the server has no run of its uid, and takes the batch out of the spool after the
/// commit: a kill before the commit leaves the runs spooled, a kill after it leaves spooled
/// runs the server already has, which the next upload takes out without sending again. So
/// every run lands exactly once.
/// All member functions are to be called from one thread at a time.
class SharedHistory
{
public:
    SharedHistory(data::SharedStoreSettings settings, QString localStoreText);

    /// Sends every spooled run; @return how many the server took (runs it had already are
    /// taken out of the spool without counting). Throws data::Failure naming the server when
    /// it cannot be reached; the runs not sent stay spooled.
    int upload();
    /// The runs waiting in the spool.
    int spooled() const;
    /// The last @p limit runs of the chain, newest first, without their goods; @p counter,
    /// when not empty, keeps that counter's only.
    QList<HistoryRun> recent(int limit, const QString &counter = QString()) const;
    /// The chain's run @p id with its goods, in the order they were printed; nothing when the
    /// server has no such run.
    std::optional<HistoryRun> find(qint64 id) const;
    /// The sales price on the last label of each goods item printed from @p accountSet at
    /// any counter of the chain, by goods code, as PrintHistory::lastPrintedPrices() gives
    /// this counter's.
    data::PrintedPrices lastPrintedPrices(const QString &accountSet) const;

private:
    data::SharedStoreSettings m_settings;
    QString m_localText;
};

/// The prices the changed look-up compares with: the chain's history where a shared store
/// is configured (@p shared) and its server answers, this counter's own otherwise (the runs
/// it printed while the server was away are there as well).
data::PrintedPrices lastPrintedPrices(const QString &localStoreText, const data::SharedStoreSettings &shared,
                                      const QString &accountSet);

/// What bringing a counter up to its shared store did.
struct SharedSync
{
    bool reached = false;     ///< the server answered
    int templatesChanged = 0; ///< templates written to or removed from the local copy
    int runsSent = 0;         ///< spooled runs the server took
    QString failure;          ///< why the server could not be used; empty when it was
};

/// Brings the local template store @p localStoreText up to the published templates of the
/// shared store and sends the spooled runs. Never throws for the server: its failure is in
/// the result. Runs on any thread, one call at a time per local store; it touches nothing but
/// its own connections.
SharedSync syncWithServer(const data::SharedStoreSettings &settings, const QString &localStoreText);

/// Records @p run where a job's end is recorded: in the local history, and with a shared
/// store configured in install.ini of the program's folder also in the spool, which then
/// goes up at once (unless @p upload is false: the caller knows the server is away) where
/// the server can be reached. @return the server's failure when it could not (the run stays
/// spooled for the next upload), empty otherwise. Local failures throw.
QString recordPrintRun(const QString &localStoreText, HistoryRun run, bool upload = true);

} // namespace labels
