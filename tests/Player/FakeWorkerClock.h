#pragma once

#include "EventLoop.h"

#include "Platform/Player/WorkerClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// A worker's clock that only a test moves, and that tells the test when the worker waits and
// until when: a worker's rules of time are then tried without the time passing.
class FakeWorkerClock : public WorkerClock {
public:
    // Where the clock starts: any time will do.
    static constexpr TimePoint kStart = TimePoint(std::chrono::hours(1));

    TimePoint now() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }

    void wait(std::unique_lock<std::mutex>& held, std::condition_variable& changed, std::optional<TimePoint> until,
        const std::function<bool()>& ready) override
    {
        const auto due = [&] { return until && now() >= *until; };
        if (ready() || due())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_waiter = Waiter { held.mutex(), &changed, until, ++m_waits };
        }
        m_waited.notify_all();
        while (!ready() && !due())
            changed.wait(held);
        const std::lock_guard lock(m_mutex);
        m_waiter.reset();
    }

    // Moves the clock on by `by`, waking the worker's wait.
    void advance(std::chrono::steady_clock::duration by)
    {
        std::optional<Waiter> waiter;
        {
            const std::lock_guard lock(m_mutex);
            m_now += by;
            waiter = m_waiter;
        }
        if (!waiter)
            return;
        // Taken once, so that a waiter that has just looked at the time is waiting now.
        {
            const std::lock_guard lock(*waiter->mutex);
        }
        waiter->changed->notify_all();
    }
    void advanceTo(TimePoint time) { advance(time - now()); }

    // Waits until the worker waits, in a wait begun since the last one this told of: until
    // when (none: until something changes). None also after kHang, with a failure.
    std::optional<TimePoint> nextWait()
    {
        std::unique_lock lock(m_mutex);
        if (!m_waited.wait_for(lock, kHang, [&] { return m_waiter && m_waiter->number > m_told; })) {
            ADD_FAILURE() << "the worker never waited";
            return std::nullopt;
        }
        m_told = m_waiter->number;
        return m_waiter->until;
    }

private:
    struct Waiter {
        std::mutex* mutex;
        std::condition_variable* changed;
        std::optional<TimePoint> until;
        int number;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_waited;
    TimePoint m_now = kStart;
    std::optional<Waiter> m_waiter;
    int m_waits = 0;
    int m_told = 0;
};
