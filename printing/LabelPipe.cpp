/*
 * Hands pieces of bytes from one thread to another through a bounded queue, and keeps a ledger
 * that turns byte counts into label counts. One mutex guards the changing state and one condition
 * variable wakes both sides, so each wait rechecks its condition in a loop. Popping and closing
 * leave the ledger alone, so the counts can still be asked afterwards.
 */
#include "printing/LabelPipe.h"

#include <algorithm>
#include <chrono>

namespace labels {

bool LabelPipe::push(QByteArray piece, int labels, const std::function<void()> &waiting)
{
    std::unique_lock lock(m_mutex);
    // An empty queue takes a piece of any size; otherwise one larger than the capacity would wait
    // for ever.
    while (!m_closed && m_queued > 0 && m_queued + piece.size() > m_capacity) {
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
        if (waiting && !m_closed) {
            // The callback runs unlocked, so it may call the pipe's own methods, even close,
            // without a deadlock.
            lock.unlock();
            waiting();
            lock.lock();
        }
    }
    if (m_closed)
        return false;
    m_bytes += piece.size();
    m_queued += piece.size();
    if (labels > 0) {
        m_labels += labels;
        m_ends.emplace_back(m_bytes, m_labels);
    }
    m_queue.push_back(std::move(piece));
    m_changed.notify_all();
    return true;
}

void LabelPipe::finish()
{
    std::unique_lock lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

bool LabelPipe::pop(QByteArray *piece)
{
    std::unique_lock lock(m_mutex);
    while (!m_closed && m_queue.empty() && !m_finished)
        m_changed.wait(lock);
    if (m_closed || m_queue.empty())
        return false;
    *piece = std::move(m_queue.front());
    m_queue.pop_front();
    m_queued -= piece->size();
    m_changed.notify_all();
    return true;
}

void LabelPipe::close()
{
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_queue.clear();
    m_queued = 0;
    m_changed.notify_all();
}

bool LabelPipe::closed() const
{
    std::unique_lock lock(m_mutex);
    return m_closed;
}

int LabelPipe::labelsWithin(qint64 bytes) const
{
    std::unique_lock lock(m_mutex);
    // The entries are in the order of their ends: the last one within the bytes counts.
    const auto after = std::upper_bound(m_ends.begin(), m_ends.end(), bytes,
                                        [](qint64 taken, const std::pair<qint64, int> &end) { return taken < end.first; });
    // With the ends (100, 1) and (250, 3), 249 bytes give 1 label and 250 give 3.
    return after == m_ends.begin() ? m_settledLabels : std::prev(after)->second;
}

int LabelPipe::labelsOfLast(int formats) const
{
    std::unique_lock lock(m_mutex);
    if (formats <= 0)
        return 0;
    if (size_t(formats) >= m_ends.size())
        return m_labels - (size_t(formats) == m_ends.size() ? m_settledLabels : 0);
    // With the running totals 1, 3 and 4, the last 2 formats hold 4 − 1 = 3 labels.
    return m_labels - m_ends[m_ends.size() - 1 - size_t(formats)].second;
}

int LabelPipe::labels() const
{
    std::unique_lock lock(m_mutex);
    return m_labels;
}

qint64 LabelPipe::bytes() const
{
    std::unique_lock lock(m_mutex);
    return m_bytes;
}

void LabelPipe::settle(qint64 bytes, int keep)
{
    std::unique_lock lock(m_mutex);
    // At least one entry stays, whatever keep says.
    while (m_ends.size() > size_t(std::max(keep, 1)) && m_ends.front().first <= bytes) {
        m_settledLabels = m_ends.front().second;
        m_ends.pop_front();
    }
}

} // namespace labels
