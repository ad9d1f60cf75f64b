#pragma once

#include "Platform/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// The stopped workers' threads, all players' together.
namespace PlayerWorkers {

// How long the application's end waits for them in all.
constexpr std::chrono::milliseconds kEndWait { 1000 };

// Waits until every stopped worker's thread has ended, for kEndWait at most; runs by itself
// when the QCoreApplication is destroyed. A thread still running then (one waiting for a
// decoder to finish its frames on a busy machine) is let go: it only releases its own
// objects and libraries' (no object of static lifetime: it may run on while they are
// destroyed), and the process's exit waits for it a while longer
// (Threads::waitAtExitForOtherThreads). Whether none was let go.
bool waitForStopped();

// Keeps a stopped worker's thread, which sets `ended` as its last step; see PlayerWorker.
void keep(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended);

} // namespace PlayerWorkers

// The thread of one of a player's workers (an mpv session, the paused picture's reader), with
// the rules of its life, the same for each. The thread holds its owner while it works, so that
// neither waits for the other to go; the owner's stop() returns at once: the thread is told,
// and kept with the other stopped ones until it ends (PlayerWorkers::waitForStopped()). `Sink`
// holds the owner's callbacks, called with post(): only while not stopped, so after stop()
// never again. The state the owner shares with its thread lives under lock(), and notify()
// wakes the waits on it. Safe from any thread.
template <typename Sink> class PlayerWorker {
public:
    using Lock = std::unique_lock<std::mutex>;

    explicit PlayerWorker(Sink sink)
        : m_sink(std::move(sink))
    {
    }
    ~PlayerWorker()
    {
        // Only a worker never stopped still holds its thread: the owner goes on it.
        if (m_thread.joinable())
            m_thread.detach();
    }
    PlayerWorker(const PlayerWorker&) = delete;
    PlayerWorker& operator=(const PlayerWorker&) = delete;

    // Starts the thread: it runs `work` on `owner`, then lets go of it, before it ends.
    template <typename Owner> void start(std::shared_ptr<Owner> owner, void (Owner::*work)())
    {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        m_ended = ended;
        m_thread = Threads::start([owner = std::move(owner), work, ended]() mutable {
            ((*owner).*work)();
            owner.reset(); // the last owner may be this thread
            ended->store(true);
        });
    }

    // Tells the thread to stop and lets go of the sink; returns at once.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_sink = {};
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            PlayerWorkers::keep(std::move(m_thread), std::move(m_ended));
    }

    Lock lock() { return Lock(m_mutex); }
    void notify() { m_changed.notify_all(); }
    std::condition_variable& changed() { return m_changed; }
    // Whether stop() came; `held` is lock().
    bool stopped(const Lock& held) const
    {
        (void)held;
        return m_stopping;
    }
    bool stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopping;
    }
    // Waits with `held` until `ready` answers true or stop() comes: false once it has.
    template <typename Ready> bool wait(Lock& held, Ready ready)
    {
        m_changed.wait(held, [&] { return m_stopping || ready(); });
        return !m_stopping;
    }
    // Calls `call` with the sink, under the lock, unless stopped.
    template <typename Call> void post(Call call)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopping)
            call(m_sink);
    }

private:
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_ended;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    Sink m_sink;
};
