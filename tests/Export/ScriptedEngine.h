#pragma once

#include "Export/ExportError.h"
#include "Export/ExportJob.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// An engine the test steers. Each run reports 0.25, then waits until the test ends it
// (with a path or a failure) or, unless told to ignore it, until it is cancelled. As the
// real engine does, a run that ends with a path first claims its file, and is cancelled
// instead when it was cancelled before. A run nobody ends gives up after a minute (a guard
// against a hang, not a behaviour to test).
class ScriptedEngine {
public:
    using Ending = std::function<QString()>;

    ExportJob::Engine engine()
    {
        return [this](const ExportRequest& request, ExportCancelToken& cancel,
                   const ExportManager::OnProgress& onProgress) -> QString {
            int run;
            {
                std::lock_guard lock(m_mutex);
                run = m_started++;
                m_requests.push_back(request);
            }
            onProgress(0.25);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (const auto found = m_endings.find(run); found != m_endings.end()) {
                    const Ending ending = found->second;
                    lock.unlock();
                    onProgress(0.9);
                    return finish(ending, cancel);
                }
                if (m_claiming.count(run) && cancel.claimFile())
                    m_claimed.insert(run);
                if ((!m_deaf.count(run) && cancel.cancelled()) || std::chrono::steady_clock::now() > giveUp) {
                    ++m_ended;
                    throw ExportCancelled();
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(1));
            }
        };
    }

    void end(int run, Ending ending)
    {
        std::lock_guard lock(m_mutex);
        m_endings[run] = std::move(ending);
        m_wake.notify_all();
    }
    // Run `run` does not notice a cancellation while it waits (an export busy with one long
    // step); only the test ends it.
    void ignoreCancel(int run)
    {
        std::lock_guard lock(m_mutex);
        m_deaf.insert(run);
    }
    // Run `run` claims its file now, as an export about to put its finished file in place,
    // then waits for its ending; a cancel after that comes too late.
    void claimFile(int run)
    {
        std::lock_guard lock(m_mutex);
        m_claiming.insert(run);
        m_wake.notify_all();
    }
    bool claimed(int run) const
    {
        std::lock_guard lock(m_mutex);
        return m_claimed.count(run) > 0;
    }
    int ended() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    // What each run was asked to export, in order of starting.
    std::vector<ExportRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    QString finish(const Ending& ending, ExportCancelToken& cancel)
    {
        struct Count {
            ScriptedEngine& e;
            ~Count()
            {
                std::lock_guard lock(e.m_mutex);
                ++e.m_ended;
            }
        } count { *this };
        QString written = ending();
        if (!cancel.claimFile())
            throw ExportCancelled();
        return written;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_started = 0;
    int m_ended = 0;
    std::map<int, Ending> m_endings;
    std::set<int> m_deaf;
    std::set<int> m_claiming, m_claimed;
    std::vector<ExportRequest> m_requests;
};
