#include "Platform/Media/VideoReader.h"

#include "Platform/Diagnostics.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/SourceTimeline.h"

#include <algorithm>

VideoReader::VideoReader(std::unique_ptr<SourceTimeline> timeline, int streamIndex)
    : m_streamIndex(streamIndex)
    , m_reader(std::move(timeline), streamIndex)
    , m_decoder(m_reader.timeline(), streamIndex)
{
}

VideoReader::~VideoReader() = default;

bool VideoReader::startAt(double seconds, const std::function<bool()>& stopping)
{
    m_decoder.restart();
    m_ended = false;
    m_passOver.reset();
    m_latestBegun.reset();
    m_passedOver.clear();
    return m_reader.start(seconds, stopping);
}

void VideoReader::passOver(double seconds)
{
    m_passOver = seconds;
}

// A frame ends by the time passed over when a frame read before it starts later and has begun
// by then (packets come in decoding order). Frames without a time of their own take theirs
// from the frame before, so from the first such one on, every frame is decoded.
bool VideoReader::passesOver(const AVPacket* packet)
{
    if (!m_passOver)
        return false;
    if (packet->pts == AV_NOPTS_VALUE) {
        m_passOver.reset();
        return false;
    }
    if (!MediaTime::begunBy(m_decoder.clock().seconds(packet->pts), *m_passOver))
        return false;
    if (m_latestBegun && packet->pts < *m_latestBegun) {
        m_passedOver.insert(packet->pts);
        return true;
    }
    m_latestBegun = packet->pts;
    return false;
}

// A frame left undecoded leaves a gap: the frame before it ends where it would have started.
void VideoReader::endBeforePassedOver(FrameSequence::Frame& frame)
{
    while (!m_passedOver.empty() && *m_passedOver.begin() <= frame.startTicks)
        m_passedOver.erase(m_passedOver.begin());
    if (!m_passedOver.empty())
        frame.time.end = std::min(frame.time.end, m_decoder.clock().seconds(*m_passedOver.begin()));
}

std::optional<FrameSequence::Frame> VideoReader::next(const std::function<bool()>& stopping)
{
    while (!(stopping && stopping())) {
        if (std::optional<FrameSequence::Frame> frame = m_decoder.next()) {
            endBeforePassedOver(*frame);
            return frame;
        }
        if (m_ended)
            return std::nullopt;
        const AVPacket* packet = m_reader.next();
        if (!packet) {
            m_ended = true;
            m_decoder.send(nullptr);
        } else if (packet->stream_index == m_streamIndex && !m_decoder.send(packet, passesOver(packet))) {
            Diagnostics::print(QStringLiteral("[VideoReader] skipped a damaged video packet"));
        }
    }
    return std::nullopt;
}

std::optional<double> VideoReader::readPoint(double seconds, const std::function<bool()>& stopping)
{
    return m_reader.timelineToSearch().readPoint(m_streamIndex, seconds, stopping);
}

std::optional<FrameTime> VideoReader::frameAt(double seconds, const std::function<bool()>& stopping)
{
    if (const std::optional<FrameTime> stamped = m_reader.timelineToSearch().frameAt(m_streamIndex, seconds, stopping))
        return stamped;
    if (!startAt(seconds, stopping))
        return std::nullopt;
    std::optional<FrameTime> last;
    while (const std::optional<FrameSequence::Frame> frame = next(stopping)) {
        if (!frame->time.endedBy(seconds))
            return frame->time;
        last = frame->time;
    }
    return stopping && stopping() ? std::nullopt : last;
}
