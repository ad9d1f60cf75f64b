#pragma once

#include "Export/ExportCancelToken.h"
#include "Export/ExportManager.h"
#include "Export/ExportRequest.h"
#include "Models/MediaCause.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// One export running on its own worker thread, with the export's cancel token and an
// identity that tells its hand-backs apart from those of any other job. Progress and the
// outcome are handed back with queued calls to `context`'s thread (the main thread), in the
// order they happened, every progress value before the outcome; none arrives once the job
// or `context` is gone.
//
// The job is the screen's handle on the export; the export's thread belongs to the
// process. Dropping the job cancels the export and returns at once: the main thread never
// waits for a running export. The process keeps every export thread until it has ended
// (its partial file removed); only the exit path waits for them, in cancelAndWaitForAll().
class ExportJob {
public:
    // The engine runs one export; the real one by default, a stand-in in tests.
    using Engine = std::function<QString(const ExportRequest&, ExportCancelToken&, const ExportManager::OnProgress&)>;
    static Engine realEngine();

    struct Outcome {
        bool succeeded = false;
        QString outputPath; // the file written, when it succeeded
        QString errorText; // the error's description ("Export failed: ..."), when it failed
        // Why, in words shown beside the text, where the source cannot be opened.
        std::optional<MediaCause> errorCause;
    };
    struct Listener {
        std::function<void(uint64_t job, double progress)> progress;
        std::function<void(uint64_t job, const Outcome& outcome)> finished;
    };

    // Starts the export on a new thread. Throws std::system_error when no thread can start.
    ExportJob(ExportRequest request, QObject* context, Listener listener, Engine engine = realEngine());
    // Cancels the export and stops its hand-backs; never waits for it.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    uint64_t id() const { return m_id; }
    // Asks the export to stop; it notices within milliseconds. Never undone. False when it
    // came too late: the export had already claimed its finished file, whose outcome
    // follows.
    bool cancel();
    bool cancelled() const;

    // Export threads that have not yet ended, of every job, dropped ones included.
    static size_t running();
    // Cancels every export of the process and waits until each has ended: at quit, before
    // the objects the jobs report to go away. Main thread.
    static void cancelAndWaitForAll();

    struct Shared; // what the job and its thread share

private:
    const uint64_t m_id;
    const std::shared_ptr<Shared> m_shared;
};
