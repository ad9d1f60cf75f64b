#include "Export/ExportVideo.h"

#include "Platform/Diagnostics.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <algorithm>
#include <cmath>

namespace {

// The coarsest output tick where the span starts between two ticks of the source's: the
// MPEG-TS clock's, far below a frame, so that the start moves no frame by more than 6 us.
constexpr int64_t kFineTicksPerSecond = 90000;

} // namespace

ExportVideo::ExportVideo(const SourceTimeline& timeline, int streamIndex, const ExportSpan& span)
    : m_streamIndex(streamIndex)
    , m_clock(timeline.frameClock(streamIndex))
    , m_span(span)
    , m_decoder(std::make_unique<MediaDecoder>(timeline.input().context()->streams[streamIndex]))
{
    // A source of one tick per frame (1/25) cannot place the frame after a start between
    // two ticks: it would land on the same output time as the frame before.
    const StreamClock& clock = m_clock.clock();
    const AVRational source = clock.timeBase();
    if (!clock.onTick(span.start))
        m_outputScale = std::max<int64_t>(1, (kFineTicksPerSecond * source.num + source.den - 1) / source.den);
    m_outputTimeBase = { source.num, int(source.den * m_outputScale) };
    m_outputOrigin = std::llround(clock.ticks(span.start) * double(m_outputScale));
}

ExportVideo::~ExportVideo() = default;

void ExportVideo::read(const AVPacket* packet)
{
    if (m_done)
        return;
    const std::optional<double> time = m_clock.clock().decodeTime(packet);
    if (time && m_span.endsBefore(*time)) {
        // A frame is decoded no later than it shows: nothing from here on shows in the span.
        finish();
    } else if (!m_decoder->send(packet)) {
        Diagnostics::print(QStringLiteral("[ExportManager] skipped a damaged video packet"));
    }
}

void ExportVideo::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_decoder->send(nullptr);
}

std::optional<ExportVideo::Frame> ExportVideo::next()
{
    FramePtr frame = makeFrame();
    while (m_decoder->receive(frame.get())) {
        if (std::optional<Frame> ready = take(std::move(frame)))
            return ready;
        frame = makeFrame();
    }
    // Drained: the last frame shows until its own end, within the span.
    if (m_done && m_held)
        return release(std::min(m_span.end, m_held->end));
    return std::nullopt;
}

// The held frame ends where this one starts: it is in the span when that is past the span's
// start. This one is held in its place unless it starts at or after the span's end. A frame
// that starts no later than the one before (a damaged packet's) is left out.
std::optional<ExportVideo::Frame> ExportVideo::take(FramePtr frame)
{
    const int64_t start = m_clock.start(frame.get());
    if (m_lastStart && start <= *m_lastStart)
        return std::nullopt;
    m_lastStart = start;
    const double time = m_clock.clock().seconds(start);
    std::optional<Frame> previous = m_span.startsBefore(time) ? release(std::min(time, m_span.end)) : std::nullopt;
    m_held.reset();
    if (!m_span.endsBefore(time)) {
        // The frame on screen at the span's start shows from it.
        frame->pts = std::max<int64_t>(0, start * m_outputScale - m_outputOrigin);
        const double end = m_clock.clock().seconds(m_clock.end(start, frame->pkt_duration));
        m_held = Held { Frame { std::move(frame), std::max(time, m_span.start) }, end };
    }
    return previous;
}

std::optional<ExportVideo::Frame> ExportVideo::release(double end)
{
    std::optional<Held> held = std::exchange(m_held, std::nullopt);
    if (!held)
        return std::nullopt;
    held->frame.time = MediaTime::lastMoment(held->frame.time, end);
    return std::move(held->frame);
}
