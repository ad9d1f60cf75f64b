#include "Export/ExportVideo.h"

#include "Models/ScoringEngine.h"
#include "Platform/Diagnostics.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaInput.h"

#include <algorithm>
#include <cmath>

namespace {

// The coarsest output tick where the span starts between two ticks of the source's: the
// MPEG-TS clock's, far below a frame, so that the start moves no frame by more than 6 us.
constexpr int64_t kFineTicksPerSecond = 90000;

} // namespace

ExportVideo::ExportVideo(const MediaInput& input, int streamIndex, const ExportSpan& span)
    : m_streamIndex(streamIndex)
    , m_clock(input, streamIndex)
    , m_span(span)
    , m_decoder(std::make_unique<MediaDecoder>(input.context()->streams[streamIndex]))
{
    // A source of one tick per frame (1/25) cannot place the frame after a start between
    // two ticks: it would land on the same output time as the frame before.
    const AVRational source = m_clock.timeBase();
    const double origin = m_clock.ticks(span.start);
    if (std::abs(origin - std::round(origin)) > StreamClock::kTickNoise)
        m_outputScale = std::max<int64_t>(1, (kFineTicksPerSecond * source.num + source.den - 1) / source.den);
    m_outputTimeBase = { source.num, int(source.den * m_outputScale) };
    m_outputOrigin = std::llround(origin * double(m_outputScale));
}

ExportVideo::~ExportVideo() = default;

void ExportVideo::read(const AVPacket* packet)
{
    if (m_done)
        return;
    const std::optional<double> time = m_clock.decodeTime(packet);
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
    // Drained: the last frame shows until the span ends.
    if (m_done)
        return release(m_span.end);
    return std::nullopt;
}

// The held frame ends where this one starts: it is in the span when that is past the span's
// start. This one is held in its place unless it starts at or after the span's end.
std::optional<ExportVideo::Frame> ExportVideo::take(FramePtr frame)
{
    const int64_t pts = presentationPts(frame.get());
    const double time = m_clock.seconds(pts);
    std::optional<Frame> previous = m_span.startsBefore(time) ? release(std::min(time, m_span.end)) : std::nullopt;
    m_held.reset();
    if (!m_span.endsBefore(time)) {
        // The frame on screen at the span's start shows from it.
        const int64_t outputPts = std::max<int64_t>(0, pts * m_outputScale - m_outputOrigin);
        m_held = Frame { std::move(frame), std::max(time, m_span.start), outputPts };
    }
    return previous;
}

// The score a frame carries is the one in force at its last moment on screen. A marker
// within the tolerance of the next frame's start belongs to the next frame: read twice the
// tolerance before the end, since the rule counts a marker up to one tolerance later as begun.
std::optional<ExportVideo::Frame> ExportVideo::release(double end)
{
    std::optional<Frame> frame = std::exchange(m_held, std::nullopt);
    if (frame)
        frame->time = std::max(frame->time, end - 2 * ScoringEngine::kStartTolerance);
    return frame;
}

// The frame's time in the stream's time base; a frame without one follows the last.
int64_t ExportVideo::presentationPts(const AVFrame* frame)
{
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = m_lastPts == AV_NOPTS_VALUE ? m_clock.ticksAt(0) : m_lastPts + std::max<int64_t>(1, frame->pkt_duration);
    m_lastPts = pts;
    return pts;
}
