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
    for (Entry& entry : stopAll())
        entry.thread.join();
}

size_t ThreadKeeper::stopAndJoinAll(std::chrono::steady_clock::time_point deadline)
{
    std::vector<Entry> entries = stopAll();
    // A thread says it has ended by a flag alone: looked at every millisecond, as the
    // process's exit does (Threads::waitAtExitForOtherThreads). Each is joined as it ends,
    // so that the deadline finds only those left to let go.
    size_t left = entries.size();
    for (;;) {
        for (Entry& entry : entries) {
            if (entry.thread.joinable() && entry.ended->load()) {
                entry.thread.join();
                --left;
            }
        }
        if (left == 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (Entry& entry : entries)
        if (entry.thread.joinable())
            entry.thread.detach();
    return left;
}

std::vector<ThreadKeeper::Entry> ThreadKeeper::stopAll()
{
    std::vector<Entry> entries;
    {
        const std::lock_guard lock(m_mutex);
        entries.swap(m_entries);
    }
    for (Entry& entry : entries)
        if (entry.stop)
            entry.stop();
    return entries;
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
