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
// (with a path or a failure) or, unless told to ignore it, until it is cancelled.
class ScriptedEngine {
public:
    using Ending = std::function<QString()>;

    ExportJob::Engine engine()
    {
        return [this](const ExportRequest& request, const ExportManager::IsCancelled& isCancelled,
                   const ExportManager::OnProgress& onProgress) -> QString {
            int run;
            {
                std::lock_guard lock(m_mutex);
                run = m_started++;
                m_requests.push_back(request);
            }
            onProgress(0.25);
            std::unique_lock lock(m_mutex);
            for (;;) {
                if (const auto found = m_endings.find(run); found != m_endings.end()) {
                    const Ending ending = found->second;
                    lock.unlock();
                    onProgress(0.9);
                    return finish(ending);
                }
                if (!m_deaf.count(run) && isCancelled()) {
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
    // Run `run` does not notice a cancellation (an export that was past its last check).
    void ignoreCancel(int run)
    {
        std::lock_guard lock(m_mutex);
        m_deaf.insert(run);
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
    QString finish(const Ending& ending)
    {
        struct Count {
            ScriptedEngine& e;
            ~Count()
            {
                std::lock_guard lock(e.m_mutex);
                ++e.m_ended;
            }
        } count { *this };
        return ending();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_started = 0;
    int m_ended = 0;
    std::map<int, Ending> m_endings;
    std::set<int> m_deaf;
    std::vector<ExportRequest> m_requests;
};
