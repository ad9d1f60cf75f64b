#pragma once

#include "Platform/Media/MediaInfo.h"
#include "Utils/L10n.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppState;

// Reads a chosen video's duration and picture size on a worker and stores them, with the
// file, in the state. The screen never waits for it. Only the load asked for last may
// change the state: an earlier one that finishes later is dropped, and so is every load
// still running when the state is reset. A load outlives the screen that asked for it
// (leaving the import step does not stop it), so the loader lives with the state.
class VideoLoader final : public QObject {
    Q_OBJECT

public:
    // What a file holds; none when it cannot be read as media at all.
    using ProbeResult = std::optional<MediaInfo>;
    // Asked on the worker: whether the load's result can still be used. A later load, a
    // reset or the loader's end makes it unusable, and a long read may stop then.
    using StillWanted = std::function<bool()>;
    // Starts reading the file at a path; the future reports when it is done. Runs on the
    // main thread and must not wait.
    using Probe = std::function<QFuture<ProbeResult>(const QString& path, const StillWanted& stillWanted)>;

    struct VideoFields {
        double duration = 0;
        qint64 width = 0;
        qint64 height = 0;
        bool operator==(const VideoFields&) const = default;
    };

    // The loader of `state`, made with the media probe the first time it is asked for.
    static VideoLoader& of(AppState& state);
    // A loader for `state` with its own probe; `of` finds it from then on (tests).
    VideoLoader(AppState& state, Probe probe);
    ~VideoLoader() override;

    // The media probe on a worker of the global thread pool; local regular files only. A
    // length the file's header lacks is measured by reading it to the end, unless the load
    // is no longer wanted.
    static Probe mediaProbe();

    // What a probe's result makes of the video fields: the duration must be a finite
    // number of seconds above 0; the size is the first video track's as it is shown
    // (turned by its rotation), 0 x 0 without one. Else the failure's text key.
    static std::variant<VideoFields, L10nKey> evaluate(const ProbeResult& result);

    // Starts loading `url` and returns at once. When this load is still the latest one on
    // finishing, the state gets the URL, duration and size and an untrimmed range; when it
    // failed, `onFailure` is called with the failure's text key, if `requester` still
    // exists. A URL that is not a local file fails as unreadable.
    void load(const QUrl& url, QObject* requester, std::function<void(L10nKey)> onFailure);

private:
    void finish(quint64 request, const QUrl& url, const ProbeResult& result, const QPointer<QObject>& requester,
        const std::function<void(L10nKey)>& onFailure);

    AppState& m_state;
    Probe m_probe;
    // The number of the latest load, read by the workers too.
    std::shared_ptr<std::atomic<quint64>> m_latest = std::make_shared<std::atomic<quint64>>(0);
};
