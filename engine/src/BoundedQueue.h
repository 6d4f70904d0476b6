#pragma once

// A blocking queue of limited length between two pipeline stages (one producing thread,
// one consuming thread). The producer waits
// while it is full and the consumer while it is empty (condition variables, no polling),
// so the slower stage sets the pace and memory stays bounded.
//
// A side that had to wait is woken only once there is a batch of work for it (the queue
// half empty for the producer, a quarter full for the consumer, or the end): waking a
// thread for every single item would cost two thread switches per frame.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace moraengine {

template <typename T>
class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity)
        : m_capacity(std::max<std::size_t>(capacity, 1)),
          m_resumeProducerAt(m_capacity / 2),
          m_resumeConsumerAt(std::max<std::size_t>(m_capacity / 4, 1))
    {
    }

    // False when the queue was aborted; the item is dropped then.
    bool push(T item)
    {
        std::unique_lock lock(m_mutex);
        if (!m_aborted && m_items.size() >= m_capacity) {
            m_producerWaiting = true;
            m_notFull.wait(lock, [&] { return m_aborted || m_items.size() <= m_resumeProducerAt; });
            m_producerWaiting = false;
        }
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
        if (m_consumerWaiting && m_items.size() >= m_resumeConsumerAt)
            m_notEmpty.notify_one();
        return true;
    }

    // Empty when the queue is finished (closed and drained) or aborted.
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        if (!m_aborted && !m_closed && m_items.empty()) {
            m_consumerWaiting = true;
            m_notEmpty.wait(lock, [&] { return m_aborted || m_closed || m_items.size() >= m_resumeConsumerAt; });
            m_consumerWaiting = false;
        }
        if (m_aborted || m_items.empty())
            return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        if (m_producerWaiting && m_items.size() <= m_resumeProducerAt)
            m_notFull.notify_one();
        return item;
    }

    // The producer is done: the consumer gets the rest, then the end.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notEmpty.notify_all();
    }

    // Both sides give up at once; queued items are dropped.
    void abort()
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
        m_items.clear();
        m_notEmpty.notify_all();
        m_notFull.notify_all();
    }

private:
    const std::size_t m_capacity;
    const std::size_t m_resumeProducerAt;
    const std::size_t m_resumeConsumerAt;
    std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<T> m_items;
    bool m_producerWaiting = false;
    bool m_consumerWaiting = false;
    bool m_closed = false;
    bool m_aborted = false;
};

} // namespace moraengine
