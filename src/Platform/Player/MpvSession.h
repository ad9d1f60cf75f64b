#pragma once

#include "Platform/Media/MediaInfo.h"
#include "Platform/Player/ImageBuffers.h"
#include "Platform/Player/Player.h"
#include "Platform/Player/PlayerWorker.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ToneMapper;
struct mpv_handle;
struct mpv_render_context;

// One file opened in libmpv, for MpvPlayer: a core of its own, its software renderer and
// the thread that runs them. The thread checks the path (the caller's thread never touches
// the file), creates and starts the core, waits to be told how the picture is stored
// (setPicture(): the paused picture's reader reads the file's header, so it is read once),
// loads the file, then renders each new frame at the requested size and hands it over, the
// latest replacing one not yet taken. stop() makes that thread free the renderer, then destroy
// the core, so nobody else waits for it (PlayerWorker: the application's end does, a while).
//
// Frames come upright as the export writes them: mpv is told to ignore the display matrix
// and the picture is mirrored and turned here. (libmpv 0.35's render API claims to turn
// pictures itself, but its software renderer does not: it crops the stored picture with
// the turned picture's rectangle and aborts the program on a quarter turn. It would also
// show a mirror as half a turn.)
//
// PQ and HLG pictures are tone-mapped to SDR here (see ToneMapper), at the size they are
// shown.
//
// The sink's functions are called on mpv's threads and on the session's and must only
// post; after stop() they are never called again (PlayerWorker). Everything else is safe from
// any thread.
class MpvSession {
public:
    struct Sink {
        std::function<void()> wake; // the core has events: drain them from handle()
        std::function<void()> frame; // takeFrame() has a new frame
        std::function<void(const QString&)> failed; // the session could not start
    };

    // Reply ids of the properties the core reports to handle().
    enum Observed : quint64 { timePos = 1, pause, eofReached };

    static std::shared_ptr<MpvSession> start(const QString& path, Sink sink);
    ~MpvSession();
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // The started core, for asynchronous calls and for draining its events; null until
    // the first wake.
    mpv_handle* handle() const { return m_handle.load(std::memory_order_acquire); }
    // Called before draining: the next event wakes the sink again.
    void eventsTaken() { m_wakePosted.store(false); }
    // How the file's picture is stored (its display matrix, pixel aspect and colour); none
    // where it cannot be read so: mpv shows it as stored. The file is loaded once it is told.
    void setPicture(const std::optional<VideoStreamInfo>& video);
    // The size a stored picture of `stored` is shown at, in square pixels: its pixel aspect
    // applied, then its sides swapped by a quarter turn; valid once the file is loaded.
    QSize shownSize(const QSize& stored) const;

    void setFrameSize(const QSize& devicePixels, qreal devicePixelRatio);
    // Whether the core's frames are wanted: while they are not (the player's paused picture
    // comes from elsewhere), each is taken from the core without being drawn. Wanted again,
    // the frame the core holds is drawn.
    void setRendering(bool rendering);
    QImage takeFrame();

    // Ends the session without waiting.
    void stop() { m_worker.stop(); }

private:
    MpvSession(const QString& path, Sink sink);
    void run();
    void start();
    bool startCore();
    bool loadFile(const QByteArray& url);
    void renderLoop();
    QImage render(const QSize& size, qreal devicePixelRatio);
    void handOver(const QImage& frame);
    void report(const QString& message);
    void waitForStop();
    void teardown();
    static void onWake(void* session);
    static void onRenderUpdate(void* session);

    const QString m_path;
    std::atomic<mpv_handle*> m_handle { nullptr };
    std::atomic<bool> m_wakePosted { false };
    mpv_handle* m_core = nullptr; // the session thread's own
    mpv_render_context* m_renderer = nullptr;
    // How the picture is shown: mirrored left-right first, then turned clockwise (render
    // thread's copy, taken from m_picture before the file is loaded).
    bool m_mirrored = false;
    int m_quarterTurns = 0;
    // For PQ and HLG pictures: mpv hands out their signal, and this shows it as SDR.
    std::unique_ptr<ToneMapper> m_toneMapper;
    ImageBuffers m_buffers { QImage::Format_RGB32 }; // the render thread's

    // Shared between the threads, under the worker's lock; no libmpv call is made while
    // holding it.
    mutable PlayerWorker<Sink> m_worker;
    bool m_updatePending = false;
    bool m_resized = false;
    bool m_rendering = true;
    QSize m_frameSize;
    qreal m_devicePixelRatio = 1.0;
    QImage m_ready;
    bool m_framePosted = false;
    bool m_pictureKnown = false;
    std::optional<VideoStreamInfo> m_picture;
};
