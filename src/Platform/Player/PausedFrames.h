#pragma once

#include "Platform/Media/FrameTime.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/Player/PausedFramesPolicy.h"
#include "Platform/Player/PictureSource.h"
#include "Platform/Player/PlayerWorker.h"
#include "Platform/Player/WorkerClock.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The player's paused picture: the frame on screen at a time as the export reads, decodes
// and times it (VideoReader), shaped as the export shapes it (mirrored, turned, its pixel
// aspect), scaled to the size the view paints it and coloured as the playing picture is. So
// the frame the editor shows paused is the frame the export draws a marker placed there on.
//
// It reads (PictureReader) on a thread of its own, neither the caller's nor the renderer's. A
// request replaces one not yet answered; a newer one stops the work on an older one, or not,
// by PausedFramesPolicy: as a player's continuous seeking does, a drag's picture in flight is
// shown first. Frames decoded for one request serve the next ones nearby: a later time within
// reach goes on decoding from where the last one stopped, the last frames decoded are kept,
// and while nothing is asked the frames after the one shown are read ahead (playing, only the
// first time, and slowly).
//
// The sink's functions are called on that thread and must only post (described() may also
// call what is safe from any thread); after stop() they are never called again (PlayerWorker).
// Everything else is safe from any thread.
class PausedFrames {
public:
    struct Picture {
        quint64 request = 0;
        QImage image; // null while the size is empty
        FrameTime frame;
        double readFrom = 0; // where reading starts for it (SourceTimeline::readPoint), 0: the file's start
    };
    struct Sink {
        // The file's header is read: how its picture is stored; none when it cannot be read so.
        std::function<void(const std::optional<VideoStreamInfo>& video)> described;
        // The file is open: whether its picture can be read so, and when its last frame is on
        // screen (none when it cannot or has no picture).
        std::function<void(bool readable, std::optional<FrameTime> lastFrame)> opened;
        // The frame asked for by show(), or the same frame again at a new size.
        std::function<void(const Picture& picture)> picture;
        // Where reading starts for the time asked for by locate().
        std::function<void(quint64 request, double readFrom)> located;
        // The request could not be answered: the file cannot be read there.
        std::function<void(quint64 request, const QString& message)> failed;
    };
    // Opens the source on the worker's thread: none when `stopping` answered true meanwhile.
    // Throws when its picture cannot be read.
    using Open = std::function<std::unique_ptr<PictureSource>(const PictureSource::Stopping& stopping)>;

    // What the worker does once it has rested PausedFramesPolicy::kRestBeforeGivingBack.
    using Rested = std::function<void()>;

    // The pictures of the file at `path` (PictureReader), on the steady clock, giving back
    // the process's freed memory at rest.
    static std::shared_ptr<PausedFrames> start(const QString& path, Sink sink);
    static std::shared_ptr<PausedFrames> start(
        Open open, Sink sink, std::shared_ptr<WorkerClock> clock, Rested rested = {});
    ~PausedFrames();
    PausedFrames(const PausedFrames&) = delete;
    PausedFrames& operator=(const PausedFrames&) = delete;

    // The frame on screen at `seconds` (FrameTime::endedBy: the first not ended by then, else
    // the last), answered by Sink::picture.
    void show(quint64 request, double seconds);
    // Where reading starts for the frame on screen at `seconds`, answered by Sink::located.
    void locate(quint64 request, double seconds);
    // Playing: nothing is read ahead until the next request, but for the first reading ahead
    // since the file opened (PausedFramesPolicy::readsAhead()).
    void rest();
    // The size in device pixels the picture is painted at, and the device pixel ratio; the
    // picture last shown comes again at a new size.
    void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio);

    // Ends the thread without waiting.
    void stop() { m_worker.stop(); }

private:
    using Request = PausedFramesPolicy::Request;
    using Lock = PlayerWorker<Sink>::Lock;

    PausedFrames(Open open, Sink sink, std::shared_ptr<WorkerClock> clock, Rested rested);
    void run();
    void ask(Request request);
    bool serve();
    void readAhead(const QSize& size);
    PausedFramesPolicy::Verdict supersedes(
        const Lock& held, const Request& serving, WorkerClock::TimePoint since) const;
    bool stopped() { return m_worker.stopped(); }

    const Open m_open;
    const std::shared_ptr<WorkerClock> m_clock;
    const Rested m_rested;
    std::unique_ptr<PictureSource> m_source; // the thread's own

    // Shared with the thread, under the worker's lock.
    PlayerWorker<Sink> m_worker;
    std::optional<Request> m_request; // the newest, not yet taken
    bool m_serving = false;
    std::optional<WorkerClock::TimePoint> m_playingSince; // none while paused
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    bool m_resized = false;

    // The thread's own: the picture shown last, for a new size.
    std::optional<PictureSource::Frame> m_shown;
    quint64 m_shownRequest = 0;
    bool m_readAheadOnce = false; // to where the frames kept leave no room
    std::optional<WorkerClock::TimePoint> m_workedUntil; // none once rested since
};
