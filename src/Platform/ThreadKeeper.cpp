#include "Platform/ThreadKeeper.h"

void ThreadKeeper::keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended, std::function<void()> stop)
{
    const std::lock_guard lock(m_mutex);
    joinEnded();
    try {
        m_entries.reserve(m_entries.size() + 1); // so that the push below cannot fail
    } catch (...) {
        // No room to keep it: wait for it here rather than leave it joinable.
        if (stop)
            stop();
        thread.join();
        throw;
    }
    m_entries.push_back({ std::move(thread), std::move(ended), std::move(stop) });
}

size_t ThreadKeeper::running()
{
    const std::lock_guard lock(m_mutex);
    joinEnded();
    return m_entries.size();
}

void ThreadKeeper::stopAndJoinAll()
{
    std::vector<Entry> entries;
    {
        const std::lock_guard lock(m_mutex);
        entries.swap(m_entries);
    }
    for (Entry& entry : entries)
        if (entry.stop)
            entry.stop();
    for (Entry& entry : entries)
        entry.thread.join();
}

void ThreadKeeper::joinEnded()
{
    std::erase_if(m_entries, [](Entry& entry) {
        if (!entry.ended->load())
            return false;
        entry.thread.join();
        return true;
    });
}
