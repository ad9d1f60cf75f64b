#pragma once

#include <atomic>

// The flag by which the caller asks its running export to stop, and the point after which
// it can no longer: the export claims its file before it puts it in place. Cancelling and
// claiming decide against each other in one step, so an export that is cancelled before
// it claims its file leaves none, and a cancel that comes after the claim says so.
//
// Written on one thread (the main thread, or a signal handler) and read on the export's
// worker; lock-free, so a signal handler may cancel. Never set back: a new export gets a
// new token.
class ExportCancelToken {
public:
    // Asks the export to stop. False when it comes too late: the file was claimed first.
    bool cancel() noexcept
    {
        State expected = State::running;
        return m_state.compare_exchange_strong(expected, State::cancelled) || expected == State::cancelled;
    }
    bool cancelled() const noexcept { return m_state.load() == State::cancelled; }

    // The export's last step, before it puts its finished file in place. False when it was
    // cancelled first: the file must then be removed.
    bool claimFile() noexcept
    {
        State expected = State::running;
        return m_state.compare_exchange_strong(expected, State::claimed) || expected == State::claimed;
    }
    bool claimed() const noexcept { return m_state.load() == State::claimed; }

private:
    enum class State { running, cancelled, claimed };
    std::atomic<State> m_state { State::running };
    static_assert(std::atomic<State>::is_always_lock_free);
};
