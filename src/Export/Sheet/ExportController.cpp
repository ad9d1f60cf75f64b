#include "Export/Sheet/ExportController.h"

#include "Export/ExportError.h"

#include <algorithm>

ExportController::ExportController(ExportJob::Engine engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_model(new ExportSheetModel(this))
{
}

// Dropping the jobs cancels them; nothing waits here.
ExportController::~ExportController() = default;

void ExportController::start(const ExportRequest& request)
{
    m_model->setOutputURL(request.outputPath);
    m_model->setPhase(ExportSheetModel::Phase::running);
    m_model->setProgress(0);
    // The previous job, if still running, is neither cancelled nor waited for here: it was
    // cancelled by the user, or has ended.
    ExportJob::Listener listener;
    listener.progress = [this](uint64_t job, double progress) { onProgress(job, progress); };
    listener.finished = [this](uint64_t job, const ExportJob::Outcome& outcome) { onFinished(job, outcome); };
    try {
        m_jobs.push_back(std::make_unique<ExportJob>(request, this, std::move(listener), m_engine));
        m_current = m_jobs.back()->id();
    } catch (...) {
        m_current.reset();
        refuse(ExportError::from(std::current_exception()).errorDescription());
    }
}

void ExportController::refuse(const QString& errorText, const std::optional<MediaCause>& cause)
{
    m_model->setErrorMsg(errorText);
    m_model->setErrorCause(cause);
    m_model->setPhase(ExportSheetModel::Phase::error);
}

void ExportController::cancel()
{
    ExportJob* job = m_current ? find(*m_current) : nullptr;
    if (job && !job->cancel())
        return; // the file is complete and being put in place: its outcome shows it
    m_model->setPhase(ExportSheetModel::Phase::idle);
    m_model->setProgress(0);
}

void ExportController::retry()
{
    m_model->setPhase(ExportSheetModel::Phase::idle);
}

void ExportController::cancelCurrentJob()
{
    if (m_current)
        if (ExportJob* job = find(*m_current))
            job->cancel();
}

ExportJob* ExportController::find(uint64_t job) const
{
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& j) { return j->id() == job; });
    return found == m_jobs.end() ? nullptr : found->get();
}

void ExportController::onProgress(uint64_t job, double progress)
{
    if (job == m_current)
        m_model->setProgress(progress);
}

void ExportController::onFinished(uint64_t job, const ExportJob::Outcome& outcome)
{
    // The outcome is the job's last word: the job can go.
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& j) { return j->id() == job; });
    if (found == m_jobs.end())
        return;
    const bool cancelled = (*found)->cancelled();
    m_jobs.erase(found);
    if (job != m_current)
        return;
    if (cancelled) {
        m_model->setPhase(ExportSheetModel::Phase::idle);
        m_model->setProgress(0);
    } else if (outcome.succeeded) {
        m_model->setOutputURL(outcome.outputPath); // the name actually written
        m_model->setPhase(ExportSheetModel::Phase::done);
    } else {
        m_model->setErrorMsg(outcome.errorText);
        m_model->setErrorCause(outcome.errorCause);
        m_model->setPhase(ExportSheetModel::Phase::error);
    }
}
