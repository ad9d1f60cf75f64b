#include "Platform/Player/PausedFrames.h"

#include "Platform/Diagnostics.h"
#include "Platform/Player/PictureReader.h"
#include "Platform/ThreadKeeper.h"
#include "Platform/Threads.h"

#include <QCoreApplication>

#include <algorithm>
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
    ask({ Request::Kind::show, request, seconds });
}

void PausedFrames::locate(quint64 request, double seconds)
{
    ask({ Request::Kind::locate, request, seconds });
}

void PausedFrames::ask(Request request)
{
    {
        const std::lock_guard lock(m_mutex);
        request.inARun = m_request || m_serving;
        m_request = request;
        m_resting = false;
    }
    m_changed.notify_all();
}

void PausedFrames::rest()
{
    const std::lock_guard lock(m_mutex);
    if (!m_resting)
        m_restingSince = Clock::now();
    m_resting = true;
}

// While nothing is asked, the next picture's memory is readied and the frames after the one
// shown are read: a step forward finds them, and the decoder has the memory it works in before
// a seek needs it. Until that has been done once, also while playing, then with the player
// first: not while it starts, and each frame followed by a rest of kPlayingRest times its
// reading. The decoder's memory, touched for the first time, would cost the first seek most
// of its time.
void PausedFrames::readAhead(const QSize& size)
{
    const auto asked = [this] { return m_stopping || m_request || m_resized; };
    const auto interrupted = [&] {
        const std::lock_guard lock(m_mutex);
        return asked() || (m_resting && m_readAheadOnce);
    };
    if (interrupted())
        return;
    m_source->preparePicture(size);
    Clock::time_point due;
    while (!interrupted()) {
        {
            std::unique_lock lock(m_mutex);
            if (m_resting)
                m_changed.wait_until(lock, std::max(due, m_restingSince + kPlayStart), asked);
        }
        const Clock::time_point start = Clock::now();
        if (!m_source->readAhead(interrupted)) {
            m_readAheadOnce = m_readAheadOnce || !interrupted();
            return;
        }
        const Clock::time_point end = Clock::now();
        due = end + kPlayingRest * (end - start);
    }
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

bool PausedFrames::stopped()
{
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

void PausedFrames::run()
{
    const auto stopping = [this] { return stopped(); };
    try {
        m_source = PictureReader::open(m_path, stopping);
    } catch (const std::exception& error) {
        // Left to the player, which shows such a file as it plays it.
        Diagnostics::print(
            QStringLiteral("[PausedFrames] the picture cannot be read: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    post([&](const Sink& sink) { sink.described(m_source ? std::optional(m_source->video()) : std::nullopt); });
    std::optional<FrameTime> lastFrame;
    if (m_source) {
        try {
            lastFrame = m_source->lastFrame(stopping);
        } catch (const std::exception& error) {
            Diagnostics::print(QStringLiteral("[PausedFrames] the picture cannot be read: %1")
                                   .arg(QString::fromLocal8Bit(error.what())));
            m_source.reset();
        }
    }
    post([&](const Sink& sink) { sink.opened(m_source != nullptr, lastFrame); });
    while (serve()) { }
    m_shown.reset();
    m_source.reset();
}

// Whether a newer request than `serving`, whose answer began at `since`, stops its work.
// Called with the lock held.
bool PausedFrames::supersedes(const Request& serving, Clock::time_point since) const
{
    if (m_stopping)
        return true;
    if (!m_request)
        return false;
    const Request& newer = *m_request;
    if (newer.kind == Request::Kind::locate || serving.kind == Request::Kind::locate)
        return true;
    // Decoding on to the frame asked for reaches the newer one's too.
    if (newer.seconds >= serving.seconds && newer.seconds - serving.seconds <= PictureReader::kReach)
        return false;
    return !serving.inARun || Clock::now() - since >= kHold;
}

// Answers the next request, and shows the picture last shown again at a new size; false once
// stopped.
bool PausedFrames::serve()
{
    Request request;
    QSize size;
    qreal ratio = 1.0;
    bool asked = false;
    bool resized = false;
    {
        std::unique_lock lock(m_mutex);
        m_serving = false;
        m_changed.wait(lock, [this] { return m_stopping || m_request || m_resized; });
        if (m_stopping)
            return false;
        if (const std::optional<Request> next = std::exchange(m_request, std::nullopt)) {
            request = *next;
            asked = true;
            m_serving = true;
        }
        resized = std::exchange(m_resized, false);
        size = m_frameSize;
        ratio = m_devicePixelRatio;
    }
    if (!m_source)
        return true;
    const Clock::time_point since = Clock::now();
    const auto superseded = [&] {
        const std::lock_guard lock(m_mutex);
        return supersedes(request, since);
    };
    try {
        if (asked && request.kind == Request::Kind::locate) {
            if (const std::optional<double> readFrom = m_source->readPointFor(request.seconds, superseded))
                post([&](const Sink& sink) { sink.located(request.id, *readFrom); });
        } else if (asked) {
            std::optional<PictureReader::Frame> frame = m_source->frameAt(request.seconds, superseded);
            if (!frame) {
                if (!superseded())
                    post([&](const Sink& sink) {
                        sink.failed(request.id, QStringLiteral("The file has no picture there."));
                    });
                return true;
            }
            m_shown = std::move(frame);
            m_shownRequest = request.id;
            resized = true;
        }
        if (resized && m_shown) {
            const Picture picture { m_shownRequest, m_source->picture(*m_shown, size, ratio), m_shown->time,
                m_shown->readFrom };
            post([&](const Sink& sink) { sink.picture(picture); });
        }
        if (m_shown && !(asked && request.kind == Request::Kind::locate)) {
            {
                const std::lock_guard lock(m_mutex);
                m_serving = false;
            }
            readAhead(size);
        }
    } catch (const std::exception& error) {
        const QString message = QString::fromLocal8Bit(error.what());
        Diagnostics::print(QStringLiteral("[PausedFrames] %1").arg(message));
        const quint64 id = asked ? request.id : m_shownRequest;
        post([&](const Sink& sink) { sink.failed(id, message); });
    }
    return true;
}
