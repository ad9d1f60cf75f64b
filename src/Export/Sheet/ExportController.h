#pragma once

#include "Export/ExportJob.h"
#include "Export/ExportRequest.h"
#include "Export/Sheet/ExportSheetModel.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the export sheet drives: it starts and cancels exports and keeps the sheet's model
// up to date, so that the sheet's screens only read the model and call this. One per
// presentation of the sheet, on the main thread.
//
// Each start makes a new job the current one; progress and outcomes of any other job (an
// earlier export still stopping after a Cancel) are ignored. Destroying the controller
// cancels its jobs without waiting for them: each ends on its own thread, removes its
// partial file, and is waited for only at exit (ExportJob).
class ExportController : public QObject {
    Q_OBJECT
public:
    explicit ExportController(ExportJob::Engine engine = ExportJob::realEngine(), QObject* parent = nullptr);
    ~ExportController() override;

    ExportSheetModel& model() { return *m_model; }
    const ExportSheetModel& model() const { return *m_model; }

    // "Start Export": the request's output becomes `outputURL`, the phase `running` and the
    // progress 0, in that order, and a new job runs the request. Returns at once.
    void start(const ExportRequest& request);
    // "Start Export" with a request that cannot run: the error screen shows why. Nothing
    // starts and no file is named.
    void refuse(const QString& errorText, const std::optional<MediaCause>& cause = {});
    // "Cancel" on the running screen: the current job is cancelled, the phase goes back to
    // `idle` and the progress to 0. When the export had already claimed its finished file,
    // the cancel comes too late: the running screen stays until the done screen shows
    // that file.
    void cancel();
    // "Retry" on the error screen: the phase goes back to `idle`; the error text stays.
    void retry();
    // The sheet leaves the screen: the current job is cancelled (a file it has already
    // claimed stays); the model is left as it is.
    void cancelCurrentJob();

    // The job whose hand-backs reach the model, if one was started.
    std::optional<uint64_t> currentJob() const { return m_current; }
    // Jobs that have not yet handed back their outcome, the current one included.
    size_t unfinishedJobs() const { return m_jobs.size(); }

private:
    void onProgress(uint64_t job, double progress);
    void onFinished(uint64_t job, const ExportJob::Outcome& outcome);
    ExportJob* find(uint64_t job) const;

    ExportJob::Engine m_engine;
    ExportSheetModel* m_model;
    std::vector<std::unique_ptr<ExportJob>> m_jobs;
    std::optional<uint64_t> m_current;
};
