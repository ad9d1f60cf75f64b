#pragma once

#include "Export/ExportCancelToken.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// One export running on its own worker thread: the job owns that thread, the export's
// cancel token and an identity that tells its hand-backs apart from those of any other
// job. Progress and the outcome are handed back with queued calls to `context`'s thread
// (the main thread), in the order they happened, every progress value before the outcome;
// none arrives once `context` is gone. `context` must outlive the job.
//
// A job lives on the main thread. Destroying it cancels the export and waits for its
// thread, so that the export has removed its partial file and nothing outlives its owner.
class ExportJob {
public:
    // The engine runs one export; the real one by default, a stand-in in tests.
    using Engine = std::function<QString(
        const ExportRequest&, const ExportManager::IsCancelled&, const ExportManager::OnProgress&)>;
    static Engine realEngine();

    struct Outcome {
        bool succeeded = false;
        QString outputPath; // the file written, when it succeeded
        QString errorText; // the error's description ("Export failed: ..."), when it failed
    };
    struct Listener {
        std::function<void(uint64_t job, double progress)> progress;
        std::function<void(uint64_t job, const Outcome& outcome)> finished;
    };

    // Starts the export on a new thread. Throws std::system_error when no thread can start.
    ExportJob(ExportRequest request, QObject* context, Listener listener, Engine engine = realEngine());
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    uint64_t id() const { return m_id; }
    // Asks the export to stop; it notices within milliseconds. Never undone.
    void cancel() { m_token->cancel(); }
    bool cancelled() const { return m_token->cancelled(); }
    // Waits until the export has ended (main thread).
    void wait();

    // Cancels every job of the process and waits for each: at quit, before the objects
    // the jobs report to go away. Main thread.
    static void cancelAndWaitForAll();

private:
    const uint64_t m_id;
    const std::shared_ptr<ExportCancelToken> m_token;
    std::thread m_thread;
};
