#include "Platform/Media/VideoReader.h"

#include "Platform/Diagnostics.h"
#include "Platform/Media/SourceTimeline.h"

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
    return m_reader.start(seconds, stopping);
}

std::optional<FrameSequence::Frame> VideoReader::next(const std::function<bool()>& stopping)
{
    while (!(stopping && stopping())) {
        if (std::optional<FrameSequence::Frame> frame = m_decoder.next())
            return frame;
        if (m_ended)
            return std::nullopt;
        const AVPacket* packet = m_reader.next();
        if (!packet) {
            m_ended = true;
            m_decoder.send(nullptr);
        } else if (packet->stream_index == m_streamIndex && !m_decoder.send(packet)) {
            Diagnostics::print(QStringLiteral("[VideoReader] skipped a damaged video packet"));
        }
    }
    return std::nullopt;
}

std::optional<FrameTime> VideoReader::frameAt(double seconds, const std::function<bool()>& stopping)
{
    if (const std::optional<FrameTime> stamped = timeline().frameAt(m_streamIndex, seconds, stopping))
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
