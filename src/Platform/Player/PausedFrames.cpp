#include "Platform/Player/PausedFrames.h"

#include "Platform/Diagnostics.h"
#include "Platform/Player/PictureReader.h"
#include "Platform/ThreadKeeper.h"
#include "Platform/Threads.h"

#include <QCoreApplication>

#include <utility>

namespace {

// Stopped readers whose threads are still finishing a request, joined at the latest when the
// application object goes.
ThreadKeeper& stops()
{
    static ThreadKeeper stops;
    return stops;
}

} // namespace

std::shared_ptr<PausedFrames> PausedFrames::start(const QString& path, Sink sink)
{
    static const bool exitHook = [] {
        qAddPostRoutine(&PausedFrames::waitForStops);
        return true;
    }();
    (void)exitHook;

    std::shared_ptr<PausedFrames> frames(new PausedFrames(path, std::move(sink)));
    auto done = std::make_shared<std::atomic<bool>>(false);
    frames->m_done = done;
    frames->m_thread = Threads::start([frames, done]() mutable {
        frames->run();
        frames.reset(); // the last owner may be this thread
        done->store(true);
    });
    return frames;
}

PausedFrames::PausedFrames(const QString& path, Sink sink)
    : m_path(path)
    , m_sink(std::move(sink))
{
}

PausedFrames::~PausedFrames()
{
    // Only a reader that was never stopped still holds its thread.
    if (m_thread.joinable())
        m_thread.detach();
}

void PausedFrames::show(quint64 request, double seconds)
{
    {
        const std::lock_guard lock(m_mutex);
        m_request = Request { Request::Kind::show, request, seconds };
        ++m_requests;
    }
    m_changed.notify_all();
}

void PausedFrames::locate(quint64 request, double seconds)
{
    {
        const std::lock_guard lock(m_mutex);
        m_request = Request { Request::Kind::locate, request, seconds };
        ++m_requests;
    }
    m_changed.notify_all();
}

void PausedFrames::setFrameSize(const QSize& devicePixels, qreal devicePixelRatio)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_frameSize == devicePixels && m_devicePixelRatio == devicePixelRatio)
            return;
        m_frameSize = devicePixels;
        m_devicePixelRatio = devicePixelRatio;
        m_resized = true;
    }
    m_changed.notify_all();
}

void PausedFrames::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_sink = {};
    }
    ++m_requests;
    m_changed.notify_all();
    if (m_thread.joinable())
        stops().keep(std::move(m_thread), m_done);
}

void PausedFrames::waitForStops()
{
    stops().stopAndJoinAll();
}

// Calls a function of the sink, unless stopped.
template <typename Call> void PausedFrames::post(Call call)
{
    const std::lock_guard lock(m_mutex);
    if (!m_stopping)
        call(m_sink);
}

void PausedFrames::run()
{
    std::optional<FrameTime> lastFrame;
    try {
        m_source = std::make_unique<PictureReader>(m_path);
        lastFrame = m_source->lastFrame();
    } catch (const std::exception& error) {
        // Left to the player, which shows such a file as it plays it.
        Diagnostics::print(
            QStringLiteral("[PausedFrames] the picture cannot be read: %1").arg(QString::fromLocal8Bit(error.what())));
        m_source.reset();
    }
    post([&](const Sink& sink) { sink.opened(m_source != nullptr, lastFrame); });
    // The picture shown last, for a new size.
    std::optional<PictureReader::Frame> shown;
    quint64 shownRequest = 0;
    for (;;) {
        std::optional<Request> request;
        QSize size;
        qreal ratio = 1.0;
        bool resized = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_request || m_resized; });
            if (m_stopping)
                break;
            request = std::exchange(m_request, std::nullopt);
            resized = std::exchange(m_resized, false);
            size = m_frameSize;
            ratio = m_devicePixelRatio;
        }
        if (!m_source)
            continue;
        try {
            if (request && request->kind == Request::Kind::locate) {
                const double readFrom = m_source->readPointFor(request->seconds);
                post([&](const Sink& sink) { sink.located(request->id, readFrom); });
            } else if (request) {
                const quint64 made = m_requests.load();
                std::optional<PictureReader::Frame> frame
                    = m_source->frameAt(request->seconds, [&] { return m_requests.load() != made; });
                if (!frame) {
                    if (m_requests.load() == made)
                        post([&](const Sink& sink) {
                            sink.failed(request->id, QStringLiteral("The file has no picture there."));
                        });
                    continue;
                }
                shown = std::move(frame);
                shownRequest = request->id;
                resized = true;
            }
            if (resized && shown) {
                const Picture picture { shownRequest, m_source->picture(*shown, size, ratio), shown->time,
                    shown->readFrom };
                post([&](const Sink& sink) { sink.picture(picture); });
            }
        } catch (const std::exception& error) {
            const QString message = QString::fromLocal8Bit(error.what());
            Diagnostics::print(QStringLiteral("[PausedFrames] %1").arg(message));
            const quint64 id = request ? request->id : shownRequest;
            post([&](const Sink& sink) { sink.failed(id, message); });
        }
    }
    m_source.reset();
}
