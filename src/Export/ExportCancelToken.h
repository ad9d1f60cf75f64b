#pragma once

#include <atomic>
#include <functional>
#include <utility>

// The flag by which the caller asks its running export to stop, and the point after which
// it can no longer: the export claims its file before it puts it in place. Cancelling and
// claiming decide against each other in one step, so an export that is cancelled before
// it claims its file leaves none, and a cancel that comes after the claim says so.
//
// Written on one thread (the main thread) and read on the export's worker; lock-free. A
// token may also follow an outside stop it is given (a caught signal): it counts as
// cancelled from the first look that sees that stop, claims included. Never set back: a
// new export gets a new token.
class ExportCancelToken {
public:
    explicit ExportCancelToken(std::function<bool()> outsideStop = {})
        : m_outsideStop(std::move(outsideStop))
    {
    }

    // Asks the export to stop. False when it comes too late: the file was claimed first.
    bool cancel() noexcept { return settle(State::cancelled) == State::cancelled; }
    bool cancelled() const { return look() == State::cancelled; }

    // The export's last step, before it puts its finished file in place. False when it was
    // cancelled first: the file must then be removed.
    bool claimFile()
    {
        look();
        return settle(State::claimed) == State::claimed;
    }
    bool claimed() const { return look() == State::claimed; }

private:
    enum class State { running, cancelled, claimed };

    // Moves a running token to `to`; the state it then has, whoever set it.
    State settle(State to) const noexcept
    {
        State expected = State::running;
        return m_state.compare_exchange_strong(expected, to) ? to : expected;
    }
    State look() const
    {
        const State state = m_state.load();
        if (state == State::running && m_outsideStop && m_outsideStop())
            return settle(State::cancelled);
        return state;
    }

    const std::function<bool()> m_outsideStop;
    mutable std::atomic<State> m_state { State::running };
    static_assert(std::atomic<State>::is_always_lock_free);
};
