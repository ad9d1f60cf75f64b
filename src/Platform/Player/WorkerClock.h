#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The time a player's worker keeps its rules by, and its waits: the steady clock, or one a
// test moves by hand, so that no rule depends on the machine's speed there. Safe from any
// thread.
class WorkerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WorkerClock() = default;

    virtual TimePoint now() const = 0;
    // Waits on `changed` with `held` until `ready` answers true or, when `until` is given, the
    // clock reaches it. `ready` is asked with `held` locked.
    virtual void wait(std::unique_lock<std::mutex>& held, std::condition_variable& changed,
        std::optional<TimePoint> until, const std::function<bool()>& ready)
        = 0;

    // The steady clock.
    static std::shared_ptr<WorkerClock> steady();
};
