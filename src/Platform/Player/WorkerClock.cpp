/*
 * Backs WorkerClock with the real steady clock; steady() makes a new instance on every call.
 */
#include "Platform/Player/WorkerClock.h"

namespace {

class SteadyClock final : public WorkerClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    void wait(std::unique_lock<std::mutex>& held, std::condition_variable& changed, std::optional<TimePoint> until,
        const std::function<bool()>& ready) override
    {
        // Without a deadline only `ready` ends the wait, and both forms check it again after
        // spurious wake-ups.
        if (until)
            changed.wait_until(held, *until, ready);
        else
            changed.wait(held, ready);
    }
};

} // namespace

std::shared_ptr<WorkerClock> WorkerClock::steady()
{
    return std::make_shared<SteadyClock>();
}
