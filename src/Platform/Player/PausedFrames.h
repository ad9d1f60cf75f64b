#pragma once

#include "Platform/Media/FrameTime.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/Player/PictureReader.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The player's paused picture: the frame on screen at a time as the export reads, decodes
// and times it (VideoReader), shaped as the export shapes it (mirrored, turned, its pixel
// aspect), scaled to the size the view paints it and coloured as the playing picture is. So
// the frame the editor shows paused is the frame the export draws a marker placed there on.
//
// It reads on a thread of its own, neither the caller's nor the renderer's. A request
// replaces one not yet answered. A newer one stops the work on an older one, unless that
// work is on its way there (a later time within reach), or it is the picture of one request
// in a quick run of them (a drag, a held key) and has been decoded for less than kHold: as a
// player's continuous seeking does, the picture in flight is shown first, so that the
// picture keeps moving instead of waiting for the run to end. Frames decoded for one request
// serve the next ones nearby: a later time within reach goes on decoding from where the last
// one stopped, the last frames decoded are kept, and while nothing is asked (nor playing) the
// frames after the one shown are read ahead.
//
// The sink's functions are called on that thread and must only post (described() may also
// call what is safe from any thread); after stop() they are never called again. Everything
// else is safe from any thread.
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

    static std::shared_ptr<PausedFrames> start(const QString& path, Sink sink);
    ~PausedFrames();
    PausedFrames(const PausedFrames&) = delete;
    PausedFrames& operator=(const PausedFrames&) = delete;

    // The frame on screen at `seconds` (FrameTime::endedBy: the first not ended by then, else
    // the last), answered by Sink::picture.
    void show(quint64 request, double seconds);
    // Where reading starts for the frame on screen at `seconds`, answered by Sink::located.
    void locate(quint64 request, double seconds);
    // Playing: nothing is read ahead until the next request, but for the first reading ahead
    // after opening, which readies the decoder's memory and goes on slowly (kPlayStart).
    void rest();
    // The size in device pixels the picture is painted at, and the device pixel ratio; the
    // picture last shown comes again at a new size.
    void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio);

    // Ends the thread without waiting; see waitForStops().
    void stop();
    // Waits until every stopped thread has ended.
    static void waitForStops();

    // How long the picture of a request in a quick run is decoded before a newer one stops it.
    static constexpr std::chrono::milliseconds kHold { 300 };
    // While playing, the first reading ahead leaves the processor to the player: it waits
    // this long after playing starts, when the player needs it most,
    static constexpr std::chrono::milliseconds kPlayStart { 1000 };
    // and rests after each frame this many times as long as the frame took.
    static constexpr int kPlayingRest = 2;

private:
    using Clock = std::chrono::steady_clock;
    struct Request {
        enum class Kind { show, locate } kind = Kind::show;
        quint64 id = 0;
        double seconds = 0;
        bool inARun = false; // made while another was waiting or being answered
    };

    PausedFrames(const QString& path, Sink sink);
    void run();
    void ask(Request request);
    bool serve();
    void readAhead(const QSize& size);
    bool supersedes(const Request& serving, Clock::time_point since) const;
    bool stopped();
    template <typename Call> void post(Call call);

    const QString m_path;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_done; // set by the thread as it ends
    std::unique_ptr<PictureReader> m_source; // the thread's own

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Sink m_sink;
    bool m_stopping = false;
    std::optional<Request> m_request; // the newest, not yet taken
    bool m_serving = false;
    bool m_resting = false;
    Clock::time_point m_restingSince;
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    bool m_resized = false;

    // The thread's own: the picture shown last, for a new size.
    std::optional<PictureReader::Frame> m_shown;
    quint64 m_shownRequest = 0;
    bool m_readAheadOnce = false; // to where the frames kept leave no room
};
