#include "Export/ExportJob.h"

#include "Export/ExportError.h"
#include "Platform/ThreadKeeper.h"
#include "Platform/Threads.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

struct ExportJob::Shared {
    ExportCancelToken token;
    // Where hand-backs go; null once the job is gone. Written on the main thread only,
    // under the mutex, which the worker holds while it posts.
    std::mutex mutex;
    QObject* context = nullptr;
    // The thread's last step: nothing of the export is left on it.
    std::atomic<bool> ended { false };
};

namespace {

std::atomic<uint64_t> nextJobID { 1 };

// The process's owner of export threads: every thread from its start until it has ended,
// whether or not its job still exists.
ThreadKeeper& exportThreads()
{
    static ThreadKeeper threads;
    return threads;
}

} // namespace

ExportJob::Engine ExportJob::realEngine()
{
    return [](const ExportRequest& request, ExportCancelToken& cancel, const ExportManager::OnProgress& onProgress) {
        return ExportManager().exportVideo(request, cancel, onProgress);
    };
}

ExportJob::ExportJob(ExportRequest request, QObject* context, Listener listener, Engine engine)
    : m_id(nextJobID++)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->context = context;
    struct Work {
        ExportRequest request;
        Listener handlers;
        Engine engine;
    };
    auto work = std::make_unique<Work>(Work { std::move(request), std::move(listener), std::move(engine) });
    // The thread holds the shared state and its own copies, never the job.
    std::thread thread = Threads::start([id = m_id, shared = m_shared, work = std::move(work)]() mutable {
        const auto handlers = std::make_shared<const Listener>(std::move(work->handlers));
        const auto post = [&shared](std::function<void()> call) {
            std::lock_guard lock(shared->mutex);
            if (!shared->context)
                return;
            // Dropped by Qt if the context goes before it runs; skipped if the job does.
            QMetaObject::invokeMethod(
                shared->context,
                [shared, call = std::move(call)] {
                    if (shared->context)
                        call();
                },
                Qt::QueuedConnection);
        };
        Outcome outcome;
        try {
            outcome.outputPath = work->engine(work->request, shared->token,
                [&](double progress) { post([handlers, id, progress] { handlers->progress(id, progress); }); });
            outcome.succeeded = true;
        } catch (const ExportCancelled& cancelled) {
            outcome.errorText = QString::fromUtf8(cancelled.what());
        } catch (...) {
            // Any failure at all, memory or a library's included, is an "Export failed" text.
            const ExportError error = ExportError::from(std::current_exception());
            outcome.errorText = error.errorDescription();
            outcome.errorCause = error.cause();
        }
        try {
            post([handlers, id, outcome] { handlers->finished(id, outcome); });
        } catch (...) {
            // Out of memory even for the hand-back: the thread ends, not the program.
        }
        work.reset();
        shared->ended = true;
    });
    exportThreads().keep(std::move(thread), std::shared_ptr<const std::atomic<bool>>(m_shared, &m_shared->ended),
        [shared = m_shared] { shared->token.cancel(); });
}

ExportJob::~ExportJob()
{
    m_shared->token.cancel();
    std::lock_guard lock(m_shared->mutex);
    m_shared->context = nullptr;
}

bool ExportJob::cancel()
{
    return m_shared->token.cancel();
}

bool ExportJob::cancelled() const
{
    return m_shared->token.cancelled();
}

size_t ExportJob::running()
{
    return exportThreads().running();
}

void ExportJob::cancelAndWaitForAll()
{
    exportThreads().stopAndJoinAll();
}
