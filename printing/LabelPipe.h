#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <functional>
#include <utility>

// The labels on their way from the thread that makes them to the thread that sends them: a
// queue of the printer's bytes that holds at most a few megabytes, so that the first label
// reaches the printer while later ones are still being made and a long run needs no more
// memory than a short one. The maker waits while the queue is full; the sender waits while it
// is empty. Either side may stop the other: the sender by closing (it failed, or was
// cancelled), the maker by finishing.
//
// Beside the bytes, a ledger of where each label's commands end, so that the bytes a printer
// took can be told as labels while the run is still being made. It keeps the labels the
// printer may still be asked about: those past the bytes it took, and the last formats it can
// hold.

namespace labels {

class LabelPipe
{
public:
    explicit LabelPipe(qsizetype capacityBytes = 4 * 1024 * 1024) : m_capacity(capacityBytes) {}

    /// Maker: adds @p piece, whose commands end @p labels labels (copies included; 0 for bytes
    /// that end none). Waits while the queue is full, calling @p waiting about every 100 ms.
    /// False when the sender has closed the pipe: nothing more will be sent.
    bool push(QByteArray piece, int labels, const std::function<void()> &waiting = {});
    /// Maker: every piece has been pushed.
    void finish();
    /// Sender: the next piece, waiting for it; false once the maker finished and every piece
    /// was taken, or the pipe was closed.
    bool pop(QByteArray *piece);
    /// Sender: takes no more pieces; the maker's next push returns false.
    void close();
    bool closed() const;

    /// The labels whose commands end within the first @p bytes of the document.
    int labelsWithin(qint64 bytes) const;
    /// The labels of the last @p formats pieces that end labels.
    int labelsOfLast(int formats) const;
    /// Every label pushed so far, and every byte.
    int labels() const;
    qint64 bytes() const;
    /// Forgets the ledger's entries up to @p bytes taken, but for the last @p keep.
    void settle(qint64 bytes, int keep = 1000);

private:
    const qsizetype m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    qsizetype m_queued = 0;
    bool m_finished = false;
    bool m_closed = false;
    /// Where each label's commands end, and the labels up to there.
    std::deque<std::pair<qint64, int>> m_ends;
    qint64 m_bytes = 0;
    int m_labels = 0;
    int m_settledLabels = 0;  ///< the labels of the entries forgotten
};

} // namespace labels
