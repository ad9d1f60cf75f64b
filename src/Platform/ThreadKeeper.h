#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads that outlive whoever started them. Each is kept until it says it has ended, and
// joined at the keeper's next use (an ended thread has nothing left to do but return);
// only stopAndJoinAll() waits for running ones, for as long as they take or until a
// deadline. Any thread.
class ThreadKeeper {
public:
    ThreadKeeper() = default;
    ThreadKeeper(const ThreadKeeper&) = delete;
    ThreadKeeper& operator=(const ThreadKeeper&) = delete;
    // Last resort for a program that did not wait at its exit: a thread left joinable
    // would end the process.
    ~ThreadKeeper() { stopAndJoinAll(); }

    // Keeps `thread`, which sets `ended` as its last step; `stop`, if any, asks it to end
    // and is called by stopAndJoinAll() before it waits.
    void keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended, std::function<void()> stop = {});

    // How many kept threads have not ended yet.
    size_t running();

    // Asks every kept thread to stop, then waits until each has ended.
    void stopAndJoinAll();
    // The same, waiting until `deadline` at most: each is joined as it ends, and those not
    // joined by then are let go (detached) to end on their own, counted in the answer. What
    // they still touch must outlive them.
    size_t stopAndJoinAll(std::chrono::steady_clock::time_point deadline);

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<const std::atomic<bool>> ended;
        std::function<void()> stop;
    };

    // Takes every kept thread out of the keeper, each asked to stop.
    std::vector<Entry> stopAll();
    // Joins the threads that have ended (quick: they only return); under the lock.
    void joinEnded();

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
