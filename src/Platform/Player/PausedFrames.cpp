#include "Platform/Player/PausedFrames.h"

#include "Platform/Diagnostics.h"
#include "Platform/FreedMemory.h"
#include "Platform/Player/PictureReader.h"

#include <QScopeGuard>

#include <utility>

std::shared_ptr<PausedFrames> PausedFrames::start(const QString& path, Sink sink)
{
    const auto open = [path](const PictureSource::Stopping& stopping) -> std::unique_ptr<PictureSource> {
        return PictureReader::open(path, stopping);
    };
    return start(open, std::move(sink), WorkerClock::steady(), giveBackFreedMemory);
}

std::shared_ptr<PausedFrames> PausedFrames::start(
    Open open, Sink sink, std::shared_ptr<WorkerClock> clock, Rested rested)
{
    std::shared_ptr<PausedFrames> frames(
        new PausedFrames(std::move(open), std::move(sink), std::move(clock), std::move(rested)));
    frames->m_worker.start(frames, &PausedFrames::run);
    return frames;
}

PausedFrames::PausedFrames(Open open, Sink sink, std::shared_ptr<WorkerClock> clock, Rested rested)
    : m_open(std::move(open))
    , m_clock(std::move(clock))
    , m_rested(std::move(rested))
    , m_worker(std::move(sink))
{
}

PausedFrames::~PausedFrames() = default;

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
        const auto lock = m_worker.lock();
        request.inARun = m_request || m_serving;
        m_request = request;
        m_playingSince.reset();
    }
    m_worker.notify();
}

void PausedFrames::rest()
{
    const auto lock = m_worker.lock();
    if (!m_playingSince)
        m_playingSince = m_clock->now();
}

// While nothing is asked, the next picture's memory is readied and the frames after the one
// shown are read (PausedFramesPolicy::readsAhead()): a step forward finds them, and the decoder
// has the memory it works in before a seek needs it; while playing, each frame when
// PausedFramesPolicy::readAheadDue() says.
void PausedFrames::readAhead(const QSize& size)
{
    const auto asked = [this](const Lock& held) { return m_worker.stopped(held) || m_request || m_resized; };
    const auto interrupted = [&] {
        const auto lock = m_worker.lock();
        return asked(lock) || !PausedFramesPolicy::readsAhead(m_playingSince.has_value(), m_readAheadOnce);
    };
    if (interrupted())
        return;
    m_source->preparePicture(size);
    std::optional<PausedFramesPolicy::Reading> last;
    while (!interrupted()) {
        {
            auto lock = m_worker.lock();
            if (m_playingSince)
                m_clock->wait(lock, m_worker.changed(), PausedFramesPolicy::readAheadDue(*m_playingSince, last),
                    [&] { return asked(lock); });
        }
        const WorkerClock::TimePoint start = m_clock->now();
        if (!m_source->readAhead(interrupted)) {
            m_readAheadOnce = m_readAheadOnce || !interrupted();
            return;
        }
        last = PausedFramesPolicy::Reading { start, m_clock->now() };
    }
}

void PausedFrames::setFrameSize(const QSize& devicePixels, qreal devicePixelRatio)
{
    {
        const auto lock = m_worker.lock();
        if (m_frameSize == devicePixels && m_devicePixelRatio == devicePixelRatio)
            return;
        m_frameSize = devicePixels;
        m_devicePixelRatio = devicePixelRatio;
        m_resized = true;
    }
    m_worker.notify();
}

void PausedFrames::run()
{
    const auto stopping = [this] { return stopped(); };
    // Once stopped, what fails is nobody's concern; it is left unsaid.
    const auto unreadable = [&](const std::exception& error) {
        if (!stopped())
            Diagnostics::print(QStringLiteral("[PausedFrames] the picture cannot be read: %1")
                                   .arg(QString::fromLocal8Bit(error.what())));
    };
    try {
        m_source = m_open(stopping);
    } catch (const std::exception& error) {
        // Left to the player, which shows such a file as it plays it.
        unreadable(error);
    }
    m_worker.post(
        [&](const Sink& sink) { sink.described(m_source ? std::optional(m_source->video()) : std::nullopt); });
    std::optional<FrameTime> lastFrame;
    if (m_source) {
        try {
            lastFrame = m_source->lastFrame(stopping);
        } catch (const std::exception& error) {
            unreadable(error);
            m_source.reset();
        }
    }
    m_worker.post([&](const Sink& sink) { sink.opened(m_source != nullptr, lastFrame); });
    while (serve()) { }
    m_shown.reset();
    m_source.reset();
}

// Whether a newer request than `serving`, whose answer began at `since`, stops its work.
PausedFramesPolicy::Verdict PausedFrames::supersedes(
    const Lock& held, const Request& serving, WorkerClock::TimePoint since) const
{
    if (m_worker.stopped(held))
        return PausedFramesPolicy::Verdict::stops;
    if (!m_request)
        return PausedFramesPolicy::Verdict::goesOn;
    return PausedFramesPolicy::supersedes(serving, *m_request, m_clock->now() - since);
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
        auto lock = m_worker.lock();
        m_serving = false;
        const std::optional<WorkerClock::TimePoint> restedAt = m_rested && m_workedUntil
            ? std::optional(*m_workedUntil + PausedFramesPolicy::kRestBeforeGivingBack)
            : std::nullopt;
        m_clock->wait(
            lock, m_worker.changed(), restedAt, [&] { return m_worker.stopped(lock) || m_request || m_resized; });
        if (m_worker.stopped(lock))
            return false;
        if (!m_request && !m_resized) {
            lock.unlock();
            m_workedUntil.reset();
            m_rested();
            return true;
        }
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
    // However the work ends, the rest before giving back memory counts from then.
    const auto worked = qScopeGuard([this] { m_workedUntil = m_clock->now(); });
    const WorkerClock::TimePoint since = m_clock->now();
    PausedFramesPolicy::Verdict verdict = PausedFramesPolicy::Verdict::goesOn;
    const auto superseded = [&] {
        const auto lock = m_worker.lock();
        verdict = supersedes(lock, request, since);
        return verdict != PausedFramesPolicy::Verdict::goesOn;
    };
    try {
        if (asked && request.kind == Request::Kind::locate) {
            if (const std::optional<double> readFrom = m_source->readPointFor(request.seconds, superseded))
                m_worker.post([&](const Sink& sink) { sink.located(request.id, *readFrom); });
        } else if (asked && m_shown && m_shown->time.onScreenAt(request.seconds)) {
            // The frame on screen is the one asked for (the time shown clicked again, a drag let
            // go on its picture): it answers again, with nothing to decode.
            m_shownRequest = request.id;
            resized = true;
        } else if (asked) {
            std::optional<PictureSource::Frame> frame = m_source->frameAt(request.seconds, superseded);
            if (!frame && verdict == PausedFramesPolicy::Verdict::holdRanOut) {
                // A run's picture not found in time: on a busy machine, where none would be,
                // the frame the decoding got to keeps the picture moving.
                frame = m_source->reached(request.seconds);
                if (frame && m_shown && frame->time.start == m_shown->time.start)
                    frame.reset(); // on screen already
            } else if (!frame) {
                if (!superseded())
                    m_worker.post([&](const Sink& sink) {
                        sink.failed(request.id, QStringLiteral("The file has no picture there."));
                    });
                return true;
            }
            if (frame) {
                m_shown = std::move(frame);
                m_shownRequest = request.id;
                resized = true;
            }
        }
        // Stopped, a picture would be made for nobody.
        if (resized && m_shown && !stopped()) {
            const Picture picture { m_shownRequest, m_source->picture(*m_shown, size, ratio), m_shown->time,
                m_shown->readFrom };
            m_worker.post([&](const Sink& sink) { sink.picture(picture); });
        }
        if (m_shown && !(asked && request.kind == Request::Kind::locate)) {
            {
                const auto lock = m_worker.lock();
                m_serving = false;
            }
            readAhead(size);
        }
    } catch (const std::exception& error) {
        if (stopped())
            return false;
        const QString message = QString::fromLocal8Bit(error.what());
        Diagnostics::print(QStringLiteral("[PausedFrames] %1").arg(message));
        const quint64 id = asked ? request.id : m_shownRequest;
        m_worker.post([&](const Sink& sink) { sink.failed(id, message); });
    }
    return true;
}
