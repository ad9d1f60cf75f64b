/*
 * Holds back one decoded frame at a time, so that its end can be set to the start of the next
 * frame. add trades each new frame for the held one, and finish gives up the last.
 */
#include "Platform/Media/FrameSequence.h"

#include <utility>

FrameSequence::FrameSequence(const FrameClock& clock)
    : m_clock(clock)
{
}

std::optional<FrameSequence::Frame> FrameSequence::add(FramePtr frame)
{
    const int64_t start = m_clock.start(frame.get());
    // The clock has already taken this frame's end as the start of any following frame without a
    // time, even when the frame is dropped here.
    if (m_held && start <= m_held->startTicks)
        return std::nullopt;
    const StreamClock& clock = m_clock.clock();
    const int64_t end = m_clock.end(start, frame->pkt_duration);
    std::optional<Frame> previous = std::exchange(
        m_held, Frame { std::move(frame), FrameTime { clock.seconds(start), clock.seconds(end) }, start });
    if (previous)
        previous->time.end = m_held->time.start;
    return previous;
}

std::optional<FrameSequence::Frame> FrameSequence::finish()
{
    std::optional<Frame> last = std::exchange(m_held, std::nullopt);
    if (last)
        last->time.end = clock().seconds(m_clock.lastEnd(last->startTicks, last->frame->pkt_duration));
    return last;
}
