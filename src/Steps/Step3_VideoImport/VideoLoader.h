#pragma once

#include "Models/VideoMetadata.h"
#include "Utils/L10n.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class AppState;

// Reads a chosen video's metadata on a worker and stores it, with the file, in the state.
// The screen never waits for it. Only the load asked for last may change the state: an
// earlier one that finishes later is dropped, and so is every load still running when the
// state is reset. A load outlives the screen that asked for it
// (leaving the import step does not stop it), so the loader lives with the state.
class VideoLoader final : public QObject {
    Q_OBJECT

public:
    // Starts reading the file at a path; the future reports when it is done. Runs on the
    // main thread and must not wait. A later load, a reset or the loader's end makes a
    // load's result unusable, which its StillWanted tells the worker.
    using Probe = std::function<QFuture<VideoMetadata::ProbeResult>(
        const QString& path, const VideoMetadata::StillWanted& stillWanted)>;

    // The loader of `state`, made with the media probe the first time it is asked for.
    static VideoLoader& of(AppState& state);
    // A loader for `state` with its own probe; `of` finds it from then on (tests).
    VideoLoader(AppState& state, Probe probe);
    ~VideoLoader() override;

    using OnFailure = std::function<void(const VideoMetadata::Failure&)>;

    // Starts loading `url` and returns at once. When this load is still the latest one on
    // finishing, the state gets the URL, duration and size and an untrimmed range; when it
    // failed, `onFailure` is called with the failure, if `requester` still exists. A URL
    // that is not a local file fails as unreadable.
    void load(const QUrl& url, QObject* requester, OnFailure onFailure);

private:
    void finish(quint64 request, const QUrl& url, const VideoMetadata::ProbeResult& result,
        const QPointer<QObject>& requester, const OnFailure& onFailure);

    AppState& m_state;
    Probe m_probe;
    // The number of the latest load, read by the workers too.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
};
