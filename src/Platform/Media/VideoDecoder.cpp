/*
 * Feeds one stream's packets through a MediaDecoder and places the decoded frames with a
 * FrameSequence built on the stream's starting FrameClock. send() records when the null end packet
 * arrives, next() pulls every frame the decoder holds until the sequence places one, and restart()
 * resets decoder, sequence and end flag together.
 */
#include "Platform/Media/VideoDecoder.h"

#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/SourceTimeline.h"

VideoDecoder::VideoDecoder(const SourceTimeline& timeline, int streamIndex)
    : m_decoder(std::make_unique<MediaDecoder>(timeline.input().context()->streams[streamIndex]))
    , m_clock(timeline.frameClock(streamIndex))
    , m_frames(m_clock)
{
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::send(const AVPacket* packet, bool skipUnreferenced)
{
    m_ended = m_ended || !packet;
    return m_decoder->send(packet, skipUnreferenced);
}

std::optional<FrameSequence::Frame> VideoDecoder::next()
{
    FramePtr frame = makeFrame();
    while (m_decoder->receive(frame.get())) {
        if (std::optional<FrameSequence::Frame> placed = m_frames.add(std::move(frame)))
            return placed;
        frame = makeFrame();
    }
    // Only after the end packet is sent does the sequence give up the frame it still holds.
    return m_ended ? m_frames.finish() : std::nullopt;
}

void VideoDecoder::restart()
{
    m_decoder->flush();
    m_frames = FrameSequence(m_clock);
    m_ended = false;
}

const QString& VideoDecoder::refusal() const
{
    return m_decoder->refusal();
}
