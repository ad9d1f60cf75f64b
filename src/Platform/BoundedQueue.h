#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

// A queue between two threads that holds at most `capacity` items and, when given a cost
// per item, at most `byteCapacity` bytes of them: the producer waits when it is full, so a
// fast stage cannot run ahead of a slow one without limit, however large the items. An
// item larger than the byte capacity still passes, alone. Closing wakes both sides; a
// closed queue refuses new items and hands out what it still holds.
template <typename T> class BoundedQueue {
public:
    using Cost = std::function<size_t(const T&)>;

    explicit BoundedQueue(
        size_t capacity, size_t byteCapacity = std::numeric_limits<size_t>::max(), Cost cost = nullptr)
        : m_capacity(capacity)
        , m_byteCapacity(byteCapacity)
        , m_cost(std::move(cost))
    {
    }

    // False when the queue was closed (the item is dropped).
    bool push(T item)
    {
        const size_t bytes = m_cost ? m_cost(item) : 0;
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [&] { return m_closed || (m_items.size() < m_capacity && fits(bytes)); });
        if (m_closed)
            return false;
        m_items.push_back({ std::move(item), bytes });
        m_bytes += bytes;
        m_notEmpty.notify_one();
        return true;
    }

    // The next item, waiting as long as it takes; none once the queue is closed and empty.
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait(lock, [&] { return m_closed || !m_items.empty(); });
        return take();
    }

    // The same, waiting at most `timeout`: none also when the time ran out (drained()
    // tells the two apart).
    std::optional<T> pop(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait_for(lock, timeout, [&] { return m_closed || !m_items.empty(); });
        return take();
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notEmpty.notify_all();
        m_notFull.notify_all();
    }

    bool drained() const
    {
        std::lock_guard lock(m_mutex);
        return m_closed && m_items.empty();
    }

private:
    struct Entry {
        T item;
        size_t bytes;
    };

    // With the lock held.
    bool fits(size_t bytes) const
    {
        return m_items.empty() || (m_bytes <= m_byteCapacity && bytes <= m_byteCapacity - m_bytes);
    }

    std::optional<T> take()
    {
        if (m_items.empty())
            return std::nullopt;
        Entry entry = std::move(m_items.front());
        m_items.pop_front();
        m_bytes -= entry.bytes;
        // The room one item leaves may take more than one smaller one.
        m_notFull.notify_all();
        return std::move(entry.item);
    }

    const size_t m_capacity;
    const size_t m_byteCapacity;
    const Cost m_cost;
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty, m_notFull;
    std::deque<Entry> m_items;
    size_t m_bytes = 0;
    bool m_closed = false;
};
