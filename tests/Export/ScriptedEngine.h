#pragma once

#include "Export/ExportError.h"
#include "Export/ExportJob.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// An engine the test steers. Each run reports 0.25, then waits until the test ends it
// (with a path or a failure) or, unless told to ignore it, until it is cancelled. As the
// real engine does, a run that ends with a path first claims its file, and is cancelled
// instead when it was cancelled before. A run sets itself no time limit: a test that waits
// for it too long fails in the suite's hang guard (EventLoop.h), which says what it waited
// for. A run still waiting when the test lets go of the engine ends then, cancelled.
class ScriptedEngine {
public:
    using Ending = std::function<QString()>;

    ScriptedEngine() = default;
    ScriptedEngine(const ScriptedEngine&) = delete;
    ScriptedEngine& operator=(const ScriptedEngine&) = delete;
    ~ScriptedEngine()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
        m_state->wake.notify_all();
    }

    // Runs share the state with the engine, not the engine itself: one may still be on its
    // way out when the test is over.
    ExportJob::Engine engine()
    {
        return [state = m_state](const ExportRequest& request, ExportCancelToken& cancel,
                   const ExportManager::OnProgress& onProgress) -> QString {
            int run;
            {
                std::lock_guard lock(state->mutex);
                run = state->started++;
                state->requests.push_back(request);
            }
            onProgress(0.25);
            std::unique_lock lock(state->mutex);
            for (;;) {
                if (const auto found = state->endings.find(run); found != state->endings.end()) {
                    const Ending ending = found->second;
                    lock.unlock();
                    onProgress(0.9);
                    return finish(*state, ending, cancel);
                }
                if (state->claiming.count(run) && cancel.claimFile())
                    state->claimed.insert(run);
                if ((!state->deaf.count(run) && cancel.cancelled()) || state->closed) {
                    ++state->ended;
                    throw ExportCancelled();
                }
                // The cancel token has no wake-up of its own: it is looked at every millisecond.
                state->wake.wait_for(lock, std::chrono::milliseconds(1));
            }
        };
    }

    void end(int run, Ending ending)
    {
        std::lock_guard lock(m_state->mutex);
        m_state->endings[run] = std::move(ending);
        m_state->wake.notify_all();
    }
    // Run `run` does not notice a cancellation while it waits (an export busy with one long
    // step); only the test ends it.
    void ignoreCancel(int run)
    {
        std::lock_guard lock(m_state->mutex);
        m_state->deaf.insert(run);
    }
    // Run `run` claims its file now, as an export about to put its finished file in place,
    // then waits for its ending; a cancel after that comes too late.
    void claimFile(int run)
    {
        std::lock_guard lock(m_state->mutex);
        m_state->claiming.insert(run);
        m_state->wake.notify_all();
    }
    bool claimed(int run) const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->claimed.count(run) > 0;
    }
    int ended() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->ended;
    }
    // What each run was asked to export, in order of starting.
    std::vector<ExportRequest> requests() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->requests;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool closed = false; // the test let go of the engine
        int started = 0;
        int ended = 0;
        std::map<int, Ending> endings;
        std::set<int> deaf;
        std::set<int> claiming, claimed;
        std::vector<ExportRequest> requests;
    };

    static QString finish(State& state, const Ending& ending, ExportCancelToken& cancel)
    {
        struct Count {
            State& s;
            ~Count()
            {
                std::lock_guard lock(s.mutex);
                ++s.ended;
            }
        } count { state };
        QString written = ending();
        if (!cancel.claimFile())
            throw ExportCancelled();
        return written;
    }

    const std::shared_ptr<State> m_state = std::make_shared<State>();
};
