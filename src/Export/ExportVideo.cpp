#include "Export/ExportVideo.h"

#include "Platform/Diagnostics.h"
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
    : m_file(timeline.input().path())
    , m_streamIndex(streamIndex)
    , m_video(timeline, streamIndex)
    , m_span(span)
{
    // A source of one tick per frame (1/25) cannot place the frame after a start between
    // two ticks: it would land on the same output time as the frame before.
    const StreamClock& clock = m_video.clock();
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
    const std::optional<double> time = m_video.clock().decodeTime(packet);
    if (time && m_span.endsBefore(*time)) {
        // A frame is decoded no later than it shows: nothing from here on shows in the span.
        finish();
    } else if (!m_video.send(packet)) {
        Diagnostics::print(QStringLiteral("[ExportManager] skipped a damaged video packet"));
    }
}

void ExportVideo::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_video.send(nullptr);
}

std::optional<ExportVideo::Frame> ExportVideo::next()
{
    while (std::optional<FrameSequence::Frame> placed = m_video.next()) {
        m_decoded = true;
        if (std::optional<Frame> ready = cut(std::move(*placed)))
            return ready;
    }
    // One damaged packet is passed over; a video of which not one frame decodes is named, as
    // an audio track is, rather than leave an export without frames to explain itself.
    if (m_done && !m_decoded && !m_video.refusal().isEmpty())
        throw undecodable(m_file, m_video.refusal());
    return std::nullopt;
}

ExportError ExportVideo::undecodable(const QString& file, const QString& refusal)
{
    const QString cause = refusal.isEmpty() ? QStringLiteral("none of its pictures decodes") : refusal;
    return ExportError::exportFailed(
        QStringLiteral("The video cannot be decoded: %1").arg(cause), file + QStringLiteral(": video: ") + cause);
}

// A frame of the span, its end within it and its pts set; none for a frame outside it.
std::optional<ExportVideo::Frame> ExportVideo::cut(FrameSequence::Frame placed) const
{
    if (placed.time.endedBy(m_span.start) || m_span.endsBefore(placed.time.start))
        return std::nullopt;
    // The frame on screen at the span's start shows from it, also where it starts the same
    // instant after it.
    placed.frame->pts
        = MediaTime::begunBy(placed.time.start, m_span.start) ? 0 : placed.startTicks * m_outputScale - m_outputOrigin;
    return Frame { std::move(placed.frame), { placed.time.start, std::min(placed.time.end, m_span.end) } };
}
