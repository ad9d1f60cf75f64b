#include "Export/ExportJob.h"

#include "Export/ExportError.h"
#include "Platform/Threads.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::atomic<uint64_t> nextJobID { 1 };

// Every job alive, so that quitting can stop them all.
std::mutex& jobsMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<ExportJob*>& liveJobs()
{
    static std::vector<ExportJob*> jobs;
    return jobs;
}

} // namespace

ExportJob::Engine ExportJob::realEngine()
{
    return [](const ExportRequest& request, const ExportManager::IsCancelled& isCancelled,
               const ExportManager::OnProgress& onProgress) {
        return ExportManager().exportVideo(request, isCancelled, onProgress);
    };
}

ExportJob::ExportJob(ExportRequest request, QObject* context, Listener listener, Engine engine)
    : m_id(nextJobID++)
    , m_token(std::make_shared<ExportCancelToken>())
{
    // The worker holds its own copies: it never touches the job, which may be waiting for
    // it. The context outlives the thread (the job is destroyed, and so joined, first).
    auto handlers = std::make_shared<const Listener>(std::move(listener));
    m_thread = Threads::start(
        [id = m_id, token = m_token, request = std::move(request), context, handlers, engine = std::move(engine)] {
            const auto post = [context](std::function<void()> call) {
                // Qt drops the call if the context is destroyed before it runs.
                QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
            };
            Outcome outcome;
            try {
                outcome.outputPath = engine(
                    request, [&token] { return token->cancelled(); },
                    [&](double progress) { post([handlers, id, progress] { handlers->progress(id, progress); }); });
                outcome.succeeded = true;
            } catch (const ExportCancelled& cancelled) {
                outcome.errorText = QString::fromUtf8(cancelled.what());
            } catch (...) {
                // Any failure at all, memory or a library's included, is an "Export failed" text.
                outcome.errorText = ExportError::from(std::current_exception()).errorDescription();
            }
            try {
                post([handlers, id, outcome] { handlers->finished(id, outcome); });
            } catch (...) {
                // Out of memory even for the hand-back: the thread ends, not the program.
            }
        });
    std::lock_guard lock(jobsMutex());
    liveJobs().push_back(this);
}

ExportJob::~ExportJob()
{
    {
        std::lock_guard lock(jobsMutex());
        std::erase(liveJobs(), this);
    }
    cancel();
    wait();
}

void ExportJob::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ExportJob::cancelAndWaitForAll()
{
    std::vector<ExportJob*> jobs;
    {
        std::lock_guard lock(jobsMutex());
        jobs = liveJobs();
    }
    for (ExportJob* job : jobs)
        job->cancel();
    for (ExportJob* job : jobs)
        job->wait();
}
